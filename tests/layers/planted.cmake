# The layer check on a copy of the library's folders, its forms and the host's headers: the copy as
# it is passes; with faults planted against the order of the layers, each in a file of its own, it
# fails and names every one of those files; with what the order allows planted instead, it passes.
# Three runs of the check in all. Run as
#   cmake -DROOT=<source folder> -DWORK=<scratch folder> -P planted.cmake

cmake_minimum_required(VERSION 3.24)

include(${ROOT}/cmake/Layers.cmake)
set(check ${ROOT}/cmake/LayerCheck.cmake)
file(REMOVE_RECURSE ${WORK})
foreach(folder IN LISTS VIVEV_LAYER_FOLDERS)
  file(COPY ${ROOT}/${folder} DESTINATION ${WORK})
endforeach()
foreach(folder IN ITEMS qxapi qxequip host)
  file(COPY ${ROOT}/${folder} DESTINATION ${WORK} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
endforeach()
file(COPY ${ROOT}/forms DESTINATION ${WORK} FILES_MATCHING PATTERN "*.ui")
# Folders that stand in no layer: a new one beside the layers, and one inside a layer. Included by
# nobody, they leave the copy passing.
file(WRITE ${WORK}/wiring/Harness.h "#pragma once\n")
file(WRITE ${WORK}/connections/detail/Pins.h "#pragma once\n")

set(failures 0)
set(planted)
set(faults)
# Plants text in a file of the copy (relative to it), to be removed after the next run.
function(plant file text)
  file(WRITE ${WORK}/${file} "${text}\n")
  set(planted ${planted} ${file} PARENT_SCOPE)
endfunction()
# Plants a fault: the check must fail and name the file.
function(fault file text)
  plant(${file} "${text}")
  set(planted ${planted} PARENT_SCOPE)
  set(faults ${faults} ${file} PARENT_SCOPE)
  set(text_${file} "${text}" PARENT_SCOPE)
endfunction()
# Runs the check on the copy with what is planted, expecting it to pass, or to fail naming each
# planted fault, and removes what was planted.
function(run_check what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  foreach(file IN LISTS planted)
    file(REMOVE ${WORK}/${file})
  endforeach()
  set(wrong 0)
  if(NOT faults AND NOT result EQUAL 0)
    message("${what}: the check failed:\n${out}")
    set(wrong 1)
  elseif(faults AND result EQUAL 0)
    message("${what}: the check passed")
    set(wrong 1)
  endif()
  foreach(file IN LISTS faults)
    if(NOT out MATCHES "layers: ${file} ")
      message("${what}: the check did not name ${file} [${text_${file}}]")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
  if(wrong GREATER 0 AND faults)
    message("the check said:\n${out}")
  endif()
  math(EXPR count "${failures} + ${wrong}")
  set(failures ${count} PARENT_SCOPE)
  set(planted "" PARENT_SCOPE)
  set(faults "" PARENT_SCOPE)
endfunction()

run_check("the copy as it is")

# Upward, with its folder, in either form, or by a path from the includer.
fault(connection_table/Up1.cpp "#include \"settings/DlgTableColor.h\"")
fault(routing/Up2.h "#include <import/ImportDriver.h>")
fault(materials/Up3.cpp "#include \"../documents/CCableScanning.h\"")
# frame/ and src/ include no subsystem, and no subsystem the top.
fault(frame/Up4.cpp "#include \"connections/records.h\"")
fault(src/Up5.cpp "  #  include \"components/ElementRows.h\"")
fault(settings/Up6.cpp "#include \"library/commands.h\"")
# A bare name an include path may find in a higher folder.
fault(components/Up7.cpp "#include \"DlgTableColor.h\"")

# A folder that stands in no layer, new beside them or inside one, by its path or from the includer.
fault(routing/NoLayer1.cpp "#include \"wiring/Harness.h\"")
fault(routing/NoLayer2.cpp "#include \"../wiring/Harness.h\"")
fault(frame/NoLayer3.h "#include <connections/detail/Pins.h>")
fault(library/NoLayer4.cpp "#include \"wiring/NotThereYet.h\"")

# The stand-in never enters the library, its top included: neither host/ nor the equipment
# library's stand-in, by its include path or by its place in the tree.
fault(library/StandIn1.cpp "#include \"host/world.h\"")
fault(components/StandIn2.cpp "#include <qxequip/standin.h>")
fault(frame/StandIn3.cpp "#include \"qxequip/holders_internal.h\"")

# A form's widget headers and includes are held to the floor of the lowest folder that uses the form.
set(form "<ui version=\"4.0\">\n <class>@class@</class>\n@named@</ui>")
set(widgetHeader " <customwidgets>\n  <customwidget>\n   <class>Picker</class>\n   <extends>QWidget</extends>\n   <header>@header@</header>\n  </customwidget>\n </customwidgets>\n")
set(formInclude " <includes>\n  <include location=\"local\">frame/globals.h</include>\n  <include location=\"global\">@header@</include>\n </includes>\n")
# Plants forms/<name>.ui naming one header, as a widget's or an include (named: the variable of that
# part), with plant or as a fault (how), and in each folder given a file that includes the form's
# generated header.
function(plant_form how name named header)
  string(REPLACE "@class@" "${name}" text "${form}")
  string(REPLACE "@named@" "${${named}}" text "${text}")
  string(REPLACE "@header@" "${header}" text "${text}")
  cmake_language(CALL ${how} forms/${name}.ui "${text}")
  foreach(folder IN LISTS ARGN)
    plant(${folder}/${name}.cpp "#include \"ui_${name}.h\"")
  endforeach()
  set(planted ${planted} PARENT_SCOPE)
  set(faults ${faults} PARENT_SCOPE)
  set(text_forms/${name}.ui "${text}" PARENT_SCOPE)
endfunction()
plant_form(fault DlgAbove widgetHeader settings/DlgTableColor.h connection_table)
plant_form(fault DlgBeside widgetHeader connection_table/TableConnectDlg.h connection_table components)
plant_form(fault DlgStandIn widgetHeader host/agent.h library)
plant_form(fault DlgIncludes formInclude import/ImportDriver.h documents)

# A function or a variable declared by hand that a higher folder defines: at the top of a file or
# inside a function, in a source or a header.
fault(frame/ByHand1.cpp "void RunSettingsDialog();\nvoid openSettings() { RunSettingsDialog(); }")
fault(connections/ByHand2.cpp "void pick()\n{\n    bool ShowPlanted(QWidget* parent, int row = 0);\n    ShowPlanted(nullptr);\n}")
plant(routing/ShowPlanted.cpp "bool ShowPlanted(QWidget* parent, int row)\n{\n    return parent && row;\n}")
fault(src/ByHand3.h "#pragma once\nconst QStringList& plantedNames(\n    bool sorted);")
plant(materials/PlantedNames.cpp "const QStringList& plantedNames(bool sorted)\n{\n    static QStringList names;\n    return names;\n}")
fault(components/ByHand4.cpp "extern QString plantedTitle;")
plant(documents/PlantedTitle.cpp "QString plantedTitle = \"x\";")

# Every file of a layered folder is read, whatever its ending.
fault(routing/Up8.inl "#include \"settings/DlgTableColor.h\"")
fault(connections/Up9.hpp "#include <documents/CCableScanning.h>")
fault(materials/Up10.ipp "#include \"../import/ImportDriver.h\"")
fault(frame/Up11.cc "#include \"library/commands.h\"")
fault(src/Up12.cxx "#include \"routing/BuildCord.h\"")
fault(frame/ByHand5.cc "void pick()\n{\n    bool ShowPlanted(QWidget* parent, int row = 0);\n    ShowPlanted(nullptr);\n}")
fault(connections/ByHand6.inl "const QStringList& plantedNames(bool sorted);")

# An include through a macro, defined in the file or not, or computed: the check cannot follow it.
fault(harness_tools/Macro1.cpp "#define PLANTED_HEADER \"settings/DlgTableColor.h\"\n#include PLANTED_HEADER")
fault(connections/Macro2.h "#define PLANTED_HEADER <connections/records.h>\n  # include PLANTED_HEADER")
fault(import/Macro3.h "#define PLANTED_PATH(name) #name\n#include PLANTED_PATH(library/commands.h)")
fault(routing/Macro4.cpp "#include PLANTED_ELSEWHERE")

# The stand-in catalogue's functions and the holders' hook, declared by hand in the equipment
# library's namespace.
file(READ ${CMAKE_CURRENT_LIST_DIR}/standin_by_hand.cpp by_hand)
fault(components/StandInByHand1.cpp "${by_hand}")
fault(documents/StandInByHand2.h "#pragma once\nnamespace qxequip {\nnamespace standin {\n    std::size_t PendingPicks();\n}\n}")
fault(settings/StandInByHand3.cpp "namespace qxequip::detail {\nvoid SetIntegratorMaker(std::function<std::shared_ptr<BaseDRIntegrator>()> maker);\n}")

# Declared in a namespace, indented, in a header; defined in a namespace, indented.
fault(src/ByHand7.h "#pragma once\nnamespace planted {\n    void RunSettingsDialog();\n}")
fault(connections/ByHand8.hpp "#pragma once\nnamespace planted::deeper {\n  namespace inner {\n        const QStringList& plantedNames(bool sorted);\n  }\n}")
fault(frame/ByHand9.h "#pragma once\nint plantedIndented(int from);")
plant(documents/PlantedIndented.cpp "namespace planted {\n    int plantedIndented(int from)\n    {\n        return from;\n    }\n}")

# With C linkage, one by one or in a block, a function or a variable.
fault(components/ByHand10.cpp "extern \"C\" void plantedHook(int row);\nvoid callHook() { plantedHook(1); }")
fault(frame/ByHand11.h "#pragma once\nextern \"C\" {\n    void plantedBlockHook();\n}")
fault(connections/ByHand12.cpp "extern \"C\" int plantedCount;")
plant(settings/PlantedHooks.cpp "extern \"C\" {\nint plantedCount = 0;\nvoid plantedBlockHook()\n{\n}\n}\nextern \"C\" void plantedHook(int row)\n{\n}")

# Behind attributes, with the type on a line of its own, or a class declared again: each way once as
# the link test links it (reaching.cmake), once more in another form.
include(${CMAKE_CURRENT_LIST_DIR}/reaching.cmake)
list(LENGTH REACHING_BY_HAND count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 4)
  list(GET REACHING_BY_HAND ${at} file)
  math(EXPR at "${at} + 1")
  list(GET REACHING_BY_HAND ${at} folder)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/${file} text)
  fault(${folder}/${file} "${text}")
endforeach()
fault(src/ByHand13.h "#pragma once\n[[nodiscard]]\n__attribute__((pure)) const QStringList& plantedNames(bool sorted);")
fault(connections/ByHand14.h "#pragma once\nnamespace planted {\n    const QStringList&\n    plantedNames(bool sorted);\n}")
fault(frame/ByHand15.cpp "void pick()\n{\n    bool\n    ShowPlanted(QWidget* parent, int row = 0);\n}")
fault(frame/ByHand16.h "#pragma once\nint plantedOwnLine(int row);")
plant(settings/PlantedOwnLine.cpp "int\nplantedOwnLine(int row)\n{\n    return row;\n}")
fault(components/ByHand17.h "#pragma once\nnamespace planted {\nclass MainAppConfig final : public QDialog {\n    Q_OBJECT\n};\n}")
fault(connections/ByHand18.h "#pragma once\nclass SettingsTableModel;\nstruct LocalPartFiles;")

# Inside an inline function, member or lambda of a header, however deep: compiled only into the
# floors that call it, it reaches up there and links with them.
fault(frame/ByHand20.h "#pragma once\ninline void plantedOpen()\n{\n    void RunSettingsDialog();\n    RunSettingsDialog();\n}")
fault(connections/ByHand21.hpp "#pragma once\nclass PlantedOpener {\npublic:\n    bool open(QWidget* parent) const\n    {\n        if (parent) {\n            bool ShowPlanted(QWidget* parent, int row = 0);\n            return ShowPlanted(parent);\n        }\n        return false;\n    }\n};")
fault(src/ByHand22.h "#pragma once\ninline const auto plantedNamesOf = [](bool sorted) {\n    const QStringList& plantedNames(bool sorted);\n    return plantedNames(sorted);\n};")

# A hidden file is compiled like any other.
fault(routing/.Up13.cpp "#include \"settings/DlgTableColor.h\"")
fault(frame/.ByHand19.h "#pragma once\nvoid RunSettingsDialog();")

# An include read as the compiler reads it: comments anywhere in or before it, or the line split
# by a backslash. A string that seems to open a comment hides none.
fault(components/Comment1.cpp "#include /* colours */ \"settings/DlgTableColor.h\"")
fault(materials/Comment2.cpp "/* colours */ #include \"settings/DlgTableColor.h\"")
fault(connections/Comment3.h "#/**/include <documents/CCableScanning.h>")
fault(harness_tools/Comment4.cpp "# /* the\n   table */ include \"library/commands.h\" // below")
fault(frame/Comment5.cpp "#inc\\\nlude \"import/ImportDriver.h\"")
fault(routing/Comment6.cpp "const char* plantedPattern = \"/*.xml\";\n#include \"settings/DlgTableColor.h\"\nconst char* plantedEnd = \"*/\";")

list(LENGTH faults planted_faults)
run_check("${planted_faults} planted faults")

# What the order allows: lower folders, the own floor, a bare name beside the includer, the host's
# interfaces, forms and Qt; a form's header at or below its users' floor; declarations of what the
# declarer's floor or a lower one defines.
plant(routing/Allowed1.cpp
      "#include \"connections/records.h\"\n#include \"frame/globals.h\"\n#include \"src/ColumnFit.h\"\n#include \"routing/BuildCord.h\"\n#include \"BuildCord.h\"\n#include \"ui_DlgAddConnect.h\"\n#include <qxapi/qxapi.h>\n#include <qxequip/equipment.h>\n#include <QString>\n#include <sys/stat.h>")
plant(frame/Allowed2.cpp "#include \"src/ColumnFit.h\"")
plant_form(plant DlgBelow widgetHeader frame/MultiSelectComboBox.h connection_table)
plant_form(plant DlgBeside widgetHeader connection_table/TableConnectDlg.h connection_table settings)
plant_form(plant DlgIncludes formInclude connections/records.h components documents)
plant(materials/Allowed3.cpp "void RunPlantedDialog();\nvoid openPlanted() { RunPlantedDialog(); }")
plant(materials/RunPlantedDialog.cpp "void RunPlantedDialog() {}")
plant(settings/Allowed4.cpp "void RunPlantedDialog();\nextern QString plantedTitle;")
plant(documents/PlantedTitle.cpp "QString plantedTitle = \"x\";")
plant(routing/Allowed5.hpp "#include \"connections/records.h\"\n#include <qxequip/equipment.h>")
# A class's members are no functions declared by hand, whatever their names; nor is what the own
# floor defines with C linkage, or a lower one in a namespace.
plant(frame/Allowed6.h "#pragma once\nclass PlantedPanel {\npublic:\n    void RunSettingsDialog();\n    static bool RunPlantedDialog(int row);\n};")
plant(materials/Allowed7.cpp "extern \"C\" void plantedOwnHook();\nvoid callOwnHook() { plantedOwnHook(); }")
plant(materials/PlantedOwnHook.cpp "extern \"C\" void plantedOwnHook()\n{\n}")
plant(settings/Allowed8.h "#pragma once\nnamespace planted {\n    void RunPlantedDialog();\n}")
# An include in a comment, or a string that seems to hold one; a class of the file's own with a
# higher class's name; a lower class declared ahead.
plant(routing/Allowed9.cpp "// #include \"settings/DlgTableColor.h\"\n/* #include \"library/commands.h\" */\nconst char* plantedPattern = \"// #include \\\"settings/DlgTableColor.h\\\" /*\";\n#include \"connections/records.h\"")
plant(frame/Allowed10.cpp "namespace {\nclass SettingsTableModel {\n};\n}")
plant(settings/Allowed11.h "#pragma once\nclass LocalPartFiles;\nnamespace Ui {\nclass MainAppConfig;\n}")
# An inline function of a header that declares what its own floor defines, or makes a variable with
# arguments.
plant(materials/Allowed12.h "#pragma once\ninline QString plantedRun(int row)\n{\n    void RunPlantedDialog();\n    RunPlantedDialog();\n    QString text(row, u' ');\n    return text;\n}")
run_check("what the order allows")

file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layer check went wrong")
endif()
message("layer check: each of ${planted_faults} planted faults was named, what the order allows passed")
