#include "connections/diameter.h"

#include "connections/records.h"
#include "frame/StoredNumbers.h"

#include <cmath>

void GetConnectionDiametr(std::vector<QString> params, QMap<int, int> mapIdCable, float kd, float kr, float* diametr,
                          float* radius)
{
    float sum = 0.0f;
    // Counts add up in 64 bits: huge counts in a garbled entry must not overflow.
    qint64 wires = 0;
    for (const QString& cable : GetCablesList(params)) {
        const CableEntry fields = GetCableParams(cable);
        int n = static_cast<int>(StoredNumberValue(fields.wireCount, StoredNumberKind::Integer));
        if (n == 0)
            n = 1;
        const float d = static_cast<float>(StoredNumberValue(fields.diametr, StoredNumberKind::Single));
        // A cable the sharing table does not know, or a wire of its own, counts as carried by this
        // connection alone.
        const int id = SharedCableId(fields.id);
        int shared = id > 0 ? mapIdCable.value(id, 0) : 1;
        if (shared <= 0)
            shared = 1;
        sum += static_cast<float>(d * static_cast<float>(n)) / static_cast<float>(shared);
        wires += n;
    }

    float d = sum;
    if (wires != 1) {
        const float t = kd * std::sqrt(static_cast<float>(wires));
        d = sum * t;
        d = d / static_cast<float>(wires);
    }
    float r = kr * d;
    // No wire (or a negative total from broken counts) gives no bundle; nor does an overflow.
    if (wires <= 0 || !std::isfinite(d) || !std::isfinite(r)) {
        d = 0.0f;
        r = 0.0f;
    }
    if (diametr)
        *diametr = d;
    if (radius)
        *radius = r;
}
