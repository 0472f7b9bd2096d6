// An assembly W12.qxa with route contours carrying connection sets, the library pointed at the
// stand-in's library folder (which holds the shipped template).
#pragma once

#include "documents/CCreateWireTable.h"

#include "frame/globals.h"
#include "host/agent.h"
#include "host/panel.h"
#include "host/specification.h"
#include "support/libraryfixture.h"
#include "support/specrows.h"

#include <QDir>
#include <QStringList>

#include <memory>

// One cable entry of a contour: mark, cable id, core number.
struct ContourCable {
    std::wstring mark;
    std::wstring id;
    std::wstring core;
};

// The connection rows of one contour that the wire table reads.
struct WireRowsIn {
    std::wstring begin, end, beginBlock, endBlock, cord, chain;
    std::vector<ContourCable> cables;
};

class WireTableFixture : public LibraryTest {
public:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ownDir = world().libraryDir();
        captionMessage = QStringLiteral("Вельтрон");
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("W12.qxa"));
    }
    void TearDown() override
    {
        curves.clear();
        top.reset();
        captionMessage.clear();
        LibraryTest::TearDown();
    }

    // A route contour of the given length (mm) in part, along a straight curve of its own.
    qxhost::Ref<qxhost::ModelObj> wire(qxhost::PartBuilder& part, double length, const WireRowsIn& in,
                                       const std::wstring& dopConn = {})
    {
        const double y = 10.0 * static_cast<double>(curves.size());
        curves.push_back(part.spline(L"c" + std::to_wstring(curves.size()), {{0, y, 0}, {length, y, 0}}));
        qxhost::Ref<qxhost::ModelObj> route = part.route(L"", {curves.back()}, std::to_wstring(curves.size()));
        qxhost::PartBuilder::rows(*route, {{L"cord_name", in.cord, L"cord"},
                                           {L"chain", in.chain, L"signal"},
                                           {L"refBeginBlock", in.beginBlock, L""},
                                           {L"refEndBlock", in.endBlock, L""},
                                           {L"refBegin", in.begin, L""},
                                           {L"refEnd", in.end, L""},
                                           {L"diam", L"3", L""},
                                           {L"dop_conn", dopConn, L""},
                                           {L"dop_creep_m", L"", L""},
                                           {L"dop_creep_p", L"", L""}});
        for (std::size_t k = 0; k < in.cables.size(); ++k)
            qxhost::PartBuilder::rows(*route,
                                      {{L"cable_name", in.cables[k].mark, L""},
                                       {L"ID_Cable", in.cables[k].id, L""},
                                       {L"number_thread", in.cables[k].core, L""}},
                                      static_cast<int>(k) + 1);
        return route;
    }

    // The grid's rows (heading row included), each as its five cells.
    static std::vector<QStringList> gridRows(const qxapi::IPropertyGridPtr& grid)
    {
        std::vector<QStringList> rows;
        for (int r = 0; grid && r < grid->GetRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << QString::fromStdWString(grid->GetCellText(r, c));
            rows.push_back(cells);
        }
        return rows;
    }

    // The grid of the wire-table panel shown; empty when none is.
    qxapi::IPropertyGridPtr listed() const
    {
        return qxapi::IPropertyGridPtr(panelControl(L"Создать таблицу проводов", CCreateWireTable::gridId));
    }

    QString docsPath(const QString& name) { return QDir(world().documentsDir()).filePath(name); }

    // The open specification document at path; nullptr when none is open there.
    qxhost::SpecificationDocument* openSpecification(const QString& path)
    {
        for (const auto& d : world().app().documents())
            if (QString::fromStdWString(d->path()) == QFileInfo(path).canonicalFilePath())
                return dynamic_cast<qxhost::SpecificationDocument*>(d.get());
        return nullptr;
    }

    static QStringList rowTexts(const qxhost::SpecDescriptionData& d) { return specRowTexts(d); }

    std::unique_ptr<qxhost::PartBuilder> top;
    std::vector<qxhost::Ref<qxhost::ModelObj>> curves;
};
