#include "import/ImportFile.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/SafeFiles.h"
#include "import/ImportSanitize.h"

#include <QFileInfo>

namespace {

// Every value of the columns that name a block, connector or harness, in the form it is stored in.
void sanitizeDesignations(ImportTable& table)
{
    static const QString designations[] = {QStringLiteral("BCO harness"),   QStringLiteral("BCO Harness"),
                                           QStringLiteral("BCO apparatus"), QStringLiteral("BCO terminal"),
                                           QStringLiteral("Block"),         QStringLiteral("CounterPart")};
    static const QString addresses[] = {QStringLiteral("From"), QStringLiteral("To")};
    for (ImportRecord& record : table) {
        for (const QString& column : designations)
            if (const auto it = record.find(column); it != record.end())
                *it = SanitizeImportValue(*it, ImportValueFormat::Designation);
        for (const QString& column : addresses)
            if (const auto it = record.find(column); it != record.end())
                *it = SanitizeImportValue(*it, ImportValueFormat::Address);
    }
}

} // namespace

QString ImportRefusalText(ExchangeReadResult reason, const ExchangeElement& where)
{
    switch (reason) {
    case ExchangeReadResult::Unreadable:
        return translateTextToQString(L"файл не найден или не читается");
    case ExchangeReadResult::TooLarge:
        return translateTextToQString(L"файл больше 64 МБ");
    case ExchangeReadResult::NotWellFormed:
        return translateTextToQString(L"файл не является правильным XML");
    case ExchangeReadResult::DocumentType:
        return translateTextToQString(L"файл объявляет тип документа");
    case ExchangeReadResult::TooDeep:
        return translateTextToQString(L"слишком глубокая вложенность элементов");
    case ExchangeReadResult::ValueTooLong:
        return translateTextToQString(L"значение длиннее 4096 знаков в элементе %1, строка %2")
            .arg(where.element)
            .arg(where.line);
    case ExchangeReadResult::TooManyAttributes:
        return translateTextToQString(L"больше %1 атрибутов в элементе %2, строка %3")
            .arg(maxExchangeAttributes)
            .arg(where.element)
            .arg(where.line);
    case ExchangeReadResult::TableRepeated:
        return translateTextToQString(L"вторая таблица %1, строка %2").arg(where.element).arg(where.line);
    case ExchangeReadResult::WrongRoot:
        return translateTextToQString(L"файл не является файлом обмена");
    case ExchangeReadResult::NoTables:
        return translateTextToQString(L"в файле нет таблиц");
    default:
        return {};
    }
}

bool ReadImportFile(const QString& path, ExchangeTables* tables, QString* reason, ExchangeReadResult* result,
                    bool followLinks)
{
    const auto refuse = [&](ExchangeReadResult r, const ExchangeElement& where = {}) {
        if (result)
            *result = r;
        if (reason)
            *reason = ImportRefusalText(r, where);
        return false;
    };
    const RegularFileContent file = ReadRegularFile(path, maxExchangeFileBytes, followLinks);
    if (!file.read) {
        const QFileInfo info(path);
        const bool tooLarge = file.exists && !(info.isSymLink() && !followLinks) && info.isFile() &&
                              info.size() > maxExchangeFileBytes;
        return refuse(tooLarge ? ExchangeReadResult::TooLarge : ExchangeReadResult::Unreadable);
    }
    const QStringList names{QStringLiteral("Harnesses"), QStringLiteral("Apparatus"), QStringLiteral("Terminals"),
                            QStringLiteral("Connections"), QStringLiteral("Lugs"), QStringLiteral("Materials")};
    QList<ImportTable> read;
    QList<ExchangeReadResult> reasons;
    ExchangeElement where;
    ExchangeElement repeated;
    ReadExchangeTables(file.bytes, names, read, &reasons, &where, &repeated);
    for (ExchangeReadResult r : reasons)
        if (r != ExchangeReadResult::Read && r != ExchangeReadResult::NoSuchTable)
            return refuse(r, where);
    // Which of two tables of one name holds the rows is not the import's to guess: neither is taken.
    if (!repeated.element.isEmpty())
        return refuse(ExchangeReadResult::TableRepeated, repeated);
    ImportTable* into[] = {&tables->harnesses, &tables->apparatus, &tables->terminals,
                           &tables->connections, &tables->lugs, &tables->materials};
    for (qsizetype i = 0; i < names.size() && i < read.size(); ++i) {
        *into[i] = std::move(read[i]);
        sanitizeDesignations(*into[i]);
    }
    if (result)
        *result = ExchangeReadResult::Read;
    return true;
}
