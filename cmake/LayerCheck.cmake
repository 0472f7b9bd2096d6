# Fails when a folder of the library reaches above its floor, naming the file. Run as
#   cmake -DROOT=<source folder> -P LayerCheck.cmake
# The folders and their order are those of cmake/Layers.cmake. Read from every file of those folders
# whatever its ending, hidden ones too (the build compiles them), the build's own aside
# (CMakeLists.txt, *.cmake); a source ends in .cpp, .cc, .cxx or .c++, any other file is read as a
# header. Each is read as the compiler reads it: lines joined where a backslash ends them, comments
# gone wherever they stand. Then:
# - includes, in both forms, looked up as the compiler looks them up (beside the includer for the
#   quoted form, then the root and the host's interfaces); a name found nowhere there is taken as any
#   layered file of that name (an include path could find it there). What they find must lie in the
#   includer's floor or below, or among the host's interfaces; the stand-in host/ and the equipment
#   library's stand-in are refused, and so is a folder that stands in no layer. An include through a
#   macro, or computed, is refused: the check cannot follow it;
# - the widget headers and the includes of each form (forms/*.ui, <header> and <include>), held to
#   the floor of the lowest folder that includes the form's ui_*.h;
# - functions and extern variables declared by hand, with C linkage or not, attributes before them
#   or not, their type on a line of its own or not, which a higher folder defines and no folder at
#   the declarer's floor or below does: at any depth in a source; in a header at namespace scope (in
#   any namespace or linkage block, indented or not) and inside the bodies of its inline functions,
#   members and lambdas, which compile into whatever floor calls them. A definition is a function at
#   namespace scope of any file, or a variable at namespace scope of a source;
# - classes declared by hand that a higher folder defines: given a body again at namespace scope, or
#   declared ahead where no folder at the declarer's floor or below defines them. Classes of an
#   anonymous namespace are the file's own and count for neither;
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
  list(FILTER found EXCLUDE REGEX "/CMakeLists\\.txt$|\\.cmake$")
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

# Characters that stand in for others in what is read, so that nothing read splits a list:
# semicolons, and brackets while a file's comments go.
string(ASCII 30 semi)
string(ASCII 28 open)
string(ASCII 29 close)
# A block of braces with all it holds (a class's, a function's, an initializer's), at namespace scope.
string(ASCII 31 block)
set(name "[A-Za-z_][A-Za-z0-9_]*")
set(source "\\.(cpp|cc|cxx|c\\+\\+)$")
# Characters and strings, and comments.
set(literal "'([^'\\\n]|\\\\.)'|\"([^\"\\\n]|\\\\.)*\"")
set(comment "/\\*([^*]|\\*+[^*/])*\\*+/|//[^\n]*")
# Attributes, which may stand before a declaration.
set(attributes "\\[\\[([^]]|\\][^]])*\\]\\]|__attribute__[ \t\n]*\\(\\(([^()]|\\([^()]*\\))*\\)\\)")
# A namespace's or a linkage's block, innermost: its braces go, what it holds stays. An anonymous
# namespace is no such block for classes: what it holds is the file's own.
set(scopeBlock "([^A-Za-z0-9_])(namespace([ \t\n][A-Za-z0-9_: \t\n]*)?|extern[ \t\n]*\"\")[ \t\n]*{([^{}]*)}")
set(namedScopeBlock "([^A-Za-z0-9_])(namespace([ \t\n]+[A-Za-z_][A-Za-z0-9_: \t\n]*)|extern[ \t\n]*\"\")[ \t\n]*{([^{}]*)}")
# A declaration or definition at namespace scope: lines that begin with its type, the last of them
# maybe with the name on the next.
set(top "\n[ \t]*[A-Za-z_]([^\n${semi}{}()=${block}]|\n[ \t]*[A-Za-z_<>*&:])*([ \t*&]|\n[ \t]*)")
# A statement at any depth that begins with a type (with C linkage maybe): names, each maybe with
# template arguments, and the marks of pointers and references.
set(any "[\n${semi}{}][ \t]*(extern[ \t]*\"\"[ \t]*)?([A-Za-z_][A-Za-z0-9_:]*(<[^\n${semi}{}()=]*>)?[ \t\n*&]+)+")
set(parameters "[ \t]*\\([^${semi}{}${block}]*\\)[^${semi}{}()=${block}]*")
set(external "extern([ \t]+|[ \t]*\"\"[ \t]*)[^${semi}{}()=\"${block}]*[ \t\n*&]${name}[ \t]*${semi}")
set(parameterLike "^[ \t\n]*(void[ \t\n]*)?$|[A-Za-z0-9_>][ \t\n*&]+[A-Za-z_]|[A-Za-z0-9_>][ \t\n]*[*&]+[ \t\n]*(,|$)|(^|,)[ \t\n]*(const[ \t\n]+)?(bool|char|short|int|long|unsigned|float|double)[ \t\n]*(,|$)")
# A class given a body or declared ahead, at namespace scope.
set(classHead "\n[ \t]*(template[ \t\n]*<[^${semi}{}()=${block}]*>[ \t\n]*)?(class|struct|union)[ \t\n][^${semi}{}()=${block}]*(${block}|${semi})")

# The text at namespace scope, innermost blocks first: a block matching scopeBlock loses its braces
# and what it holds stays; any other block becomes one mark and what it holds goes.
function(namespace_scope text scopeBlock out)
  while(text MATCHES "{")
    set(was "${text}")
    set(flat "")
    while(NOT flat STREQUAL text)
      set(flat "${text}")
      string(REGEX REPLACE "${scopeBlock}" "\\1\n\\4\n" text "${text}")
    endwhile()
    string(REGEX REPLACE "{[^{}]*}" "${block}" text "${text}")
    if(text STREQUAL was)
      break()
    endif()
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The bodies of the functions a header defines, and of the blocks in them, each from its brace: an
# inline function is compiled into whoever calls it, at any floor, and what it declares there by
# hand reaches up as a source's declaration does. A block whose brace follows a closing
# parenthesis (a function's, a lambda's, a statement's) or a lambda's captures (read as <>) is a
# body.
function(function_bodies text out)
  set(bodies "")
  while(text MATCHES "{")
    string(REGEX MATCHALL "(\\)[^${semi}{}()]*|>[ \t\n]*(mutable[ \t\n]*)?){[^{}]*}" inner "${text}")
    foreach(body IN LISTS inner)
      string(FIND "${body}" "{" at)
      string(SUBSTRING "${body}" ${at} -1 body)
      string(APPEND bodies "${body}")
    endforeach()
    string(REGEX REPLACE "{[^{}]*}" "${block}" text "${text}")
  endwhile()
  set(${out} "${bodies}" PARENT_SCOPE)
endfunction()

# The text of a file as the compiler reads it, from a line break: lines joined where a backslash
# ends them, and each comment a blank. Comments go in one pass, unless a character or a string holds
# what starts one: then the text is read from the left, a literal or a comment at a time, so that
# neither hides in the other.
function(read_code file out)
  file(READ "${ROOT}/${file}" text)
  string(REPLACE "\\\n" "" text "${text}")
  string(REPLACE ";" "${semi}" text "\n${text}")
  string(REGEX MATCHALL "${literal}" literals "${text}")
  if(NOT literals MATCHES "/\\*|//")
    string(REGEX REPLACE "${comment}" " " text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REGEX MATCHALL "${literal}|${comment}" tokens "${text}")
  set(read "")
  foreach(token IN LISTS tokens)
    string(FIND "${text}" "${token}" at)
    string(LENGTH "${token}" length)
    string(SUBSTRING "${text}" 0 ${at} before)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${text}" ${at} -1 text)
    if(token MATCHES "^/[*/]")
      set(token " ")
    endif()
    string(APPEND read "${before}${token}")
  endforeach()
  string(APPEND read "${text}")
  string(REPLACE "${open}" "[" read "${read}")
  string(REPLACE "${close}" "]" read "${read}")
  set(${out} "${read}" PARENT_SCOPE)
endfunction()

set(declarers)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  get_filename_component(dir "${file}" DIRECTORY)
  read_code("${file}" text)

  # Includes. The includers of each form's generated header are kept for the forms' check.
  string(REGEX MATCHALL "\n[ \t]*#[ \t]*include(_next)?([^A-Za-z0-9_\n][^\n]*)?" lines "${text}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^\n[ \t]*#[ \t]*include(_next)?[ \t]*([<\"])([^>\"]+)[>\"]")
      string(STRIP "${line}" line)
      string(REPLACE "${semi}" ";" line "${line}")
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

  # Declarations and definitions, read with characters and strings blanked and attributes gone.
  string(REGEX REPLACE "'([^'\\\n]|\\\\.)'" "' '" text "${text}")
  string(REGEX REPLACE "\"([^\"\\\n]|\\\\.)*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "${attributes}" " " text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REGEX REPLACE "\n[ \t]*#[ \t]*include[^\n]*" "" code "${text}")
  if(code MATCHES "[^A-Za-z0-9_]qxequip[ \t\n]*(::|{)")
    list(APPEND faults "${file} enters the namespace qxequip, where the equipment library's stand-in lives: the library sees the host through qxapi/ and qxequip/equipment.h alone")
  endif()
  namespace_scope("${text}" "${scopeBlock}" scope)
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
    if(NOT DEFINED defined_${defined}_${from})
      set(defined_${defined}_${from} "${file}")
      list(APPEND definers_${defined} ${from})
    endif()
  endforeach()
  # Declarations.
  if(file MATCHES "${source}")
    string(REGEX MATCHALL "${any}${name}${parameters}${semi}" found "${text}")
    string(REGEX MATCHALL "[\n${semi}{}][ \t]*${external}" variables "${text}")
    set(inBodies "")
  else()
    string(REGEX MATCHALL "${top}${name}${parameters}${semi}" found "${scope}")
    string(REGEX MATCHALL "\n[ \t]*${external}" variables "${scope}")
    function_bodies("${text}" bodies)
    string(REGEX MATCHALL "${any}${name}${parameters}${semi}" inBodies "${bodies}")
  endif()
  foreach(match IN LISTS found variables inBodies)
    if(match MATCHES "^[\n${semi}{}][ \t]*(return|else|case|default|new|delete|throw|goto|emit|Q_EMIT|co_return|co_yield|public|protected|private)[^A-Za-z0-9_]"
       OR match MATCHES "[^A-Za-z0-9_]operator[ \t]+${name}[ \t]*\\(")
      continue()
    endif()
    # Inside a function a variable made with arguments reads like a declaration: a declaration's
    # parameters are none, or name a type and its parameter, or end in a pointer or reference, or
    # are a type of the language alone. A header is read at namespace scope and in its functions.
    if((file MATCHES "${source}" OR match IN_LIST inBodies) AND match MATCHES "^[${semi}{}]|^\n[ \t]"
       AND match MATCHES "\\((.*)\\)")
      set(arguments "${CMAKE_MATCH_1}")
      if(arguments MATCHES "[()]|^[ \t\n]*new[ \t\n]" OR NOT arguments MATCHES "${parameterLike}")
        continue()
      endif()
    endif()
    string(REGEX MATCH "(${name})[ \t]*[(${semi}]" declared "${match}")
    set(declared "${CMAKE_MATCH_1}")
    list(APPEND declarers "function|${file}|${declared}")
  endforeach()
  # Classes given a body or declared ahead, outside anonymous namespaces.
  set(classScope "${scope}")
  if(text MATCHES "namespace[ \t\n]*{")
    namespace_scope("${text}" "${namedScopeBlock}" classScope)
  endif()
  string(REGEX MATCHALL "${classHead}" found "${classScope}")
  foreach(match IN LISTS found)
    string(REGEX REPLACE "[ \t\n]final([ \t\n]*[:${block}])" "\\1" match "${match}")
    if(match MATCHES "(class|struct|union)[ \t\n]+(${name}[ \t\n]+)*(${name})[ \t\n]*(:[^:]|${block}$)")
      set(class "${CMAKE_MATCH_3}")
      if(NOT DEFINED class_${class}_${from})
        set(class_${class}_${from} "${file}")
        list(APPEND classDefiners_${class} ${from})
      endif()
      list(APPEND declarers "body|${file}|${class}")
    elseif(match MATCHES "(class|struct|union)[ \t\n]+(${name})[ \t\n]*${semi}$")
      list(APPEND declarers "ahead|${file}|${CMAKE_MATCH_2}")
    endif()
  endforeach()
endforeach()

# The forms' widget headers and includes, included by the form's generated header wherever the
# form is used.
file(GLOB forms RELATIVE "${ROOT}" "${ROOT}/forms/*.ui")
foreach(form IN LISTS forms)
  get_filename_component(formName "${form}" NAME_WE)
  set(user "")
  set(from "")
  foreach(file IN LISTS users_${formName})
    string(REGEX MATCH "^[^/]+" folder "${file}")
    if(NOT user OR rank_${folder} LESS rank_${from})
      set(user "${file}")
      set(from "${folder}")
    endif()
  endforeach()
  if(NOT user)
    continue()
  endif()
  file(READ "${ROOT}/${form}" text)
  string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" text "${text}")
  string(REGEX MATCHALL "<(header|include)([ \t\n][^>]*)?>[^<]+</" elements "${text}")
  foreach(element IN LISTS elements)
    string(REGEX REPLACE "^<(header|include)[^>]*>[ \t\n]*([^<]*[^< \t\n])[ \t\n]*</$" "\\1;\\2" element "${element}")
    list(GET element 0 kind)
    list(GET element 1 header)
    set(what "the widget header")
    if(kind STREQUAL "include")
      set(what "the include")
    endif()
    find_included("${header}" "" targets)
    foreach(target IN LISTS targets)
      judge("${target}" "${from}" why)
      if(why)
        list(APPEND faults "${form} names ${what} ${target}, which ${user} includes with the form: ${why}")
      endif()
    endforeach()
  endforeach()
endforeach()

# A function or variable declared by hand, or a class declared ahead, reaches up when a higher folder
# defines it and no folder at the declarer's floor or below does; a class given a body again, when a
# higher folder gives it one too.
foreach(declarer IN LISTS declarers)
  string(REPLACE "|" ";" declarer "${declarer}")
  list(GET declarer 0 kind)
  list(GET declarer 1 file)
  list(GET declarer 2 declared)
  string(REGEX MATCH "^[^/]+" from "${file}")
  if(kind STREQUAL "function")
    set(definers definers_${declared})
    set(definer defined_${declared}_)
    set(what "${declared}")
  else()
    set(definers classDefiners_${declared})
    set(definer class_${declared}_)
    set(what "the class ${declared}")
    if(kind STREQUAL "body")
      set(what "the class ${declared} again")
    endif()
  endif()
  set(above "")
  set(reached TRUE)
  foreach(folder IN LISTS ${definers})
    if(rank_${folder} GREATER rank_${from})
      if(NOT above)
        set(above "${folder}")
      endif()
    elseif(NOT kind STREQUAL "body")
      set(reached FALSE)
    endif()
  endforeach()
  if(above AND reached)
    list(APPEND faults "${file} declares ${what} by hand, which ${${definer}${above}} defines: ${above}/ is above ${from}/")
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
