# What the build finds on the machine: only what the chosen parts need.

# The cross builds: the web build (the platform, the engine and the game for the page,
# apps/web, and with the tests the replay tool under node) and the Windows build
# (cmake/toolchains/mingw-w64.cmake: zuvo.exe, and with the tests the tests and the replay
# tool under Wine). Emscripten's downloaded ports are not used and Debian has no MinGW
# builds of them, so there is no SDL, FreeType or libpng; the host tools (data generator,
# glyph baker) run in a native build, which gives the data and the baked glyphs (scripts/web_build.sh
# and scripts/stages/windows.sh build it first).
if(CMAKE_CROSSCOMPILING)
  set(ZUVO_NATIVE_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "Native build with the data and the baked glyphs")
  set(ZUVO_DATA_DIR ${ZUVO_NATIVE_BUILD_DIR}/data)
  # The JSON library is header-only: its system headers alone, without the rest of the
  # host's include directory (zuvo.exe reads a board's answers with it, the tests traces).
  find_path(ZUVO_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-include)
  file(CREATE_LINK ${ZUVO_JSON_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/host-include/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-include)
endif()

if(WIN32)
  find_package(Threads REQUIRED)
  if(ZUVO_TESTS)
    # GoogleTest from the sources Debian ships, built with the cross compiler.
    set(INSTALL_GTEST OFF)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
  return()
endif()

if(EMSCRIPTEN)
  add_library(Threads::Threads INTERFACE IMPORTED)
  # The pixel loops are written for the vectoriser: WebAssembly's 128-bit SIMD, which
  # browsers and node have run for years.
  add_compile_options(-msimd128)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
# The board client: HTTP, and the board's JSON answers.
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
if(ZUVO_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZUVO_BENCH)
  find_package(benchmark REQUIRED)
endif()
