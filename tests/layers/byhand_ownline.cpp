// Library code that declares a function of library/ by hand, its type on a line of its own, and
// calls it (reaching.cmake).
void
InstallLibraryHooks();

void plantedHooks() { InstallLibraryHooks(); }
