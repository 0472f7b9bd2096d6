#include "import/ImportSanitize.h"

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
        return QStringLiteral("#&$;");
    case ImportValueFormat::MaterialField:
        return QStringLiteral("$");
    }
    return {};
}

// The full-width form of an ASCII character sits 0xFEE0 above it.
QChar fullWidth(QChar c) { return QChar(c.unicode() + 0xFEE0); }

} // namespace

QString SanitizeImportValue(const QString& value, ImportValueFormat format, bool count)
{
    const QString separators = separatorsOf(format);
    bool keepColon = format == ImportValueFormat::Address;
    // Most values hold no separator: they are handed back without a copy.
    qsizetype first = 0;
    for (; first < value.size(); ++first) {
        const QChar c = value[first];
        if (c == u'\t' || c == u'\r' || c == u'\n')
            break;
        if (c == u':' && keepColon)
            keepColon = false;
        else if (separators.contains(c))
            break;
    }
    if (first == value.size())
        return value;
    QString result = value;
    for (qsizetype i = first; i < result.size(); ++i) {
        QChar& c = result[i];
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
        else if (c == u':' && keepColon)
            keepColon = false;
        else if (separators.contains(c))
            c = fullWidth(c);
    }
    if (count)
        ++alteredValues;
    return result;
}

int SanitizedImportValueCount() { return alteredValues; }

void ResetSanitizedImportValueCount() { alteredValues = 0; }
