# The web build's page files: wingsuit.js (the loader), wingsuit.wasm (the game) and wingsuit.data
# (the content folder and the interface's fonts, mounted where the desktop build finds them).
# The intro video stays out: the web build has no video decoder, and skips the intro clip.
set(web_fonts /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${web_fonts}/${font})
    message(FATAL_ERROR "${web_fonts}/${font} is missing (apt-get install fonts-dejavu-core)")
  endif()
endforeach()
target_link_options(wingsuit PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/Video"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans.ttf@${web_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans-Bold.ttf@${web_fonts}/DejaVuSans-Bold.ttf"
  -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json -sEXPORTED_FUNCTIONS=_main,_wingsuitReport,_wingsuitScreen,_wingsuitSyncAgain
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall)
# Relink (and repackage) when the content changes.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET wingsuit APPEND PROPERTY LINK_DEPENDS ${web_content})
