# The folders of the library, bottom up, one floor an entry: a folder may include its own floor and
# those below it; folders that share a floor stand in one quoted entry. Written here alone: the build
# compiles these folders (library/CMakeLists.txt) and tests them (tests/CMakeLists.txt), and the
# layer check (cmake/LayerCheck.cmake) holds them to this order; the build makes one library a floor,
# which links only the floors below it.
set(VIVEV_LAYERS "frame src journal" connections components connection_table routing harness_tools materials documents
    import settings library)

# The same folders one by one, bottom up; and the static library of each floor, bottom up, named
# vivev_ and its folders (vivev_frame_src_journal, vivev_connections, ...), each folder's as VIVEV_FLOOR_<folder>.
set(VIVEV_LAYER_FOLDERS)
set(VIVEV_FLOORS)
foreach(floor IN LISTS VIVEV_LAYERS)
  string(REPLACE " " ";" members "${floor}")
  list(APPEND VIVEV_LAYER_FOLDERS ${members})
  string(REPLACE " " "_" library "vivev_${floor}")
  list(APPEND VIVEV_FLOORS ${library})
  foreach(folder IN LISTS members)
    set(VIVEV_FLOOR_${folder} ${library})
  endforeach()
endforeach()
unset(members)
unset(library)
