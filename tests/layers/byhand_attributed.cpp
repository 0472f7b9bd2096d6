// Library code that declares a function of settings/ by hand behind an attribute, and calls it
// (reaching.cmake).
#include <QString>

[[nodiscard]] bool HasChainSeparator(const QString& name);

bool plantedSeparated() { return HasChainSeparator(QStringLiteral("W1")); }
