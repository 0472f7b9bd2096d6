// The map of the code (ARCHITECTURE.md) names only what is there: every path it gives in backticks
// stands in the tree (or is what the build or a script makes), and every name of code it gives is
// spelled in the tree's code.
#include "support/filebytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString root = QStringLiteral(VIVEV_SOURCE_DIR);

// The tree's code, build files and scripts by their path from the root; no prose, nothing built.
QHash<QString, QString> treeCode()
{
    static const QStringList endings{"h", "hpp", "cpp", "cmake", "map", "ui"};
    QHash<QString, QString> code;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        const QString top = path.section('/', 0, 0);
        if (top.startsWith("build") || top == "out" || top == ".git")
            continue;
        const QFileInfo info = it.fileInfo();
        if (endings.contains(info.suffix()) || info.fileName() == "CMakeLists.txt" || top == "scripts" || top == ".ci")
            code.insert(path, QString::fromUtf8(readBytes(it.filePath())));
    }
    return code;
}

// Why a path of the map is not in the tree; empty when it is. A folder that is no folder of the
// tree (floors/, sweep-out/) and a library (libqxequip.so) are what the build or a script makes:
// the code must name them.
QString missingPath(QString path, const QHash<QString, QString>& code, const QSet<QString>& words)
{
    const bool folder = path.endsWith('/');
    if (folder)
        path.chop(1);
    const QString top = path.section('/', 0, 0);
    if (!path.contains('/') && !folder) {
        if (path.startsWith("lib") && path.endsWith(".so"))
            return words.contains(path.mid(3).chopped(3)) ? QString() : QStringLiteral("no target of that name");
        for (auto it = code.begin(); it != code.end(); ++it)
            if (QFileInfo(it.key()).fileName() == path)
                return {};
        return QFileInfo::exists(root + '/' + path) ? QString() : QStringLiteral("no file of that name");
    }
    if (!QFileInfo(root + '/' + top).isDir())
        return std::any_of(code.begin(), code.end(), [&top](const QString& text) { return text.contains(top); })
                   ? QString()
                   : QStringLiteral("no folder of the tree, and nothing builds it");
    if (!path.contains('*'))
        return QFileInfo::exists(root + '/' + path) ? QString() : QStringLiteral("not in the tree");
    const QFileInfo pattern(root + '/' + path);
    return QDir(pattern.path()).entryList({pattern.fileName()}).isEmpty() ? QStringLiteral("matches no file") : QString();
}

// Why a name of code is not in the tree; empty when it is. A member (Class::member) is spelled so,
// or its class (or namespace) is declared in a file that spells the member.
QString missingName(const QString& name, const QHash<QString, QString>& code, const QSet<QString>& words)
{
    if (!name.contains("::") && !name.contains('.'))
        return words.contains(name) ? QString() : QStringLiteral("spelled nowhere");
    const QString owner = name.section("::", -2, -2);
    const QRegularExpression declared("(class|struct|namespace)\\s+" + QRegularExpression::escape(owner) + "\\b");
    const QRegularExpression member("\\b" + QRegularExpression::escape(name.section("::", -1)) + "\\b");
    // A test of ctest, Suite.Name, is the test its program declares.
    const QRegularExpression test("\\bTEST(_F|_P)?\\(\\s*" + QRegularExpression::escape(name.section('.', 0, 0)) + "\\s*,\\s*" +
                                  QRegularExpression::escape(name.section('.', 1)) + "\\s*\\)");
    for (const QString& text : code)
        if (text.contains(name) || (name.contains("::") && text.contains(declared) && text.contains(member)) ||
            (!name.contains("::") && name.count('.') == 1 && text.contains(test)))
            return {};
    return QStringLiteral("spelled nowhere");
}

TEST(ArchitectureMap, EveryPathAndNameOfCodeItGivesIsInTheTree)
{
    const QString map = QString::fromUtf8(readBytes(root + "/ARCHITECTURE.md"));
    ASSERT_FALSE(map.isEmpty());
    const QHash<QString, QString> code = treeCode();
    // The build's own names: its floors' libraries, which it names from cmake/Layers.cmake.
    QSet<QString> words;
    for (const QString& floor : QStringLiteral(VIVEV_FLOOR_TARGETS).split(u','))
        words.insert(floor);
    const QRegularExpression word("[A-Za-z_][A-Za-z0-9_]*");
    for (const QString& text : code)
        for (auto m = word.globalMatch(text); m.hasNext();)
            words.insert(m.next().captured());

    // A path: a folder in it, or a file name with an ending. A name: an identifier, a member, or a
    // test of ctest (Suite.Name); "(s)" after a name names its plural twin too. Options, endings
    // alone and placeholders (<floor>) are neither.
    const QRegularExpression path("^[A-Za-z0-9_.*-]+(/[A-Za-z0-9_.*-]*)+$|^[A-Za-z0-9_-]+\\.(h|hpp|cpp|cmake|so|json|txt|map|ui)$");
    const QRegularExpression name("^[A-Za-z_][A-Za-z0-9_]*((::|\\.)~?[A-Za-z_][A-Za-z0-9_]*)*(\\(s\\))?$");
    int checked = 0;
    QStringList missing;
    for (auto m = QRegularExpression("`([^`\n]+)`").globalMatch(map); m.hasNext();) {
        QString token = m.next().captured(1);
        QString why;
        if (token.contains(path)) {
            why = missingPath(token, code, words);
        } else if (token.contains(name)) {
            if (token.endsWith("(s)")) {
                token.chop(3);
                if (why = missingName(token + 's', code, words); !why.isEmpty())
                    token += 's';
            }
            if (why.isEmpty())
                why = missingName(token, code, words);
        } else {
            continue;
        }
        ++checked;
        if (!why.isEmpty())
            missing << token + ": " + why;
    }
    missing.removeDuplicates();
    EXPECT_GT(checked, 400);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

} // namespace
