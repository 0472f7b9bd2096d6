// Rows of the element list (document storage "Перечень_элементов"): fields joined by '#' — name,
// marking, designation, model source, extras, and two reserved fields in rows the dialog writes.
// Needs only Qt Core.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Field indexes of an element-list row.
enum ElementField { ElementName = 0, ElementMarking = 1, ElementDesignation = 2, ElementModel = 3, ElementExtras = 4 };

// The fields of a row, split at '#' with empty fields kept; joining them gives the row back.
QStringList SplitElementRow(const QString& row);
// The fields joined with '#', none before the first or after the last.
QString JoinElementRow(const QStringList& fields);
// Field index of a row's fields; empty past the end, so that short rows read as padded.
QString ElementRowField(const QStringList& fields, int index);
// The designation (field 2) of a stored row.
QString ElementRowDesignation(const QString& row);
// The first row, in list order, whose designation is designation; -1 when none (an empty designation
// names no row).
qsizetype ElementRowOfDesignation(const QVector<QString>& rows, const QString& designation);
// The fields of a row as the designations dialog keeps them: split, and padded to the three fields
// every reader relies on; longer rows keep all their fields.
QStringList ElementRowForTree(const QString& row);

// A name or marking taken from a host part for a row: '#' becomes a blank.
QString ElementFieldFromHost(QString text);

// The property items of an extras field: "key=value$" each; an item without '=' is skipped, a value
// holding '=' is cut at it.
QList<QPair<QString, QString>> SplitElementExtras(const QString& extras);
// The "MaksId" item of a row's extras; empty when it has none.
QString ElementRowMaksId(const QString& row);
