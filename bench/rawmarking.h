// The bare host work of marking a block as an electrical component, for baselines, in raw host
// calls: the block's rows; the contacts storage looked for; the block's own document opened hidden and
// made active, its connectors found and their rows read; the assembly active again and the rows
// written on each counterpart; the block's document closed unsaved, the assembly active and rebuilt
// twice. No library code.
#pragma once

#include "rawattributes.h"
#include "rawcables.h"

#include <benchmark/benchmark.h>
#include <qxapi/qxapi.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace rawmarking {

using namespace qxapi;

using RawRow = std::array<std::wstring, 3>;

inline void setCell(const IAttributePtr& table, int row, int column, const std::wstring& text)
{
    AttributeValue value;
    value.SetProperty(PropertyValue(text));
    table->SetCell(L"", row, column, value);
}

// Writes rows into table 0 of a part (made when it has none): its keys read once, a key present
// rewritten in place, an absent one appended.
inline void writeRows(IQuorixDocument3D& doc, const IPartPtr& part, const std::vector<RawRow>& rows)
{
    const IQuorixAPIObjectPtr origin(part->GetDefaultObject(qx3d_pointCS));
    const std::vector<IAttributePtr> tables = doc.GetAttributes(0, 0, 0, 0, rawAttributeType, {origin});
    const IAttributePtr table = tables.empty() ? doc.CreateAttribute(rawAttributeType, L"cable.qxl", {origin}) : tables.front();
    std::vector<std::wstring> keys;
    for (int r = 0; r < table->GetRowCount(); ++r)
        keys.push_back(table->GetCell(r, 0).GetProperty().GetString());
    for (const RawRow& cells : rows) {
        const auto found = std::find(keys.rbegin(), keys.rend(), cells[0]);
        int row = static_cast<int>(keys.rend() - found) - 1;
        if (found == keys.rend()) {
            row = static_cast<int>(keys.size());
            table->AddRow(L"", row);
            keys.push_back(cells[0]);
        }
        for (int c = 2; c >= 0; --c)
            setCell(table, row, c, cells[static_cast<std::size_t>(c)]);
    }
}

struct RawConnector {
    std::wstring path, designation, box, alias;
};

// The parts at any depth with a "refdes_1" row and no "refdes_2" row, each with its path of child
// positions, from one reading of each part's table 0.
inline void findConnectors(IQuorixDocument3D& doc, const IPartPtr& part, const std::wstring& path, std::vector<RawConnector>& out)
{
    const IPartsPtr children = part->GetParts();
    for (int i = 0, n = children ? children->GetCount() : 0; i < n; ++i) {
        const IPartPtr child = children->GetItem(i);
        const IFeaturePtr feature = child->GetFeature();
        if (feature && feature->IsExcluded())
            continue;
        RawConnector c{path + std::to_wstring(i) + L"#", {}, {}, {}};
        bool block = false, own = false;
        const std::vector<IAttributePtr> tables =
            doc.GetAttributes(0, 0, 0, 0, rawAttributeType, {IQuorixAPIObjectPtr(child->GetDefaultObject(qx3d_pointCS))});
        for (int r = 0; !tables.empty() && r < tables.front()->GetRowCount(); ++r) {
            const std::wstring key = tables.front()->GetCell(r, 0).GetProperty().GetString();
            const auto value = [&] { return tables.front()->GetCell(r, 1).GetProperty().GetString(); };
            if (key == L"refdes_1") {
                block = true;
                c.designation = value();
            } else if (key == L"refdes_2") {
                own = true;
            } else if (key == L"box") {
                c.box = value();
            } else if (key == L"alias") {
                c.alias = value();
            }
        }
        if (block && !own)
            out.push_back(c);
        findConnectors(doc, child, c.path, out);
    }
}

inline IPartPtr partAt(const IPartPtr& top, const std::wstring& path)
{
    IPartPtr current = top;
    for (std::size_t from = 0, to; (to = path.find(L'#', from)) != std::wstring::npos; from = to + 1)
        current = current->GetParts()->GetItem(std::stoi(path.substr(from, to - from)));
    return current;
}

// Marks block (a part of the active assembly) under refdes as the library's marking does.
inline void RawMarkBlock(IApplication& app, const IQuorixDocument3DPtr& assembly, const IPartPtr& block, const std::wstring& refdes)
{
    writeRows(*assembly, block, {{L"refdes_1", refdes, L"БЦО блока"}, {L"name", block->GetName(), L"Наименование"}});
    benchmark::DoNotOptimize(RawStoredList(assembly, L"Contact" + refdes));
    const IQuorixDocument3DPtr blockDoc(app.GetDocuments()->Open(block->GetSourceFileName(), false, false));
    blockDoc->Activate();
    std::vector<RawConnector> connectors;
    findConnectors(*blockDoc, blockDoc->GetTopPart(), L"", connectors);
    assembly->Activate();
    for (const RawConnector& c : connectors) {
        const IPartPtr counterpart = partAt(block, c.path);
        writeRows(*assembly, counterpart,
                  {{L"refdes_1", refdes, L"БЦО блока"},
                   {L"refdes_2", c.designation, L"БЦО соединителя"},
                   {L"name", counterpart->GetName(), L"Наименование"},
                   {L"box", c.box, L"ид оболочки"},
                   {L"alias", c.alias, L"имя поверхности"}});
    }
    if (!blockDoc->IsVisible())
        IQuorixDocumentPtr(blockDoc)->Close(qxCloseDiscard);
    assembly->Activate();
    assembly->Rebuild();
    assembly->Rebuild();
}

} // namespace rawmarking
