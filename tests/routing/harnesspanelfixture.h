// An assembly for the harness-building panel: blocks A1 and A2 with connectors X1 and X2 (pins 1
// and 2, 2.5 apart along X; A2 100 further on), and harness W1 whose route curves R1, R2, R3 run
// from X1's pin 1 up, across and down to X2's pin 1. Pins 2 have no route curve at them.
#pragma once

#include "routing/BuildCord.h"

#include "frame/globals.h"
#include "host/agent.h"
#include "host/docruntime.h"
#include "host/document.h"
#include "host/panel.h"
#include "support/libraryfixture.h"
#include "support/typedrecord.h"

#include <QStringList>

#include <memory>

class HarnessPanelFixture : public LibraryTest {
public:
    using Point = std::array<double, 3>;

    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        qxhost::PartBuilder a1 = top->block(L"Блок 1", L"A1");
        x1 = std::make_unique<qxhost::PartBuilder>(a1.connector(L"X1", {L"pin_1", L"pin_2"}));
        x1->designate(L"A1", L"X1");
        qxhost::PartBuilder a2 = top->block(L"Блок 2", L"A2").origin(100, 0, 0);
        x2 = std::make_unique<qxhost::PartBuilder>(a2.connector(L"X2", {L"pin_1", L"pin_2"}));
        x2->designate(L"A2", L"X2");
        harness = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        r1 = harness->spline(L"R1", {{2.5, 0, 0}, {2.5, 20, 0}});
        r2 = harness->spline(L"R2", {{2.5, 20, 0}, {102.5, 20, 0}});
        r3 = harness->spline(L"R3", {{102.5, 20, 0}, {102.5, 0, 0}});
    }
    void TearDown() override
    {
        buildCord.Release();
        vecPath.clear();
        selForPath = {};
        r1.reset();
        r2.reset();
        r3.reset();
        harness.reset();
        x1.reset();
        x2.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    // A record of harness cord from one block pin to another; cables is the cable list.
    static QString record(const QString& from, const QString& to, const QString& id, const QString& cord = "W1",
                          const QString& cables = {}, const QString& wire = "ПВ-3 0,5")
    {
        return QStringList{from, cord + "*", to, cord + "*", wire, "255", id, cables, "", "", "", ""}.join('#');
    }
    // A cable entry of fourteen fields with the id in field 9.
    static QString cable(const QString& id) { return QString("ПВ$1$$$$2.5$$$$%1$$$$").arg(id); }

    void storeRecords(const std::vector<std::wstring>& records)
    {
        qxhost::Scene::storage(top->document(), L"Таблица соединений", records);
    }
    // Connection 1 runs along R1-R2-R3; connection 2 joins the two pins 2.
    void storeTwoConnections()
    {
        storeRecords({record("A1*X1:1", "A2*X2:1", "1").toStdWString(), record("A1*X1:2", "A2*X2:2", "2").toStdWString()});
    }

    static qxapi::IModelObjectPtr mo(const qxhost::Ref<qxhost::ModelObj>& o)
    {
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get()));
    }
    qxapi::IModelObjectPtr pin(const qxhost::PartBuilder& connector, int k) const
    {
        return connector.contact(L"pin_" + std::to_wstring(k));
    }
    std::vector<qxapi::IModelObjectPtr> selection() const
    {
        std::vector<qxapi::IModelObjectPtr> out;
        for (const auto& o : ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects())
            out.emplace_back(o);
        return out;
    }
    // The selection holds exactly these objects (in any order).
    ::testing::AssertionResult selectedExactly(const std::vector<qxapi::IModelObjectPtr>& expected) const
    {
        const auto selected = selection();
        auto contains = [](const std::vector<qxapi::IModelObjectPtr>& list, const qxapi::IModelObjectPtr& o) {
            for (const auto& e : list)
                if (qxapi::SameObject(e, o))
                    return true;
            return false;
        };
        for (const auto& o : selected)
            if (!contains(expected, o))
                return ::testing::AssertionFailure() << "also selected: " << qxhost::qs(o->GetName()).toStdString();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!contains(selected, expected[i]))
                return ::testing::AssertionFailure() << "not selected: entry " << i << " "
                                                     << (expected[i] ? qxhost::qs(expected[i]->GetName()).toStdString() : "<null>");
        return ::testing::AssertionSuccess();
    }
    // The names of the highlighted objects, over all groups.
    std::vector<std::wstring> highlighted() const
    {
        std::vector<std::wstring> out;
        for (const auto& [group, objects] : top->document().runtime().highlight)
            for (const auto& o : objects)
                if (const qxapi::IModelObjectPtr m = o)
                    out.push_back(m->GetName());
        return out;
    }
    // Names of the harness's splines made as contact segments.
    QStringList contactSegments() const
    {
        QStringList names;
        for (const auto& o : harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline))
            if (QString::fromStdWString(o->GetName()).startsWith(QStringLiteral("Контакт")))
                names << QString::fromStdWString(o->GetName());
        return names;
    }
    qxhost::PanelBase* panel() { return world().findPanel(L"Создать модель жгута"); }
    // The panel's controls, by id; the name and designation boxes, which have none, by caption.
    template <class Control>
    Control control(int id)
    {
        return Control(panel()->control(id));
    }
    qxapi::IPropertyGridPtr grid() { return control<qxapi::IPropertyGridPtr>(idGridCord); }
    qxapi::IPropertyCheckBoxPtr box(int id) { return control<qxapi::IPropertyCheckBoxPtr>(id); }
    qxapi::IPropertyListPtr list(int id) { return control<qxapi::IPropertyListPtr>(id); }
    qxapi::IPropertyEditPtr edit(const std::wstring& caption) { return qxapi::IPropertyEditPtr(panel()->control(caption)); }
    bool play(qxhost::Step step) { return world().agent().play(std::move(step)); }
    static std::wstring ownerName() { return L"VivevCBuildCord"; }

    std::unique_ptr<qxhost::PartBuilder> top, x1, x2, harness;
    qxhost::Ref<qxhost::ModelObj> r1, r2, r3;
};
