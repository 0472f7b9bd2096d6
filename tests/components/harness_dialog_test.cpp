// The designations dialog's menu "Жгуты": marking listed subassemblies as harnesses.
#include "designationsfixture.h"

#include "components/MarkingRows.h"

#include <QAction>
#include <QComboBox>

using namespace qxapi;

namespace {

class HarnessSubassemblyDialog : public DesignationsTest {
protected:
    QStringList items(const char* combo) const
    {
        QStringList texts;
        auto* box = dialog->findChild<QComboBox*>(combo);
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    void trigger(const char* action) { dialog->findChild<QAction*>(action)->trigger(); }
};

} // namespace

TEST_F(HarnessSubassemblyDialog, AssigningMarksSelectedPlacedRowsOnly)
{
    const QString file = scene().file("cable.qxa", L"Кабель", [](qxhost::PartBuilder& b) {
        b.child(L"Вилка X1").designate(L"X1");
        b.child(L"Вилка X2").designate(L"X2");
    });
    qxhost::PartBuilder cable = top->insert(file);
    cable.designate(L"W2");
    qxhost::PartBuilder(cable.document(), {0, 0}).designate(L"W2", L"X1");
    qxhost::PartBuilder(cable.document(), {0, 1}).designate(L"W2", L"X2");
    list({L"Кабель#ИЗД.02#W2##", L"Провод#ИЗД.09#W9##"});
    open();
    ASSERT_TRUE(items("comboBox_Names").contains("Кабель"));

    // The cable with both of its connectors, and a row that no part carries.
    QTreeWidgetItem* w2 = rowOf("W2");
    ASSERT_EQ(w2->childCount(), 2);
    w2->setSelected(true);
    w2->child(0)->setSelected(true);
    w2->child(1)->setSelected(true);
    rowOf("W9")->setSelected(true);
    trigger("action_AssignCableOrWisp");

    EXPECT_EQ(column(3), QStringList({"Да(*)", ""}));
    EXPECT_EQ(w2->child(0)->text(3), "Да");
    EXPECT_EQ(ClassifyPart(cable.part()), PartKind::Harness);
    EXPECT_EQ(ClassifyPart(qxhost::PartBuilder(cable.document(), {0, 0}).part()), PartKind::Connector);
    EXPECT_EQ(qxhost::qs(cable.part()->GetMarking()), "ИЗД.02");
    EXPECT_FALSE(items("comboBox_Names").contains("Кабель"));
    EXPECT_TRUE(items("comboBox_Wisp").contains("Кабель"));
    EXPECT_TRUE(world().messages.empty());
}

TEST_F(HarnessSubassemblyDialog, ARefusedDesignationKeepsTheRow)
{
    const QString file = scene().file("cable.qxa", L"Кабель", [](qxhost::PartBuilder&) {});
    top->insert(file).designate(L"W/2");
    list({L"Кабель#ИЗД.02#W/2##"});
    open();
    rowOf("W/2")->setSelected(true);
    trigger("action_AssignCableOrWisp");

    EXPECT_EQ(column(3), QStringList({"Да"}));
    EXPECT_TRUE(items("comboBox_Names").contains("Кабель"));
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Недопустимые символы БЦО W/2");
}

// A cable assigned as a harness in this opening keeps the marking in its own file; an OK whose list
// (a row renamed) the host refuses names that file as kept beside the list.
TEST_F(HarnessSubassemblyDialog, AnOkRefusedNamesTheHarnessFileItsAssigningKept)
{
    const QString file = scene().file("cable.qxa", L"Кабель", [](qxhost::PartBuilder& b) { b.child(L"Вилка X1").designate(L"X1"); });
    qxhost::PartBuilder cable = top->insert(file);
    cable.designate(L"W2");
    list({L"Кабель#ИЗД.02#W2##", L"Провод#ИЗД.09#W9##"});
    open();
    rowOf("W2")->setSelected(true);
    trigger("action_AssignCableOrWisp");
    edit(rowOf("W9"), "W10");
    ASSERT_TRUE(world().messages.empty());
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    click("pushButton_Ok");
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text),
              "Не удалось сохранить перечень элементов документа cabinet.qxa.\n"
              "Сохранены изменения в документе cable.qxa: атрибуты жгута W2.");
    EXPECT_TRUE(dialog->isVisible());
}
