# For scripts that prove a build refuses some code: builds target in the build folder and fails the
# script unless the build fails with output matching pattern (the refusal expected). what names the
# code in the messages, reason the refusal; the build's output goes to out.
function(expect_refused_build build target what reason pattern out)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target ${target} RESULT_VARIABLE result
                  OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(result EQUAL 0)
    message(FATAL_ERROR "${what} built")
  endif()
  if(NOT said MATCHES "${pattern}")
    message(FATAL_ERROR "${what} failed to build for another reason than ${reason}:\n${said}")
  endif()
  set(${out} "${said}" PARENT_SCOPE)
endfunction()
