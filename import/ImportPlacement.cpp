#include "import/ImportPlacement.h"

#include "connections/ConnectionEndMating.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "import/HarnessElementsImport.h"

#include <QStringList>

using namespace qxapi;

PlacementCounts ImportTableConnectFromXML_SetPlacement(const std::vector<ConnectionRecord>& records)
{
    PlacementCounts counts;
    // The copies a refused mating leaves stand in a harness file, its mates in the assembly: the
    // message names each that does not hold what was meant, and what the host would not delete.
    Journal journal;
    std::vector<IPartPtr> matedIn;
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
        const IPartPtr& cord = cords.front().first;
        for (const bool finish : {false, true})
            switch (positioning.MateEnd(adress, cord, finish)) {
            case EndMating::Mated:
                ++counts.pairsMated;
                matedIn.push_back(cord);
                break;
            case EndMating::MatedBefore:
                break;
            case EndMating::NotWritten:
            case EndMating::NotFound:
            case EndMating::Refused:
                ++counts.endsNotPlaced;
                break;
            }
    }
    // A mating the host refused was put back and counts among the ends not placed; the import
    // hears of the refusal once.
    const Written finished = positioning.Finish();
    // The matings made stay: only what the host refused is told, each document that does not hold
    // what its matings meant named by the session that knows it.
    journal.commit(finished && !journal.refused() ? QString() : positioning.RefusedMessage());
    // The copies a mating made stand in the harness's file.
    for (const IPartPtr& cord : matedIn)
        ImportKept::note(ModelDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), cord), translateTextToQString(L"сопряжения соединителей"));
    return counts;
}
