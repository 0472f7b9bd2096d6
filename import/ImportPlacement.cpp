#include "import/ImportPlacement.h"

#include "connections/ConnectionEndMating.h"
#include "connections/records.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"

using namespace qxapi;

PlacementCounts ImportTableConnectFromXML_SetPlacement(const std::vector<ConnectionRecord>& records)
{
    PlacementCounts counts;
    // Pairs are mated once per call (a later import places them again), the harnesses rebuilt once
    // at its end.
    ConnectorPositioning positioning;
    for (const ConnectionRecord& record : records) {
        const std::vector<QString> adress = GetConnectionAdress(record);
        // Without a match the harness search gives the top part, where any part so designated
        // would do: an end is placed only in the harness its record names.
        int index = -1;
        const PartList cords = adress.size() < adressCount || adress[adrCord].isEmpty()
                                   ? PartList()
                                   : positioning.Cords(adress[adrCord], &index);
        if (index < 0 || cords.empty() || !cords.front().first) {
            counts.endsNotPlaced += 2;
            continue;
        }
        for (const bool finish : {false, true})
            switch (positioning.MateEnd(adress, cords.front().first, finish)) {
            case EndMating::Mated:
                ++counts.pairsMated;
                break;
            case EndMating::MatedBefore:
                break;
            case EndMating::NotFound:
            case EndMating::Refused:
            case EndMating::NotWritten:
                ++counts.endsNotPlaced;
                break;
            }
    }
    // A mating the host refused was put back and counts among the ends not placed; the import
    // hears of the refusal once.
    if (!positioning.Finish())
        ShowNotWritten(ActiveDocument3D());
    return counts;
}
