# The four kinds of target in the tree: libraries, test suites, fuzz targets and benchmarks.

include(GoogleTest)

# Every test starts with empty folders, and so with an empty cache of the software OpenGL driver, which then
# compiles the picture filters' shaders anew in each: on a busy machine that held a live's first picture back
# by many seconds. The tests share one cache in the build folder.
set(KX_TEST_ENVIRONMENT MESA_SHADER_CACHE_DIR=${PROJECT_BINARY_DIR}/mesa-shader-cache)

# kx_library(<name> [SHARED] SOURCES <file>... [PUBLIC <target>...] [PRIVATE <target>...])
#
# The library owns the current folder and every folder below it that has no library of its own.
# Its files may include the headers of the libraries that it links, and no others.
function(kx_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED" "" "SOURCES;PUBLIC;PRIVATE")
    if(arg_SHARED)
        add_library(${name} SHARED ${arg_SOURCES})
    else()
        add_library(${name} STATIC ${arg_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    set_property(GLOBAL APPEND PROPERTY KX_LIBRARIES ${name})
endfunction()

# A case that goes live needs the machine in real time: its capture, encoders, the ingest that records it
# and the ffmpeg that judges it. Run four at once on four cores, beside the rest, their media fell behind.
# Each takes one slot of the resource "lives", a tour, which plays the whole app, two; scripts/test offers
# half as many slots as there are cores, and a plain ctest, which is given no resources, counts none.
set(KX_LIVE_TEST_RESOURCES "lives:1")
set(KX_TOUR_RESOURCES "lives:2")

# kx_test(<name> SOURCES <file>... LINK <target>... [DEPENDS <target>...] [THREADED] [WIDGETS] [LIVE])
#
# A GoogleTest suite; each case runs in a process of its own, with empty folders of its own.
# THREADED suites also run under the thread sanitizer. WIDGETS suites get a QApplication. The cases of
# LIVE suites publish media in real time, and each takes KX_LIVE_TEST_RESOURCES.
function(kx_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED;WIDGETS;LIVE" "" "SOURCES;LINK;DEPENDS")
    if(KX_LIBFUZZER OR (KX_SANITIZE STREQUAL "thread" AND NOT arg_THREADED))
        return()
    endif()
    if(arg_WIDGETS)
        set(main test_widgets_main)
    else()
        set(main test_main)
    endif()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${main} ${arg_LINK})
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    set(resources "")
    if(arg_LIVE)
        set(resources RESOURCE_GROUPS ${KX_LIVE_TEST_RESOURCES})
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX ${name}.
        NO_PRETTY_VALUES
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 240 ${resources} ENVIRONMENT ${KX_TEST_ENVIRONMENT})
endfunction()

# kx_fuzzer(<name> SOURCES <file>... LINK <target>...)
#
# The program fuzz_<name>. The preset "fuzz" links it with libFuzzer; in every other build it is a test
# that replays tests/fuzz/corpus/<name>/.
function(kx_fuzzer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
    if(KX_SANITIZE STREQUAL "thread")
        return()
    endif()
    add_executable(fuzz_${name} ${arg_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${arg_LINK})
    add_dependencies(fuzzers fuzz_${name})
    if(KX_LIBFUZZER)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(fuzz_${name} PRIVATE fuzz_replay)
        add_test(NAME fuzz.${name} COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    endif()
endfunction()
add_custom_target(fuzzers)

# kx_benchmark(<group> SOURCES <file>... LINK <target>... [DEPENDS <target>...])
#
# The program bench_<group>, which scripts/bench runs.
function(kx_benchmark group)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK;DEPENDS")
    if(KX_SANITIZE)
        return()
    endif()
    add_executable(bench_${group} ${arg_SOURCES})
    target_link_libraries(bench_${group} PRIVATE bench_support ${arg_LINK})
    add_dependencies(benchmarks bench_${group})
    if(arg_DEPENDS)
        add_dependencies(bench_${group} ${arg_DEPENDS})
    endif()
endfunction()
add_custom_target(benchmarks)

# Collects the libraries whose headers <target> may include: those in <property>, and their public ones.
function(kx_visible_libraries target property result)
    get_property(libraries GLOBAL PROPERTY KX_LIBRARIES)
    get_target_property(links ${target} ${property})
    set(visible ${target})
    foreach(link IN LISTS links)
        if(link IN_LIST libraries)
            kx_visible_libraries(${link} INTERFACE_LINK_LIBRARIES inherited)
            list(APPEND visible ${inherited})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES visible)
    set(${result} ${visible} PARENT_SCOPE)
endfunction()

# All headers are named from the root, so the compiler alone would accept an include against the
# architecture. The target "layers", part of every full build, holds the includes against the links.
function(kx_check_layers)
    get_property(libraries GLOBAL PROPERTY KX_LIBRARIES)
    set(manifest "")
    foreach(library IN LISTS libraries)
        get_target_property(folder ${library} SOURCE_DIR)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        kx_visible_libraries(${library} LINK_LIBRARIES visible)
        string(APPEND manifest "list(APPEND owners_${folder} ${library})\n")
        string(APPEND manifest "list(APPEND visible_${folder} ${visible})\n")
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/layers.cmake "${manifest}")
    add_custom_target(layers ALL
        COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DMANIFEST=${PROJECT_BINARY_DIR}/layers.cmake
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        COMMENT "Checking includes against the architecture")
endfunction()
