// The contact-chains dialog on a cabinet assembly: block A1 from its own file with connector X1
// (pins 1 to 3), harness W1 from its own file with connector XP1, and the chains of the settings.
#pragma once

#include "components/DlgContactChains.h"
#include "components/DlgContactChainsEdit.h"
#include "frame/NoScrollComboBox.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/model.h"
#include "support/libraryfixture.h"
#include "support/modalscript.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactChainsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        setChains("+24В$Корпус$GND");
        blockFile = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder& b) {
            b.connector(L"X1", {L"pin_1", L"pin_2", L"pin_3"});
        });
        cordFile = scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& h) { h.connector(L"XP1", {L"pin_1"}); });
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        a1 = std::make_unique<qxhost::PartBuilder>(top->insert(blockFile));
        a1->designate(L"A1");
        qxhost::PartBuilder(top->document(), {0, 0}).designate(L"A1", L"X1");
        top->insert(cordFile).harness(L"W1").designate(L"W1");
    }
    void TearDown() override
    {
        dialog.reset();
        a1.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    // Settings whose chain entry is chains.
    void setChains(const QString& chains)
    {
        dataConfig = QStringList(25, QString());
        dataConfig[cfgChains] = chains;
    }
    void storeInAssembly(const std::wstring& name, const std::vector<std::wstring>& rows)
    {
        std::vector<QString> values;
        for (const std::wstring& row : rows)
            values.push_back(QString::fromStdWString(row));
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(&top->document())), name,
                         values));
    }
    std::vector<QString> inAssembly(const std::wstring& name)
    {
        return GetStoragesData(qxapi::IQuorixDocument3DPtr(), name);
    }
    // The strings of a storage as a document's file keeps them; nothing when the storage is absent.
    static std::optional<std::vector<QString>> inFile(const QString& path, const std::wstring& name)
    {
        qxhost::DefinitionPtr def = qxhost::readDocumentFile(path, nullptr);
        std::optional<std::vector<QString>> out;
        if (!def)
            return out;
        for (const auto& col : def->collections)
            for (const auto& s : col ? col->storages : std::vector<qxhost::StoragePtr>())
                if (s->name == name) {
                    out.emplace();
                    for (const std::wstring& v : s->values)
                        out->push_back(QString::fromStdWString(v));
                }
        return out;
    }

    DlgContactChains& open(const QString& block, const QString& connector = {}, qxapi::IPartPtr part = {})
    {
        dialog = std::make_unique<DlgContactChains>(ContactChainsInput{block, connector, part});
        dialog->show();
        return *dialog;
    }

    QTableWidget* table() const { return dialog->findChild<QTableWidget*>("tableWidget"); }
    int rows() const { return table()->rowCount(); }
    QString text(int row, int column) const
    {
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QString("<none>");
    }
    QStringList columnTexts(int column) const
    {
        QStringList texts;
        for (int r = 0; r < rows(); ++r)
            texts << text(r, column);
        return texts;
    }
    Qt::CheckState checkState(int row) const { return table()->item(row, 0)->checkState(); }
    NoScrollComboBox* combo(int row) const { return qobject_cast<NoScrollComboBox*>(table()->cellWidget(row, 2)); }
    QStringList comboItems(int row) const
    {
        QStringList items;
        for (int i = 0; i < combo(row)->count(); ++i)
            items << combo(row)->itemText(i);
        return items;
    }
    QStringList chainTexts() const
    {
        QStringList texts;
        for (int r = 0; r < rows(); ++r)
            texts << combo(r)->currentText();
        return texts;
    }
    void click(const char* name) { QTest::mouseClick(dialog->findChild<QWidget*>(name), Qt::LeftButton); }
    void mode(const char* radio) { dialog->findChild<QRadioButton*>(radio)->click(); }
    // Selects the rows first..last (0-based) as the user does with the mouse.
    void selectRows(int first, int last)
    {
        table()->clearSelection();
        table()->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, table()->columnCount() - 1), true);
    }
    void setName(int row, const QString& name) { table()->item(row, 1)->setText(name); }

    QString blockFile, cordFile;
    std::unique_ptr<qxhost::PartBuilder> top, a1;
    std::unique_ptr<DlgContactChains> dialog;
};
