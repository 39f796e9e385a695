# The project's build helpers: a library from a folder's sources, and the tests.

# A static library of every .cpp in the calling folder but main.cpp, whose users include
# its headers from the source root ("platform/...").
function(zuvo_folder_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zuvo_test(NAME LIBRARIES lib... [NEEDS target...] [DEFINITIONS def...]): the GoogleTest
# executable NAME from NAME.cpp in the calling folder, linked with LIBRARIES (its layer and
# the ones below, with a backend), built after the NEEDS targets it runs or reads (the replay
# tool, the generated data), each of its tests a CTest test.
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# zuvo_tests_here(LIBRARIES ... [NEEDS ...] [DEFINITIONS ...]): zuvo_test for every
# *_test.cpp in the calling folder, all with the same arguments.
function(zuvo_tests_here)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    zuvo_test(${name} ${ARGN})
  endforeach()
endfunction()
