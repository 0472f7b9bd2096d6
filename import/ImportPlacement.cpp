#include "import/ImportPlacement.h"

#include "connections/records.h"
#include "frame/partsearch.h"
#include "harness_tools/ConnectionEndMating.h"

#include <QSet>

using namespace qxapi;

PlacementCounts ImportTableConnectFromXML_SetPlacement(std::vector<QString> records)
{
    PlacementCounts counts;
    // Pairs are mated once per call: a later import places them again.
    QSet<QString> positionParts;
    for (const QString& record : records) {
        const std::vector<QString> adress = GetConnectionAdress(record);
        // Without a match the harness search gives the top part, where any part so designated
        // would do: an end is placed only in the harness its record names.
        int index = -1;
        const PartList cords = adress.size() < adressCount || adress[adrCord].isEmpty() ? PartList()
                                                                                      : GetCords(adress[adrCord], &index);
        if (index < 0 || cords.empty() || !cords.front().first) {
            counts.endsNotPlaced += 2;
            continue;
        }
        for (const bool finish : {false, true})
            switch (MateConnectionEnd(adress, cords.front().first, finish, &positionParts)) {
            case EndMating::Mated:
                ++counts.pairsMated;
                break;
            case EndMating::MatedBefore:
                break;
            case EndMating::NotFound:
            case EndMating::Refused:
                ++counts.endsNotPlaced;
                break;
            }
    }
    return counts;
}
