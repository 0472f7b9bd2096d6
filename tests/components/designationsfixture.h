// An assembly with an element list, and the designations dialog opened on it as command 300 builds
// it; helpers that act on the dialog's real widgets.
#pragma once

#include "components/DlgPosDesignationsAndContacts.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "support/libraryfixture.h"
#include "support/modalscript.h"
#include "support/celledit.h"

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

    // A block inserted from its own file, whose one connector carries connector there; the block
    // and its connector occurrence are marked in the assembly.
    qxhost::PartBuilder block(const QString& file, const std::wstring& name, const std::wstring& refdes,
                              const std::wstring& connector)
    {
        const QString path = scene().file(file, name, [&](qxhost::PartBuilder& b) {
            b.child(L"Разъём " + connector).designate(connector);
        });
        qxhost::PartBuilder part = top->insert(path);
        part.designate(refdes);
        std::vector<int> inner = part.path();
        inner.push_back(0);
        qxhost::PartBuilder(part.document(), inner).designate(refdes, connector);
        return part;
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
    void edit(QTreeWidgetItem* item, const QString& text) { EditCellInPlace(tree(), item, 2, text); }
    void click(const char* name) { QTest::mouseClick(dialog->findChild<QWidget*>(name), Qt::LeftButton); }

    std::unique_ptr<qxhost::PartBuilder> top;
    std::unique_ptr<DlgPosDesignationsAndContacts> dialog;
};
