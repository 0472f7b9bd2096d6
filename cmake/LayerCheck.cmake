# Fails when a folder of the library includes a folder above it. Run as
#   cmake -DROOT=<source folder> -P LayerCheck.cmake
# Includes are read from every .h and .cpp of the layered folders, in both forms; a name without
# a folder is taken as the file beside the includer, else as any layered file of that name (an
# include path could find it there).

cmake_minimum_required(VERSION 3.24)

# The layers, bottom up: a folder may include its own floor and those below. Folders that share a
# floor stand in one quoted entry. host/ (the stand-in) is never included by any of them.
set(LAYERS "frame src" connections components connection_table routing harness_tools materials documents
    import settings library)
# Includes against that order that are allowed, as "includer -> included", both relative to the
# root. None are needed now.
set(LAYER_EXCEPTIONS)

if(NOT ROOT)
  message(FATAL_ERROR "LayerCheck: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(rank 0)
set(folders)
foreach(floor IN LISTS LAYERS)
  string(REPLACE " " ";" members "${floor}")
  foreach(folder IN LISTS members)
    set(rank_${folder} ${rank})
    list(APPEND folders ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# Every layered file by its bare name, for includes without a folder.
set(files)
foreach(folder IN LISTS folders)
  file(GLOB found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND files ${found})
endforeach()
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  list(APPEND named_${name} "${file}")
endforeach()

set(faults)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  get_filename_component(dir "${ROOT}/${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    set(targets)
    get_filename_component(beside "${included}" ABSOLUTE BASE_DIR "${dir}")
    if(EXISTS "${beside}")
      file(RELATIVE_PATH target "${ROOT}" "${beside}")
      list(APPEND targets "${target}")
    elseif(included MATCHES "/")
      get_filename_component(target "${included}" ABSOLUTE BASE_DIR "${ROOT}")
      file(RELATIVE_PATH target "${ROOT}" "${target}")
      list(APPEND targets "${target}")
    elseif(DEFINED named_${included})
      list(APPEND targets ${named_${included}})
    endif()
    foreach(target IN LISTS targets)
      string(REGEX MATCH "^[^/]+" to "${target}")
      if(to STREQUAL "host")
        set(why "host/ never enters the library")
      elseif(DEFINED rank_${to} AND rank_${to} GREATER rank_${from})
        set(why "${to}/ is above ${from}/")
      else()
        continue()
      endif()
      if("${file} -> ${target}" IN_LIST LAYER_EXCEPTIONS)
        continue()
      endif()
      list(APPEND faults "${file} includes ${target}: ${why}")
    endforeach()
  endforeach()
endforeach()

list(LENGTH faults count)
if(count GREATER 0)
  foreach(fault IN LISTS faults)
    message("layers: ${fault}")
  endforeach()
  message(FATAL_ERROR "layers: ${count} include(s) against the order of the layers (cmake/LayerCheck.cmake)")
endif()
