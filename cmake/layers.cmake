# Checks that keep the libraries a stack:
# - zuvo_layers_check, called at the end of the configuration: the link graph among this
#   project's libraries must have no cycle, the game's include path (its own directories
#   and those its libraries hand on) must not reach the source root, from where
#   "platform/..." would resolve, and no platform source may include an engine header
#   (platform_includes.cmake);
# - the test layer_game_cannot_include_platform compiles a probe with the game's include path
#   that includes a platform header, and passes only when the compiler cannot find it;
#   layer_platform_cannot_include_engine runs the include check on a probe platform folder
#   whose one file includes an engine header, and passes only when the check refuses it.
include(${CMAKE_CURRENT_LIST_DIR}/platform_includes.cmake)

# Names of this project's library targets in `directory` and below.
function(zuvo_library_targets directory out)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(kind ${target} TYPE)
    if(kind MATCHES "_LIBRARY$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    zuvo_library_targets(${subdirectory} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The project libraries `target` links, directly; with `interface_only`, only those whose
# usage requirements (include directories) it hands on to its users.
function(zuvo_linked_libraries target interface_only out)
  get_target_property(kind ${target} TYPE)
  set(links)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  if(NOT interface_only AND NOT kind STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND links ${own})
    endif()
  endif()
  set(result)
  foreach(link ${links})
    if(link MATCHES "^\\$<LINK_ONLY:(.*)>$")
      if(interface_only)
        continue()
      endif()
      set(link ${CMAKE_MATCH_1})
    endif()
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        list(APPEND result ${link})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Depth-first walk; `path` is the chain of libraries from the walk's start to `target`.
function(zuvo_cycle_walk target path)
  get_property(done GLOBAL PROPERTY zuvo_cycle_done)
  if(target IN_LIST done)
    return()
  endif()
  if(target IN_LIST path)
    list(APPEND path ${target})
    list(JOIN path " -> " text)
    message(FATAL_ERROR "The libraries link in a loop: ${text}")
  endif()
  list(APPEND path ${target})
  zuvo_linked_libraries(${target} FALSE next)
  foreach(library ${next})
    zuvo_cycle_walk(${library} "${path}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY zuvo_cycle_done ${target})
endfunction()

function(zuvo_layers_check)
  zuvo_platform_includes_check(${CMAKE_SOURCE_DIR}/platform)
  zuvo_library_targets(${CMAKE_SOURCE_DIR} libraries)
  set_property(GLOBAL PROPERTY zuvo_cycle_done)
  foreach(library ${libraries})
    zuvo_cycle_walk(${library} "")
  endforeach()

  if(NOT TARGET zuvo_game)
    return()
  endif()
  get_target_property(directories zuvo_game INCLUDE_DIRECTORIES)
  if(NOT directories)
    set(directories)
  endif()
  set(pending zuvo_game)
  set(seen)
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    get_target_property(handed ${library} INTERFACE_INCLUDE_DIRECTORIES)
    if(handed)
      list(APPEND directories ${handed})
    endif()
    zuvo_linked_libraries(${library} TRUE next)
    list(APPEND pending ${next})
  endwhile()
  foreach(directory ${directories})
    if(EXISTS ${directory}/platform/backend.h)
      message(FATAL_ERROR "The game's include path reaches the platform layer through ${directory}")
    endif()
  endforeach()
endfunction()

# The compile probe: built only by its test, never by the default build.
function(zuvo_layer_probes)
  add_library(layer_probe_game_platform OBJECT EXCLUDE_FROM_ALL
              ${CMAKE_SOURCE_DIR}/tests/game/probe/includes_platform.cpp)
  target_link_libraries(layer_probe_game_platform PRIVATE zuvo_game)
  add_test(NAME layer_game_cannot_include_platform
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_game_platform)
  set_tests_properties(layer_game_cannot_include_platform PROPERTIES
                       PASS_REGULAR_EXPRESSION "platform/kernel\\.h: No such file")
  add_test(NAME layer_platform_cannot_include_engine
           COMMAND ${CMAKE_COMMAND} -DZUVO_PLATFORM_DIR=${CMAKE_SOURCE_DIR}/tests/platform/probe
                   -P ${CMAKE_SOURCE_DIR}/cmake/platform_includes.cmake)
  set_tests_properties(layer_platform_cannot_include_engine PROPERTIES
                       PASS_REGULAR_EXPRESSION "includes[ \n]+an[ \n]+engine[ \n]+header")
endfunction()
