// The local parts of a harness: one part in the harness assembly per wire or cable, harness
// material and lug, with the properties its bill of materials reads, gathered in the macro object
// "SpcObjects", which every run replaces.
#pragma once

#include "connections/usableroutes.h"
#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

// What one item adds to its local part, unrounded: a part's quantity, length and mass are summed from
// these and rounded only where they are written.
struct LocalPartAmounts {
    double quantity = 0;
    double length = 0;
    double mass = 0;
};

// A local part of one run with the unrounded sums of its items, known when every item gave its
// amounts.
struct LocalPart {
    qxapi::IPartPtr part;
    LocalPartAmounts sums;
    bool summed = false;
};

// The local parts of one run by name and designation, both without blanks.
using LocalPartIndex = QHash<std::pair<QString, QString>, LocalPart>;

// The folder a run writes its new parts' files into, one at a time, before they are embedded: made
// on first use, so nothing of the user's is overwritten, and removed with anything left in it when
// the run ends.
class LocalPartFiles {
public:
    // The file of the next part; empty when no folder can be made.
    QString next();
    // The first part file that could not be written (the folder's place when it could not be
    // made); empty while every one was.
    const QString& unwritten() const { return unwritten_; }
    void noteUnwritten(const QString& file)
    {
        if (unwritten_.isEmpty())
            unwritten_ = file;
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString unwritten_;
};

// The local part of partCord named namePart with the designation markPart (blanks ignored on both
// sides, letter case not), updated by adding the quantity, length and mass of propParams; or, when
// there is none, a new part built in its own document with every property of propParams, the section
// and catalogue user data and the mass, and embedded in partCord. Null when the host makes none;
// when its file could not be written, files notes it.
// The parts looked among are those of index, which receives a new part; without one, the child
// parts of partCord that carry no attribute tables of their own (a designed part, such as a
// connector, always does, and is never taken for a local part). A new part's file is written into
// files, or without it into a folder of the call's own. With amounts, the item adds those (not the
// rounded texts of propParams) to the part's quantity, length and mass. When the host refuses a
// property or an update of the part, the part is given all the same and *refused (when given) is set:
// the caller takes the part away again; so is it, with no part, when the host makes no document for
// a new part or does not take it into partCord.
qxapi::IPartPtr CreatePartForMaterial(qxapi::IPartPtr partCord, QString namePart, QString markPart,
                                      QList<QString> namePropertyes, QList<qxapi::IPropertyPtr> propertyes,
                                      QMap<QString, QString> propParams, LocalPartIndex* index = nullptr,
                                      LocalPartFiles* files = nullptr, const LocalPartAmounts* amounts = nullptr,
                                      bool* refused = nullptr);

// The rows of a harness's table of connections whose wires a run leaves out: those without a route
// their record can use ("start - end"), and those whose numbers cannot be used or whose mark is not
// their cable id's ("start - end: faults"), which have neither wire nor lugs.
struct LeftOutRows {
    QStringList unrouted;
    QStringList badNumbers;
    QStringList markConflicts;
};

// Names the rows runs left out, once for all the harnesses given (each under its name when there are
// several): first those whose numbers cannot be used, then those whose mark is not their cable's,
// then those without a route their record can use. Nothing is shown when there is none.
void ReportLeftOutRows(const std::vector<std::pair<QString, LeftOutRows>>& harnesses);

// Brings the local parts of a harness up to date inside its in-place editing: the wires, materials
// and lugs of the harness become local parts (an item finds only the parts this run made), which
// replace those of the previous run and its macro object in a new "SpcObjects", and every
// connector whose definition serves it alone gets its designation as positional designation and
// note. When any part cannot be made, the parts of this run go again and the harness keeps the
// bill of materials it had, after the message "Объекты спецификации жгута <W> не обновлены: не
// удалось записать файл «<file>»." (a property, part or the new "SpcObjects" the host refused, or a
// harness the host does not open for editing: "… не обновлены: не удалось записать изменения в
// документ <document>."). A connector's designation the host refuses is told with
// NotWrittenMessage. Does nothing for a null part. Returns the rows whose wires it left out, for the
// caller to name. The wires are those of the routes usable by answers (the harness's route contours
// with the command's one answer for each, and the table of connections); without them the question
// is asked here, once per route. refused, when given, tells whether the host refused a write of the
// run (told already): a caller that goes on to copy the harness stops there. unwritten, when given,
// gets the part file that could not be written (told already), empty when every one was.
LeftOutRows CreateLocalDetailsForMaterials(qxapi::IPartPtr partCord, const RouteAnswers* answers = nullptr,
                                           bool* refused = nullptr, QString* unwritten = nullptr);

// The line that names the bill of materials of partCord, laid by CreateLocalDetailsForMaterials, as
// kept in the harness's own file by a command that goes no further: "Сохранены изменения в документе
// <file>: объекты спецификации жгута <W>."
QString BillKeptMessage(const qxapi::IPartPtr& partCord);
// The same, noted as kept in the open journal, whose message names it.
void NoteBillKept(const qxapi::IPartPtr& partCord);

// Deletes "SpcObjects" macro objects with the parts they gathered, in one pass once all are
// collected, each macro object after its parts. A member carrying tables of its own is a designed
// part (a connector that an earlier version matched by name), not a local part, and stays. False
// when the host refused the deletion: the groups then stay whole.
Written RemovePreviousRun(const qxapi::IQuorixDocument3DPtr& document, const std::vector<qxapi::IModelObjectPtr>& oldMacros);
