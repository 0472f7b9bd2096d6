#include "harness_tools/ConnectionEndMating.h"

#include "connections/records.h"
#include "frame/partsearch.h"
#include "harness_tools/SetPartsConnect.h"

using namespace qxapi;

EndMating MateConnectionEnd(const std::vector<QString>& adress, const IPartPtr& cord, bool finish, QSet<QString>* matedPairs)
{
    if (adress.size() < adressCount)
        return EndMating::NotFound;
    const QString& harness = adress[adrCord];
    const QString& blockName = adress[finish ? adrEndBlock : adrBeginBlock];
    const QString& partName = adress[finish ? adrEndPart : adrBeginPart];
    const QString& cordPartName = adress[finish ? adrCordEndPart : adrCordBeginPart];
    // An empty designation would make the searches return whatever part comes first.
    if (harness.isEmpty() || blockName.isEmpty() || cordPartName.isEmpty())
        return EndMating::NotFound;
    const PartList blockCord = FindParts(cord, harness, cordPartName, false);
    if (blockCord.empty())
        return EndMating::NotFound;
    const PartList block = FindParts(IPartPtr(), blockName, QString(), false);
    if (block.empty())
        return EndMating::NotFound;
    // A block without a connector of that designation is mated itself.
    PartList blockPart = partName.isEmpty() ? PartList() : FindParts(block.front().first, blockName, partName, false);
    if (blockPart.empty())
        blockPart = block;
    if (!blockPart.front().first || !blockCord.front().first)
        return EndMating::NotFound;
    const QString key = blockPart.front().second + QLatin1Char(';') + harness + QLatin1Char('*') + blockCord.front().second;
    if (matedPairs->contains(key))
        return EndMating::MatedBefore;
    if (!SetPartsConnect(blockPart.front().first, blockCord.front().first, false))
        return EndMating::Refused;
    matedPairs->insert(key);
    return EndMating::Mated;
}
