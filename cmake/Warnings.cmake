# wingsuit_warnings(target): the house warning set; fatal when WINGSUIT_WERROR is on (CI).
function(wingsuit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                           -Wno-missing-field-initializers
                                           $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local -Wno-restrict>)
                                           # -Wno-restrict: g++ 12 false positives on string +
  if(WINGSUIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
