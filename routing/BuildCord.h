// Command 940, the harness-building panel: a free-standing panel over the active assembly that lists
// its harnesses and the connections of the chosen one, marks those without a route contour, and
// previews the route of a selected row in the model (pins, end curves, the chain between them and
// the contour already built). An end without a route curve gets a temporary contact segment for the
// preview when contacts are built automatically. The panel stays open after the command returns
// and lives in its handlers until Esc or the deactivation of the document frame.
#pragma once

#include "frame/ProcessPanel.h"
#include "journal/Written.h"
#include "routing/formingrules.h"

#include <qxapi/qxapi.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <utility>
#include <vector>

// Ids of the panel's controls.
enum BuildCordControlId : int {
    idCordList = 1,
    idGridCord = 4,
    idButtonCord = 6,
    idBuildRoute = 7,
    idGetRoute = 8,
    idCreateSelectPath = 61,
    idCreateAllPath = 62,
    idSearchMinPath = 63,
    idCreateCord = 64,
    idReturn = 65,
    idCreateBrush = 66,
    idListBrush = 67,
    idEnterSmoothly = 68,
};

class CBuildCord : public CProcessPanel {
public:
    CBuildCord();
    ~CBuildCord() override;

    // Opens the panel over the active assembly and returns at once; an open panel is closed first.
    void CreatePanel();
    // Closes the panel: preview segments, handlers, highlighting, selection, the panel. Always true.
    bool OnStopProcess();
    // True while the panel is open.
    bool IsOpen() const { return propertyMng && m_stop == 0; }
    // Closes an open panel and lets go of every host object (the library is being unloaded).
    void Release();

    // The harness parts of the assembly with their harness names, in the order of the harness list.
    const std::vector<std::pair<qxapi::IPartPtr, QString>>& HarnessParts() const { return partCords; }
    // The table of connections the panel holds: the records of "Таблица соединений" as last read.
    const std::vector<ConnectionRecord>& Table() const { return tableConnections; }
    // The listed rows: per grid row the connection id and the index of its record in Table().
    const CordGridRows& ListedRows() const { return rows; }
    // Cable id -> number of cable entries with that id over the listed connections.
    const QMap<int, int>& CableCounts() const { return mapIdCable; }
    // The pins of the listed connections, start and end of each row in row order: route curve ends
    // there are no free ends for a contact segment.
    const QVector<qxapi::IVertexPtr>& ListedPins() const { return vertexesPin; }
    void ListPins(QVector<qxapi::IVertexPtr> pins) { vertexesPin = std::move(pins); }
    // The temporary contact segments of the current preview: at the start pin, at the end pin.
    std::pair<qxapi::IModelObjectPtr, qxapi::IModelObjectPtr> PreviewSegments() const { return phantomEdges; }
    // The "Common" tubes the last forming pass (and CreateCommonTube since) laid.
    const std::vector<qxapi::IModelObjectPtr>& CommonTubes() const { return commonsVector; }

    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int button_id);
    // Esc (2) closes the panel; every code is answered true, so Enter keeps it open.
    bool ButtonClick(int id);
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int index, bool checked);
    // Previews the route of grid row `row`; the control and the column do not matter.
    void SelectCell(const qxapi::IPropertyControlPtr& control, int row, int col);
    // Deletes the given preview segments from their harness part and empties phantomEdges.
    void DeletePhantomEdges(std::pair<qxapi::IModelObjectPtr, qxapi::IModelObjectPtr> edges);
    void DocumentDeactivate() { OnStopProcess(); }
    // Takes the records as the table the panel holds, fills the grid with the connections of the
    // harness named by the cord list and previews row 1.
    void ReadCord(std::vector<ConnectionRecord> connections);
    // Reads the stored table of connections again when it is no longer the one the panel holds,
    // and lists the chosen harness from it; true when it had changed. With row, a grid row of the
    // listing before becomes the row of the same connection now, 0 when the connection is gone.
    bool ReadStoredTable(int* row = nullptr);
    // A contact segment from the pin of one end (from: the start) to the nearest free route end;
    // empty when the end has no pin or no free route end exists.
    qxapi::IModelObjectPtr CreateContactForAdress(qxapi::IPartPtr part, std::vector<qxapi::IModelObjectPtr> PartsPins,
                                                  std::vector<QString> adress, bool from);

    // Route contour and tube of the connection in the grid's current row, in every harness part of
    // the chosen name; its earlier contour goes once the new one is laid, and the row is marked until
    // a route is laid. The row is reported when it keeps its mark. A harness part the host does not
    // open for editing, or that refuses a write of the new route or the deletion of the earlier one,
    // keeps its route, and that is told with the harness's file.
    void CreateSelectPath();
    // Each grid row gets its route and tube: a row that had a route along the curves its contour ran
    // on, a marked row along the chain searched for it; then every earlier contour of the chosen
    // harness goes. One report lists the rows left without a route; false when it was shown (or no
    // harness part is chosen). A harness part the host does not open for editing, or that refuses a
    // write of the new routes or the deletion of the earlier ones, keeps every route as it was: false,
    // told with the harness's file.
    bool CreateAllPath();
    // The harness part the rows are built in: the last listed part of the chosen name.
    qxapi::IPartPtr ChosenHarnessPart() const;
    // True when a row's route kept from an earlier forming no longer ends at the row's connection
    // points (an end curve dragged away): forming cannot keep it, as building all routes finds.
    bool KeptRouteLeftItsEnds();
    // Forms the harness: "Common" tubes along the stretches that several routes share, the bend
    // radii of the routes through them widened. Stops with the report while a row has no route.
    void CreateCommonAreas();
    // The harness part was formed: it holds the "Common" macro.
    static bool IsFormed(const qxapi::IPartPtr& part);
    // The shared stretches of a formed harness laid again as forming lays them, after routes of it
    // were built again: a deleted route took the tubes of the stretches it shared along.
    void LayCommonStretchesAgain(const qxapi::IPartPtr& part);
    // "Указать маршрут": with the panel switched off, the route-picking process runs in every
    // harness part of the chosen name; the grid marks follow the contours it leaves, and the harness
    // is formed when the process ended with "Сформировать жгут".
    void GetRoute();
    // "Построить трассу": with the panel switched off, the route of the grid's current row is drawn by
    // hand in every harness part of the chosen name; its earlier route contour goes once the drawn
    // one is laid whole, or when the drawing is cancelled (Esc), and stays otherwise. The row is
    // marked by the outcome, and reported when Enter could not build the route. A harness part the
    // host does not open for editing keeps its route and is not drawn in, told.
    void CreateSelectRout();
    // True when no row of [first, end) is marked; otherwise false, and the marked rows are named: those
    // whose record's numbers cannot be used in one message, the others in another. What the forming
    // could not store (told, see CloseFormedRoutes) comes first in the message of the others.
    bool IsCreatedPath(int first, int end, const QStringList& told = {});
    // The report of rows left without a route ("Не созданы трассы"), naming each line; after the
    // messages told, in one message of what was not stored, when there are any.
    void TellUnrouted(const QStringList& lines, const QStringList& told = {});
    // A grid row as the reports name it: "start - end".
    QString GridRowLine(int row) const;
    // A tube named "Common" of diameter 2·radius along the edge; kept in commonsVector when built.
    // False, nothing left, when the host did not make it whole; true without edge, nothing made.
    Written CreateCommonTube(qxapi::IPartPtr part, qxapi::IEdgePtr edge, double radius, long color);

private:
    // Opens the harness part for editing in place; the document when it could be opened.
    static qxapi::IQuorixDocument3DPtr BeginEditHarness(const qxapi::IPartPtr& part);
    void AddControls();
    void Subscribe();
    void SetForming(bool forming);
    // Mode index of the contact list: 0 automatic, 1 by hand.
    int BrushMode() const;
    void PreviewCurrentRow();
    // True (with the message shown) while a component is edited in place.
    bool ComponentEditedInPlace();
    // The route and tube of one grid row in the part; the new contour, or empty when none was built
    // (then nothing this build made is left in the part). What it lays is recorded in the open
    // journal, and each write the host refused noted there. With keptChain the route is laid along
    // those curves instead of searched, when they still reach both of the row's ends.
    qxapi::IContour3DPtr BuildRowRoute(const qxapi::IPartPtr& part, int row,
                                       const std::vector<qxapi::IModelObjectPtr>* keptChain = nullptr);
    // The brush panel fixed to the chosen harness, for the contacts of a row drawn by hand; returns
    // when the user has closed it, with the harness part in edit as before.
    void DrawContactsByHand(const qxapi::IPartPtr& part);
    // The forming pass over the harness part once every row has its route: tubes, radii, macro,
    // then the bill of materials. A harness the host does not open, or whose new macro it refuses,
    // keeps the stretches laid before; a "Common" tube or bend it does not make whole is left out.
    // Either is told once. Stretches that stand as the pass would lay them, with no bend to widen,
    // are left as they are: nothing is written but the bill.
    void LayCommonStretches(const qxapi::IPartPtr& part);
    // A forming of rows closed in the harness part: updates back on, route curves shown and contours
    // hidden, the edit ended, the shared stretches laid again (with layAgain); then the assembly and
    // the grid shown. The messages of what it could not store are gathered and returned, for the
    // caller to tell with its report of the rows: a report alone would read as the forming done.
    [[nodiscard]] QStringList CloseFormedRoutes(const qxapi::IPartPtr& part, bool layAgain = true);
    void ShowFormedRoutes();
    // ReadCord without its preview; true when rows were listed in a harness part.
    bool ListCord(const std::vector<ConnectionRecord>& connections);
    // Takes the stored table of connections when it is no longer the one the panel holds; true then.
    bool TakeStoredTable();
    // A grid cell chosen by the user: the row is previewed as the stored table now lists it, nothing
    // when its connection is gone.
    void ShowCell(const qxapi::IPropertyControlPtr& control, int row, int col);
    // The grid's current row, first brought up to the stored table; 0 when its connection is gone.
    int CurrentStoredRow();

    // Temporary contact segments of the current preview: at the start pin, at the end pin.
    std::pair<qxapi::IModelObjectPtr, qxapi::IModelObjectPtr> phantomEdges;
    // Pin vertices of the listed connections, start and end of each row in row order.
    QVector<qxapi::IVertexPtr> vertexesPin;
    // The harness parts of the assembly with their harness names, in the order of the cord list.
    std::vector<std::pair<qxapi::IPartPtr, QString>> partCords;
    // The records of the storage "Таблица соединений", in storage order, parsed once as read.
    std::vector<ConnectionRecord> tableConnections;
    // Per grid row r >= 1 (entry r - 1): the connection id and the index of the record.
    CordGridRows rows;
    std::vector<qxapi::IModelObjectPtr> commonsVector;
    // Cable id -> number of cable entries with that id over the listed connections.
    QMap<int, int> mapIdCable;

    qxapi::IPropertyTabsPtr pTabs;
    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyListPtr cordList;
    qxapi::IPropertyEditPtr nameBox;
    qxapi::IPropertyEditPtr markBox;
    qxapi::IPropertyGridPtr gridCord;
    qxapi::IPropertyTextButtonPtr buttonCord;
    qxapi::IPropertyTextButtonPtr buttonBuildRoute;
    qxapi::IPropertyTextButtonPtr buttonGetRoute;
    qxapi::IPropertyTextButtonPtr butCreateSelectPath;
    qxapi::IPropertyCheckBoxPtr butCreateBrush;
    qxapi::IPropertyListPtr listBrush;
    qxapi::IPropertyCheckBoxPtr enterSmoothly;
    qxapi::IPropertyTextButtonPtr butCreateAllPath;
    qxapi::IPropertyCheckBoxPtr butSearchMinPath;
    qxapi::IPropertyTextButtonPtr butCreateCord;
    qxapi::IPropertyTextButtonPtr butReturn;
};

// The one harness-building panel of the library.
extern CBuildCord buildCord;
