// The tips (lugs) of a connection's two ends as plain values: the lug text of a chosen tip and the
// lug field of a record with one end set or cleared. Qt Core only, so that the record fuzz target
// reaches it.
#pragma once

#include "connections/records.h"
#include "frame/CatalogueFields.h"

#include <QString>

// The lug text of a tip as the reference table and the catalogue hand it over: its type size,
// document and mass, the specification section, its extra parameters (the catalogue's id) and the
// count "1", joined by '$'. A separator of the record ('#', '&', '$', ';') inside a value becomes
// its full-width look-alike and a line break a blank, so the tip never splits the record.
QString LugTextOfTip(const LugRow& tip, const QString& section);
// The tip's name (its type size) as the lug text holds it, and so as the table shows it.
QString TipName(const LugRow& tip);

// The record with the lug of one end (0 start, 1 finish) replaced by lug ("" clears it). The
// record is padded to its twelve fields and its lug field keeps exactly two entries.
ConnectionRecord SetLugInRecord(ConnectionRecord record, int end, const QString& lug);
