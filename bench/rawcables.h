// The bare work behind a harness's bill of wires, for baselines: every route contour of a harness
// part read through raw host calls (its attribute tables cell by cell, its curve's length), the
// lengths totalled per (mark, document) in a hash. No library code.
#pragma once

#include <qxapi/qxapi.h>

#include <QHash>
#include <QString>

#include <cstdint>

// The attribute type the library keeps its tables under (a fixed value of the library).
inline constexpr std::uint64_t rawAttributeType = 234464693681ULL;

inline QHash<QString, double> RawCableTotals(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& harness)
{
    QHash<QString, double> totals;
    for (const qxapi::IModelObjectPtr& contour : harness->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D)) {
        const qxapi::IMathCurve3DPtr curve = contour->GetMathCurve();
        const double length = curve ? curve->GetLength(qxapi::qxLUnM) : 0.0;
        for (const qxapi::IAttributePtr& table :
             doc->GetAttributes(0, 0, 0, 0, rawAttributeType, {qxapi::IQuorixAPIObjectPtr(contour)})) {
            const int keyColumn = table->GetColumnCount() - 3, valueColumn = table->GetColumnCount() - 2;
            QString mark, document;
            for (int row = 0; row < table->GetRowCount(); ++row) {
                const std::wstring key = table->GetCell(row, keyColumn).GetProperty().GetString();
                if (key == L"cable_name")
                    mark = QString::fromStdWString(table->GetCell(row, valueColumn).GetProperty().GetString());
                else if (key == L"doc")
                    document = QString::fromStdWString(table->GetCell(row, valueColumn).GetProperty().GetString());
            }
            if (!mark.isEmpty())
                totals[mark + u' ' + document] += length;
        }
    }
    return totals;
}
