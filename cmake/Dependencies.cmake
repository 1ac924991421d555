# Every outside library, as an imported target. The packages are listed in scripts/packages.txt.

find_package(CURL REQUIRED)
find_package(GTest CONFIG REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Protobuf REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Network Svg Test Widgets)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(avcodec REQUIRED IMPORTED_TARGET libavcodec libavutil)
pkg_check_modules(avdevice REQUIRED IMPORTED_TARGET libavdevice)
pkg_check_modules(avformat REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(fontconfig REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(gles REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(icu REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(pulse REQUIRED IMPORTED_TARGET libpulse libpulse-simple)
pkg_check_modules(rapidjson REQUIRED IMPORTED_TARGET RapidJSON)
pkg_check_modules(rtmp REQUIRED IMPORTED_TARGET librtmp)
pkg_check_modules(swresample REQUIRED IMPORTED_TARGET libswresample)
pkg_check_modules(swscale REQUIRED IMPORTED_TARGET libswscale)
pkg_check_modules(x264 REQUIRED IMPORTED_TARGET x264)
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET xcb)

# libyuv ships neither a CMake package nor a pkg-config file.
find_library(KX_YUV_LIBRARY yuv REQUIRED)
add_library(yuv::yuv UNKNOWN IMPORTED)
set_target_properties(yuv::yuv PROPERTIES IMPORTED_LOCATION ${KX_YUV_LIBRARY})

# RapidJSON 1.1 adds an offset to the null pointer of an empty stack, which Clang's sanitizer reports.
if(KX_LIBFUZZER)
    target_compile_options(PkgConfig::rapidjson INTERFACE -fno-sanitize=pointer-overflow)
endif()
