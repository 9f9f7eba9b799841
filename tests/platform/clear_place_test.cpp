// The search for a clear place, rectangles in and a place out; and how a floating window tells
// the user's moves from the program's and the window manager's.

#include "platform/internal/clear_place_p.h"
#include "platform/internal/floating_place_p.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Rect;
using platform::detail::clearPlace;
using platform::detail::FloatingPlacement;
using platform::detail::Obstacles;
using platform::detail::Point;

struct ClearPlaceCase {
    const char* name;
    Rect area;
    int32_t width, height;
    Point wanted;
    Obstacles obstacles;
    bool drawingsAllowed;
    Point expected;
};

void PrintTo(const ClearPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClearPlaceTest : public ::testing::TestWithParam<ClearPlaceCase> {};

TEST_P(ClearPlaceTest, FindsTheNearestPlaceThatHidesTheLeast)
{
    const ClearPlaceCase& c = GetParam();
    const Point place =
        clearPlace(c.area, c.width, c.height, c.wanted, c.obstacles, c.drawingsAllowed);
    EXPECT_TRUE(place == c.expected) << "at (" << place.x << ", " << place.y << "), not at ("
                                     << c.expected.x << ", " << c.expected.y << ")";
}

// A graph window's bottom row on a 1024 by 728 work area: its canvas above, "Colour
// background" and "Show captions" along its bottom, "Close" at its right; the window's frame
// ends 10 pixels below them, where another window's title bar begins.
const Rect kGraphCanvas{40, 120, 677, 363};
const Rect kCheckBoxes{342, 488, 280, 20};
const Rect kClose{652, 489, 69, 20};
const Rect kLabel{44, 489, 204, 20};
const Rect kTitleBarBelow{0, 528, 1024, 24};

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearPlaceTest,
    ::testing::Values(
        ClearPlaceCase{"ClearWhereItWantsToBe",
                       Rect{0, 0, 1000, 700},
                       100,
                       50,
                       Point{300, 300},
                       {{Rect{0, 0, 100, 100}}, {}},
                       false,
                       Point{300, 300}},
        ClearPlaceCase{"PutBackInsideTheArea",
                       Rect{0, 30, 1000, 700},
                       100,
                       50,
                       Point{960, -20},
                       {},
                       false,
                       Point{900, 30}},
        ClearPlaceCase{"StepsBesideTheControlItWouldHide",
                       Rect{0, 0, 1000, 700},
                       100,
                       50,
                       Point{300, 300},
                       {{Rect{320, 290, 200, 30}}, {}},
                       false,
                       Point{300, 320}},
        ClearPlaceCase{"KeepsOffADrawingWhereItCan",
                       Rect{0, 0, 1000, 700},
                       100,
                       50,
                       Point{100, 100},
                       {{}, {Rect{50, 50, 400, 400}}},
                       false,
                       Point{100, 0}},
        ClearPlaceCase{"LiesOverADrawingRatherThanAControl",
                       Rect{0, 0, 400, 400},
                       100,
                       50,
                       Point{0, 0},
                       {{Rect{0, 0, 400, 40}}, {Rect{0, 40, 400, 360}}},
                       false,
                       Point{0, 40}},
        // Dropped by the user over a graph's check boxes: the nearest place that hides no
        // control lies just above them, over the graph's canvas, which the user may cover.
        ClearPlaceCase{"DroppedOverCheckBoxesStepsAsideToTheNearestClearPlace",
                       Rect{0, 0, 1024, 728},
                       290,
                       70,
                       Point{330, 470},
                       {{kCheckBoxes, kClose, kLabel, kTitleBarBelow}, {kGraphCanvas}},
                       true,
                       Point{330, 418}},
        ClearPlaceCase{"AtItsOwnCornerKeepsOffTheCanvasToo",
                       Rect{0, 0, 1024, 728},
                       290,
                       70,
                       Point{330, 470},
                       {{kCheckBoxes, kClose, kLabel, kTitleBarBelow}, {kGraphCanvas}},
                       false,
                       Point{330, 552}}),
    [](const auto& info) { return std::string(info.param.name); });

// A floating window's moves, one after another: where it stands, and whether its frame is
// known there; then whether the last move was the user's.
struct MoveCase {
    const char* name;
    Point placed;
    std::vector<std::pair<Point, bool>> moves;
    bool usersMove;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloatingMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FloatingMoveTest, TellsTheUsersMoveFromThePlacementsAndTheFramings)
{
    const MoveCase& c = GetParam();
    FloatingPlacement placement;
    placement.keepToBottomRight();
    placement.placedAt(c.placed);
    bool users = false;
    for (const auto& [at, framed] : c.moves)
        users = placement.noteMove(at, framed);
    EXPECT_EQ(users, c.usersMove);
    EXPECT_EQ(placement.isUserPlaced(), c.usersMove);
    const Point last = c.moves.back().first;
    const std::optional<Point> own =
        placement.ownPlace({0, 0, 1000, 700}, {last.x, last.y, 100, 50}, true);
    ASSERT_TRUE(own);
    const Point expected = c.usersMove ? last : Point{900, 650};
    EXPECT_TRUE(*own == expected) << "its own place (" << own->x << ", " << own->y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FloatingMoveTest,
    ::testing::Values(
        // The window manager frames it elsewhere first; the placement puts it back.
        MoveCase{"FramedElsewhereBeforeItStoodWhereItWasPut",
                 Point{900, 650},
                 {{Point{0, 0}, false}, {Point{10, 20}, true}},
                 false},
        // Moved by the program where it was put before the window manager framed it there:
        // standing there unframed settles nothing, so the framing's move is no user's.
        MoveCase{"MovedByTheProgramBeforeItWasFramed",
                 Point{900, 650},
                 {{Point{900, 650}, false}, {Point{895, 628}, true}},
                 false},
        MoveCase{"MovedAwayOnceItStoodFramedWhereItWasPut",
                 Point{900, 650},
                 {{Point{900, 650}, true}, {Point{400, 300}, true}},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
