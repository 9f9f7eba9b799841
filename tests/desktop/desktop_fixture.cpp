/*
 * Sets up and drives a desktop test: `start` brings up a virtual X server with a window manager,
 * writes a small document and a preferences file naming it into a fresh temporary home, reserves a
 * panel, launches the program with that home, and answers its start-up question and Open dialog by
 * pressing Return until the main window and the "View" toolbar appear. The helpers then turn
 * layout positions into screen rectangles, find title bars, and list what the toolbar covers.
 * `TearDown` releases everything in the reverse order of `start`.
 */
#include "tests/desktop/desktop_fixture.h"

#include "app/DataFile.h"
#include "app/Document.h"
#include "app/PrefsFile.h"

#include <fstream>
#include <unistd.h>

namespace desktop {

namespace {

// Pressed to accept each start-up dialog in turn.
constexpr uint32_t kReturnKey = 0xff0d;
constexpr const char* kFileName = "placed.dat";

// Players 0 to NumPlayer make four, so `names` needs one entry per player; positions run -30, -10,
// 10, 30 and corners step from (100, 100) to (550, 370).
Document smallDocument()
{
    Document d;
    d.NumPlayer = 3;
    d.AveColour = true;
    const char* names[] = {"Hospital closure", "Nurses", "Local paper", "Council"};
    for (int32_t i = 0; i <= d.NumPlayer; ++i) {
        Player& p = d.Player[i];
        p.Name = names[i];
        p.Position = i * 20 - 30;
        p.Importance = 50;
        p.LinkMain = true;
        SetBoxSize(p);
        p.x = 100 + 150 * i;
        p.y = 100 + 90 * i;
        CentreFromCorner(p);
    }
    return d;
}

// Closing before the check makes a failed flush count too; false also when the file could not be
// opened.
bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    return !out.fail();
}

} // namespace

// Formats width by height, then position: {x 10, y 20, width 300, height 40} gives "300x40+10+20".
std::string str(const ScreenRect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

// Strict comparisons: rectangles that only share an edge, such as x 0 width 100 and x 100, do not
// overlap.
bool overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Edges may touch; the rectangle may fill the area exactly.
bool inside(const ScreenRect& r, const ScreenRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// Integer halves round down: width 87 at x 422 gives 465.
ScreenPoint middle(const ScreenRect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// A failed ASSERT returns only from this function, so subclasses must check HasFatalFailure after
// calling it.
void DesktopTest::start(const Desk& desk)
{
    server.emplace(desk.width, desk.height, true);
    ASSERT_TRUE(server->running()) << "no X server with a window manager: " << server->error();
    // The process id keeps parallel runs apart; a stale folder from a reused id is removed first.
    home =
        std::filesystem::temp_directory_path() / ("kestrix-desktop-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    for (const char* folder : {".config", "runtime"}) {
        std::filesystem::create_directories(home / folder);
        // XDG_RUNTIME_DIR must be accessible to its owner alone.
        std::filesystem::permissions(home / folder, std::filesystem::perms::owner_all);
    }
    const Document d = smallDocument();
    ASSERT_TRUE(writeFile(
        home / kFileName,
        WriteDataFile(MakeDataFileContents(false, d.NumPlayer, d.Player, d.Links, d.AveColour))));
    ASSERT_TRUE(
        writeFile(home / ".config" / "KestrixPrefs", WritePrefsFile((home / kFileName).string())));
    x.emplace(server->display());
    ASSERT_TRUE(x->connected());
    ASSERT_TRUE(x->reservePanel(desk.panelEdge, desk.panel, kLimit)) << "the panel took no room";
    const std::string h = home.string();
    program.emplace(std::vector<std::string>{KESTRIX_PROGRAM}, server->display(),
                    std::vector<std::string>{"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config",
                                             "XDG_RUNTIME_DIR=" + h + "/runtime",
                                             "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(program->started());
    // "Open existing", then the file the Open dialog offers.
    const uint32_t question = x->awaitWindow(program->pid(), "Starting up ...", kLimit);
    ASSERT_NE(question, 0u) << "no start-up question";
    const uint32_t open =
        x->pressUntil(program->pid(), question, "Starting up ...", "Open", kReturnKey, kLimit);
    ASSERT_NE(open, 0u) << "no Open dialog";
    main = x->pressUntil(program->pid(), open, "Open", std::string("Varnholt - ") + kFileName,
                         kReturnKey, kLimit);
    ASSERT_NE(main, 0u) << "the document did not open";
    toolbar = x->awaitWindow(program->pid(), "View", kLimit);
    ASSERT_NE(toolbar, 0u) << "no toolbar";
    // Tests begin only once the start-up placement has settled.
    ASSERT_TRUE(x->awaitQuiet(kQuiet, kLimit));
}

// `home` stays empty when `start` failed before setting it.
void DesktopTest::TearDown()
{
    program.reset();
    x.reset();
    server.reset();
    if (!home.empty())
        std::filesystem::remove_all(home);
}

// The difference between inside height and layout height is the menu bar: inside 650, layout 624
// gives 26, so a place at y 597 lands 623 below the inside's top.
ScreenRect DesktopTest::control(uint32_t window, int32_t layoutHeight, ScreenRect place)
{
    const std::optional<ScreenRect> g = x->geometry(window);
    const int32_t bar = g ? g->height - layoutHeight : 0;
    return {g->x + place.x, g->y + bar + place.y, place.width, place.height};
}

// Width 800 with layout 772 and place.x 422 gives g->x + 450.
ScreenRect DesktopTest::cornerControl(uint32_t window, int32_t layoutWidth, int32_t layoutHeight,
                                      ScreenRect place)
{
    const std::optional<ScreenRect> g = x->geometry(window);
    return {g->x + g->width - (layoutWidth - place.x), g->y + g->height - (layoutHeight - place.y),
            place.width, place.height};
}

// Null when the window manager reports no frame or no inside.
std::optional<ScreenRect> DesktopTest::titleBar(uint32_t window)
{
    const std::optional<ScreenRect> f = x->frame(window);
    const std::optional<ScreenRect> g = x->geometry(window);
    if (!f || !g)
        return std::nullopt;
    return ScreenRect{f->x, f->y, f->width, g->y - f->y};
}

// Every finding is appended to the returned text, so one call reports all overlaps at once.
std::string DesktopTest::toolbarHides(const std::vector<ScreenRect>& controls)
{
    const std::optional<ScreenRect> t = x->frame(toolbar);
    const std::optional<ScreenRect> area = x->workArea();
    if (!t || !area)
        return "no toolbar frame or work area";
    std::string hidden;
    if (!inside(*t, *area))
        hidden += "the toolbar at " + str(*t) + " leaves the work area " + str(*area) + "; ";
    for (const uint32_t w : x->windowsOf(program->pid())) {
        if (w == toolbar)
            continue;
        if (const std::optional<ScreenRect> bar = titleBar(w); bar && overlap(*t, *bar))
            hidden += "the toolbar at " + str(*t) + " hides the title bar of \"" + x->title(w) +
                      "\" at " + str(*bar) + "; ";
    }
    for (const ScreenRect& c : controls)
        if (overlap(*t, c))
            hidden += "the toolbar at " + str(*t) + " hides a control at " + str(c) + "; ";
    return hidden;
}

// Moves the frame by `to` minus `at`: frame x 100, at.x 150, to.x 400 puts the frame at 350.
void DesktopTest::dragSoThat(uint32_t window, ScreenPoint at, ScreenPoint to)
{
    const std::optional<ScreenRect> f = x->frame(window);
    ASSERT_TRUE(f);
    ASSERT_TRUE(x->dragTitleBar(window, {f->x + to.x - at.x, f->y + to.y - at.y}, kQuiet, kLimit));
}

// Returns 0 when the main window cannot be activated; with no matching caption nothing is clicked
// and only the wait runs.
uint32_t DesktopTest::openView(const char* caption, const char* title)
{
    if (!x->activate(main, kLimit))
        return 0;
    for (const ViewButton& b : kViewButtons)
        if (std::string(b.caption) == caption)
            x->click(middle(cornerControl(main, kMainWidth, kMainHeight, b.place)));
    return x->awaitWindow(program->pid(), title, kLimit);
}

// Item points are measured from the toolbar's inside, not its frame.
void DesktopTest::clickToolbarItem(ScreenPoint item)
{
    const std::optional<ScreenRect> bar = x->geometry(toolbar);
    ASSERT_TRUE(bar);
    x->click({bar->x + item.x, bar->y + item.y});
}

} // namespace desktop
