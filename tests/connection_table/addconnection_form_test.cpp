#include "ui_DlgAddConnect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct AddConnectionFormTest : ::testing::Test {
    QDialog dialog;
    std::unique_ptr<Ui::DlgAddConnect> ui = std::make_unique<Ui::DlgAddConnect>();
    void SetUp() override { ui->setupUi(&dialog); }

    template <class T> T* child(const char* name)
    {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

struct Placed {
    const char* name;
    const char* className;
    const char* parent;
    const char* text;
};

TEST_F(AddConnectionFormTest, WidgetsHaveTheirClassParentAndText)
{
    const Placed table[] = {
        {"radioButton_Block", "QRadioButton", "DlgAddConnect", "Межприборные соединения"},
        {"radioButton_Contact", "QRadioButton", "DlgAddConnect", "Поконтактные соединения"},
        {"groupBox", "QGroupBox", "DlgAddConnect", "Начальный адрес"},
        {"comboBox_StartAdrLeft", "QComboBox", "groupBox", nullptr},
        {"comboBox_StartAdrRight", "QComboBox", "groupBox", nullptr},
        {"groupBox_4", "QGroupBox", "DlgAddConnect", "Жгут"},
        {"comboBox_NameWispLeft", "QComboBox", "groupBox_4", nullptr},
        {"comboBox_NameWispMid", "QComboBox", "groupBox_4", nullptr},
        {"comboBox_NameWispRight", "QComboBox", "groupBox_4", nullptr},
        {"groupBox_5", "QGroupBox", "DlgAddConnect", "Конечный адрес"},
        {"comboBox_EndAdrLeft", "QComboBox", "groupBox_5", nullptr},
        {"comboBox_EndAdrRight", "QComboBox", "groupBox_5", nullptr},
        {"groupBox_10", "QGroupBox", "DlgAddConnect", ""},
        {"pushButton_SelectInAssembly", "QPushButton", "groupBox_10", "Выбрать в сборке"},
        {"comboBox_LeftNumContact", "QComboBox", "DlgAddConnect", nullptr},
        {"comboBox_RightNumContact", "QComboBox", "DlgAddConnect", nullptr},
        {"groupBox_8", "QGroupBox", "DlgAddConnect", ""},
        {"checkBox_Auto", "QCheckBox", "groupBox_8", "Авто"},
        {"radioButton_byTargetName", "QRadioButton", "groupBox_8", "По именам цепей"},
        {"radioButton_byContactName", "QRadioButton", "groupBox_8", "По номерам контактов"},
        {"pushButton_ContactCreate", "QPushButton", "DlgAddConnect", "Создать соединения"},
        {"tableWidget_newConnect", "QTableWidget", "DlgAddConnect", nullptr},
        {"groupBox_2", "QGroupBox", "DlgAddConnect", "Провода и кабели"},
        {"radioButton_FromTxtFile", "QRadioButton", "groupBox_2", "Из текстового файла"},
        {"radioButton_FromManual", "QRadioButton", "groupBox_2", "Из справочника"},
        {"radioButton_FromTableConnect", "QRadioButton", "groupBox_2", "Из избранного"},
        {"groupBox_6", "QGroupBox", "groupBox_2", "Межприборные соединения"},
        {"pushButton_SelectAdd", "QPushButton", "groupBox_6", "Выбрать провод/кабель"},
        {"groupBox_7", "QGroupBox", "groupBox_2", "Поконтактные соединения"},
        {"pushButton_SelectWire", "QPushButton", "groupBox_7", "Выбрать провод"},
        {"pushButton_SelectCable", "QPushButton", "groupBox_7", "Выбрать кабель"},
        {"groupBox_9", "QGroupBox", "groupBox_2", ""},
        {"pushButton_Delete", "QPushButton", "groupBox_9", "Удалить"},
        {"pushButton_FormConnect", "QToolButton", "DlgAddConnect", "Добавить в список соединений"},
        {"groupBox_3", "QGroupBox", "DlgAddConnect", "Список добавляемых соединений:"},
        {"tableWidget_addConnect", "QTableWidget", "groupBox_3", nullptr},
        {"pushButton_Delete_Connect", "QPushButton", "groupBox_3", "Удалить связь"},
        {"pushButton_Ok", "QPushButton", "DlgAddConnect", "\u041E\u041A"},
        {"pushButton_Cancel", "QPushButton", "DlgAddConnect", "Отмена"},
    };
    for (const Placed& p : table) {
        SCOPED_TRACE(p.name);
        QWidget* w = child<QWidget>(p.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), p.className);
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(p.parent));
        if (!p.text)
            continue;
        const QString expected = QString::fromUtf8(p.text);
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(box->title(), expected);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), expected);
        }
    }
    EXPECT_EQ(dialog.objectName(), "DlgAddConnect");
    EXPECT_EQ(dialog.size(), QSize(1050, 600));
}

TEST_F(AddConnectionFormTest, FixesTheButtonWidths)
{
    const std::pair<const char*, int> widths[] = {
        {"pushButton_SelectInAssembly", 130}, {"pushButton_ContactCreate", 130},
        {"pushButton_Delete", 100},           {"pushButton_Delete_Connect", 100},
        {"pushButton_Ok", 100},               {"pushButton_Cancel", 100},
        {"pushButton_FormConnect", 220},
    };
    for (const auto& [name, width] : widths) {
        SCOPED_TRACE(name);
        QWidget* w = child<QWidget>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->minimumWidth(), width);
        EXPECT_EQ(w->maximumWidth(), width);
    }
    EXPECT_EQ(ui->groupBox_8->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(ui->pushButton_ContactCreate->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST_F(AddConnectionFormTest, RadioGroupsExcludeEachOther)
{
    dialog.show();
    // Mode buttons share the dialog as parent.
    ui->radioButton_Block->click();
    ui->radioButton_Contact->click();
    EXPECT_FALSE(ui->radioButton_Block->isChecked());
    // Pairing buttons share their group box; the auto box stands apart.
    ui->checkBox_Auto->click();
    ui->radioButton_byTargetName->click();
    ui->radioButton_byContactName->click();
    EXPECT_FALSE(ui->radioButton_byTargetName->isChecked());
    EXPECT_TRUE(ui->checkBox_Auto->isChecked());
    EXPECT_TRUE(ui->radioButton_Contact->isChecked());
    // The three wire sources form one exclusive group.
    ASSERT_NE(ui->buttonGroup_3, nullptr);
    EXPECT_TRUE(ui->buttonGroup_3->exclusive());
    EXPECT_EQ(ui->buttonGroup_3->buttons().size(), 3);
    ui->radioButton_FromTxtFile->click();
    ui->radioButton_FromTableConnect->click();
    EXPECT_FALSE(ui->radioButton_FromTxtFile->isChecked());
    EXPECT_FALSE(ui->radioButton_FromManual->isChecked());
    EXPECT_TRUE(ui->radioButton_FromTableConnect->isChecked());
}

TEST(AddConnectionForm, NothingIsCheckedAndANamedDialogKeepsItsName)
{
    QDialog dialog;
    dialog.setObjectName("myDialog");
    Ui::DlgAddConnect ui;
    ui.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "myDialog");
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
}

} // namespace
