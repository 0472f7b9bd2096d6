// What the designations dialog decides, as plain functions over plain values: the marks and filter
// lists of the element list it loads, an edited designation, the checks and the stored list of OK,
// the parts OK unmarks or may not take a designation from, the records a rename leaves behind, the
// designations it makes up, what Cancel drops and what an import's rewriting makes of the rows. The
// dialog keeps the host calls and the widgets.
#pragma once

#include "components/DesignationCarriers.h"
#include "connections/records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>
#include <vector>

// Whether a row's element stands in the assembly: not at all, as a block, or as a harness.
enum class ElementPlacement { NotPlaced, Placed, Harness };

// How the tree lists the stored rows.
struct ElementListing {
    // Per row, in order.
    QList<ElementPlacement> placements;
    // The filter lists: the names (each once, first come; a name an earlier harness row bears is
    // left out), "name marking" of the harness rows (each once), and every marking given.
    QStringList names;
    QStringList harnesses;
    QStringList markings;
};
// rows: the stored rows' fields (ElementRows' order). blocks and harnesses: the designations a block,
// and a harness, of the assembly carry.
ElementListing ListElements(const QList<QStringList>& rows, const QSet<QString>& blocks, const QSet<QString>& harnesses);

// What becomes of a designation typed into a row.
struct DesignationEdit {
    enum Verdict {
        // Taken; the rows in sameRows carry it as well and are pointed out, one warning each.
        Taken,
        // Refused, the old text put back: nothing typed, or a character no designation may hold.
        Empty,
        Refused,
    };
    Verdict verdict = Taken;
    QList<int> sameRows;
};
// designations: every top-level row's, in tree order; own: the edited row's place.
DesignationEdit CheckEditedDesignation(const QString& typed, const QStringList& designations, int own);

// What OK finds wrong with the rows' designations (every top-level row's, in tree order), in the
// order it looks.
struct DesignationCheck {
    enum Verdict {
        Accepted,
        // A designation comes twice: rows holds the first row whose designation comes again and the
        // next row carrying it.
        Repeated,
        // rows holds every row without a designation.
        Empty,
    };
    Verdict verdict = Accepted;
    QList<int> rows;
};
DesignationCheck CheckRowDesignations(const QStringList& designations);

// The element list OK stores: each row's stored fields with its designation as shown, padded to
// hold one; a row without stored fields is left out.
std::vector<QString> ElementListOfRows(const QList<QStringList>& rowFields, const QStringList& designations);

// An entry of the dialog as OK weighs it: the part a row stands for, by its identity (null without
// one), and the designation it carries.
struct EntryPart {
    const void* part = nullptr;
    QString designation;
};
// The entries whose parts no row holds any more (rowEntries: each top-level row's entry, -1 for
// none), in entry order: OK unmarks them.
std::vector<std::size_t> EntriesLeftWithoutRow(const std::vector<EntryPart>& entries, const QList<int>& rowEntries);
// The rows whose designation differs from the one their entry carries, in tree order.
QList<int> RowsRenamed(const QStringList& designations, const QList<int>& rowEntries, const std::vector<EntryPart>& entries);
// The first of the renamed rows whose new designation an element of the model carries, other than
// the row's own and than a part this OK takes its designation from: one a row holds, or one left
// without a row; that element in *carrier. A row without a part of its own is the element of the
// model that carries its old designation, or none of the model's. -1 when none.
int RowTakingACarriedDesignation(const QList<int>& renamed, const QStringList& designations, const QList<int>& rowEntries,
                                 const std::vector<EntryPart>& entries, const DesignationCarriers& model,
                                 const DesignatedElement** carrier = nullptr);

// What OK makes of the rows in the model, decided before anything is written, so that it is done in
// one journal and taken back whole.
struct DesignationsPlan {
    // An entry whose part moves to another designation, in tree order.
    struct Rename {
        std::size_t entry = 0;
        QString from;
        QString to;
    };
    std::vector<Rename> renames;
    // The contact storages (with their chains) that move with them, from and to: all at once, so
    // that designations that swap or pass along keep each block's own.
    std::vector<std::pair<QString, QString>> contactMoves;
    // The entries whose parts no row holds any more: they are unmarked.
    std::vector<std::size_t> unmarked;
    // The designations whose leaders go, last: a renamed part's old one, an unmarked part's when no
    // row carries it, and with leaders placed anew every row's.
    QStringList leadersGone;
    // The old designations of the renamed rows, with a part or not: the records still naming them are
    // reported.
    QStringList renamedFrom;
};
// designations and rowEntries: each top-level row's designation and entry (-1 none); entries: the
// entries as OK weighs them; leaders: whether leaders are placed anew. A row renamed without a part of
// its own (a harness connector's) moves no marking and no contacts.
DesignationsPlan PlanDesignations(const QStringList& designations, const QList<int>& rowEntries,
                                  const std::vector<EntryPart>& entries, bool leaders);

// After renames (old designations, in order): "designation: n" for each old designation, once, that
// n records of the table of connections still name as a block, a harness or a harness connector at
// either end. A record counts once per designation; an empty designation names nothing.
QStringList RecordsLeftBehind(const QStringList& designationsLeft, const std::vector<ConnectionRecord>& records);

// "RefDes n" from n on: the first that taken does not hold.
QString GeneratedDesignation(std::size_t n, const QSet<QString>& taken);

// The stored element list without the rows this opening appended: for each of them, latest first,
// the last equal stored row goes. dropped tells whether any went.
std::vector<QString> WithoutAddedRows(std::vector<QString> stored, const std::vector<QString>& added, bool* dropped);

// An import rewrote stored rows (before, after), in order: the dialog's rows deleted in this opening
// follow each rewriting.
void FollowRewrittenRows(QStringList& rows, const std::vector<std::pair<QString, QString>>& rewritten);
// The designations typed and not yet confirmed, keyed by the designation their row is stored under
// once the import renamed it: rows holds each top-level row's stored designation and shown one.
QHash<QString, QStringList> TypedDesignationsAfterImport(const QList<std::pair<QString, QString>>& rows,
                                                         const std::vector<std::pair<QString, QString>>& rewritten);
