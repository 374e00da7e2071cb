# fp_debian_source(PACKAGE VAR): VAR is the unpacked Debian source tree of PACKAGE (scripts/debian_source.sh),
# fetched once at configure time; FIREPOST_<PACKAGE>_SOURCE names another tree.
function(fp_debian_source package out)
  set(var FIREPOST_${package}_SOURCE)
  string(TOUPPER ${var} var)
  set(${var} "$ENV{${var}}" CACHE PATH "Unpacked Debian source tree of ${package} (scripts/debian_source.sh)")
  if(NOT IS_DIRECTORY "${${var}}/debian")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/debian_source.sh ${package} OUTPUT_VARIABLE dir
      RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE ".*\n" "" dir "${dir}")
    if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY "${dir}/debian")
      message(FATAL_ERROR "no Debian sources of ${package} (scripts/debian_source.sh ${package} failed)")
    endif()
    set(${var} "${dir}" CACHE PATH "Unpacked Debian source tree of ${package} (scripts/debian_source.sh)" FORCE)
  endif()
  set(${out} "${${var}}" PARENT_SCOPE)
endfunction()
