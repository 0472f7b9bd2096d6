# Fails when a folder of the library reaches above its floor, naming the file. Run as
#   cmake -DROOT=<source folder> -P LayerCheck.cmake
# The folders and their order are those of cmake/Layers.cmake. Read from every file of those folders
# whatever its ending, the build's own (CMakeLists.txt, *.cmake) and hidden ones aside (a source ends
# in .cpp, .cc, .cxx or .c++; any other file is read as a header), and from the forms:
# - includes, in both forms, looked up as the compiler looks them up (beside the includer for the
#   quoted form, then the root and the host's interfaces); a name found nowhere there is taken as any
#   layered file of that name (an include path could find it there). What they find must lie in the
#   includer's floor or below, or among the host's interfaces; the stand-in host/ and the equipment
#   library's stand-in are refused, and so is a folder that stands in no layer. An include through a
#   macro, or computed, is refused: the check cannot follow it;
# - the widget headers of each form (forms/*.ui, <header>), held to the floor of the lowest folder
#   that includes the form's ui_*.h;
# - functions and extern variables declared by hand, with C linkage or not, which a higher folder
#   defines and no folder at the declarer's floor or below does: at any depth in a source, at
#   namespace scope in a header (in any namespace or linkage block, indented or not). A definition is
#   a function at namespace scope of any file, or a variable at namespace scope of a source;
# - the equipment library's namespace qxequip opened or named with its members: all that lives there
#   is the stand-in catalogue and the holders' hook, which the library never declares by hand.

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
  file(GLOB found LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/${folder}/*")
  list(FILTER found EXCLUDE REGEX "/CMakeLists\\.txt$|\\.cmake$|/\\.[^/]*$")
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
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include(_next)?([^A-Za-z0-9_]|$)")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*([<\"])([^>\"]+)[>\"]")
      string(STRIP "${line}" line)
      string(REPLACE ";" " " line "${line}")
      list(APPEND faults "${file} includes through a macro or a computed name (${line}), which the check cannot follow: include the file by its name")
      continue()
    endif()
    set(included "${CMAKE_MATCH_3}")
    set(beside "")
    if(CMAKE_MATCH_2 STREQUAL "\"")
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
# A block of braces with all it holds (a class's, a function's, an initializer's), at namespace scope.
string(ASCII 31 block)
set(name "[A-Za-z_][A-Za-z0-9_]*")
set(source "\\.(cpp|cc|cxx|c\\+\\+)$")
# A namespace's or a linkage's block, innermost: its braces go, what it holds stays.
set(scopeBlock "([^A-Za-z0-9_])(namespace([ \t\n][A-Za-z0-9_: \t\n]*)?|extern[ \t\n]*\"\")[ \t\n]*{([^{}]*)}")
# A declaration or definition at namespace scope: a line that begins with its type.
set(top "\n[ \t]*[A-Za-z_][^\n${semi}{}()=${block}]*[ \t*&]")
# A statement at any depth that begins with a type (with C linkage maybe): names, each maybe with
# template arguments, and the marks of pointers and references.
set(any "[\n${semi}{}][ \t]*(extern[ \t]*\"\"[ \t]*)?([A-Za-z_][A-Za-z0-9_:]*(<[^\n${semi}{}()=]*>)?[ \t*&]+)+")
set(parameters "[ \t]*\\([^${semi}{}${block}]*\\)[^${semi}{}()=${block}]*")
set(external "extern([ \t]+|[ \t]*\"\"[ \t]*)[^${semi}{}()=\"${block}]*[ \t*&]${name}[ \t]*${semi}")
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
  string(REGEX REPLACE "\n[ \t]*#[ \t]*include[^\n]*" "" code "${text}")
  if(code MATCHES "[^A-Za-z0-9_]qxequip[ \t\n]*(::|{)")
    list(APPEND faults "${file} enters the namespace qxequip, where the equipment library's stand-in lives: the library sees the host through qxapi/ and qxequip/equipment.h alone")
  endif()
  # The file at namespace scope, innermost blocks first: a namespace's or a linkage's braces go and
  # what they hold stays; any other block becomes one mark and what it holds goes.
  set(scope "${text}")
  while(scope MATCHES "{")
    set(was "${scope}")
    set(flat "")
    while(NOT flat STREQUAL scope)
      set(flat "${scope}")
      string(REGEX REPLACE "${scopeBlock}" "\\1\n\\4\n" scope "${scope}")
    endwhile()
    string(REGEX REPLACE "{[^{}]*}" "${block}" scope "${scope}")
    if(scope STREQUAL was)
      break()
    endif()
  endwhile()
  # Definitions.
  string(REGEX MATCHALL "${top}~?${name}${parameters}${block}" found "${scope}")
  if(file MATCHES "${source}")
    string(REGEX MATCHALL "${top}${name}[ \t]*(=[^${semi}]*|${block})?${semi}" variables "${scope}")
    list(APPEND found ${variables})
  endif()
  foreach(match IN LISTS found)
    if(match MATCHES "^\n[ \t]*(typedef|using|class|struct|enum|union|friend)[^A-Za-z0-9_]"
       OR (match MATCHES "^\n[ \t]*extern[^A-Za-z0-9_]" AND NOT match MATCHES "${block}$"))
      continue()
    endif()
    string(REGEX MATCH "(${name})[ \t]*[(=${block}${semi}]" defined "${match}")
    set(defined "${CMAKE_MATCH_1}")
    if(NOT DEFINED defined_${defined}_${folder})
      set(defined_${defined}_${folder} "${file}")
      list(APPEND definers_${defined} ${folder})
    endif()
  endforeach()
  # Declarations.
  if(file MATCHES "${source}")
    string(REGEX MATCHALL "${any}${name}${parameters}${semi}" found "${text}")
    string(REGEX MATCHALL "[\n${semi}{}][ \t]*${external}" variables "${text}")
  else()
    string(REGEX MATCHALL "${top}${name}${parameters}${semi}" found "${scope}")
    string(REGEX MATCHALL "\n[ \t]*${external}" variables "${scope}")
  endif()
  foreach(match IN LISTS found variables)
    if(match MATCHES "^[\n${semi}{}][ \t]*(return|else|case|default|new|delete|throw|goto|emit|Q_EMIT|co_return|co_yield|public|protected|private)[^A-Za-z0-9_]"
       OR match MATCHES "[^A-Za-z0-9_]operator[ \t]+${name}[ \t]*\\(")
      continue()
    endif()
    # Inside a function a variable made with arguments reads like a declaration: a declaration's
    # parameters are none, or name a type and its parameter, or end in a pointer or reference, or
    # are a type of the language alone. A header is read at namespace scope only.
    if(file MATCHES "${source}" AND match MATCHES "^[${semi}{}]|^\n[ \t]" AND match MATCHES "\\((.*)\\)")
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
