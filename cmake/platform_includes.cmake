# The platform is below the engine, and the key codes below the platform: no platform source
# (backends included) includes an engine header, which it would reach from the source root as
# "engine/...", and the key codes include nothing but each other. A fault stops the
# configuration. Run as a script (cmake -DZUVO_PLATFORM_DIR=... -P) it checks that folder.
function(zuvo_platform_includes_check platform_dir)
  file(GLOB_RECURSE sources ${platform_dir}/*.h ${platform_dir}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} engine_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]engine/")
    if(engine_includes)
      message(FATAL_ERROR "${source} includes an engine header: ${engine_includes}")
    endif()
  endforeach()
  file(GLOB key_headers ${platform_dir}/keys/*.h)
  foreach(header ${key_headers})
    file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    list(FILTER includes EXCLUDE REGEX "\"key_[a-z_]*\\.h\"")
    if(includes)
      message(FATAL_ERROR "${header} includes more than the key codes: ${includes}")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ZUVO_PLATFORM_DIR)
  zuvo_platform_includes_check(${ZUVO_PLATFORM_DIR})
endif()
