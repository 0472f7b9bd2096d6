// An assembly "Шкаф" with a block A1, the harness W1 (its own file, with marked curves, a marked
// connector part and a body box from (-10, 5, 0) to (10, 25, 8)), the unmarked cable subassembly
// "Кабель питания" (power_cable.qxa) and an embedded subassembly that has no file of its own.
#pragma once

#include "support/libraryfixture.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::wstring>>;

class HarnessFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        blockFile = scene().file("block.qxa", L"Блок", [](qxhost::PartBuilder& top) { top.child(L"Розетка X1").designate(L"X1"); });
        harnessFile = scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& top) {
            top.bodyBox({-10, 5, 0}, {10, 25, 8});
            top.rows({{L"cord_name", L"W1", L"БЦО Жгута"}});
            qxhost::Ref<qxhost::ModelObj> route = top.spline(L"Трасса", {{0, 10, 0}, {5, 20, 4}});
            qxhost::PartBuilder::rows(*route, {{L"cord_name", L"W1", L"БЦО Жгута"}, {L"trassa_id", L"1", L""}});
            top.spline(L"Без таблиц", {{0, 10, 0}, {0, 20, 0}});
            qxhost::Ref<qxhost::ModelObj> other = top.spline(L"Чужая", {{0, 10, 0}, {0, 10, 5}});
            qxhost::PartBuilder::rows(*other, {{L"diam", L"4", L""}});
            top.child(L"Наконечник");
            top.child(L"Колодка");
        });
        cableFile = scene().file("power_cable.qxa", L"Кабель питания", [](qxhost::PartBuilder&) {});
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa", L"Шкаф");
        top.insert(blockFile).designate(L"A1");
        qxhost::PartBuilder w1 = top.insert(harnessFile);
        w1.rows({{L"cord_name", L"W1", L"БЦО Жгута"}, {L"refdes", L"W1", L"БЦО Жгута"}, {L"refdes_1", L"W1", L"БЦО Жгута"}});
        w1.rows({{L"material", L"Трубка", L""}}, 1);
        assembly = &top.document();
        // The harness's parts as the assembly addresses them: a connector of W1 and an unmarked one.
        qxhost::PartBuilder(*assembly, {1, 1}).rows({{L"refdes_1", L"W1", L"БЦО Жгута"}, {L"refdes_2", L"XP1", L""}});
        top.insert(cableFile);
        top.child(L"Встроенная сборка").child(L"Деталь");
    }
    void TearDown() override
    {
        assembly.reset();
        LibraryTest::TearDown();
    }

    qxapi::IPartPtr at(const std::vector<int>& path) const { return qxhost::PartBuilder(*assembly, path).part(); }
    qxapi::IPartPtr w1() const { return at({1}); }
    qxapi::IPartPtr cable() const { return at({2}); }
    qxapi::IPartPtr embedded() const { return at({3}); }
    qxapi::IQuorixDocument3DPtr doc() const { return qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(assembly.get())); }
    QString file(const QString& fileName) const { return QDir(world_->documentsDir()).filePath(fileName); }

    static Rows rows(qxhost::Document& doc, const std::wstring& key, int table = 0)
    {
        const auto& tables = doc.definition()->occurrenceTables;
        const auto it = tables.find(key);
        if (it == tables.end() || table >= static_cast<int>(it->second.size()))
            return {};
        const auto all = it->second[static_cast<std::size_t>(table)]->rows();
        return Rows(all.begin(), all.end());
    }
    Rows rows(const std::wstring& key, int table = 0) const { return rows(*assembly, key, table); }
    int tableCount(const std::wstring& key) const
    {
        const auto& tables = assembly->definition()->occurrenceTables;
        const auto it = tables.find(key);
        return it == tables.end() ? 0 : static_cast<int>(it->second.size());
    }
    // The rows of a file's top part, read from the file as saved.
    Rows fileTopRows(const QString& path)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(path.toStdWString(), false);
        Rows out = rows(*own, L"");
        name = own->definition()->name;
        marking = own->definition()->marking;
        own->Close(qxapi::qxCloseDiscard);
        return out;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool assemblyActive()
    {
        return qxapi::SameObject(world().application().GetActiveDocument(), qxapi::IQuorixDocumentPtr(doc()));
    }
    int openDocuments() { return world().application().GetDocuments()->GetCount(); }

    static Rows harnessRows(const std::wstring& refdes, const std::wstring& name, const std::wstring& mark)
    {
        return {{L"cord_name", refdes, L"БЦО Жгута"},
                {L"refdes", refdes, L"БЦО Жгута"},
                {L"refdes_1", refdes, L"БЦО Жгута"},
                {L"name", name, L"Наименование жгута"},
                {L"number", mark, L"Обозначение жгута"}};
    }

    QString blockFile;
    QString harnessFile;
    QString cableFile;
    qxhost::Ref<qxhost::Document> assembly;
    std::wstring name;
    std::wstring marking;
};
