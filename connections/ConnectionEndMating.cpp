#include "connections/ConnectionEndMating.h"

#include "connections/records.h"
#include "journal/attributes.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>

using namespace qxapi;

// The parts below the active assembly's top part in depth-first order, excluded ones passed over
// with everything under them, each with its designations and the end of its subtree: the first part
// of a designation below any part is then one lookup, where FindParts walks the tree.
class ConnectorPositioning::DesignationIndex {
public:
    DesignationIndex()
    {
        const IQuorixDocument3DPtr doc = ActiveDocument3D();
        top = doc ? doc->GetTopPart() : IPartPtr();
        if (top)
            walk(top);
    }

    // FindParts(within, refdes1, refdes2, false).front(): the first part below within whose
    // "refdes_1" is refdes1 and, when refdes2 is not empty, whose "refdes_2" is refdes2. within
    // null or the top part stands for the whole assembly; a part the walk did not reach is
    // searched as FindParts does.
    IPartPtr First(const IPartPtr& within, const QString& refdes1, const QString& refdes2) const
    {
        std::size_t from = 0, to = parts.size();
        if (within && !SameObject(within, top)) {
            const IAPIObjectPtr identity = Identity(within);
            const auto at = identity ? position.find(identity.get()) : position.end();
            if (at == position.end()) {
                const PartList found = FindParts(within, refdes1, refdes2, false);
                return found.empty() ? IPartPtr() : found.front().first;
            }
            from = at->second + 1;
            to = parts[at->second].end;
        }
        const auto list = byDesignation.find({refdes1, refdes2});
        if (list == byDesignation.end())
            return {};
        const auto first = std::lower_bound(list->second.begin(), list->second.end(), from);
        return first != list->second.end() && *first < to ? parts[*first].part : IPartPtr();
    }

private:
    struct Entry {
        IPartPtr part;
        std::size_t end = 0;
    };

    void walk(const IPartPtr& part)
    {
        const IPartsPtr children = part->GetParts();
        const int count = children ? children->GetCount() : 0;
        for (int i = 0; i < count; ++i) {
            const IPartPtr child = children->GetItem(i);
            if (!child)
                continue;
            const IFeaturePtr feature = child->GetFeature();
            if (feature && feature->IsExcluded())
                continue;
            const std::size_t k = parts.size();
            parts.push_back({child, 0});
            if (IAPIObjectPtr identity = Identity(child)) {
                position.emplace(identity.get(), k);
                held.push_back(std::move(identity));
            }
            static const QStringList keys{QStringLiteral("refdes_1"), QStringLiteral("refdes_2")};
            QStringList marks;
            if (ReadRowsAttribute(IQuorixAPIObjectPtr(child), 0, keys, &marks) > 0 && !marks[0].isEmpty()) {
                byDesignation[{marks[0], QString()}].push_back(k);
                if (!marks[1].isEmpty())
                    byDesignation[{marks[0], marks[1]}].push_back(k);
            }
            walk(child);
            parts[k].end = parts.size();
        }
    }

    IPartPtr top;
    std::vector<Entry> parts;
    std::unordered_map<IAPIObject*, std::size_t> position;
    std::vector<IAPIObjectPtr> held;
    // The positions of the parts of each designation pair, rising; a block's own designation with
    // an empty second one lists every part carrying it as its "refdes_1".
    std::map<std::pair<QString, QString>, std::vector<std::size_t>> byDesignation;
};

ConnectorPositioning::ConnectorPositioning() = default;

ConnectorPositioning::~ConnectorPositioning()
{
    // A caller that wants to know reads Finish itself; what is left here only ends the edit.
    (void)Finish();
}

const PartList& ConnectorPositioning::Cords(const QString& harness, int* position)
{
    auto it = cords.find(harness);
    if (it == cords.end()) {
        int found = -1;
        PartList list = GetCords(harness, &found);
        it = cords.insert(harness, {std::move(list), found});
    }
    if (position)
        *position = it->second;
    return it->first;
}

EndMating ConnectorPositioning::MateEnd(const std::vector<QString>& adress, const IPartPtr& cord, bool finish)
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
    // The pair as the addresses name it: an end of a pair met before searches nothing.
    const QString key = blockName + QLatin1Char('*') + partName + QLatin1Char(';') + harness + QLatin1Char('*') + cordPartName;
    if (const auto known = outcomes.constFind(key); known != outcomes.constEnd())
        return *known == EndMating::Mated ? EndMating::MatedBefore : *known;
    if (!index)
        index = std::make_unique<DesignationIndex>();
    const IPartPtr cordPart = index->First(cord, harness, cordPartName);
    const IPartPtr block = cordPart ? index->First(IPartPtr(), blockName, QString()) : IPartPtr();
    // A block without a connector of that designation is mated itself.
    const IPartPtr connector = block && !partName.isEmpty() ? index->First(block, blockName, partName) : IPartPtr();
    const IPartPtr blockPart = connector ? connector : block;
    if (!blockPart || !cordPart) {
        outcomes.insert(key, EndMating::NotFound);
        return EndMating::NotFound;
    }
    // A pair is mated once by the designations the parts were found by: the block connector's own
    // (or the block's, standing in for it), the harness and the harness connector's.
    const QString found = (connector ? partName : blockName) + QLatin1Char(';') + harness + QLatin1Char('*') + cordPartName;
    if (matedPairs.contains(found)) {
        outcomes.insert(key, EndMating::Mated);
        return EndMating::MatedBefore;
    }
    switch (session.Mate(blockPart, cordPart, false)) {
    case Mating::Mated:
        break;
    case Mating::NotMatable:
        outcomes.insert(key, EndMating::Refused);
        return EndMating::Refused;
    case Mating::NotWritten:
        outcomes.insert(key, EndMating::NotWritten);
        return EndMating::NotWritten;
    }
    matedPairs.insert(found);
    outcomes.insert(key, EndMating::Mated);
    return EndMating::Mated;
}

Written ConnectorPositioning::Finish() { return session.Finish(); }

QString ConnectorPositioning::RefusedMessage() const { return session.RefusedMessage(); }
