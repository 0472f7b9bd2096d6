# The layer check on a copy of the library's folders: the copy as it is passes; each include planted
# against the order of the layers fails it, naming the planted file; includes the order allows
# still pass. Run as cmake -DROOT=<source folder> -DWORK=<scratch folder> -P planted.cmake

cmake_minimum_required(VERSION 3.24)

set(check ${ROOT}/cmake/LayerCheck.cmake)
file(REMOVE_RECURSE ${WORK})
foreach(folder frame src connections components connection_table routing harness_tools materials documents import
        settings library)
  file(COPY ${ROOT}/${folder} DESTINATION ${WORK} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
endforeach()

set(failures 0)
# Runs the check on the copy with planted (a file relative to the copy) holding text; expect is
# "pass" or "fail".
function(expect_check planted text expect)
  if(planted)
    file(WRITE ${WORK}/${planted} "${text}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(planted)
    file(REMOVE ${WORK}/${planted})
  endif()
  set(fault "")
  if(expect STREQUAL "pass" AND NOT result EQUAL 0)
    set(fault "the check failed")
  elseif(expect STREQUAL "fail" AND result EQUAL 0)
    set(fault "the check passed")
  elseif(expect STREQUAL "fail" AND NOT out MATCHES "layers: ${planted} includes")
    set(fault "the check did not name the planted file")
  endif()
  if(fault)
    message("planted ${planted} [${text}]: expected to ${expect}, but ${fault}:\n${out}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

expect_check("" "" pass)
# Upward, with its folder, in either form, or by a path from the includer.
expect_check(connection_table/Planted.cpp "#include \"settings/DlgTableColor.h\"" fail)
expect_check(routing/Planted.h "#include <import/ImportDriver.h>" fail)
expect_check(materials/Planted.cpp "#include \"../documents/CCableScanning.h\"" fail)
# frame/ and src/ include no subsystem, and no subsystem the top.
expect_check(frame/Planted.cpp "#include \"connections/records.h\"" fail)
expect_check(src/Planted.cpp "  #  include \"components/ElementRows.h\"" fail)
expect_check(settings/Planted.cpp "#include \"library/commands.h\"" fail)
# The stand-in never enters the library, its top included.
expect_check(library/Planted.cpp "#include \"host/world.h\"" fail)
# A bare name an include path may find in a higher folder.
expect_check(components/Planted.cpp "#include \"DlgTableColor.h\"" fail)
# What the order allows: lower folders, the own floor, a bare name beside the includer, the host's
# interface, forms and Qt.
expect_check(routing/Planted.cpp
             "#include \"connections/records.h\"\n#include \"frame/globals.h\"\n#include \"src/ColumnFit.h\"\n#include \"routing/BuildCord.h\"\n#include \"BuildCord.h\"\n#include \"ui_DlgAddConnect.h\"\n#include <qxapi/qxapi.h>\n#include <QString>"
             pass)
expect_check(frame/Planted.cpp "#include \"src/ColumnFit.h\"" pass)

file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layer check went wrong")
endif()
message("layer check: every planted include failed it, the rest passed")
