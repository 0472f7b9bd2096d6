# Fails when a folder of the library reaches above its floor, naming the file. Run as
#   cmake -DROOT=<source folder> -P LayerCheck.cmake
# The folders and their order are those of cmake/Layers.cmake. Read from every .h and .cpp of those
# folders and from the forms:
# - includes, in both forms, looked up as the compiler looks them up (beside the includer for the
#   quoted form, then the root and the host's interfaces); a name found nowhere there is taken as any
#   layered file of that name (an include path could find it there). What they find must lie in the
#   includer's floor or below, or among the host's interfaces; the stand-in host/ and the equipment
#   library's stand-in are refused, and so is a folder that stands in no layer;
# - the widget headers of each form (forms/*.ui, <header>), held to the floor of the lowest folder
#   that includes the form's ui_*.h;
# - functions and extern variables declared by hand, which a higher folder defines and no folder at
#   the declarer's floor or below does: at any depth in a .cpp, at the top level of a header. A
#   definition is a function at the top level of a .cpp or a header, or a variable at the top level
#   of a .cpp.

cmake_minimum_required(VERSION 3.24)

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
# Includes against that order that are allowed, as "includer -> included", both relative to the
# root. None are needed now.
set(LAYER_EXCEPTIONS)
# Where includes are looked up after the includer's own folder, as the library's build sets them:
# the root, then the host's interfaces.
set(INCLUDE_ROOTS . qxapi/include qxequip/include)
# All that the library sees of the host: its programming interface and the equipment library's
# holders. The rest of qxequip/ and all of host/ is the stand-in.
set(HOST_INTERFACES "^qxapi/include/qxapi/[^/]+$" "^qxequip/include/qxequip/equipment\\.h$")
set(STAND_IN "^(host|qxequip)/")

if(NOT ROOT)
  message(FATAL_ERROR "LayerCheck: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(rank 0)
foreach(floor IN LISTS VIVEV_LAYERS)
  string(REPLACE " " ";" members "${floor}")
  foreach(folder IN LISTS members)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# Every layered file by its bare name, for includes that name no folder.
set(files)
foreach(folder IN LISTS VIVEV_LAYER_FOLDERS)
  file(GLOB found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND files ${found})
endforeach()
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  list(APPEND named_${name} "${file}")
endforeach()

set(faults)

# The files (relative to the root) that an include of `included` may find, looked up beside `dir`
# first when `dir` is given.
function(find_included included dir out)
  set(targets)
  foreach(base IN ITEMS "${dir}" ${INCLUDE_ROOTS})
    if(base STREQUAL "")
      continue()
    endif()
    get_filename_component(path "${included}" ABSOLUTE BASE_DIR "${ROOT}/${base}")
    if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
      file(RELATIVE_PATH target "${ROOT}" "${path}")
      set(targets "${target}")
      break()
    endif()
  endforeach()
  if(NOT targets)
    string(REGEX MATCH "^[^/]+/" top "${included}")
    if(top AND IS_DIRECTORY "${ROOT}/${top}")
      # A file not there yet, in a folder of the tree.
      set(targets "${included}")
    elseif(NOT top AND DEFINED named_${included})
      set(targets ${named_${included}})
    endif()
  endif()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Why `target` (relative to the root) may not enter `from` (a layered folder), or "" when it may.
function(judge target from out)
  set(why "")
  get_filename_component(to "${target}" DIRECTORY)
  set(interface FALSE)
  foreach(pattern IN LISTS HOST_INTERFACES)
    if(target MATCHES "${pattern}")
      set(interface TRUE)
    endif()
  endforeach()
  if(interface)
  elseif(DEFINED rank_${to})
    if(rank_${to} GREATER rank_${from})
      set(why "${to}/ is above ${from}/")
    endif()
  elseif(target MATCHES "${STAND_IN}")
    set(why "the stand-in never enters the library, only the host's interfaces (qxapi/, qxequip/equipment.h)")
  elseif(NOT to STREQUAL "")
    set(why "${to}/ stands in no layer (cmake/Layers.cmake)")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# Includes. The includers of each form's generated header are kept for the forms' check.
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_2}")
    set(beside "")
    if(CMAKE_MATCH_1 STREQUAL "\"")
      set(beside "${dir}")
    endif()
    if(included MATCHES "^ui_(.+)\\.h$")
      list(APPEND users_${CMAKE_MATCH_1} "${file}")
    endif()
    # Most includes repeat: each is looked up and judged once.
    if(NOT DEFINED found_${beside}/${included})
      find_included("${included}" "${beside}" found_${beside}/${included})
    endif()
    foreach(target IN LISTS found_${beside}/${included})
      if(NOT DEFINED why_${from}/${target})
        judge("${target}" "${from}" why_${from}/${target})
      endif()
      set(why "${why_${from}/${target}}")
      if(why AND NOT "${file} -> ${target}" IN_LIST LAYER_EXCEPTIONS)
        list(APPEND faults "${file} includes ${target}: ${why}")
      endif()
    endforeach()
  endforeach()
endforeach()

# The forms' widget headers, included by the form's generated header wherever the form is used.
file(GLOB forms RELATIVE "${ROOT}" "${ROOT}/forms/*.ui")
foreach(form IN LISTS forms)
  get_filename_component(name "${form}" NAME_WE)
  set(user "")
  set(from "")
  foreach(file IN LISTS users_${name})
    string(REGEX MATCH "^[^/]+" folder "${file}")
    if(NOT user OR rank_${folder} LESS rank_${from})
      set(user "${file}")
      set(from "${folder}")
    endif()
  endforeach()
  if(NOT user)
    continue()
  endif()
  file(STRINGS "${ROOT}/${form}" lines REGEX "<header[^>]*>[^<]+</header>")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*<header[^>]*>[ \t]*([^< \t]+)[ \t]*</header>.*" "\\1" header "${line}")
    find_included("${header}" "" targets)
    foreach(target IN LISTS targets)
      judge("${target}" "${from}" why)
      if(why)
        list(APPEND faults "${form} names the widget header ${target}, which ${user} includes with the form: ${why}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Declarations and definitions, read from the files with their comments, strings and characters
# blanked. Semicolons and brackets stand in for other characters, so that no match splits a list.
string(ASCII 30 semi)
set(name "[A-Za-z_][A-Za-z0-9_]*")
# A declaration or definition at the top level: a line that begins with its type.
set(top "\n[A-Za-z_][^\n${semi}{}()=]*[ \t*&]")
# A statement at any depth that begins with a type: names, each maybe with template arguments, and
# the marks of pointers and references.
set(any "[\n${semi}{}][ \t]*([A-Za-z_][A-Za-z0-9_:]*(<[^\n${semi}{}()=]*>)?[ \t*&]+)+")
set(parameters "[ \t]*\\([^${semi}{}]*\\)[^${semi}{}()=]*")
set(parameterLike "^[ \t\n]*(void[ \t\n]*)?$|[A-Za-z0-9_>][ \t\n*&]+[A-Za-z_]|[A-Za-z0-9_>][ \t\n]*[*&]+[ \t\n]*(,|$)|(^|,)[ \t\n]*(const[ \t\n]+)?(bool|char|short|int|long|unsigned|float|double)[ \t\n]*(,|$)")
set(declarers)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(READ "${ROOT}/${file}" text)
  string(REGEX REPLACE "'([^'\\\n]|\\\\.)'" "' '" text "${text}")
  string(REGEX REPLACE "\"([^\"\\\n]|\\\\.)*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE ";" "${semi}" text "\n${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  # Definitions.
  string(REGEX MATCHALL "${top}~?${name}${parameters}{" found "${text}")
  if(file MATCHES "\\.cpp$")
    string(REGEX MATCHALL "${top}${name}[ \t]*(=[^${semi}]*|{[^${semi}]*})?${semi}" variables "${text}")
    list(APPEND found ${variables})
  endif()
  foreach(match IN LISTS found)
    if(match MATCHES "^\n(extern|typedef|using|class|struct|enum|union|friend)[^A-Za-z0-9_]")
      continue()
    endif()
    string(REGEX MATCH "(${name})[ \t]*[(={${semi}]" defined "${match}")
    set(defined "${CMAKE_MATCH_1}")
    if(NOT DEFINED defined_${defined}_${folder})
      set(defined_${defined}_${folder} "${file}")
      list(APPEND definers_${defined} ${folder})
    endif()
  endforeach()
  # Declarations.
  if(file MATCHES "\\.cpp$")
    string(REGEX MATCHALL "${any}${name}${parameters}${semi}" found "${text}")
    string(REGEX MATCHALL "[\n${semi}{}][ \t]*extern[ \t]+[^${semi}{}()=\"]*[ \t*&]${name}[ \t]*${semi}" variables "${text}")
  else()
    string(REGEX MATCHALL "${top}${name}${parameters}${semi}" found "${text}")
    string(REGEX MATCHALL "\nextern[ \t]+[^${semi}{}()=\"]*[ \t*&]${name}[ \t]*${semi}" variables "${text}")
  endif()
  foreach(match IN LISTS found variables)
    if(match MATCHES "^[\n${semi}{}][ \t]*(return|else|case|default|new|delete|throw|goto|emit|Q_EMIT|co_return|co_yield|public|protected|private)[^A-Za-z0-9_]"
       OR match MATCHES "[^A-Za-z0-9_]operator[ \t]+${name}[ \t]*\\(")
      continue()
    endif()
    # Inside a function a variable made with arguments reads like a declaration: a declaration's
    # parameters are none, or name a type and its parameter, or end in a pointer or reference, or
    # are a type of the language alone.
    if(match MATCHES "^[${semi}{}]|^\n[ \t]" AND match MATCHES "\\((.*)\\)")
      set(arguments "${CMAKE_MATCH_1}")
      if(arguments MATCHES "[()]|^[ \t\n]*new[ \t\n]" OR NOT arguments MATCHES "${parameterLike}")
        continue()
      endif()
    endif()
    string(REGEX MATCH "(${name})[ \t]*[(${semi}]" declared "${match}")
    set(declared "${CMAKE_MATCH_1}")
    list(APPEND declarers "${file}|${declared}")
  endforeach()
endforeach()
foreach(declarer IN LISTS declarers)
  string(REPLACE "|" ";" declarer "${declarer}")
  list(GET declarer 0 file)
  list(GET declarer 1 declared)
  string(REGEX MATCH "^[^/]+" from "${file}")
  set(above "")
  set(reached TRUE)
  foreach(folder IN LISTS definers_${declared})
    if(rank_${folder} GREATER rank_${from})
      if(NOT above)
        set(above "${folder}")
      endif()
    else()
      set(reached FALSE)
    endif()
  endforeach()
  if(above AND reached)
    list(APPEND faults "${file} declares ${declared} by hand, which ${defined_${declared}_${above}} defines: ${above}/ is above ${from}/")
  endif()
endforeach()

list(REMOVE_DUPLICATES faults)
list(LENGTH faults count)
if(count GREATER 0)
  foreach(fault IN LISTS faults)
    message("layers: ${fault}")
  endforeach()
  message(FATAL_ERROR "layers: ${count} fault(s) against the order of the layers (cmake/Layers.cmake, cmake/LayerCheck.cmake)")
endif()
