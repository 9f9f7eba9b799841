/*
 * Tests for the window layer, driven through the platform's testing hooks: each test obtains a
 * single-instance window with `instance()`, activates it, feeds it input or size changes, then
 * checks the order of events its handlers logged. `TestWindow` builds its controls in
 * `CreateControls` and records mouse, button and value events in `log` and counters. `WindowTest`
 * resets the build counter and the static layout switches before each test, and destroys every
 * window afterwards, so each test starts from a window that does not yet exist. `ModalScript`
 * answers the message boxes and modal windows that a test triggers.
 */
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "platform/window.h"

#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using testsupport::Kind;
using testsupport::ModalScript;
namespace pt = platform::testing;

namespace {

// Counts `TestWindow` constructions; reset in `SetUp` so a test can tell a fresh window from a
// reused one.
int gBuilt = 0;

// Single-instance window: the constructor is private and befriends its base, so only
// `WindowClass::instance()` can build it.
class TestWindow : public WindowClass<TestWindow> {
public:
    Canvas* canvas = nullptr;
    PushButton* corner = nullptr;
    PushButton* cancel = nullptr;
    StaticText* bottomLabel = nullptr;
    Slider* slider = nullptr;
    EditField* field = nullptr;
    // Every handler appends here in the order it runs, and tests compare the whole vector,
    // starting with the "open" entry.
    std::vector<std::string> log;
    // Returned by the canvas's mouse-down handler; false means the canvas gets neither drags nor
    // the release for that press.
    bool pressWantsDrag = true;
    // Runs inside the mouse-down handler, so a test can open a modal in the middle of a press.
    std::function<void()> onPress;
    int resizes = 0;
    int closes = 0;
    int sliderChanges = 0;
    int fieldChanges = 0;

    void Event_Open() override { log.push_back("open"); }
    void Event_Close() override { ++closes; }
    void Event_Resized() override { ++resizes; }

protected:
    // Runs at build time and reads the static switches, so a test must set them before the first
    // `instance()` call.
    void Layout() override
    {
        setKind(WindowKind::Document);
        setSize(300, 200);
        setTitle("Test");
        setTitleBarButtons(sCloseBox, true, true);
        setResizable(sResizable);
    }

    void CreateControls() override
    {
        // Rects are {left, top, width, height}; `LockAll` makes the canvas grow with the window on
        // both axes.
        canvas = addControl<Canvas>("canvas", {10, 10, 200, 100}, LockAll);
        // A right-button press arrives with `contextual` set and is logged with a " contextual"
        // suffix.
        canvas->onMouseDown = [this](const MouseEvent& e) {
            log.push_back("down " + std::to_string(e.x) + "," + std::to_string(e.y) +
                          (e.contextual ? " contextual" : ""));
            if (onPress)
                onPress();
            return pressWantsDrag;
        };
        canvas->onMouseDrag = [this](const MouseEvent& e) {
            log.push_back("drag " + std::to_string(e.x) + "," + std::to_string(e.y));
        };
        canvas->onMouseUp = [this](const MouseEvent& e) {
            log.push_back("up " + std::to_string(e.x) + "," + std::to_string(e.y));
        };
        corner = addControl<PushButton>("corner", {220, 170, 70, 20}, LockRight | LockBottom);
        corner->onAction = [this] { log.push_back("corner"); };
        cancel = addControl<PushButton>("cancel", {140, 170, 70, 20}, LockRight | LockBottom);
        cancel->onAction = [this] { log.push_back("cancel"); };
        bottomLabel = addControl<StaticText>("bottomLabel", {15, 150, 40, 20}, LockBottom);
        slider = addControl<Slider>("slider", {10, 120, 100, 20});
        // With this range, a value set from code outside -100..100 is clamped, for example 500
        // becomes 100.
        slider->setRange(-100, 100);
        slider->onValueChanged = [this] { ++sliderChanges; };
        field = addControl<EditField>("field", {120, 120, 50, 20});
        field->onTextChange = [this] { ++fieldChanges; };
        // Return pushes `corner` and Escape pushes `cancel`, and each logs the button's name.
        setDefaultButton(corner);
        setCancelButton(cancel);
    }

public:
    // Shared by every build of the class and changed by some tests, hence reset in
    // `WindowTest::SetUp`.
    static inline bool sCloseBox = true;
    static inline bool sResizable = true;

private:
    friend class WindowClass<TestWindow>;
    TestWindow() { ++gBuilt; }
};

// A floating window that never becomes `frontmostWindow()`, even while it is active.
class FloatingWindow : public WindowClass<FloatingWindow> {
protected:
    void Layout() override
    {
        setKind(WindowKind::Floating);
        setSize(100, 50);
    }

private:
    friend class WindowClass<FloatingWindow>;
    FloatingWindow() = default;
};

// Two canvases that count their paints; the first asks for the second's repaint from its own
// paint, as a plot asks for its legend.
class TwoCanvasWindow : public WindowClass<TwoCanvasWindow> {
public:
    Canvas* plot = nullptr;
    Canvas* legend = nullptr;
    int plotPaints = 0;
    int legendPaints = 0;
    // When true, each plot paint asks for a legend repaint from inside the paint.
    bool plotRefreshesLegend = false;

protected:
    void Layout() override { setSize(300, 200); }
    void CreateControls() override
    {
        plot = addControl<Canvas>("plot", {10, 10, 200, 100}, LockAll);
        plot->onPaint = [this](Graphics&) {
            ++plotPaints;
            if (plotRefreshesLegend)
                legend->refresh();
        };
        legend = addControl<Canvas>("legend", {10, 150, 100, 15}, LockLeft | LockBottom);
        legend->onPaint = [this](Graphics&) { ++legendPaints; };
    }

private:
    friend class WindowClass<TwoCanvasWindow>;
    TwoCanvasWindow() = default;
};

// A second window class that, unlike `FloatingWindow`, does become frontmost when activated.
class OtherWindow : public WindowClass<OtherWindow> {
protected:
    void Layout() override { setSize(100, 50); }

private:
    friend class WindowClass<OtherWindow>;
    OtherWindow() = default;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gBuilt = 0;
        TestWindow::sCloseBox = true;
        TestWindow::sResizable = true;
    }
    // Destroying all windows makes the next `instance()` in the following test build a new window.
    void TearDown() override { pt::destroyAllWindows(); }

    // Builds the window if needed and activates it, so it is shown before a test drives it.
    TestWindow& shown()
    {
        TestWindow& w = TestWindow::instance();
        pt::activate(w);
        return w;
    }
};

TEST_F(WindowTest, TheFirstReferenceBuildsTheWindowAndRunsItsOpenEvent)
{
    // No window exists before the first reference; `instance()` builds it and runs `Event_Open`
    // after `CreateControls`.
    EXPECT_FALSE(TestWindow::exists());
    TestWindow& w = TestWindow::instance();
    EXPECT_EQ(w.log, std::vector<std::string>{"open"});
    EXPECT_NE(w.canvas, nullptr) << "controls exist when the open event runs";
    EXPECT_TRUE(TestWindow::exists());
    EXPECT_EQ(&TestWindow::instance(), &w);
    EXPECT_EQ(gBuilt, 1);
}

TEST_F(WindowTest, AfterCloseTheNextReferenceBuildsAFreshWindow)
{
    TestWindow& w = shown();
    // `close` runs `Event_Close` once and drops the instance at once, so the next `instance()`
    // call constructs a second window.
    w.close();
    EXPECT_EQ(w.closes, 1);
    EXPECT_FALSE(TestWindow::exists());
    pt::processEvents();
    TestWindow::instance();
    EXPECT_EQ(gBuilt, 2);
}

TEST_F(WindowTest, ContentSizeAndEdgeLocks)
{
    TestWindow& w = shown();
    EXPECT_EQ(w.width(), 300);
    EXPECT_EQ(w.height(), 200);
    // Grows the window by 100 wide and 60 high: canvas width 200+100=300 and height 100+60=160,
    // corner left 220+100=320 and top 170+60=230, label top 150+60=210.
    w.setSize(400, 260);
    pt::processEvents();
    EXPECT_EQ(w.width(), 400);
    EXPECT_EQ(w.height(), 260);
    // Locked to all edges: grows with the window.
    EXPECT_EQ(w.canvas->left(), 10);
    EXPECT_EQ(w.canvas->width(), 300);
    EXPECT_EQ(w.canvas->height(), 160);
    // Locked right and bottom: keeps its distances to them.
    EXPECT_EQ(w.corner->left(), 320);
    EXPECT_EQ(w.corner->top(), 230);
    EXPECT_EQ(w.corner->width(), 70);
    // Locked to the bottom only: keeps its left position.
    EXPECT_EQ(w.bottomLabel->left(), 15);
    EXPECT_EQ(w.bottomLabel->top(), 210);
}

TEST_F(WindowTest, ResizedRunsOnlyAfterARealChangeOfSize)
{
    TestWindow& w = TestWindow::instance();
    // The size set before the first show matches the size `Layout` set, and even then no Resized
    // event may fire.
    w.setSize(300, 200);
    EXPECT_EQ(w.resizes, 0) << "nothing before the first show";
    pt::activate(w);
    EXPECT_EQ(w.resizes, 0);
    w.setSize(300, 200);
    pt::processEvents();
    EXPECT_EQ(w.resizes, 0) << "the same size is no change";
    w.setSize(350, 220);
    pt::processEvents();
    EXPECT_EQ(w.resizes, 1);
}

TEST_F(WindowTest, APressThatWantsDragsGetsOneAtThePressPointAtOnce)
{
    TestWindow& w = shown();
    // A press whose handler returns true gets one drag at the press point straight away, so the
    // handler sees the start position before any movement.
    pt::mousePress(*w.canvas, 10, 12);
    EXPECT_EQ(w.log, (std::vector<std::string>{"open", "down 10,12", "drag 10,12"}));
    pt::mouseMove(*w.canvas, 15, 12);
    pt::mouseRelease(*w.canvas, 15, 12);
    EXPECT_EQ(w.log, (std::vector<std::string>{"open", "down 10,12", "drag 10,12", "drag 15,12",
                                               "up 15,12"}));
}

TEST_F(WindowTest, APressThatDeclinesGetsNoDragOrRelease)
{
    TestWindow& w = shown();
    w.pressWantsDrag = false;
    // The right button marks the press as contextual; because the press declines, the move and
    // release are not delivered.
    pt::mousePress(*w.canvas, 5, 5, pt::NoModifier, pt::MouseButton::Right);
    pt::mouseMove(*w.canvas, 8, 8);
    pt::mouseRelease(*w.canvas, 8, 8, pt::NoModifier, pt::MouseButton::Right);
    EXPECT_EQ(w.log, (std::vector<std::string>{"open", "down 5,5 contextual"}));
}

TEST_F(WindowTest, APressThatRanAModalEndsTheGesture)
{
    TestWindow& w = shown();
    // The message box opens during the press; the script answers it, and the release after the
    // modal is not delivered to the canvas.
    w.onPress = [] { MsgBox("hello"); };
    ModalScript script;
    script.message("hello");
    pt::mousePress(*w.canvas, 5, 5);
    pt::mouseRelease(*w.canvas, 5, 5);
    EXPECT_EQ(w.log, (std::vector<std::string>{"open", "down 5,5"}));
}

TEST_F(WindowTest, ReturnPressesTheDefaultButtonOnlyWhileItIsEnabled)
{
    TestWindow& w = shown();
    // Focus is put on the canvas before typing Return.
    w.canvas->setAcceptsFocus(true);
    w.canvas->setFocus();
    pt::typeKey(w, "Return");
    EXPECT_EQ(w.log.back(), "corner");
    // With the default button disabled, Return does nothing, while Escape still pushes the cancel
    // button.
    w.corner->setEnabled(false);
    w.log.clear();
    pt::typeKey(w, "Return");
    EXPECT_TRUE(w.log.empty());
    pt::typeKey(w, "Escape");
    EXPECT_EQ(w.log, std::vector<std::string>{"cancel"});
}

TEST_F(WindowTest, AWindowWithoutCloseBoxIgnoresTheWindowManagersClose)
{
    // Set before `shown()`, because `Layout` reads it when the window is built.
    TestWindow::sCloseBox = false;
    TestWindow& w = shown();
    pt::clickCloseBox(w);
    EXPECT_TRUE(TestWindow::exists());
    EXPECT_EQ(w.closes, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(WindowTest, TheCloseBoxClosesAWindowThatHasOne)
{
    TestWindow& w = shown();
    pt::clickCloseBox(w);
    EXPECT_FALSE(TestWindow::exists());
}

// Every way of bringing a window to the front restores it when the user minimised it.
class BringToFrontTest : public WindowTest,
                         public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(BringToFrontTest, RestoresAMinimisedWindow)
{
    TestWindow& w = shown();
    pt::minimise(w);
    ASSERT_TRUE(pt::isMinimised(w));
    // The bool parameter picks `showModal`; the script's callback checks the window is restored
    // before it answers, then hides it so `showModal` returns.
    if (GetParam().second) {
        ModalScript script;
        script.window([](Window& modal) {
            EXPECT_FALSE(pt::isMinimised(modal)) << "up before anyone answers it";
            modal.hide();
        });
        w.showModal();
        EXPECT_TRUE(script.done());
    } else {
        w.show();
        pt::processEvents();
        EXPECT_FALSE(pt::isMinimised(w));
        EXPECT_TRUE(w.isVisible());
    }
}

// Each case is named after the first member of its pair, giving the test names Show and ShowModal.
INSTANTIATE_TEST_SUITE_P(Ways, BringToFrontTest,
                         ::testing::Values(std::pair{"Show", false}, std::pair{"ShowModal", true}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(WindowTest, ShowModalGoesToTheTestSeamAndEndsWhenTheWindowCloses)
{
    TestWindow& w = TestWindow::instance();
    ModalScript script;
    // `showModal` hands the window to the script's callback, which pushes the default button and
    // closes the window; the close ends the modal run.
    script.window([](Window& modal) {
        EXPECT_TRUE(modal.isModal());
        dynamic_cast<TestWindow&>(modal).corner->push();
        modal.close();
    });
    w.showModal();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(w.log.back(), "corner");
    EXPECT_EQ(w.closes, 1);
    EXPECT_FALSE(TestWindow::exists());
}

TEST_F(WindowTest, ShowModalEndsWhenTheSeamLeavesTheWindowOpen)
{
    TestWindow& w = TestWindow::instance();
    ModalScript script;
    // The callback returns with the window still open; `showModal` still returns, leaving the
    // window hidden and not modal but in existence.
    script.window([](Window&) {});
    w.showModal();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_TRUE(TestWindow::exists());
}

TEST_F(WindowTest, ValuesSetFromCodeFireTheirChangeEventOnlyWhenTheyChange)
{
    TestWindow& w = TestWindow::instance();
    // Only the first of two equal sets counts as a change.
    w.slider->setValue(40);
    w.slider->setValue(40);
    EXPECT_EQ(w.sliderChanges, 1);
    w.slider->setValue(500);
    EXPECT_EQ(w.slider->value(), 100) << "a slider keeps to its range";
    w.field->setText("-40");
    w.field->setText("-40");
    EXPECT_EQ(w.fieldChanges, 1);
    EXPECT_EQ(w.field->text(), "-40");
}

TEST_F(WindowTest, MultiLineFieldsUseCarriageReturns)
{
    TestWindow& w = TestWindow::instance();
    w.field->setMultiline(true);
    // CRLF, LF and lone CR all come back as one CR each.
    w.field->setText("one\r\ntwo\nthree\rfour");
    EXPECT_EQ(w.field->text(), "one\rtwo\rthree\rfour");
}

TEST_F(WindowTest, FloatingWindowsAndModalWindowsNeverCountAsFrontmost)
{
    // The shown main window is frontmost; activating the floating one leaves it frontmost, another
    // document window takes over, and after hiding that window it returns to the main one.
    TestWindow& main = shown();
    EXPECT_EQ(frontmostWindow(), &main);
    FloatingWindow& floating = FloatingWindow::instance();
    pt::activate(floating);
    EXPECT_EQ(frontmostWindow(), &main);
    OtherWindow& other = OtherWindow::instance();
    pt::activate(other);
    EXPECT_EQ(frontmostWindow(), &other);
    other.hide();
    EXPECT_EQ(frontmostWindow(), &main);
    ModalScript script;
    // While `other` runs modally, the frontmost window is still the main window.
    script.window([&](Window&) { EXPECT_EQ(frontmostWindow(), &main); });
    other.showModal();
}

// A work area that a panel along the top of a 1024 by 768 screen and another along its bottom
// leave 150 pixels high: smaller than the test window.
class WorkAreaTest : public WindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Fixes the screen at 1024 by 768, the screen the work areas below are carved from.
        pt::setScreenSize(1024, 768);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        pt::setScreenSize(1024, 768);
    }
};

// True when `r` lies wholly within `area`; edges that touch still count, because the comparisons
// are >= and <=.
bool inside(const Rect& r, const Rect& area)
{
    return r.left >= area.left && r.top >= area.top && r.left + r.width <= area.left + area.width &&
           r.top + r.height <= area.top + area.height;
}

// Writes a rect as WIDTHxHEIGHT+LEFT+TOP, so {10, 32, 300, 200} reads 300x200+10+32, for failure
// messages.
std::string str(const Rect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.left) +
           "+" + std::to_string(r.top);
}

// Resizable or not, a window larger than the work area opens at the work area's size, inside
// it, its controls laid out as a resizing lays them out, and told of its size.
TEST_P(WorkAreaTest, AWindowLargerThanTheWorkAreaOpensAtItsSize)
{
    // The parameter decides whether the window is resizable, and it is set before the window is
    // built.
    TestWindow::sResizable = GetParam();
    const Rect area{0, 32, 1024, 150};
    pt::setWorkArea(area.left, area.top, area.width, area.height);
    TestWindow& w = shown();
    const Rect frame = pt::frameOnScreen(w);
    EXPECT_TRUE(inside(frame, area)) << str(frame);
    EXPECT_EQ(frame.height, 150);
    // The window opens smaller than its 200-pixel layout height, so at least one Resized event
    // must report the new size.
    EXPECT_GE(w.resizes, 1) << "told of its size";
    // Only the corner button is checked: it is locked right and bottom, so it would be the first
    // control to fall outside the area.
    for (const auto& [control, rect] : pt::controlsOnScreen(w)) {
        if (control == w.corner) {
            EXPECT_TRUE(inside(rect, area)) << "the corner button at " << str(rect);
        }
    }
}

// A panel that appears while the program runs: the windows it would cover move into the work
// area that is left, the floating one too.
TEST_P(WorkAreaTest, WindowsMoveIntoAWorkAreaThatShrinks)
{
    TestWindow::sResizable = GetParam();
    TestWindow& w = shown();
    // Moves the window to top 500; with its 200-pixel height the window reaches beyond y 640, the
    // bottom of the new work area (40 + 600).
    w.setLeft(700);
    w.setTop(500);
    FloatingWindow& floating = FloatingWindow::instance();
    floating.moveToBottomRightOfScreen();
    pt::activate(floating);
    const Rect area{0, 40, 1024, 600};
    pt::setWorkArea(area.left, area.top, area.width, area.height);
    pt::processEvents();
    EXPECT_TRUE(inside(pt::frameOnScreen(w), area)) << str(pt::frameOnScreen(w));
    // A 200-pixel window fits in a 600-pixel area, so it moves without resizing.
    EXPECT_EQ(w.height(), 200) << "it fits: it keeps its size";
    const Rect f = pt::frameOnScreen(floating);
    EXPECT_TRUE(inside(f, area)) << str(f);
}

// `Bool()` runs each work-area test once with a resizable window and once with a fixed-size one.
INSTANTIATE_TEST_SUITE_P(Resizable, WorkAreaTest, ::testing::Bool());

class RefreshTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefreshTest, OneRefreshPaintsEachCanvasOfTheWindowOnce)
{
    TwoCanvasWindow& w = TwoCanvasWindow::instance();
    // The parameter decides whether the plot's paint also asks for a legend repaint; either way
    // the legend must paint only once.
    w.plotRefreshesLegend = GetParam();
    pt::activate(w);
    // The counters are cleared after activation, so paints from the first show are not counted.
    w.plotPaints = w.legendPaints = 0;
    w.refresh();
    pt::processEvents();
    EXPECT_EQ(w.plotPaints, 1);
    EXPECT_EQ(w.legendPaints, 1);
    // Two refreshes of the plot before events are processed collapse into one paint.
    w.plot->refresh();
    w.plot->refresh();
    pt::processEvents();
    EXPECT_EQ(w.plotPaints, 2) << "requests before the paint make one paint";
}

INSTANTIATE_TEST_SUITE_P(PlotAsksForTheLegend, RefreshTest, ::testing::Bool());

TEST_F(WindowTest, AnExceptionFromAHandlerIsReportedAndEndsTheProgram)
{
    TestWindow& w = shown();
    // The handler throws; the platform shows a message naming the error and the program, then
    // treats the program as ending.
    w.corner->onAction = [] { throw std::runtime_error("disk on fire"); };
    ModalScript script;
    script.expect(Kind::Message, [](const pt::ModalRequest& r) {
        EXPECT_NE(r.message.find("disk on fire"), std::string::npos);
        const std::string program = Application::instance()->name();
        EXPECT_NE(r.message.find(program + " has to close"), std::string::npos)
            << "the report names the program as its application object was told";
        return pt::ModalAnswer::ok();
    });
    w.corner->push();
    EXPECT_TRUE(script.done());
    // Once ending, no further dialog is shown.
    MsgBox("not shown");
}

} // namespace
