# wingsuit_warnings(target): the house warning set; fatal when WINGSUIT_WERROR is on (CI).
# The GCC-only flags stay with GCC, so a clang build (the fuzzers) is just as clean.
function(wingsuit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                           -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local
                                             -Wno-restrict)  # g++ 12 false positives on string +
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
  endif()
  if(WINGSUIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
