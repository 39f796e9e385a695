# Names the page's version by its content and writes its service worker: PAGE/sw.js from
# TEMPLATE with the version and every file's SHA-256. Run with cmake -P after the page's
# files are in PAGE (the build does; the page's test does for a rebuilt page).
set(page_files index.html zuvo.css load.js runs.js zuvo.js.gz zuvo.wasm.gz zuvo.data.gz manifest.webmanifest
    icon-192.png icon-512.png icon-maskable-512.png)
set(sums "")
set(all "")
foreach(name ${page_files})
  if(NOT EXISTS ${PAGE}/${name})
    message(FATAL_ERROR "The page has no ${name} in ${PAGE}")
  endif()
  file(SHA256 ${PAGE}/${name} sum)
  string(APPEND sums "\n  '${name}': '${sum}',")
  string(APPEND all "${name} ${sum}\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 ZUVO_VERSION)
set(ZUVO_FILES "{${sums}\n}")
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
