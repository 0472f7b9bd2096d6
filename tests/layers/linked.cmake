# Links library code that reaches up by hand both ways, a case at a time: with what defines what it
# reaches it links, so the declaration by hand is that definition's own; linked as the library links,
# without it, it fails for want of that symbol. Run as
#   cmake -DBUILD=<build folder> -DCASES=<with>|<without>|<symbol>[|<with>|<without>|<symbol>...] -P linked.cmake
# where each case names the target linked with the definition, the one linked without, and the
# symbol as the linker names it.

cmake_minimum_required(VERSION 3.24)
include(${CMAKE_CURRENT_LIST_DIR}/../support/refusedbuild.cmake)

string(REPLACE "|" ";" cases "${CASES}")
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 3)
  math(EXPR next "${at} + 1")
  math(EXPR third "${at} + 2")
  list(GET cases ${at} with)
  list(GET cases ${next} without)
  list(GET cases ${third} symbol)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${with} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${with}: linked with what defines ${symbol}, the declaration by hand did not link:\n${out}")
  endif()
  expect_refused_build(${BUILD} ${without} "${without}, which declares ${symbol} by hand, linked without its definition,"
                       "that symbol" "undefined (reference to|symbol:) [^\n]*${symbol}" out)
  message(STATUS "${symbol} declared by hand links with its definition alone")
endforeach()
