// The decisions of drawing a route by hand, over plain values: where the cursor goes along a
// method, which method a list text names, what a pick becomes, what Enter does and what taking a
// point back leaves. The drawing process keeps the host calls.
#pragma once

#include "frame/geometry.h"

#include <string>
#include <vector>

// The cursor after the mouse moved to the model point mouse: drawing by points it follows the
// mouse, along an axis (method 1 to 3: x, y, z) only that coordinate moves; any other method keeps it.
Point3D CursorAfterMove(int method, const Point3D& cursor, const Point3D& mouse);

// The position in names of the list text; current when no name is the text (the last of equal
// names wins).
int MethodOfText(const std::wstring& text, const std::vector<std::wstring>& names, int current);

// What a pick after the start becomes. Only connection mode knows the two connectors: a pick on
// the start connector is refused, one on the end connector ends the route at the end pin.
enum class PickRole { Refused, EndPin, Point };
PickRole RoleOfPick(bool connectionMode, bool onStartConnector, bool onEndConnector);

// What Enter does: in connection mode a route short of the end pin is refused and the drawing goes
// on; there the route is built; in free mode what was drawn is kept and a new trajectory starts.
enum class EnterAnswer { ShortOfEndPin, BuildRoute, NextTrajectory };
EnterAnswer AnswerToEnter(bool connectionMode, bool endPinReached);

// Where the next vertex goes in a spline of count vertices: drawing in segments right after the
// first, else after the last.
int NextVertexPosition(bool segments, int count);

// Taking the last point back from the last spline of count vertices. own: the process drew it;
// else a harness spline reused in its place, direct when it runs the way the drawing went.
struct PointTakenBack {
    // The vertex that is the last point again, as the drawing went; -1 when there is none.
    int previousVertex = -1;
    // True: the spline loses its last vertex and stays open; false: it goes whole.
    bool shortens = false;
};
PointTakenBack TakePointBack(bool own, bool direct, int count);
