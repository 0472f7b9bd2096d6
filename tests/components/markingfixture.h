// An assembly holding one block whose own file has the connectors X1 (path 0#, with "box" and
// "alias"), X2 (1#3#, without them) and X3 (2#0#, below a part that carries both designation rows).
#pragma once

#include "frame/globals.h"
#include "support/libraryfixture.h"

#include <QDir>

#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::wstring>>;

class MarkingFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        blockFile = scene().file("power_unit.qxa", L"Блок питания", [](qxhost::PartBuilder& top) {
            top.child(L"Розетка X1").designate(L"X1").rows({{L"box", L"B7", L"ид оболочки"}, {L"alias", L"S1", L"имя поверхности"}});
            qxhost::PartBuilder board = top.child(L"Плата");
            for (int i = 0; i < 3; ++i)
                board.child(L"Деталь " + std::to_wstring(i));
            board.child(L"Вилка X2").designate(L"X2");
            qxhost::PartBuilder module = top.child(L"Модуль").designate(L"Q1", L"Z1");
            module.child(L"Вилка X3").designate(L"X3");
        });
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa", L"Шкаф");
        top.insert(blockFile);
        assembly = &top.document();
    }
    void TearDown() override
    {
        assembly.reset();
        LibraryTest::TearDown();
    }

    qxapi::IPartPtr a1() const { return at({0}); }
    qxapi::IPartPtr at(const std::vector<int>& path) const { return qxhost::PartBuilder(*assembly, path).part(); }
    // The rows of a table of the occurrence at key in a document; none when it has no such table.
    static Rows rows(qxhost::Document& doc, const std::wstring& key, int table = 0)
    {
        const auto& tables = doc.definition()->occurrenceTables;
        const auto it = tables.find(key);
        if (it == tables.end() || table >= static_cast<int>(it->second.size()))
            return {};
        Rows out;
        for (const auto& row : it->second[static_cast<std::size_t>(table)]->rows())
            out.push_back(row);
        return out;
    }
    Rows rows(const std::wstring& key, int table = 0) const { return rows(*assembly, key, table); }
    int tableCount(const std::wstring& key) const
    {
        const auto& tables = assembly->definition()->occurrenceTables;
        const auto it = tables.find(key);
        return it == tables.end() ? 0 : static_cast<int>(it->second.size());
    }
    std::vector<std::wstring> storage(const std::wstring& name) const
    {
        for (const auto& collection : assembly->definition()->collections)
            for (const auto& s : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                if (s->name == name && !s->removed)
                    return s->values;
        return {std::wstring(L"<none>")};
    }
    int openDocuments() { return world().application().GetDocuments()->GetCount(); }
    bool assemblyActive()
    {
        return qxapi::SameObject(world().application().GetActiveDocument(),
                                 qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(assembly.get())));
    }

    QString blockFile;
    qxhost::Ref<qxhost::Document> assembly;
};
