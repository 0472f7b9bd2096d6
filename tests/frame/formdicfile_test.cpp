#include "frame/formDicFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString line(const QString& text) { return QStringLiteral("\"%1\"=\"%1\"").arg(text); }

// The dictionary file lives in the home folder; each test gets a home of its own.
class DicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        ASSERT_EQ(dicFilePath(), QDir(home.path()).filePath("Cable_ru-RU.dic"));
    }
    void TearDown() override { qputenv("HOME", oldHome); }

    void writeFile(const QString& relative, const QByteArray& content)
    {
        const QString path = QDir(sources.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void writeDic(const QByteArray& content) { writeFile(dicFilePath(), content); }
    QByteArray dicContent()
    {
        QFile file(dicFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QTemporaryDir sources;
    QByteArray oldHome;
};

TEST_F(DicFileTest, WideLiteralsOfTheSourcesBecomeLinesOnce)
{
    writeFile("a.cpp", R"src(
        auto t = translateTextToQString(L"Внимание!");
        wchar_t c = L'x';
        auto q = L"Нажмите \"ОК\"";
        auto e = L"";
        auto narrow = "Не берётся";
        auto glued = xL"Не слово";
        auto twice = L"Внимание!";
    )src");
    writeFile("sub/deeper/b.H", R"src(const wchar_t* s = L"Внимание!"; const wchar_t* u = L"Жгут";)src");
    writeFile("c.hpp", "L\"hpp\"");
    writeFile("d.c", "L\"c\"");
    writeFile("e.cxx", "L\"cxx\"");
    writeFile("notes.txt", "L\"Не исходник\"");
    writeFile("form.ui", "L\"Не исходник\"");

    QStringList lines{line("Жгут")};
    readCppTexts(sources.path(), lines);

    // The walk may meet the files in any order; within a file the order of the literals holds.
    for (const char* text : {"Внимание!", "x", R"(Нажмите \"ОК\")", "", "hpp", "c", "cxx", "Жгут"})
        EXPECT_EQ(lines.count(line(text)), 1) << text;
    EXPECT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.first(), line("Жгут"));
    EXPECT_LT(lines.indexOf(line("x")), lines.indexOf(line(R"(Нажмите \"ОК\")")));
    EXPECT_EQ(line("x"), "\"x\"=\"x\"");
}

TEST_F(DicFileTest, SourcesAndDialogsFillOneListWithoutRepeats)
{
    writeFile("dlg.cpp", R"(setWindowTitle(translateTextToQString(L"Настройки")); QString ok = L"ОК";)");
    QDialog dialog;
    new QLabel("Настройки", &dialog);
    new QPushButton("ОК", &dialog);
    new QCheckBox("Локальная деталь", &dialog);
    auto* combo = new QComboBox(&dialog);
    combo->addItems({"Цепь", "Цепь", ""});

    QStringList lines;
    readCppTexts(sources.path(), lines);
    readWidgetTextsUI(&dialog, lines);
    EXPECT_EQ(lines, (QStringList{line("Настройки"), line("ОК"), line("Локальная деталь"), line("Цепь")}));
    // Only lines were collected; the dialog keeps its texts.
    EXPECT_EQ(combo->itemText(1), "Цепь");
}

TEST_F(DicFileTest, HiddenFoldersAreWalkedLinksToFoldersAreNot)
{
    writeFile(".work/tree/a.cpp", R"(auto a = L"Под скрытой папкой";)");
    writeFile("src/.cache/b.h", R"(auto b = L"В скрытой подпапке";)");
    writeFile("src/.c.cpp", R"(auto c = L"Скрытый файл";)");
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile elsewhere(QDir(outside.path()).filePath("d.cpp"));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write(R"(auto d = L"За ссылкой";)");
    elsewhere.close();
    ASSERT_TRUE(QFile::link(outside.path(), QDir(sources.path()).filePath("linked")));

    QStringList lines;
    readCppTexts(sources.path(), lines);

    lines.sort();
    QStringList expected{line("Под скрытой папкой"), line("В скрытой подпапке"), line("Скрытый файл")};
    expected.sort();
    EXPECT_EQ(lines, expected);
}

TEST_F(DicFileTest, WrittenLinesReadBack)
{
    QStringList lines{line("Внимание!"), line(R"(Нажмите \"ОК\")"), line("x")};
    EXPECT_TRUE(writeDicFile(lines));
    EXPECT_EQ(dicContent(), QString("\"Внимание!\"=\"Внимание!\"\n\"Нажмите \\\"ОК\\\"\"=\"Нажмите \\\"ОК\\\"\"\n"
                                    "\"x\"=\"x\"\n")
                                .toUtf8());
    const QMap<QString, QString> map = readDicFileToMap();
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(map.value("Внимание!"), "Внимание!");
    // The escape stays as written, in key and value.
    EXPECT_EQ(map.value(R"(Нажмите \"ОК\")"), R"(Нажмите \"ОК\")");
    EXPECT_EQ(readTextFromDic("x"), "x");
    EXPECT_EQ(readTextFromDic("X"), "");
}

TEST_F(DicFileTest, AnEmptyListLeavesTheFileAlone)
{
    writeDic("\"a\"=\"b\"\n");
    QStringList none;
    EXPECT_TRUE(writeDicFile(none));
    EXPECT_EQ(dicContent(), "\"a\"=\"b\"\n");
    QStringList one{line("c")};
    EXPECT_TRUE(writeDicFile(one));
    EXPECT_EQ(dicContent(), "\"c\"=\"c\"\n");
}

TEST_F(DicFileTest, ReadersTrimUnquoteOnceAndSkipLinesWithoutEquals)
{
    writeDic("  \"Провод\"  =  \"Wire\"  \n"
             "\n"
             "   \n"
             "no equals sign\n"
             "\"\"=\"\"\n"
             "\"\"q\"\"=\"\"r\"\"\n"
             "bare = value\n"
             "\"a=b\"=\"a=b\"\n"
             "\"Провод\"=\"Cable\"\n");
    const QMap<QString, QString> map = readDicFileToMap();
    const QMap<QString, QString> expected{{"Провод", "Cable"},
                                          {"", ""},
                                          {"\"q\"", "\"r\""},
                                          {"bare", "value"},
                                          {"\"a", "b\"=\"a=b\""}};
    EXPECT_EQ(map, expected);
    // The first of two entries with one key is the one looked up.
    EXPECT_EQ(readTextFromDic("Провод"), "Wire");
    EXPECT_EQ(readTextFromDic("\"a"), "b\"=\"a=b\"");
    EXPECT_EQ(readTextFromDic("a=b"), "");
    EXPECT_EQ(readTextFromDic("no equals sign"), "");
}

TEST_F(DicFileTest, ATextWithALineBreakDoesNotReadBackAsOneEntry)
{
    QStringList lines{line("first\nsecond")};
    EXPECT_TRUE(writeDicFile(lines));
    EXPECT_EQ(dicContent(), "\"first\nsecond\"=\"first\nsecond\"\n");
    EXPECT_EQ(readTextFromDic("first\nsecond"), "");
    EXPECT_FALSE(readDicFileToMap().contains("first\nsecond"));
}

TEST_F(DicFileTest, NoFileReadsEmpty)
{
    EXPECT_TRUE(readDicFileToMap().isEmpty());
    EXPECT_EQ(readTextFromDic("Внимание!"), "");
}

} // namespace
