# The folders of the library, bottom up, one floor an entry: a folder may include its own floor and
# those below it; folders that share a floor stand in one quoted entry. Written here alone: the build
# compiles these folders (library/CMakeLists.txt) and tests them (tests/CMakeLists.txt), and the
# layer check (cmake/LayerCheck.cmake) holds them to this order.
set(VIVEV_LAYERS "frame src" connections components connection_table routing harness_tools materials documents
    import settings library)

# The same folders one by one, bottom up.
set(VIVEV_LAYER_FOLDERS)
foreach(floor IN LISTS VIVEV_LAYERS)
  string(REPLACE " " ";" members "${floor}")
  list(APPEND VIVEV_LAYER_FOLDERS ${members})
endforeach()
unset(members)
