// What a canvas paints again when its drawing changes: the area worked out from two drawings'
// operations (every pixel that differs lies in it, and it stays near the change), and on a
// real canvas the pixels of the repaint beside those of a full one.

#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;

using Drawing = std::function<void(Graphics&)>;

struct Point {
    int32_t x, y;
};

struct DamageCase {
    const char* name;
    Drawing before;
    Drawing after;
    /// Points the change does not reach: the area leaves them out.
    std::vector<Point> beside;
};

std::string PrintToString(const DamageCase& c)
{
    return c.name;
}

bool inside(const std::vector<Rect>& area, int32_t x, int32_t y)
{
    return std::any_of(area.begin(), area.end(), [&](const Rect& r) {
        return r.left <= x && x < r.left + r.width && r.top <= y && y < r.top + r.height;
    });
}

// A thick line, as the spider plot draws a link of strength 100 or a player of importance 100.
void thickLine(Graphics& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    g.setPenWidth(10);
    g.setPenHeight(10);
    g.drawLine(x1, y1, x2, y2);
    g.setPenWidth(1);
    g.setPenHeight(1);
}

// Many thin lines, one of them drawn or not.
Drawing manyLines(bool withExtra)
{
    return [withExtra](Graphics& g) {
        for (int32_t i = 0; i < 100; ++i) {
            g.drawLine(10 + i, 10, 10 + i, 60);
            if (i == 50 && withExtra)
                g.drawLine(300, 200, 350, 250);
        }
    };
}

// A box over a line that stays: the first fill of a drawing stands for the erase of what it
// covers, and would change the whole canvas's erase.
void boxAt(Graphics& g, int32_t x, int32_t y)
{
    g.drawLine(380, 10, 390, 10);
    g.setForeColor(RGB(200, 0, 0));
    g.fillRect(x, y, 60, 30);
}

class ChangedAreaTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ChangedAreaTest, HoldsEveryPixelThatDiffersAndNoneBesideTheChange)
{
    const DamageCase& c = GetParam();
    const std::vector<Rect> area = pt::changedArea(kWidth, kHeight, c.before, c.after);
    Picture before(kWidth, kHeight);
    Picture after(kWidth, kHeight);
    c.before(before.graphics());
    c.after(after.graphics());
    int32_t differ = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++differ;
                ASSERT_TRUE(inside(area, x, y)) << "pixel " << x << ", " << y << " changed";
            }
    if (differ == 0) {
        EXPECT_TRUE(area.empty()) << "nothing changed, yet " << area.size() << " rectangles";
    }
    for (const Point& p : c.beside)
        EXPECT_FALSE(inside(area, p.x, p.y)) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedAreaTest,
    ::testing::Values(
        DamageCase{"SameDrawing", manyLines(true), manyLines(true), {{5, 5}}},
        DamageCase{"ALineAmidManyAdded", manyLines(false), manyLines(true), {{50, 30}, {5, 290}}},
        DamageCase{"ABoxMoved",
                   [](Graphics& g) { boxAt(g, 20, 20); },
                   [](Graphics& g) { boxAt(g, 200, 100); },
                   {{390, 290}, {100, 250}}},
        // The pen hangs right of and below the line's points: a thick line's pixels lie up to
        // its pen's width past them, in the next cell of the area.
        DamageCase{"AThickLevelLineMoved",
                   [](Graphics& g) { thickLine(g, 100, 55, 300, 55); },
                   [](Graphics& g) { thickLine(g, 130, 55, 330, 55); },
                   {{50, 150}}},
        DamageCase{"AThickUprightLineMoved",
                   [](Graphics& g) { thickLine(g, 55, 40, 55, 240); },
                   [](Graphics& g) { thickLine(g, 55, 60, 55, 260); },
                   {{250, 150}}},
        DamageCase{"AThickSlantedLineMoved",
                   [](Graphics& g) { thickLine(g, 39, 39, 250, 150); },
                   [](Graphics& g) { thickLine(g, 39, 39, 250, 170); },
                   {{350, 20}}},
        // A player renamed in place: the box keeps its width.
        DamageCase{"ATextChangedInPlace",
                   [](Graphics& g) { g.drawString("Team 1", 100, 100); },
                   [](Graphics& g) { g.drawString("Team 2", 100, 100); },
                   {{350, 250}}}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A canvas whose drawing the test changes, and its repaint compared with a full one.
class ChangingWindow : public WindowClass<ChangingWindow> {
public:
    Canvas* canvas = nullptr;
    static inline Drawing sDrawing;

protected:
    void Layout() override { setSize(kWidth, kHeight); }
    void CreateControls() override
    {
        canvas = addControl<Canvas>("canvas", {0, 0, kWidth, kHeight}, LockAll);
        canvas->onPaint = [](Graphics& g) { sDrawing(g); };
    }

private:
    friend class WindowClass<ChangingWindow>;
    ChangingWindow() = default;
};

struct RepaintCase {
    const char* name;
    Drawing before;
    Drawing after;
};

std::string PrintToString(const RepaintCase& c)
{
    return c.name;
}

class ChangedRepaintTest : public ::testing::TestWithParam<RepaintCase> {
protected:
    void TearDown() override { pt::destroyAllWindows(); }
};

TEST_P(ChangedRepaintTest, ShowsThePixelsOfAFullRepaint)
{
    const RepaintCase& c = GetParam();
    ChangingWindow::sDrawing = c.before;
    ChangingWindow& w = ChangingWindow::instance();
    pt::activate(w);
    w.refresh();
    pt::finishPaints();
    ChangingWindow::sDrawing = c.after;
    w.canvas->refresh();
    pt::finishPaints();
    const Picture shown = pt::shownPixels(*w.canvas);
    Picture full(w.canvas->width(), w.canvas->height());
    c.after(full.graphics());
    for (int32_t y = 0; y < full.height(); ++y)
        for (int32_t x = 0; x < full.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), full.pixel(x, y)) << "pixel " << x << ", " << y;
}

// A box whose colour changes just beside a thick line that stays: the repaint of the box's
// area paints the line's pixels that lie in it, which lie up to the pen's width right of the
// line's points.
void besideThickLine(Graphics& g, Color box)
{
    g.setForeColor(box);
    g.fillRect(100, 40, 16, 16);
    g.setForeColor(RGB(0, 0, 0));
    g.setPenWidth(20);
    g.setPenHeight(20);
    g.drawLine(80, 0, 80, 280);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedRepaintTest,
    ::testing::Values(RepaintCase{"ABoxBesideAThickLine",
                                  [](Graphics& g) { besideThickLine(g, RGB(200, 0, 0)); },
                                  [](Graphics& g) { besideThickLine(g, RGB(0, 0, 200)); }},
                      RepaintCase{"ATextChangedInPlace",
                                  [](Graphics& g) {
                                      g.setTextSize(12);
                                      g.drawString("Team 1", 100, 100);
                                  },
                                  [](Graphics& g) {
                                      g.setTextSize(12);
                                      g.drawString("Team 2", 100, 100);
                                  }}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

} // namespace
