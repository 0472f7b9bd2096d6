// The tips (lugs) of a connection's two ends as plain strings: the lug text of a chosen tip and the
// lug field of a record with one end set or cleared. Qt Core only, so that the record fuzz target
// reaches it.
#pragma once

#include <QString>
#include <QStringList>

// The lug text of a tip as the reference tables and the catalogue hand it over (at least six
// fields; missing ones read empty): fields 0, 1 and 4, the specification section, field 5 and the
// count "1", joined by '$'. A separator of the record ('#', '&', '$', ';') inside a value becomes
// its full-width look-alike and a line break a blank, so the tip never splits the record.
QString LugTextOfTip(const QStringList& tip, const QString& section);
// The tip's name (its field 0) as the lug text holds it, and so as the table shows it.
QString TipName(const QStringList& tip);

// The record with the lug of one end (0 start, 1 finish) replaced by lug ("" clears it). The
// record is padded to its twelve fields and its lug field keeps exactly two entries.
QString SetLugInRecord(const QString& record, int end, const QString& lug);
