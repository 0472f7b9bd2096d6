// Pairing the contacts of two ends of a contact-by-contact connection, and the texts of the rows the
// pairs become. A contact item reads "contact:chain"; the chain may be empty. Qt Core only, so that
// the rules can be checked as one table and fed to the record fuzz target.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The pairing rule chosen in the dialog; the ids of its radio buttons.
enum PairingRule : int { PairByContactNumbers = 0, PairByChainNames = 1 };

struct ContactPair {
    QString start;
    QString end;
    QString chain;

    bool operator==(const ContactPair&) const = default;
};

// The pair of one start item and one end item (each already split at ':') when the rule admits
// it; automatic tells whether the pair comes from walking whole lists.
std::optional<ContactPair> PairContactItems(const QStringList& start, const QStringList& end, int rule,
                                            bool automatic);

// Every pair of two lists of items the rule admits, in the order of a walk whose outer loop runs
// over the longer list (the start list when both are as long) and whose inner loop over the other.
// By chains, each start contact of a chain meets each end contact of the same chain; an empty
// chain never pairs.
QList<ContactPair> PairContactLists(const QStringList& startItems, const QStringList& endItems, int rule);

// The address of one end as a connection name shows it: block and connector joined, else the
// harness-side connector; "---" counts as nothing chosen.
QString ConnectionEndAddress(const QString& block, const QString& connector, const QString& harnessPart);

// One end of a connection name, "address:contact", with any ':' inside the contact removed.
QString ConnectionEnd(const QString& address, const QString& contact);
// "start:contact - end:contact", with any ':' inside a contact removed.
QString ConnectionName(const QString& startAddress, const QString& startContact, const QString& endAddress,
                       const QString& endContact);

// The harness-side cell of a contact row: the part, and ":" with the contact when a part is chosen.
QString HarnessSideContact(const QString& harnessPart, const QString& contact);
