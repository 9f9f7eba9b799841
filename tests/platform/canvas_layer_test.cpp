// A canvas keeps the lines that a press will likely not change on a layer while the button is
// held, and the release's repaint takes them from it; a release that comes before the layer is
// drawn repaints without it. Either way the canvas shows the pixels of a full repaint.

#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int32_t kBoxes = 16;
constexpr int32_t kSide = 30;

// Boxes on a ring, each linked to every other by a line between their centres, drawn beneath
// them; the first line passes the gate, which holds a thread of the layer, never the paint's.
class LinkedBoxesWindow : public WindowClass<LinkedBoxesWindow> {
public:
    Canvas* canvas = nullptr;
    std::array<std::array<int32_t, 2>, kBoxes> centre{};
    int32_t held = -1;
    int32_t dragX = 0, dragY = 0;
    // Set: the release moves this box too, as the press did not expect.
    int32_t alsoMoved = -1;
    static inline pt::LayerGate* sGate = nullptr;

    void draw(Graphics& g) const
    {
        g.setForeColor(RGB(0, 0, 0));
        if (sGate)
            pt::drawGatedLine(g, *sGate, 2, 2, 60, 3);
        for (int32_t i = 0; i < kBoxes; ++i)
            for (int32_t j = i + 1; j < kBoxes; ++j)
                g.drawLine(centre[i][0], centre[i][1], centre[j][0], centre[j][1]);
        for (int32_t i = 0; i < kBoxes; ++i) {
            g.setForeColor(RGB(40 + i * 12, 200, 255 - i * 12));
            g.fillRect(centre[i][0] - kSide / 2, centre[i][1] - kSide / 2, kSide, kSide);
        }
    }

protected:
    void Layout() override { setSize(800, 600); }
    void CreateControls() override
    {
        for (int32_t i = 0; i < kBoxes; ++i) {
            const double a = 2 * std::numbers::pi * i / kBoxes;
            centre[i] = {400 + static_cast<int32_t>(std::cos(a) * 250),
                         300 + static_cast<int32_t>(std::sin(a) * 220)};
        }
        canvas = addControl<Canvas>("canvas", {0, 0, 800, 600}, LockAll);
        canvas->onPaint = [this](Graphics& g) { draw(g); };
        canvas->onMouseDown = [this](const MouseEvent& e) {
            held = -1;
            for (int32_t i = 0; i < kBoxes; ++i)
                if (std::abs(e.x - centre[i][0]) <= kSide / 2 &&
                    std::abs(e.y - centre[i][1]) <= kSide / 2)
                    held = i;
            return true;
        };
        canvas->onMouseDrag = [this](const MouseEvent& e) {
            dragX = e.x;
            dragY = e.y;
        };
        canvas->onMouseUp = [this](const MouseEvent&) {
            if (held >= 0)
                centre[held] = {dragX, dragY};
            if (alsoMoved >= 0)
                centre[alsoMoved] = {centre[alsoMoved][0] + 30, centre[alsoMoved][1] - 20};
            canvas->refresh();
        };
    }

private:
    friend class WindowClass<LinkedBoxesWindow>;
    LinkedBoxesWindow() = default;
};

// The first pixel where the canvas shows other than a full repaint draws, or "".
std::string firstDifference(const LinkedBoxesWindow& w)
{
    const Picture shown = pt::shownPixels(*w.canvas);
    Picture full(w.canvas->width(), w.canvas->height());
    w.draw(full.graphics());
    for (int32_t y = 0; y < full.height(); ++y)
        for (int32_t x = 0; x < full.width(); ++x)
            if (shown.pixel(x, y) != full.pixel(x, y))
                return std::to_string(x) + ", " + std::to_string(y);
    return {};
}

// A gesture: whether its release comes before the layer is drawn, how many processors the
// machine has to spare at the press, a box that the release moves as well as the held one (or
// -1), and whether the release takes lines from the layer.
struct Gesture {
    const char* name;
    bool releaseFirst;
    int spare;
    int32_t alsoMoved;
    bool fromLayer;
};

void PrintTo(const Gesture& gesture, std::ostream* out)
{
    *out << gesture.name;
}

class KeptLayerTest : public ::testing::TestWithParam<Gesture> {
protected:
    void TearDown() override
    {
        pt::destroyAllWindows();
        LinkedBoxesWindow::sGate = nullptr;
    }
};

TEST_P(KeptLayerTest, TheReleaseShowsThePixelsOfAFullRepaint)
{
    const Gesture& gesture = GetParam();
    // However busy the machine that runs the tests.
    pt::SpareProcessors spare(gesture.spare);
    pt::LayerGate gate;
    LinkedBoxesWindow::sGate = &gate;
    if (!gesture.releaseFirst)
        gate.open();
    LinkedBoxesWindow& w = LinkedBoxesWindow::instance();
    w.alsoMoved = gesture.alsoMoved;
    pt::activate(w);
    w.refresh();
    pt::finishPaints();
    ASSERT_EQ(firstDifference(w), "") << "before the drag";

    const auto [x, y] = w.centre[3];
    pt::mousePress(*w.canvas, x, y);
    if (gesture.releaseFirst)
        gate.awaitReached(); // a thread of the layer is drawing it, and waits
    else
        pt::finishPaints(); // as a person holds the button: the layer is drawn
    pt::mouseMove(*w.canvas, x + 40, y + 25);
    pt::mouseRelease(*w.canvas, x + 40, y + 25);
    pt::processEvents();
    ASSERT_EQ(w.held, 3);
    EXPECT_EQ(firstDifference(w), "");
    if (gesture.fromLayer)
        EXPECT_GT(pt::paintedFromLayer(*w.canvas), 64u) << "the release drew every line";
    else
        EXPECT_EQ(pt::paintedFromLayer(*w.canvas), 0u) << "a layer was taken";
    gate.open();
}

// A busy machine has no processor to spare: one worker draws its layer all the same. A line
// that the layer keeps, moved by the release although the press did not expect it, shows at
// its new place and nowhere else: a wrong guess costs time, never pixels.
INSTANTIATE_TEST_SUITE_P(Releases, KeptLayerTest,
                         ::testing::Values(Gesture{"OnceTheLayerIsDrawn", false, 4, -1, true},
                                           Gesture{"BeforeTheLayerIsDrawn", true, 4, -1, false},
                                           Gesture{"OnABusyMachine", false, 0, -1, true},
                                           Gesture{"AKeptLineMovesUnexpected", false, 4, 9, false}),
                         [](const ::testing::TestParamInfo<Gesture>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
