#include "import/ImportSanitize.h"

#include "frame/Separators.h"

namespace {

int alteredValues = 0;

QString separatorsOf(ImportValueFormat format)
{
    switch (format) {
    case ImportValueFormat::ElementField:
        return QStringLiteral("#");
    case ImportValueFormat::ExtrasValue:
        return QStringLiteral("#$=");
    case ImportValueFormat::Designation:
    case ImportValueFormat::Address:
        return QStringLiteral("#*&$;:");
    case ImportValueFormat::RecordParameter:
        return recordSeparators.toString();
    case ImportValueFormat::MaterialField:
        return materialSeparators.toString();
    }
    return {};
}

} // namespace

QString SanitizeImportValue(const QString& value, ImportValueFormat format, bool count)
{
    bool changed = false;
    const QString result = ReplaceSeparators(value, separatorsOf(format), format == ImportValueFormat::Address, &changed);
    if (changed && count)
        ++alteredValues;
    return result;
}

int SanitizedImportValueCount() { return alteredValues; }

void ResetSanitizedImportValueCount() { alteredValues = 0; }
