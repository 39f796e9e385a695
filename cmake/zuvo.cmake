# The project's build helpers: a library from a folder's sources, and the tests.

# zuvo_folder_library(target [folder...]): a static library of every .cpp in the calling
# folder (and in the given sub-folders of it) but main.cpp, whose users include its headers
# from the source root ("platform/..."). A file written for one kind of system ends in
# _posix.cpp (Linux, the web) or _win32.cpp, and only its own builds take it.
if(WIN32)
  set(ZUVO_FOREIGN_SYSTEM posix)
else()
  set(ZUVO_FOREIGN_SYSTEM win32)
endif()
function(zuvo_folder_library target)
  set(sources)
  foreach(folder . ${ARGN})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "_${ZUVO_FOREIGN_SYSTEM}\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zuvo_compile_together(TARGET...): the native build compiles these libraries' files a few
# to a unit, so that the standard and system headers are parsed once for each few: the
# player's first build halves. (The cross builds keep one file a unit: the backends there
# are not written for it.) A file with options of its own is compiled alone anyway.
function(zuvo_compile_together)
  if(NOT CMAKE_CROSSCOMPILING)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

# zuvo_build_tool(TARGET...): the libraries and programs of a tool that the build runs on
# the build machine (the data generator, the glyph baker), which hold up the game's compile:
# built for a short compile rather than fast code (they run once, for about a second), their
# files compiled together.
function(zuvo_build_tool)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -O1)
  endforeach()
  zuvo_compile_together(${ARGN})
endfunction()

# zuvo_test(NAME LIBRARIES lib... [NEEDS target...] [DEFINITIONS def...]): the GoogleTest
# executable NAME from NAME.cpp in the calling folder, linked with LIBRARIES (its layer and
# the ones below, with a backend), built after the NEEDS targets it runs or reads (the replay
# tool, the generated data), each of its tests a CTest test; in the Windows build the whole
# executable one test, run under Wine, where each start costs seconds.
function(zuvo_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;NEEDS;DEFINITIONS")
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ZUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             ZUVO_BINARY_DIR="${CMAKE_BINARY_DIR}" ${arg_DEFINITIONS})
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# zuvo_tests_here(LIBRARIES ... [NEEDS ...] [DEFINITIONS ...] [LINUX_ONLY name...]):
# zuvo_test for every *_test.cpp in the calling folder, all with the same arguments; the
# Windows build leaves out the LINUX_ONLY ones.
function(zuvo_tests_here)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LINUX_ONLY")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    if(NOT (WIN32 AND name IN_LIST arg_LINUX_ONLY))
      zuvo_test(${name} ${arg_UNPARSED_ARGUMENTS})
    endif()
  endforeach()
endfunction()
