#include "components/MarkingRows.h"

#include "frame/partsearch.h"

PartKind ClassifyPart(qxapi::IPartPtr part)
{
    if (!part)
        return PartKind::None;
    if (!ReadPartMark(part, keyCordName).isEmpty())
        return PartKind::Harness;
    if (!ReadPartMark(part, keyRefdes2).isEmpty())
        return PartKind::Connector;
    if (!ReadPartMark(part, keyRefdes1).isEmpty())
        return PartKind::Block;
    return PartKind::None;
}
