// Panel texts through the dictionary, and hiding/showing a modeless dialog.
#include "frame/PropertyPanels.h"
#include "frame/globals.h"
#include "host/panel.h"
#include "support/libraryfixture.h"

#include <QDialog>
#include <QLoggingCategory>

namespace {

class PropertyPanelsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        scene().assembly("a.qxa");
        dictionary = world().application().GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
        world().setDictionaryMode(qxhost::DictionaryMode::Mark);
        qxapi::IQuorixDocument3DPtr doc = world().application().GetActiveDocument();
        process = doc->CreateProcess(qxapi::qxProcess3DPlacementAndEntity);
        process->SetCaption(L"Процесс");
        params = world().application().CreateProcessParam();
        params->SetCaption(L"Параметры");
        manager = world().application().GetPropertyManager(0);
        manager->SetCaption(L"Панель");
        tab = params->GetTabs()->AddTab(L"Вкладка");
    }
    void TearDown() override
    {
        tab = nullptr;
        process = nullptr;
        params = nullptr;
        manager = nullptr;
        LibraryTest::TearDown();
    }

    qxapi::IPropertyControlPtr add(int kind, const std::wstring& caption)
    {
        qxapi::IPropertyControlPtr c = tab->GetControls()->AddControl(kind);
        c->SetCaption(caption);
        return c;
    }

    static std::wstring mark(const std::wstring& s) { return L"\u2039" + s + L"\u203A"; }

    qxapi::IProcessPtr process;
    qxapi::IProcessParamPtr params;
    qxapi::IPropertyManagerPtr manager;
    qxapi::IPropertyTabPtr tab;
};

QStringList debugLines;
void keepDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        debugLines << text;
}

} // namespace

TEST_F(PropertyPanelsTest, CheckBoxesAndButtonsGetOnlyTheirCaptionsTranslated)
{
    qxapi::IPropertyCheckBoxPtr box = add(qxapi::qxControlCheckBox, L"Флаг");
    add(qxapi::qxControlTextButton, L"Выбрать");
    add(qxapi::qxControlSpinEdit, L"Число");
    TranslatePropertyTab({}, process, params, tab);
    EXPECT_EQ(tab->GetCaption(), mark(L"Вкладка"));
    EXPECT_EQ(box->GetCaption(), mark(L"Флаг"));
    EXPECT_EQ(tab->GetControls()->GetItem(2)->GetCaption(), mark(L"Число"));
    // process, parameters, tab and three captions
    EXPECT_EQ(world().translationCount(), 6);
}

TEST_F(PropertyPanelsTest, EachPatternTranslatesOnlyTheObjectsGiven)
{
    struct Case {
        bool withManager;
        bool withProcess;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        manager->SetCaption(L"Панель");
        process->SetCaption(L"Процесс");
        params->SetCaption(L"Параметры");
        tab->SetCaption(L"Вкладка");
        TranslatePropertyTab(c.withManager ? manager : nullptr, c.withProcess ? process : nullptr,
                             c.withProcess ? params : nullptr, tab);
        EXPECT_EQ(manager->GetCaption(), c.withManager ? mark(L"Панель") : L"Панель");
        EXPECT_EQ(process->GetCaption(), c.withProcess ? mark(L"Процесс") : L"Процесс");
        EXPECT_EQ(params->GetCaption(), c.withProcess ? mark(L"Параметры") : L"Параметры");
        EXPECT_EQ(tab->GetCaption(), mark(L"Вкладка"));
    }
}

TEST_F(PropertyPanelsTest, StringListKeepsItsCurrentItemByTranslatedText)
{
    world().setDictionaryMode(qxhost::DictionaryMode::Map);
    world().setDictionaryMap({{L"Один", L"One"}, {L"Два", L"Two"}, {L"Три", L"Three"}, {L"Четыре", L"Four"}});
    qxapi::IPropertyListPtr list = add(qxapi::qxControlListStr, L"Список");
    list->AddItems({L"Один", L"Два", L"Три", L"Четыре"});
    list->SetCurrent(2);
    TranslatePropertyTab({}, process, params, tab);
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetItemText(0), L"One");
    EXPECT_EQ(list->GetItemText(3), L"Four");
    EXPECT_EQ(list->GetCurrent(), 2);
    EXPECT_EQ(list->GetCurrentText(), L"Three");
}

TEST_F(PropertyPanelsTest, EmptyStringListStaysEmpty)
{
    qxapi::IPropertyListPtr list = add(qxapi::qxControlListStr, L"Список");
    TranslatePropertyTab({}, process, params, tab);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCurrent(), -1);
    // The remembered current text ("") was translated once.
    EXPECT_EQ(world().translationLog().back(), L"");
}

TEST_F(PropertyPanelsTest, GridCellsAreLoggedTranslatedAndTheGridUpdatedOnce)
{
    qxapi::IPropertyGridPtr grid = add(qxapi::qxControlGrid, L"Таблица");
    grid->SetColumnCount(3);
    grid->SetRowCount(1);
    const std::vector<std::wstring> heads = {L"Наим.", L"Обозн.", L"Поз. обозн."};
    for (int c = 0; c < 3; ++c)
        grid->SetCellText(0, c, heads[static_cast<std::size_t>(c)]);
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebug);
    QLoggingCategory::setFilterRules(QStringLiteral("vivev.debug=true"));
    TranslatePropertyTab({}, process, params, tab);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid->GetCellText(0, c), mark(heads[static_cast<std::size_t>(c)]));
    ASSERT_EQ(debugLines.size(), 3);
    EXPECT_TRUE(debugLines[0].contains(QString::fromStdWString(mark(L"Наим."))));
    EXPECT_EQ(dynamic_cast<qxhost::GridControl*>(grid.get())->refreshes, 1);
}

TEST_F(PropertyPanelsTest, EditTextsAndEditListItemsAreTranslated)
{
    qxapi::IPropertyEditPtr edit = add(qxapi::qxControlEditStr, L"Имя");
    edit->SetText(L"Жгут");
    qxapi::IPropertyEditListPtr items = add(qxapi::qxControlEditList, L"Провода");
    items->AddItems({L"Провод", L"Кабель"});
    items->SetItemChecked(1, true);
    qxapi::IPropertyEditCheckBoxPtr other = add(qxapi::qxControlEditCheckBox, L"Длина");
    other->SetText(L"100");
    TranslatePropertyTab({}, process, params, tab);
    EXPECT_EQ(edit->GetText(), mark(L"Жгут"));
    EXPECT_EQ(items->GetItemText(0), mark(L"Провод"));
    EXPECT_EQ(items->GetItemText(1), mark(L"Кабель"));
    EXPECT_TRUE(items->IsItemChecked(1));
    // Other kinds keep their texts.
    EXPECT_EQ(other->GetText(), L"100");
}

// ---------------------------------------------------------------- show and hide

// Qt itself marks a widget without parent as a window (Qt::Window, 0x1) whatever flags it is
// given; the flags compared are the others.
static int hintFlags(const QWidget& w) { return (w.windowFlags() & ~Qt::WindowType_Mask).toInt(); }

TEST_F(PropertyPanelsTest, HideThenShowLeavesTheSameFlagsWhateverTheyWere)
{
    const std::vector<Qt::WindowFlags> before = {Qt::Dialog, Qt::Window | Qt::FramelessWindowHint,
                                                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint};
    for (Qt::WindowFlags flags : before) {
        world().interfaceSwitchLog.clear();
        QDialog dialog(nullptr, flags);
        dialog.show();
        ShowWindow(&dialog, false);
        EXPECT_EQ(hintFlags(dialog), 0x02001000);
        EXPECT_EQ(dialog.windowType(), Qt::Window);
        EXPECT_EQ(dialog.windowOpacity(), 0.0);
        EXPECT_FALSE(dialog.isEnabled());
        EXPECT_FALSE(dialog.isVisible());
        ShowWindow(&dialog, true);
        EXPECT_EQ(hintFlags(dialog), 0x08043000);
        EXPECT_TRUE(dialog.isWindow());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(dialog.windowOpacity(), 1.0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(world().interfaceSwitchLog, (std::vector<bool>{true, false}));
        EXPECT_FALSE(world().app().interfaceEnabled());
    }
}

TEST_F(PropertyPanelsTest, ShowingAWindowNeverHiddenKeepsItsOtherFlags)
{
    QDialog dialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint);
    ShowWindow(&dialog, true);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    for (Qt::WindowType added : {Qt::WindowSystemMenuHint, Qt::WindowStaysOnTopHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags.testFlag(added));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
}

TEST_F(PropertyPanelsTest, KillFocusPropertyControlsChangesNothing)
{
    add(qxapi::qxControlEditStr, L"Имя");
    KillFocusPropertyControls(tab->GetControls());
    EXPECT_EQ(tab->GetControls()->GetItem(0)->GetCaption(), L"Имя");
    EXPECT_EQ(world().translationCount(), 0);
}
