# Language level, warnings, sanitizers, compiler cache and linker: the same for every target.

set(KX_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
option(KX_LIBFUZZER "Link the fuzz targets with libFuzzer (needs clang)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 raises these inside std::string and std::optional when it optimises correct code.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()
add_link_options(-fuse-ld=mold LINKER:--as-needed)

if(KX_SANITIZE)
    add_compile_options(-fsanitize=${KX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KX_SANITIZE})
endif()
if(KX_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link -Wno-error)
endif()

# Every path that a build records (__FILE__ in assertions and test failures, the debug information) is
# relative to the checkout, and the build folder is "." to a debugger that runs in the checkout: so an
# object from the cache is the same whichever checkout compiled it, and names the files of the one that runs
# it. The later map is the more specific one and wins.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -fdebug-prefix-map=${PROJECT_BINARY_DIR}=.)

# With paths hashed relative to the checkout, every checkout on a machine shares one cache. No map reaches
# the locations that g++ 12 gives the undefined-behaviour sanitizer's reports, nor those of clang 14's address
# sanitizer for globals: they keep the path as compiled, so those builds hash it and share with no other
# checkout.
find_program(KX_CCACHE ccache)
if(KX_CCACHE AND (KX_SANITIZE MATCHES "undefined" OR KX_LIBFUZZER))
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_DEPEND=1 ${KX_CCACHE})
elseif(KX_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 ${KX_CCACHE})
endif()
