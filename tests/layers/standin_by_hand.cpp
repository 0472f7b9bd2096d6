// Library code that declares a function of the stand-in catalogue by hand and calls it. The layer
// check refuses it in any folder of the library (planted.cmake); linked as the module is, the call
// finds no definition, and linked with the stand-in it does (linked.cmake).
#include <optional>
#include <string>

namespace qxequip::standin {
void QueuePick(std::optional<std::wstring> answer);
}

void plantedPick() { qxequip::standin::QueuePick(std::nullopt); }
