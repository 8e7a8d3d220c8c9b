find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(OTDR_PKGS REQUIRED IMPORTED_TARGET sdl2 freetype2 fontconfig libpng zlib)

add_library(otdr_deps INTERFACE)
target_link_libraries(otdr_deps INTERFACE PkgConfig::OTDR_PKGS Threads::Threads)

if(OTDR_TESTS)
  find_package(GTest REQUIRED)
endif()
if(OTDR_BENCH)
  find_package(benchmark REQUIRED)
endif()
