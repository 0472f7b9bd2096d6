#include "components/UpdateContentBlock.h"

#include "components/MarkBlock.h"
#include "components/MarkingRows.h"
#include "frame/MaterialTables.h"
#include "frame/attributes.h"
#include "frame/partsearch.h"

#include <vector>

using namespace qxapi;

void RedesignatePart(const IPartPtr& part, const QString& refdesOld, const QString& refdesNew,
                     const IQuorixDocument3DPtr& document)
{
    if (!part)
        return;
    const IQuorixAPIObjectPtr object(part);
    QString cordName;
    ReadRowAttribute(object, 0, QString(keyCordName), &cordName);
    // A harness keeps its name and number, which the marking as a block would drop or overwrite.
    QString harnessName;
    QString harnessNumber;
    const bool hasName = !cordName.isEmpty() && ReadRowAttribute(object, 0, QString(keyName), &harnessName);
    const bool hasNumber = !cordName.isEmpty() && ReadRowAttribute(object, 0, QString(keyNumber), &harnessNumber);

    const std::vector<QString> materials = GetParamsMaterialsPart(part);
    const PartList connectors = refdesOld.isEmpty() ? PartList() : FindParts(part, refdesOld, QString(), true);
    std::vector<std::vector<QString>> connectorMaterials;
    for (const auto& connector : connectors)
        connectorMaterials.push_back(GetParamsMaterialsPart(connector.first));

    RemoveBlockAsElectricalComponent(part, refdesOld);
    DesignBlockAsElectricalComponent(part, refdesNew, document);
    if (!cordName.isEmpty()) {
        AddRowAttribute(object, 0, QString(keyCordName), refdesNew, descCordRefdes);
        AddRowAttribute(object, 0, QString(keyRefdes), refdesNew, descCordRefdes);
        if (hasName)
            AddRowAttribute(object, 0, QString(keyName), harnessName, descCordName);
        if (hasNumber)
            AddRowAttribute(object, 0, QString(keyNumber), harnessNumber, descCordNumber);
    }
    if (!materials.empty())
        SaveParamsMaterialsPart(part, materials);
    for (std::size_t i = 0; i < connectors.size(); ++i)
        if (!connectorMaterials[i].empty())
            SaveParamsMaterialsPart(connectors[i].first, connectorMaterials[i]);
}

void UpdateContentBlock(const IQuorixDocument3DPtr& document, const QString& refdesOld, const QString& refdesNew)
{
    // An empty designation names no part.
    if (refdesOld.isEmpty())
        return;
    IPartPtr part;
    const PartList blocks = FindParts(IPartPtr(), refdesOld, QString(), false);
    if (!blocks.empty()) {
        part = blocks.front().first;
    } else {
        int index = -1;
        const PartList harnesses = GetCords(refdesOld, &index);
        if (!harnesses.empty() && !harnesses.front().second.isEmpty())
            part = harnesses.front().first;
    }
    if (!part)
        return;
    RedesignatePart(part, refdesOld, refdesNew, document);
    if (document)
        document->Rebuild();
}
