// What the report tells of the library's modeless windows between two steps: the text the
// information window appended, and what the harness-building panel shows and has selected.
#pragma once

#include <QString>
#include <QStringList>

namespace qxhost {

class World;

struct WindowsSnapshot {
    // The text of the visible window "Информация"; empty when none is open.
    QString information;
    // The panel "Создать модель жгута" while it is open.
    bool harnessPanel = false;
    QString harness;
    int rows = 0;
    int withoutRoute = 0;
    int currentRow = -1;
    // The begin and end addresses of the current row.
    QString from, to;
    // The active document's selection: pin contacts, other connection points (the connectors' own),
    // and the names of the curves and contours in the order selected (a route's chain order).
    int selectedPins = 0;
    int connectionPoints = 0;
    QStringList curves;
    // The route contours of the active document's parts ("route Трасса_XS2_XS3 of record 5, A2 –
    // M1: 412.3 mm, Ø 5.2, R 10.4") and its "Common" tubes ("Common tube Ø 7.07, 150.0 mm").
    QStringList routes;
    // The table of connections while it is open: the texts of its two search fields, its
    // connection rows, those selected, and those shown under an expanded harness.
    bool connectionTable = false;
    QString blockSearch, harnessSearch;
    // The designations dialog open.
    bool designations = false;
    int connectionRows = 0;
    int selectedConnections = 0;
    int shownConnections = 0;
};

WindowsSnapshot snapshotWindows(World& world);

// The lines of the report: what the information window appended ("information window: БЦО: XS1 |
// … | Соединения: | …", its lines joined, the separator lines left out), and while the harness
// panel is open what it shows after the step ("harness panel on W1: 5 of 5 rows without route;
// preview of row 1, XS1:1 – XS2:1, selects its 2 pins, 2 connection points and the curves Сплайн_1,
// Сплайн_2": the row's harness addresses), and each route contour or "Common" tube that is new or
// changed; and after the user typed into a search field of the table of connections what the search
// left ("table of connections searched for blocks "A2": 4 of 9 rows selected, 6 shown").
QStringList describeWindowChanges(const WindowsSnapshot& before, const WindowsSnapshot& after);

// One line per process panel with edit lists whose run ended since the last call, with its lists as
// they stood at the end ("route picking on W1: links Связь_XS1:1_XS2:1; route curves Сплайн_2,
// Сплайн_3; 3 routes, one per connection", the route picking with the route contours of its
// harness part); the world's record of them is emptied.
QStringList takeEndedPanels(World& world);

} // namespace qxhost
