#include "components/DesignationCarriers.h"

#include "components/ElementRows.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/partsearch.h"

#include <QStringList>

using namespace qxapi;

namespace {

const void* identityOfPart(const IPartPtr& part) { return part ? Identity(part).get() : nullptr; }

// Nothing known tells them apart: an unknown kind or exchange id, or a connector's unknown harness,
// tells nothing.
bool Compatible(const DesignatedElement& a, const DesignatedElement& b)
{
    if (a.kind != PartKind::None && b.kind != PartKind::None && a.kind != b.kind)
        return false;
    if (a.kind == PartKind::Connector && b.kind == PartKind::Connector && !a.harness.isEmpty() && !b.harness.isEmpty() &&
        a.harness != b.harness)
        return false;
    return a.maksId.isEmpty() || b.maksId.isEmpty() || a.maksId == b.maksId;
}

// Below a harness (harness not empty) its connectors are the elements; elsewhere blocks and harnesses.
void WalkElements(const IPartPtr& part, const QString& harness, bool names, std::vector<DesignatedElement>& out)
{
    static const QStringList keys{QString::fromLatin1(keyRefdes1), QString::fromLatin1(keyRefdes2),
                                  QString::fromLatin1(keyCordName)};
    const IPartsPtr children = part ? part->GetParts() : IPartsPtr();
    const int count = children ? children->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const IPartPtr child = children->GetItem(i);
        if (!child || PartExcluded(child))
            continue;
        QStringList marks;
        QString inside = harness;
        if (ReadRowsAttribute(IQuorixAPIObjectPtr(child), markingTable, keys, &marks) > 0) {
            DesignatedElement element;
            element.part = identityOfPart(child);
            if (names)
                element.name = QString::fromStdWString(child->GetName());
            if (!marks[2].isEmpty()) {
                element.kind = PartKind::Harness;
                element.designation = marks[2];
                inside = marks[2];
            } else if (!harness.isEmpty()) {
                // A component of a harness: marked as its connector, or still as its own document
                // marks it (a refresh of the harness not made).
                element.designation = marks[0] == harness ? marks[1] : marks[1].isEmpty() ? marks[0] : QString();
                if (!element.designation.isEmpty()) {
                    element.kind = PartKind::Connector;
                    element.harness = harness;
                }
            } else if (!marks[0].isEmpty() && marks[1].isEmpty()) {
                // A block's own connector is named through its block, never alone.
                element.kind = PartKind::Block;
                element.designation = marks[0];
            }
            if (element.kind != PartKind::None)
                out.push_back(std::move(element));
        }
        WalkElements(child, inside, names, out);
    }
}

} // namespace

bool SameElement(const DesignatedElement& carrier, const DesignatedElement& given)
{
    if (carrier.part && (given.part || given.newPart))
        return carrier.part == given.part;
    if (carrier.listRow >= 0 && given.listRow >= 0)
        return carrier.listRow == given.listRow;
    return Compatible(carrier, given);
}

DesignationCarriers DesignationCarriers::OfModel(const IPartPtr& top, bool names)
{
    DesignationCarriers carriers;
    std::vector<DesignatedElement> found;
    WalkElements(top, QString(), names, found);
    for (DesignatedElement& element : found)
        carriers.add(std::move(element));
    return carriers;
}

void DesignationCarriers::add(DesignatedElement element)
{
    if (!element.designation.isEmpty())
        byDesignation_[element.designation].push_back(elements_.size());
    if (!element.maksId.isEmpty() && !byMaksId_.contains(element.maksId))
        byMaksId_.insert(element.maksId, elements_.size());
    elements_.push_back(std::move(element));
}

void DesignationCarriers::addListRows(const std::vector<QString>& rows, bool places)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const QString designation = ElementRowDesignation(rows[r]);
        const QString place = places ? translateTextToQString(L"перечень элементов, строка %1").arg(row + 1) : QString();
        DesignatedElement* joined = nullptr;
        for (const std::size_t at : byDesignation_.value(designation))
            if (elements_[at].listRow < 0 && elements_[at].part) {
                joined = &elements_[at];
                break;
            }
        if (!joined) {
            add({PartKind::None, designation, {}, {}, nullptr, false, -1, {}, {}});
            joined = &elements_.back();
        }
        joined->listRow = row;
        joined->maksId = ElementRowMaksId(rows[r]);
        joined->place = place;
        if (!joined->maksId.isEmpty() && !byMaksId_.contains(joined->maksId))
            byMaksId_.insert(joined->maksId, static_cast<std::size_t>(joined - elements_.data()));
    }
    if (places)
        for (DesignatedElement& element : elements_)
            if (element.part && element.listRow < 0)
                element.place = translateTextToQString(L"в модели, не в перечне элементов");
}

std::vector<const DesignatedElement*> DesignationCarriers::carrying(const QString& designation) const
{
    std::vector<const DesignatedElement*> found;
    for (const std::size_t at : byDesignation_.value(designation))
        found.push_back(&elements_[at]);
    return found;
}

const DesignatedElement* DesignationCarriers::withMaksId(const QString& maksId) const
{
    const auto at = byMaksId_.constFind(maksId);
    return maksId.isEmpty() || at == byMaksId_.cend() ? nullptr : &elements_[*at];
}

const DesignatedElement* OtherCarrier(const DesignationCarriers& carriers, const QString& designation,
                                      const DesignatedElement& given, const QSet<const void*>& released)
{
    if (designation.isEmpty())
        return nullptr;
    for (const DesignatedElement* carrier : carriers.carrying(designation))
        if (!(carrier->part && released.contains(carrier->part)) && !SameElement(*carrier, given))
            return carrier;
    return nullptr;
}

const DesignatedElement* HarnessCarrier(const DesignationCarriers& model, const QString& designation)
{
    for (const DesignatedElement* element : model.carrying(designation))
        if (element->kind == PartKind::Harness || (element->kind == PartKind::Connector && !element->harness.isEmpty()))
            return element;
    return nullptr;
}

QString ElementText(const DesignatedElement& element)
{
    // By PartKind: none known, a harness, a connector, a block.
    static const wchar_t* const kinds[] = {L"элемент", L"жгут", L"соединитель", L"блок"};
    QString text = translateTextToQString(kinds[static_cast<int>(element.kind)]);
    if (!element.designation.isEmpty())
        text += u' ' + element.designation;
    if (element.kind == PartKind::Connector && !element.harness.isEmpty())
        text += u' ' + translateTextToQString(L"жгута %1").arg(element.harness);
    if (const QString name = element.name.trimmed(); !name.isEmpty())
        text += QStringLiteral(" «%1»").arg(name);
    QStringList where;
    if (!element.place.isEmpty())
        where << element.place;
    if (!element.maksId.isEmpty())
        where << QStringLiteral("MaksId ") + element.maksId;
    if (!where.isEmpty())
        text += QStringLiteral(" (%1)").arg(where.join(QStringLiteral(", ")));
    return text;
}

QString TwoCarriersText(const QString& designation, const DesignatedElement& given, const DesignatedElement& carrier)
{
    return translateTextToQString(L"БЦО %1 было бы у двух элементов: %2 и %3")
        .arg(designation, ElementText(given), ElementText(carrier));
}

QString DuplicateDesignationText(const QString& designation, const DesignatedElement& given, const DesignatedElement& carrier)
{
    return translateTextToQString(L"Дублирование БЦО!") + u'\n' + TwoCarriersText(designation, given, carrier);
}
