// The bare host work of an unfolding shared by the unfolding benches' baselines: the library's
// attribute tables made and filled, and pipe elements laid along a path with their bodies. Raw
// host calls only, no library code.
#pragma once

#include "rawcables.h"

#include <qxapi/qxapi.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The attribute library file the library makes its tables from.
inline std::wstring RawTableLibrary(qxapi::IApplication& app)
{
    return QString::fromStdWString(app.GetSystemSettings()->GetFolder(qxapi::qxCurrentSystemFiles) + L"/cable.qxl")
        .toStdWString();
}

// One row of a table: key, value, description.
struct RawRow {
    std::wstring key, value, description;
};

// A new table of the library's type on object (not a part), filled with rows.
inline void RawAddTable(const qxapi::IQuorixDocument3DPtr& doc, const std::wstring& library,
                        const qxapi::IQuorixAPIObjectPtr& object, const std::vector<RawRow>& rows)
{
    const qxapi::IAttributePtr table = doc->CreateAttribute(rawAttributeType, library, {object});
    if (!table)
        return;
    const int columns = table->GetColumnCount();
    for (const RawRow& row : rows) {
        const int at = table->GetRowCount();
        table->AddRow(L"", at);
        const std::pair<int, const std::wstring*> cells[] = {{3, &row.key}, {2, &row.value}, {1, &row.description}};
        for (const auto& [fromEnd, text] : cells) {
            qxapi::AttributeValue value;
            value.SetProperty(qxapi::PropertyValue(*text));
            table->SetCell(L"", at, columns - fromEnd, value);
        }
    }
}

// A pipe element along path in top's container: its outer diameter, an inner one when given (> 0),
// colour and name, marked "material" by a table when material; its bodies named alike, off and of
// manual mass 0.
inline qxapi::IModelObjectPtr RawLayPipe(const qxapi::IQuorixDocument3DPtr& doc, const std::wstring& library,
                                         const qxapi::IPartPtr& top, const std::vector<qxapi::IModelObjectPtr>& path,
                                         double outer, double inner, std::uint32_t color, const std::wstring& name,
                                         bool material)
{
    const qxapi::IModelObjectPtr object = top->GetModelContainer()->CreateObject(qxapi::qx3d_PipeElement);
    const qxapi::IPipeElementPtr pipe(object);
    pipe->SetDiameter(outer);
    if (inner > 0)
        pipe->SetInnerDiameter(inner);
    pipe->SetTrajectory(path);
    object->GetColorParam()->SetColor(color);
    object->SetName(name);
    pipe->SetOperationResult(qxapi::qxOperationNewBody);
    object->Update();
    if (material)
        RawAddTable(doc, library, qxapi::IQuorixAPIObjectPtr(object), {{L"material", name, L"material"}});
    for (const qxapi::IBodyPtr& body : qxapi::IFeaturePtr(object)->GetBodies()) {
        body->SetName(name);
        body->SetOption(false);
        const qxapi::IMassInertiaParamPtr mass = body->GetMassInertiaParam();
        mass->SetMass(0.0);
        mass->SetSecondValue(0.0);
        mass->SetMassMode(qxapi::qxManualMass);
        body->Update();
    }
    return object;
}

// A branch part of the unfolding: a part document with a polyline as long as the branch, saved,
// added embedded from its file (the file then removed), moved to where the branch starts and named.
inline qxapi::IPartPtr RawBranchPart(const qxapi::IDocumentsPtr& docs, const qxapi::IPartsPtr& parts, const QString& file,
                                     double start, double end, const std::wstring& name)
{
    const qxapi::IQuorixDocument3DPtr local(docs->Create(qxapi::qxDocumentPart, false));
    const qxapi::IPolyLinePtr line(local->GetTopPart()->GetModelContainer()->CreateObject(qxapi::qx3d_polyline));
    line->InsertVertex(0)->SetPoint(0, 0, 0, 0);
    line->InsertVertex(1)->SetPoint(end - start, 0, 0, 0);
    qxapi::IQuorixDocumentPtr(local)->SaveAs(file.toStdWString());
    qxapi::IQuorixDocumentPtr(local)->Close(qxapi::qxCloseSave);
    const qxapi::IPartPtr part = parts->AddFromFile(file.toStdWString(), false, false);
    QFile::remove(file);
    part->GetPlacement()->SetOrigin(start, 0, 0);
    part->SetName(name);
    return part;
}
