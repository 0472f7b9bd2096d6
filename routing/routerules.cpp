#include "routing/routerules.h"

Point3D CursorAfterMove(int method, const Point3D& cursor, const Point3D& mouse)
{
    Point3D moved = cursor;
    switch (method) {
    case 0:
        moved = mouse;
        break;
    case 1:
        moved.x = mouse.x;
        break;
    case 2:
        moved.y = mouse.y;
        break;
    case 3:
        moved.z = mouse.z;
        break;
    default:
        break;
    }
    return moved;
}

int MethodOfText(const std::wstring& text, const std::vector<std::wstring>& names, int current)
{
    for (std::size_t k = 0; k < names.size(); ++k)
        if (text == names[k])
            current = int(k);
    return current;
}

PickRole RoleOfPick(bool connectionMode, bool onStartConnector, bool onEndConnector)
{
    if (connectionMode && onStartConnector)
        return PickRole::Refused;
    if (connectionMode && onEndConnector)
        return PickRole::EndPin;
    return PickRole::Point;
}

EnterAnswer AnswerToEnter(bool connectionMode, bool endPinReached)
{
    if (!connectionMode)
        return EnterAnswer::NextTrajectory;
    return endPinReached ? EnterAnswer::BuildRoute : EnterAnswer::ShortOfEndPin;
}

int NextVertexPosition(bool segments, int count) { return segments ? 1 : count; }

PointTakenBack TakePointBack(bool own, bool direct, int count)
{
    PointTakenBack back;
    back.previousVertex = own ? count - 2 : direct ? 0 : count - 1;
    if (back.previousVertex < 0)
        back.previousVertex = -1;
    back.shortens = own && count >= 3;
    return back;
}
