#include "frame/formDicFile.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DebugLog.h"
#include "frame/SafeFiles.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>
#include <utility>

namespace {

QString unquoted(QString part)
{
    if (part.startsWith(u'"') && part.endsWith(u'"')) {
        part.remove(0, 1);
        part.chop(1);
    }
    return part;
}

// Key and value of a dictionary line; none for a blank line or one without '='.
std::optional<std::pair<QString, QString>> parseLine(const QString& raw)
{
    const QString line = raw.trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (line.isEmpty() || equals < 0)
        return std::nullopt;
    return std::pair{unquoted(line.left(equals).trimmed()), unquoted(line.mid(equals + 1).trimmed())};
}

} // namespace

QString dicFilePath() { return QDir::homePath() + QStringLiteral("/Cable_ru-RU.dic"); }

void readWidgetTextsUI(QWidget* parent, QStringList& lines) { getWidgetTextsUI(parent, lines); }

void readCppTexts(const QString& rootPath, QStringList& listStr)
{
    // A backslash escapes the next character, so an escaped quote does not end the literal.
    static const QRegularExpression literal(QStringLiteral(R"re(\bL"((?:[^"\\]|\\.)*)"|\bL'((?:[^'\\]|\\.)*)')re"),
                                            QRegularExpression::MultilineOption);
    const QStringList filters{"*.cpp", "*.h", "*.hpp", "*.c", "*.cxx"};
    // Hidden folders are walked too: a developer's tree may sit below a dot-folder. Links to
    // folders are not followed.
    QDirIterator it(rootPath, filters, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        qCDebug(vivevLog) << "Обработка файла:" << path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        file.close();
        for (auto match = literal.globalMatch(content); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            const QString text = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            const QString line = dictionaryLine(text);
            if (!listStr.contains(line))
                listStr.append(line);
        }
    }
}

Written writeDicFile(QStringList& lines)
{
    if (lines.isEmpty())
        return true;
    // A failed write keeps the old content.
    QString text;
    for (const QString& line : std::as_const(lines))
        text += line + u'\n';
    return SaveWholeFile(dicFilePath(), text.toUtf8());
}

QMap<QString, QString> readDicFileToMap()
{
    QMap<QString, QString> entries;
    QFile file(dicFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&file);
    while (!in.atEnd())
        if (const auto entry = parseLine(in.readLine()))
            entries.insert(entry->first, entry->second);
    return entries;
}

QString readTextFromDic(const QString& Text)
{
    QFile file(dicFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd())
        if (const auto entry = parseLine(in.readLine()); entry && entry->first == Text)
            return entry->second;
    return {};
}
