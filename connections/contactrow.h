// The row of a contacts storage: "designation#number#name#chain#check state#marking". Needs only
// Qt Core, so that every reader and the record fuzzer share it.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Fields of a contact row.
enum ContactField : int { cfDesignation = 0, cfNumber = 1, cfName = 2, cfChain = 3, cfCheck = 4, cfMarking = 5 };
constexpr int contactFieldCount = 6;
// The check state of a contact in use (Qt::Checked).
constexpr int contactChecked = 2;

// The fields of a stored row, padded with empty fields to six; extra fields are kept after them.
QStringList SplitContactRow(const QString& row);
// A row from its fields: the first six, missing ones empty, joined by '#'.
QString JoinContactRow(const QStringList& fields);

// The contacts of stored rows as the readers hand them on: with fullTable each whole row and "",
// else each contact's name and chain. With allRows every row; otherwise the rows checked in use,
// or every row when none is.
std::vector<std::pair<QString, QString>> ContactPinSignals(const std::vector<QString>& rows, bool fullTable, bool allRows);
