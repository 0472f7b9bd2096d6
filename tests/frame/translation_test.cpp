#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"

#include "support/qtprinters.h"
#include "support/libraryfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace {

class TranslationTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        dictionary = quorixApp->GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
        world().setDictionaryMode(qxhost::DictionaryMode::Mark);
    }

    std::vector<QString> translated() const
    {
        std::vector<QString> out;
        for (const auto& t : world_->translationLog())
            out.push_back(QString::fromStdWString(t));
        return out;
    }
};

QString mark(const QString& text) { return QString::fromUtf8("\u2039") + text + QString::fromUtf8("\u203A"); }

// The debug messages written while it lives.
class DebugLog {
public:
    // The library's debug output is off unless the user turns it on.
    explicit DebugLog(bool on = true) : previous_(qInstallMessageHandler(&DebugLog::collect))
    {
        if (on)
            QLoggingCategory::setFilterRules(QStringLiteral("vivev.debug=true"));
    }
    ~DebugLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
    }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg)
            lines().append(text);
    }
    QtMessageHandler previous_;
};

// A small form with one widget of each kind the translator knows, empty texts among them.
struct SampleForm {
    QDialog dialog;
    QLabel* label = new QLabel("Метка", &dialog);
    QLabel* emptyLabel = new QLabel(&dialog);
    QPushButton* ok = new QPushButton("ОК", &dialog);
    QPushButton* emptyButton = new QPushButton(&dialog);
    QGroupBox* group = new QGroupBox("Группа", &dialog);
    QCheckBox* check = new QCheckBox("Флажок", group);
    QComboBox* combo = new QComboBox(&dialog);
    QComboBox* editable = new QComboBox(&dialog);
    QLineEdit* edit = new QLineEdit("Текст", &dialog);
    QMenu* menu = new QMenu("Файл", &dialog);
    QAction* open = menu->addAction("Открыть");

    SampleForm()
    {
        dialog.setWindowTitle("Окно");
        combo->addItems({"Один", "", "Один"});
        editable->setEditable(true);
        editable->addItem("Три");
        menu->addSeparator();
        menu->addAction(QString());
    }
};

} // namespace

TEST_F(TranslationTest, FormTextsAreTranslatedOncePerWidgetInFormOrder)
{
    SampleForm form;
    setWidgetTextsUI(&form.dialog);

    const std::vector<QString> expected{"Метка", "ОК", "Группа", "Флажок", "Один", "Один", "Три", mark("Три"), "Файл", "Открыть"};
    EXPECT_EQ(translated(), expected);
    EXPECT_EQ(form.label->text(), mark("Метка"));
    EXPECT_EQ(form.ok->text(), mark("ОК"));
    EXPECT_EQ(form.group->title(), mark("Группа"));
    EXPECT_EQ(form.check->text(), mark("Флажок"));
    EXPECT_EQ(form.combo->itemText(0), mark("Один"));
    EXPECT_EQ(form.combo->itemText(1), "");
    // The edit text of an editable combo box is read after its items were translated.
    EXPECT_EQ(form.editable->itemText(0), mark("Три"));
    EXPECT_EQ(form.editable->currentText(), mark(mark("Три")));
    EXPECT_EQ(form.menu->title(), mark("Файл"));
    EXPECT_EQ(form.open->text(), mark("Открыть"));
    // What the dialogs translate themselves is left alone.
    EXPECT_EQ(form.dialog.windowTitle(), "Окно");
    EXPECT_EQ(form.edit->text(), "Текст");
    EXPECT_EQ(form.emptyLabel->text(), "");
    EXPECT_EQ(form.emptyButton->text(), "");
}

TEST_F(TranslationTest, PushButtonTextsGoToTheDebugLogOtherButtonsDoNot)
{
    QDialog dialog;
    new QPushButton("ОК", &dialog);
    new QPushButton(&dialog);
    new QCheckBox("Флажок", &dialog);
    new QRadioButton("Выбор", &dialog);
    DebugLog::lines().clear();
    {
        DebugLog log;
        setWidgetTextsUI(&dialog);
    }
    // Each push button's text, also an empty one, and the translation of a non-empty one.
    EXPECT_EQ(DebugLog::lines(), (QStringList{"\"ОК\"", "\"" + mark("ОК") + "\"", "\"\""}));
    EXPECT_EQ(translated(), (std::vector<QString>{"ОК", "Флажок", "Выбор"}));

    // Collecting writes nothing to the log.
    QStringList lines;
    DebugLog::lines().clear();
    {
        DebugLog log;
        getWidgetTextsUI(&dialog, lines);
    }
    EXPECT_TRUE(DebugLog::lines().isEmpty());

    // Unless the user turns the library's debug output on, it says nothing.
    {
        DebugLog off(false);
        setWidgetTextsUI(&dialog);
    }
    EXPECT_TRUE(DebugLog::lines().isEmpty());
}

TEST_F(TranslationTest, AnActionSharedByAMenuAndAToolBarIsTranslatedForEach)
{
    QDialog dialog;
    QMenu* menu = new QMenu(&dialog);
    QToolBar* bar = new QToolBar("Панель", &dialog);
    QAction* shared = new QAction("Сохранить", &dialog);
    menu->addAction(shared);
    bar->addAction(shared);
    QMenu stranger("Чужое");
    stranger.addAction("Чужое действие");

    setWidgetTextsUI(&dialog);

    EXPECT_EQ(shared->text(), mark(mark("Сохранить")));
    EXPECT_EQ(bar->windowTitle(), mark("Панель"));
    EXPECT_EQ(stranger.title(), "Чужое");
    EXPECT_EQ(stranger.actions().front()->text(), "Чужое действие");
}

TEST_F(TranslationTest, SingleTextsAreOneHostCallEachEvenWhenEmpty)
{
    EXPECT_EQ(translateTextToQString(L""), mark(""));
    EXPECT_EQ(translateTextToWString(L"Внимание!"), mark("Внимание!").toStdWString());
    EXPECT_EQ(world().translationCount(), 2);
}

TEST_F(TranslationTest, SingleTextsKeepCodePointsAboveTheBasicPlane)
{
    world().setDictionaryMode(qxhost::DictionaryMode::Identity);
    const QString text = QString::fromUtf8("жгут \U0001F50C");
    EXPECT_EQ(translateTextToQString(text.toStdWString()), text);
    EXPECT_EQ(text.toStdWString().size(), 6u);
}

TEST_F(TranslationTest, CollectedLinesAreDictionaryLinesWithoutRepeats)
{
    SampleForm form;
    form.label->setText("Выбрать...");
    form.check->setText("выбрать...");
    QStringList lines{"\"Выбрать...\"=\"Выбрать...\""};

    getWidgetTextsUI(&form.dialog, lines);

    const QStringList expected{"\"Выбрать...\"=\"Выбрать...\"", "\"ОК\"=\"ОК\"", "\"Группа\"=\"Группа\"", "\"выбрать...\"=\"выбрать...\"",
                               "\"Один\"=\"Один\"", "\"Три\"=\"Три\"", "\"Файл\"=\"Файл\"", "\"Открыть\"=\"Открыть\""};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(world().translationCount(), 0);
    EXPECT_EQ(form.label->text(), "Выбрать...");
}

TEST_F(TranslationTest, ChangeFetchesTheDictionaryAgainAndCollectsOnlyWhenAsked)
{
    SampleForm form;
    QStringList lines{"x"};
    dictionary = {};

    ChangeWidgetTextsUI(&form.dialog, lines, true);
    EXPECT_TRUE(dictionary);
    EXPECT_EQ(lines, QStringList{"x"});
    EXPECT_EQ(form.ok->text(), "ОК");

    ChangeWidgetTextsUI(&form.dialog, lines, false);
    EXPECT_EQ(lines.size(), 9);
    EXPECT_EQ(world().translationCount(), 0);
}
