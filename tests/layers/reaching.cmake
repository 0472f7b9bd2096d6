# Library code that reaches a higher floor by hand in ways the layer check once passed, a file a way:
# the file (in this folder), the folder it is planted in, the folder that defines what it reaches,
# and that definition's symbol as the linker names it. planted.cmake plants each in a copy of the
# tree for the check to refuse; tests/CMakeLists.txt links each into a copy of its floor's link
# (library/CMakeLists.txt), which fails for want of that symbol.
set(REACHING_BY_HAND
    byhand_attributed.cpp frame settings HasChainSeparator
    byhand_ownline.cpp connection_table library InstallLibraryHooks
    byhand_class.cpp components settings SettingsTableModel::text)
