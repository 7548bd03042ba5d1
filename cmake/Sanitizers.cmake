# Checked builds. WINGSUIT_SANITIZE=address,undefined instruments everything built here
# (scripts/sanitize.sh: a Debug build, so asserts are live too). WINGSUIT_FUZZ builds the
# libFuzzer targets under tests/fuzz with clang, the project's libraries instrumented for them.
set(WINGSUIT_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
option(WINGSUIT_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(WINGSUIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "WINGSUIT_FUZZ needs clang (CXX=clang++)")
  endif()
  if(WINGSUIT_SANITIZE STREQUAL "")
    set(WINGSUIT_SANITIZE "address,undefined")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(NOT WINGSUIT_SANITIZE STREQUAL "")
  add_compile_options(-fsanitize=${WINGSUIT_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${WINGSUIT_SANITIZE})
endif()
