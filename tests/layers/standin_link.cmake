# Links library code that declares a function of the stand-in catalogue by hand (standin_by_hand.cpp)
# twice: with the stand-in it links, so the declaration is the stand-in's own; as the module links,
# it fails for want of that function. Run as
#   cmake -DBUILD=<build folder> -DWITH=<target linked with the stand-in> -DWITHOUT=<target linked as the module> -P standin_link.cmake

cmake_minimum_required(VERSION 3.24)
include(${CMAKE_CURRENT_LIST_DIR}/../support/refusedbuild.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${WITH} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "linked with the stand-in, the declaration by hand did not link:\n${out}")
endif()
expect_refused_build(${BUILD} ${WITHOUT} "the stand-in's function declared by hand, linked as the module,"
                     "that function" "undefined (reference to|symbol:) [^\n]*qxequip::standin::QueuePick" out)
message(STATUS "the stand-in's function declared by hand links with the stand-in alone")
