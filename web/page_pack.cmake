# Puts the page together in PAGE: its own files from SOURCE (this folder), the icons from
# ICONS, the program's zuvo.js, zuvo.wasm and zuvo.data from PROGRAM gzip-compressed (the
# browser unpacks them as they arrive: load.js), then the service worker naming the
# version (page_version.cmake). Run with cmake -P.
file(MAKE_DIRECTORY ${PAGE})
foreach(name index.html zuvo.css load.js runs.js manifest.webmanifest)
  file(COPY_FILE ${SOURCE}/${name} ${PAGE}/${name} ONLY_IF_DIFFERENT)
endforeach()
foreach(name icon-192.png icon-512.png icon-maskable-512.png)
  file(COPY_FILE ${ICONS}/${name} ${PAGE}/${name} ONLY_IF_DIFFERENT)
endforeach()
# -n leaves the name and time out, so the same program gives the same bytes and version.
foreach(name zuvo.js zuvo.wasm zuvo.data)
  execute_process(COMMAND gzip -9 -n -c ${PROGRAM}/${name} OUTPUT_FILE ${PAGE}/${name}.gz
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Could not compress ${PROGRAM}/${name}")
  endif()
endforeach()
set(TEMPLATE ${SOURCE}/sw.js)
include(${SOURCE}/page_version.cmake)
