// The import of an element list, connections and materials from an exchange file, started from
// the designations dialog's menu "Импорт".
//
// The choices the import makes where nothing else settles them, in one place:
// - The panel's results are read only after "Импорт"; any other ending imports nothing.
// - The file: source 0, or the file source of 1, is chosen in an open-file dialog ("*.xml"). The
//   project source runs command 1 of the library "САПР «Макс»" and waits at most 6 s, processing
//   events, for a ".xml" file in the user's documents folder that is new or rewritten since the
//   command started and reads as an exchange file (a link is never taken); any other file there is
//   left as it is and the wait goes on. The file taken is read once and deleted after the import.
// - A file the reader refuses (also one holding a value longer than 4,096 characters), a missing
//   library or a timeout: a message with the reason, nothing imported.
// - Designations are made safe for the stored formats once, as the file is read; every comparison
//   of the import uses that form. A designation the designations dialog would refuse ("/", a
//   backslash and the rest of its rule) is not taken: such an element, the components of such a
//   harness and every connection naming one are skipped and counted with the rows skipped.
// - Routes follow the records the import changes: a replaced record whose wires or cables changed
//   loses its route, and the final message asks to form its harness again; a rename (of an element
//   or of a record's chain) is written into the route, which stays.
// - Element list: merged into the list as stored (what the open designations dialog deleted, added
//   or linked stays its own, for its OK or Cancel). Each row is the element the assembly lists
//   with its "MaksId" (of its kind; a connector of the harness the file's harness is), else the one
//   its designation names (nothing known telling them apart, and no other row of the file having its
//   "MaksId"), else a new one; harnesses are matched first, so that a harness renamed keeps its
//   connectors. A row of the element so designated replaces its row. A row of an element stored
//   under another designation renames that element: its row is replaced, its part re-marked (a
//   block or harness of the assembly as "Обновить" does it, a harness's own file with it, a
//   harness's component in the harness's own document, the harness then refreshed), its contacts
//   storage moved to the new designation with its chains (a write refused names the file), and the
//   records through it renamed, so that the connections of the file replace them. Renames are
//   planned whole and written at once: designations may swap or pass along a chain. Other rows are
//   appended. "Элементов переименовано" counts the elements whose row and part took the new
//   designation. Harnesses named by the rows or by the connections and not in the assembly are
//   created through the harness panel with the file's designation, name and marking; a created one
//   gets its row's properties and is filled with its own components; a cancelled one is skipped. A
//   harness the assembly has that lacks components its rows name (an earlier import the host refused
//   part-way) gets them as a first import gives them; a component the rows or the connections name
//   and the harness still lacks ends the import "not completed", named.
// - Rows of every table are taken in the file's order (their row numbers).
// - Connections: rows without harness, "From" or "To" are skipped; a record that joins the same
//   harness ends is replaced in its row (its id kept), the others are added after the stored ones
//   in the file's order. Rows of
//   the same ends take the stored records of those ends in table order, each once. A colour the
//   colours table lacks leaves the record without one, named with its rows. With
//   "Позиционировать" chosen the records built are placed once the table is stored, also when there
//   are none, and the final message adds the pairs mated and the ends not placed.
// - Materials: one table per row on the harness or connector the row's "BCO apparatus" designates,
//   rewriting the table whose "maksId" equals the row's "MaksId"; a row without "MaksId" rewrites
//   the first table of this import not yet rewritten that has no "maksId" and the row's mark, name
//   and designation ("Mark", "Name", "Number"; not all three empty). The columns go to the keys as
//   importMaterialColumns says.
// - Numbers: a connection or material row with a number that no cable or material has (not finite,
//   or out of the range the reference tables allow: a cable's outer diameter given and above 0, a
//   mass from 0, a count from 1, ...) is not taken, and nothing is written from it; it counts with
//   the rows skipped and the final message names its values. Every other row skipped is named too,
//   with its reason (a connection with one end, a designation refused, a material of no component).
// - Cables: a row whose record the documents will leave out for its cable (a mark other than that of
//   its cable id's first record in the table, another cable's, or a core more than the cable's
//   "NumberWireMax") is taken, as every row gives a record, and the final message names it with its
//   row and why.
// - A re-import replaces and adds: a stored record of a harness whose connections the file carries
//   that no row of the file joins stays, and the final message names it with its harness.
// - One designation, one element, both ways: before anything changes, the file's elements are
//   planned against the assembly's (PlanImportedElementList) as the file leaves them; a designation
//   that two elements would carry (two of the file, or one of the file and another of the assembly,
//   of any kind: a block, a harness, a harness connector; a rename onto one carried, listed or not,
//   and not given up by the file; connectors of two harnesses, which the one element list cannot
//   tell apart), one element (a "MaksId") under two designations, or a harness renamed in its row
//   while other rows still name it as it was, refuses the whole import, naming both elements, or the
//   harness and those rows.
// - Every store is written once per import; one final message gives the records added and
//   replaced, the rows skipped (with the numbers that were refused) and the values altered to keep
//   the stored formats whole, and the elements renamed when there are any.
#pragma once

#include "connections/routeupkeep.h"
#include "import/ExchangeXml.h"
#include "import/ImportFile.h"
#include "import/ImportPlacement.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class DlgPosDesignationsAndContacts;

// What one import did.
struct ImportCounts {
    QStringList listed;          // designations of the element-list rows written
    int rowsAdded = 0;
    int rowsReplaced = 0;
    // Rows stored under another designation with the "MaksId" of a row of the file.
    int elementsRenamed = 0;
    // The stored rows the file changed, as they were and as they are, in the order rewritten.
    std::vector<std::pair<QString, QString>> rowsRewritten;
    QStringList harnessesCreated;
    int harnessesSkipped = 0;
    int connectionsAdded = 0;
    int connectionsReplaced = 0;
    int connectionsSkipped = 0;
    // Elements whose designation (or harness's) the designations dialog would refuse.
    int elementsSkipped = 0;
    // Harnesses that lost routes of records the import changed: they must be formed again.
    QStringList rerouted;
    // Harnesses whose routes took the new names of the records the import changed.
    QStringList routesRenamed;
    int materialsAdded = 0;
    int materialsRewritten = 0;
    int materialsSkipped = 0;
    // The rows not taken for a number no cable or material has: the table, the row and the values.
    QStringList numbersRefused;
    // The rows not taken for another reason, each with its table and row and why; a harness not made.
    QStringList rowsSkipped;
    // The connection rows taken whose records the documents leave out for their cable (a mark that is
    // not their cable id's, a core their cable has no room for), each with its row and why.
    QStringList cablesLeftOut;
    // Per harness whose connections the file carries, the stored connections of it the file lacks,
    // which stay: "В файле нет соединений жгута …".
    QStringList recordsNotInFile;
    // The colour names the colours table lacks, each with the rows of "Connections" that give it, in
    // the file's order: their records are stored without a colour.
    std::vector<std::pair<QString, QList<int>>> coloursNotFound;
    int valuesAltered = 0;
    bool placed = false; // the connections were placed: the counts below are told
    PlacementCounts placement;
    // Files the import could not write, and messages of the other writes the host refused (a table
    // of connections, materials): the import is not complete.
    QStringList notSaved;
    QStringList notStored;
};

// One material key of the import's tables: its description and the column it is filled from
// (none: the number of the material within its part).
struct ImportMaterialColumn {
    const char* key;
    const char* description;
    const char* column;
};
extern const std::array<ImportMaterialColumn, 14> importMaterialColumns;

// An element the file gives under another designation than its stored row, by its "MaksId".
struct ElementRename {
    QString from;
    QString to;
    // The harness the element is a component of; empty for a block or a harness of the assembly.
    QString harness;
};

// The element list as the rows of the file leave it, planned before anything is written.
struct ElementListPlan {
    std::vector<QString> stored;
    // The first row of each designation.
    QHash<QString, int> firstRows;
    std::vector<ElementRename> renames;
    // The rows of the renamed elements by their new designation.
    QHash<QString, QString> rowsOf;
    // Not empty when a designation would be carried by two elements: the refusal naming both, for
    // an import that changes nothing.
    QString refusal;
};

// The plan of the active assembly's element list (as stored) against the file's: with elements, the
// rows of "Harnesses", "Apparatus" and "Terminals" merged into it (counts get what they come to),
// each matched to the element the assembly has by its "MaksId", else by its designation; with
// connections, the harnesses the connections name. Every element of the file (a row, or a harness
// only named) is weighed against the elements of the assembly (its list, its blocks, harnesses and
// harness connectors) as the file leaves them, and against the file's other ones: a designation that
// another element than its own would carry, an element under two designations, or a harness renamed
// that rows still name as it was is refused, the first one found named.
ElementListPlan PlanImportedElementList(const ExchangeTables& tables, bool elements, bool connections, ImportCounts& counts);
// The element list of the plan: renamed elements moved, missing harnesses created through dialog
// and filled with their rows of tables, the element list stored once.
void ImportPEFromXML(DlgPosDesignationsAndContacts& dialog, const ExchangeTables& tables, ElementListPlan plan,
                     ImportCounts& counts);
// The records of the connection rows, in the file's order, against the stored table: a stored
// record joining the same harness ends is replaced in its row of stored and its id kept, and the
// cable id the row gets is the stored record's (every row given the same id takes it too), so that
// a cable the file leaves as it was stays the same cable; the other records are appended to stored
// in the file's order. Returns the records built, in row order. A row naming a designation the
// designations dialog would refuse is skipped. Each replaced record as stored, with the row of
// stored that holds its replacement, goes to replaced when given.
std::vector<QString> ConnectionRecordsFromRows(const ImportTable& connections, const ImportTable& apparatus,
                                               const ImportTable& lugs, std::vector<QString>& stored, ImportCounts& counts,
                                               std::vector<ReplacedRecord>* replaced = nullptr);
// The connections into the active document's table of connections, stored once, then placed when
// placement is true.
void ImportTableConnectFromXML(const ExchangeTables& tables, bool placement, ImportCounts& counts);
// The material tables on the harness and connector parts of the active assembly.
void ImportMaterialsFromXML(const ExchangeTables& tables, ImportCounts& counts);

// The final message's text.
QString ImportSummary(const ImportCounts& counts);

// The whole import from the dialog's menu; source 0 an exchange file, 1 also the other library.
void ImportDatasFromXML(DlgPosDesignationsAndContacts& dialog, int source);

// How long the import waits for the other library's file, in milliseconds.
inline constexpr int otherLibraryWaitMs = 6000;

// The exchange file the other library wrote: its path ("" when none came), and whether its tables
// were read (else why not).
struct OtherLibraryFile {
    QString path;
    bool read = false;
    QString reason;
};

// Runs command 1 of the other library and waits, at most waitMs, for the exchange file it writes
// into the documents folder: a file new or rewritten since then that reads as an exchange file.
// Files that do not are left alone and looked at again only when they change.
OtherLibraryFile FileFromOtherLibrary(ExchangeTables* tables, int waitMs = otherLibraryWaitMs);
