// An assembly with an element list, and the designations dialog opened on it as command 300 builds
// it; helpers that act on the dialog's real widgets.
#pragma once

#include "components/DlgPosDesignationsAndContacts.h"
#include "frame/globals.h"
#include "frame/storages.h"
#include "support/libraryfixture.h"
#include "support/modalscript.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>
#include <string>
#include <vector>

class DesignationsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
    }
    void TearDown() override
    {
        dialog.reset();
        activeDocumentForDialog = {};
        tableElements.clear();
        titlesDialog.clear();
        flStartNoModalDlg = false;
        top.reset();
        LibraryTest::TearDown();
    }

    void list(const std::vector<std::wstring>& rows)
    {
        qxhost::Scene::storage(top->document(), L"Перечень_элементов", rows);
    }
    std::vector<QString> stored() { return GetStoragesData(qxapi::IQuorixDocument3DPtr(), L"Перечень_элементов"); }

    DlgPosDesignationsAndContacts& open()
    {
        dialog = std::make_unique<DlgPosDesignationsAndContacts>();
        dialog->show();
        return *dialog;
    }
    QTreeWidget* tree() const { return dialog->findChild<QTreeWidget*>("treeWidget"); }
    QTreeWidgetItem* row(int i) const { return tree()->topLevelItem(i); }
    QTreeWidgetItem* rowOf(const QString& designation) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (row(i)->text(2) == designation)
                return row(i);
        return nullptr;
    }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            texts << row(i)->text(c);
        return texts;
    }
    QStringList selectedDesignations() const
    {
        QStringList texts;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (row(i)->isSelected())
                texts << row(i)->text(2);
        return texts;
    }
    // Types text into the designation cell of a top-level row through its editor and confirms it.
    void edit(QTreeWidgetItem* item, const QString& text)
    {
        tree()->setCurrentItem(item, 2);
        tree()->editItem(item, 2);
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    void click(const char* name) { QTest::mouseClick(dialog->findChild<QWidget*>(name), Qt::LeftButton); }

    std::unique_ptr<qxhost::PartBuilder> top;
    std::unique_ptr<DlgPosDesignationsAndContacts> dialog;
};
