// Filling one harness subassembly with its own components from an exchange file: the "Apparatus"
// and "Terminals" rows of that harness become the harness document's element list, their models
// are inserted into it with their properties, and the harness is refreshed in the assembly.
#pragma once

#include "journal/Written.h"
#include "import/ExchangeXml.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>
#include <vector>

// What one import keeps of its work, by document: an import that does not complete names each
// document it changed that its messages do not name already, as kept. One is open per import; the
// innermost open one takes the notes.
class ImportKept {
public:
    ImportKept();
    ~ImportKept();
    ImportKept(const ImportKept&) = delete;
    ImportKept& operator=(const ImportKept&) = delete;
    // Notes what the import keeps in document; nothing while none is open.
    static void note(const QString& document, const QString& what);
    // KeptMessage for each document noted that no line of told names, in the order first noted.
    QStringList messages(const QStringList& told) const;
    // Each document noted with what it keeps, in the order first noted.
    const std::vector<std::pair<QString, QStringList>>& documents() const { return documents_; }
    // A refresh of harness in the assembly the host refused, told as message: held while one is
    // open, as a later refresh of the same harness in the import makes it good; shown at once
    // otherwise.
    static void refreshRefused(const QString& harness, const QString& message);
    static void refreshed(const QString& harness);
    // The messages of the refreshes refused and not made good, each shown once.
    void tellRefreshesRefused() const;

private:
    std::vector<std::pair<QString, QStringList>> documents_;
    std::vector<std::pair<QString, QString>> refreshes_;
    ImportKept* outer_ = nullptr;
};

// The rows of the apparatus, then the terminal records of every harness, by harness designation (as
// read), in the reader's order; records that give no row or a designation the
// designations dialog would refuse are left out. One pass for all harnesses.
QHash<QString, QVector<QString>> HarnessElementRowsByHarness(const ImportTable& apparatus, const ImportTable& terminals);
// The same for harness refdes alone.
QVector<QString> HarnessElementRows(const ImportTable& apparatus, const ImportTable& terminals, const QString& refdes);

// Fills the harness refdes of the active assembly with rowsCord, its element-list rows: they become
// the harness document's element list, their models are inserted with their properties, the first
// moved clear of every harness's components and left free, and the harness is refreshed. Nothing
// happens without such a harness or when its document cannot be opened; when its file cannot be
// written (ShowNotSaved names it) the work ends there, the harness not refreshed. A component the
// host does not take in is named as one the harness lacks (MissingComponentsMessage); a property
// refused names the model file it belongs to, unless a later component of that model writes it.
// False when the harness's file is not written. tableElements
// is as before on every path. With only given, the harness is completed: only the rows of those
// designations are inserted (as the first fill would insert them), and the harness's element list
// gains only the rows it lacks.
Written ImportHarnessElements(const QVector<QString>& rowsCord, const QString& refdes, const QStringList* only = nullptr);

// The same with the rows of harness refdes read from the file fileXML.
void ImportPEForCableFromXML(QString fileXML, QString refdes);

// The assembly's copy of harness refdes (cordPart) marked again from its own document, with the
// leaders of its connectors; the assembly doc is rebuilt. What the host refuses is told.
void RefreshHarnessInAssembly(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& cordPart, const QString& refdes);

// Components of harness refdes renamed (from, to) in the harness's own document: the part marked
// from, with its connectors, is marked to, its contacts storage moves to the new designation, and
// the row of from in the harness's element list becomes rows[to] (kept when rows has none); then the
// assembly's copy is refreshed, unless the harness's file could not be written. A file not written
// or a contacts storage the host refused is told by naming the harness's file (ShowNotSaved).
// Nothing happens without such a harness or when its document cannot be opened. False when a write of
// the rename or the file's save was refused: the harness does not carry all the new designations.
Written RenameHarnessComponents(const QString& refdes, const std::vector<std::pair<QString, QString>>& renames,
                             const QHash<QString, QString>& rows);

// The harness's own document marked with its new designation as the assembly's copy of it is (its
// top part's "cord_name", "refdes" and "refdes_1" that named from): the file follows its harness.
// Nothing happens when its document cannot be opened. A write or the save the host refused is told
// by naming the harness's file; false then.
Written RenameHarnessFile(const qxapi::IPartPtr& cordPart, const QString& from, const QString& to);
