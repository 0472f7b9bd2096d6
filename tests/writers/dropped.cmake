# Builds the target of a file that drops writers' results (dropped_results.cpp) and expects the
# compiler to refuse it: every line marked "dropped: <name>" must be named in a refusal to ignore a
# returned value (GCC says "returned value", clang "return value"), and nothing else may be wrong
# with the file. Run as
# cmake -DBUILD=<build folder> -DTARGET=<target> -DSOURCE=<file> -P dropped.cmake

cmake_minimum_required(VERSION 3.24)

include(${CMAKE_CURRENT_LIST_DIR}/../support/refusedbuild.cmake)
expect_refused_build(${BUILD} ${TARGET} "${SOURCE}, which drops the results of writers," "a dropped result"
                     "ignoring return(ed)? value" out)

file(READ ${SOURCE} source)
string(REGEX MATCHALL "// dropped: [A-Za-z:#]+" marks "${source}")
list(LENGTH marks count)
if(count EQUAL 0)
  message(FATAL_ERROR "${SOURCE} marks no dropped result")
endif()
set(missed "")
foreach(mark IN LISTS marks)
  # The compiler shows the refused line with its message.
  string(FIND "${out}" "${mark}" at)
  if(at EQUAL -1)
    list(APPEND missed "${mark}")
  endif()
endforeach()
# Every error is a dropped result: one more would mean the file is wrong, not the writers.
string(REGEX MATCHALL "error: [^\n]*" errors "${out}")
set(other "")
foreach(error IN LISTS errors)
  if(NOT error MATCHES "ignoring return(ed)? value")
    list(APPEND other "${error}")
  endif()
endforeach()
if(missed OR other)
  message(FATAL_ERROR "not refused: ${missed}\nother errors: ${other}\n${out}")
endif()
message(STATUS "${count} dropped results refused")
