// What the import's steps (the element list, the connections, the materials) share, and what the
// driver calls of them beyond ImportDriver.h.
#pragma once

#include "import/CImportFromXMLParams.h"
#include "import/ImportDriver.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What is told of a value from the file: its text quoted after words, as far as a message line holds it.
QString Quoted(const wchar_t* words, const QString& value);
// A row of a table of the exchange file (counted from 1).
QString RowPlace(const QString& table, int row);
// Rows of a table of the exchange file (each counted from 1): "Connections, строки 1, 2", the first
// ones only when there are many, the rest counted.
QString RowsText(const QString& table, const QList<int>& rows);
// A row of a table of the exchange file (counted from 1) and what is told of it.
QString RowLine(const QString& table, int row, const QString& told);
// Notes the numbers of a row that are refused, with the table and the row they stand in; true when
// there are any.
bool NumbersRefused(const QString& table, int row, const QStringList& faults, ImportCounts& counts);
// Notes a row not taken, and why.
void RowSkipped(const QString& table, int row, const QString& reason, ImportCounts& counts);
QString RefusedDesignationReason(const QString& designation);
// The part of the active assembly designated refdes, a harness first; null when none.
qxapi::IPartPtr DesignatedPart(const QString& refdes);
// The routes of the changed records kept true by keep, then table stored as the table of
// connections, in one journal: the routes take their new names before the table is stored, since
// what follows the table reads them. A table the host refuses takes the routes' names back, so that
// they name the records left stored; a harness whose routes did not take theirs is named, and ends
// the import "not completed". The harnesses that lost a route join rerouted, those whose routes took
// new names renamed. refusalNotes tell, with a table refused, what stays as it is of the harnesses
// the import changed before.
void StoreKeepingRoutesTrue(const qxapi::IQuorixDocument3DPtr& doc, const std::vector<QString>& table,
                            const std::function<RoutesKept()>& keep, ImportCounts& counts, const QStringList& refusalNotes = {});

// Each harness of the file the assembly has whose components named by the file (its rows, its
// connections) it lacks, told with the import's message: the import is not complete.
void NameMissingComponents(const ExchangeTables& tables, const ImportChoices& params);
