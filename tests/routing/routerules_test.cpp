// The decisions of drawing a route by hand, on plain values.
#include "routing/routerules.h"

#include <gtest/gtest.h>

TEST(RouteRules, TheCursorFollowsTheMethod)
{
    const Point3D cursor{1, 2, 3}, mouse{10, 20, 30};
    const struct {
        int method;
        Point3D moved;
    } cases[] = {
        {0, {10, 20, 30}}, {1, {10, 2, 3}}, {2, {1, 20, 3}}, {3, {1, 2, 30}},
        // No method of the list: the cursor stays.
        {4, {1, 2, 3}}, {-1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(CursorAfterMove(c.method, cursor, mouse), c.moved);
    }
}

TEST(RouteRules, TheMethodOfAListText)
{
    const std::vector<std::wstring> names{L"По точкам", L"Вдоль оси X", L"Вдоль оси Y", L"Вдоль оси Z"};
    const struct {
        std::wstring text;
        std::vector<std::wstring> names;
        int current;
        int method;
    } cases[] = {
        {L"Вдоль оси Y", names, 0, 2},
        {L"По точкам", names, 3, 0},
        // A text that names no method keeps the one chosen.
        {L"", names, 3, 3},
        {L"вдоль оси y", names, 1, 1},
        // Two names translated alike: the later one is taken.
        {L"Ось", {L"Ось", L"Ось"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(MethodOfText(c.text, c.names, c.current), c.method);
    }
}

TEST(RouteRules, WhatAPickBecomes)
{
    const struct {
        bool connection, onStart, onEnd;
        PickRole role;
    } cases[] = {
        {true, false, false, PickRole::Point},
        {true, true, false, PickRole::Refused},
        {true, false, true, PickRole::EndPin},
        // A connector that is both ends (a loop on one connector) is refused, never taken as the end.
        {true, true, true, PickRole::Refused},
        // Free mode knows no connectors.
        {false, true, false, PickRole::Point},
        {false, false, true, PickRole::Point},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connection << c.onStart << c.onEnd);
        EXPECT_EQ(RoleOfPick(c.connection, c.onStart, c.onEnd), c.role);
    }
}

TEST(RouteRules, WhatEnterDoes)
{
    EXPECT_EQ(AnswerToEnter(true, false), EnterAnswer::ShortOfEndPin);
    EXPECT_EQ(AnswerToEnter(true, true), EnterAnswer::BuildRoute);
    EXPECT_EQ(AnswerToEnter(false, false), EnterAnswer::NextTrajectory);
    EXPECT_EQ(AnswerToEnter(false, true), EnterAnswer::NextTrajectory);
}

TEST(RouteRules, WhereTheNextVertexGoes)
{
    EXPECT_EQ(NextVertexPosition(true, 1), 1);
    EXPECT_EQ(NextVertexPosition(true, 3), 1);
    EXPECT_EQ(NextVertexPosition(false, 1), 1);
    EXPECT_EQ(NextVertexPosition(false, 3), 3);
}

TEST(RouteRules, TakingAPointBack)
{
    const struct {
        const char* what;
        bool own, direct;
        int count;
        int previous;
        bool shortens;
    } cases[] = {
        {"a drawn spline of four loses its last vertex", true, false, 4, 2, true},
        {"a drawn spline of three loses its last vertex", true, false, 3, 1, true},
        {"a drawn spline of two goes whole", true, false, 2, 0, false},
        {"a drawn spline of one point has no point before", true, false, 1, -1, false},
        {"a reused spline the drawing's way starts at its first vertex", false, true, 5, 0, false},
        {"a reversed reused spline starts at its last vertex", false, false, 5, 4, false},
        {"a reused spline is never shortened", false, true, 2, 0, false},
        {"a reused spline without vertices", false, false, 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PointTakenBack back = TakePointBack(c.own, c.direct, c.count);
        EXPECT_EQ(back.previousVertex, c.previous);
        EXPECT_EQ(back.shortens, c.shortens);
    }
}
