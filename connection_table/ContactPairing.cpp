#include "connection_table/ContactPairing.h"
#include "connections/records.h"

#include <QHash>

namespace {


QString chosen(const QString& text) { return text == nothingChosen ? QString() : text; }

QString withoutColons(QString contact) { return contact.remove(u':'); }

} // namespace

std::optional<ContactPair> PairContactItems(const QStringList& start, const QStringList& end, int rule,
                                            bool automatic)
{
    if (start.size() < 2 || end.size() < 2)
        return std::nullopt;
    const QString &l0 = start[0], &l1 = start[1], &r0 = end[0], &r1 = end[1];
    if (rule == PairByContactNumbers) {
        if (!l0.isEmpty() && l0 == r0)
            return ContactPair{l0, r0, QString()};
        return std::nullopt;
    }
    if (!l1.isEmpty() && !r1.isEmpty()) {
        if (l1 == r1)
            return ContactPair{l0, r0, l1};
        return std::nullopt;
    }
    if (!r1.isEmpty() || !l1.isEmpty())
        return l0 == r0 ? std::optional(ContactPair{l0, r0, r1.isEmpty() ? l1 : r1}) : std::nullopt;
    // Two contacts outside any chain: by hand the user means exactly these two.
    if (!automatic)
        return ContactPair{start.join(u':'), end.join(u':'), QString()};
    return l0 == r0 ? std::optional(ContactPair{l0, r0, QString()}) : std::nullopt;
}

QList<ContactPair> PairContactLists(const QStringList& startItems, const QStringList& endItems, int rule)
{
    QList<ContactPair> pairs;
    if (startItems.isEmpty() || endItems.isEmpty())
        return pairs;
    const bool outerIsEnd = startItems.size() < endItems.size();
    const QStringList& outer = outerIsEnd ? endItems : startItems;
    const QStringList& inner = outerIsEnd ? startItems : endItems;

    // The inner items by the key the rule compares, in list order: the walk gives the pairs of the
    // nested loop without comparing every item with every other.
    auto keyOf = [rule](const QStringList& parts) -> QString {
        if (parts.size() < 2)
            return QString();
        return rule == PairByChainNames ? parts[1] : parts[0];
    };
    QList<QStringList> innerParts;
    innerParts.reserve(inner.size());
    QHash<QString, QList<int>> byKey;
    for (int i = 0; i < inner.size(); ++i) {
        innerParts.append(inner[i].split(u':'));
        const QString key = keyOf(innerParts.last());
        if (!key.isEmpty())
            byKey[key].append(i);
    }
    for (const QString& item : outer) {
        const QStringList parts = item.split(u':');
        const QString key = keyOf(parts);
        if (key.isEmpty())
            continue;
        const auto found = byKey.constFind(key);
        if (found == byKey.constEnd())
            continue;
        for (int i : *found) {
            const QStringList& start = outerIsEnd ? innerParts[i] : parts;
            const QStringList& end = outerIsEnd ? parts : innerParts[i];
            if (rule == PairByChainNames)
                pairs.append({start[0], end[0], start[1]});
            else if (std::optional<ContactPair> pair = PairContactItems(start, end, rule, true))
                pairs.append(*pair);
        }
    }
    return pairs;
}

QString ConnectionEndAddress(const QString& block, const QString& connector, const QString& harnessPart)
{
    const QString b = chosen(block);
    const QString c = chosen(connector);
    if (b.isEmpty() && c.isEmpty())
        return chosen(harnessPart);
    if (b.isEmpty())
        return QString();
    return c.isEmpty() ? b : b + u'*' + c;
}

QString ConnectionEnd(const QString& address, const QString& contact)
{
    return address + u':' + withoutColons(contact);
}

QString ConnectionName(const QString& startAddress, const QString& startContact, const QString& endAddress,
                       const QString& endContact)
{
    return ConnectionEnd(startAddress, startContact) + QStringLiteral(" - ") + ConnectionEnd(endAddress, endContact);
}

QString HarnessSideContact(const QString& harnessPart, const QString& contact)
{
    if (harnessPart.isEmpty() || harnessPart == nothingChosen)
        return harnessPart;
    return harnessPart + u':' + withoutColons(contact);
}
