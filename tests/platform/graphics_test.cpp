/*
 * Tests of platform Graphics, each drawing on a fresh Picture through its graphics() and reading
 * the result back with pixel() or inkOf(). A new picture is white, so any pixel that is not white
 * counts as ink. Several tests check a fast path (column and row fills, clipped text, measuring a
 * long text) against a slower reference: per-pixel fillRect calls, a surface wide enough for the
 * whole text, or the same text drawn where it fits. The resource tests change the process's
 * working folder and resource folders, and their fixture puts both back afterwards.
 */
#include "tests/support/picture_compare.h"

#include "platform/graphics.h"
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

using testsupport::Ink;
using testsupport::inkOf;

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};

// Each component is clamped on its own: 510 becomes 255, -20 becomes 0, 300 becomes 255, and 128
// is kept.
TEST(ColorTest, ComponentsAreLimitedTo0To255)
{
    EXPECT_EQ(RGB(510, 0, 0), (Color{255, 0, 0}));
    EXPECT_EQ(RGB(-20, 300, 128), (Color{0, 255, 128}));
}

TEST(GraphicsTest, ANewPictureIsWhiteAndDrawsBlackWithA1PixelPen)
{
    Picture pic(20, 20);
    EXPECT_EQ(pic.pixel(5, 5), kWhite);
    Graphics& g = pic.graphics();
    EXPECT_EQ(g.foreColor(), kBlack);
    EXPECT_EQ(g.penWidth(), 1);
    EXPECT_EQ(g.penHeight(), 1);
    EXPECT_EQ(g.width(), 20);
    EXPECT_EQ(g.height(), 20);
}

TEST(GraphicsTest, RectanglesCoverExactlyTheirArea)
{
    Picture pic(40, 40);
    Graphics& g = pic.graphics();
    g.setForeColor(RGB(255, 0, 0));
    g.fillRect(5, 5, 10, 4);
    g.setForeColor(kBlack);
    g.drawRect(20, 20, 10, 10);
    // fillRect(5, 5, 10, 4) covers x 5 to 14 and y 5 to 8, so (14, 8) is the last red pixel and
    // (15, 8) and (14, 9) stay white.
    EXPECT_EQ(pic.pixel(5, 5), (Color{255, 0, 0}));
    EXPECT_EQ(pic.pixel(14, 8), (Color{255, 0, 0}));
    EXPECT_EQ(pic.pixel(15, 8), kWhite);
    EXPECT_EQ(pic.pixel(14, 9), kWhite);
    // The outline lies inside its rectangle.
    EXPECT_EQ(pic.pixel(20, 25), kBlack);
    // drawRect(20, 20, 10, 10) draws its outline on columns 20 and 29 and on row 29, so column 30
    // and row 30 stay white. The inside at (25, 25) is not filled.
    EXPECT_EQ(pic.pixel(29, 25), kBlack);
    EXPECT_EQ(pic.pixel(30, 25), kWhite);
    EXPECT_EQ(pic.pixel(25, 29), kBlack);
    EXPECT_EQ(pic.pixel(25, 30), kWhite);
    EXPECT_EQ(pic.pixel(25, 25), kWhite);
}

// Columns of colours side by side, where they lie on the surface and where they run off it.
struct ColumnsCase {
    const char* name;
    // x and y place the top of the first column, h is each column's height, and count is how many
    // columns, each one pixel wide, sit side by side from x on.
    int32_t x;
    int32_t y;
    int32_t h;
    int32_t count;
};

class ColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ColumnsTest, ShowWhatAFillOfEachColumnShows)
{
    const ColumnsCase& c = GetParam();
    std::vector<Color> colors;
    for (int32_t i = 0; i < c.count; ++i)
        colors.push_back(RGB(255 - 7 * i, 3 * i, 100 + i));
    Picture columns(30, 20);
    columns.graphics().fillColumns(c.x, c.y, c.h, colors);
    Picture each(30, 20);
    // The reference clips each one-pixel fillRect for itself, so fillColumns must clip columns off
    // the surface, or partly off it, in the same way.
    for (int32_t i = 0; i < c.count; ++i) {
        each.graphics().setForeColor(colors[static_cast<size_t>(i)]);
        each.graphics().fillRect(c.x + i, c.y, 1, c.h);
    }
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(columns.pixel(x, y), each.pixel(x, y)) << x << ", " << y;
}

// RunningOffEveryEdge starts at (-5, -4) and its 50 columns, each 40 high, overhang a 30 by 20
// surface on all four sides. NoHeight must leave the picture white, as 30 fillRect calls of height
// 0 do.
INSTANTIATE_TEST_SUITE_P(Places, ColumnsTest,
                         ::testing::Values(ColumnsCase{"Inside", 3, 2, 10, 20},
                                           ColumnsCase{"RunningOffEveryEdge", -5, -4, 40, 50},
                                           ColumnsCase{"LeftOfTheSurface", -40, 0, 20, 30},
                                           ColumnsCase{"BelowTheSurface", 0, 25, 5, 30},
                                           ColumnsCase{"NoHeight", 0, 0, 0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows of colours one under another, where they lie on the surface and where they run off it.
struct RowsCase {
    const char* name;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t count;
};

class RowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsTest, ShowWhatAFillOfEachRowShows)
{
    const RowsCase& c = GetParam();
    std::vector<Color> colors;
    for (int32_t i = 0; i < c.count; ++i)
        colors.push_back(RGB(255 - 7 * i, 3 * i, 100 + i));
    Picture rows(20, 30);
    // This mirrors the column test with the axes swapped: one-pixel rows of width w, stacked
    // downward from y.
    rows.graphics().fillRows(c.x, c.y, c.w, colors);
    Picture each(20, 30);
    for (int32_t i = 0; i < c.count; ++i) {
        each.graphics().setForeColor(colors[static_cast<size_t>(i)]);
        each.graphics().fillRect(c.x, c.y + i, c.w, 1);
    }
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(rows.pixel(x, y), each.pixel(x, y)) << x << ", " << y;
}

// AboveTheSurface ends at y -11 and RightOfTheSurface starts at x 25 on a 20-wide surface, so both
// must leave every pixel white.
INSTANTIATE_TEST_SUITE_P(Places, RowsTest,
                         ::testing::Values(RowsCase{"Inside", 2, 3, 10, 20},
                                           RowsCase{"RunningOffEveryEdge", -4, -5, 40, 50},
                                           RowsCase{"AboveTheSurface", 0, -40, 20, 30},
                                           RowsCase{"RightOfTheSurface", 25, 0, 5, 30},
                                           RowsCase{"NoWidth", 0, 0, 0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsTest, AWidePenHangsRightAndBelowTheLine)
{
    Picture pic(60, 60);
    Graphics& g = pic.graphics();
    g.setPenWidth(4);
    g.setPenHeight(4);
    // With a 4 by 4 pen, the line from (10, 10) to (10, 40) covers x 10 to 13. It runs down to y
    // 43, that is 40 + 4 - 1, so y 44 stays white.
    g.drawLine(10, 10, 10, 40);
    for (int x = 10; x < 14; ++x)
        EXPECT_EQ(pic.pixel(x, 25), kBlack) << x;
    EXPECT_EQ(pic.pixel(9, 25), kWhite);
    EXPECT_EQ(pic.pixel(14, 25), kWhite);
    EXPECT_EQ(pic.pixel(11, 43), kBlack);
    EXPECT_EQ(pic.pixel(11, 44), kWhite);

    g.setPenWidth(1);
    g.setPenHeight(1);
    g.drawLine(30, 5, 50, 5);
    // A one-pixel line includes both of its end points and stays on its own row.
    EXPECT_EQ(pic.pixel(30, 5), kBlack);
    EXPECT_EQ(pic.pixel(50, 5), kBlack);
    EXPECT_EQ(pic.pixel(40, 6), kWhite);
}

TEST(GraphicsTest, TextSitsOnItsBaselineAndBoldIsWider)
{
    Picture pic(200, 60);
    Graphics& g = pic.graphics();
    g.setTextSize(12);
    const double plain = g.stringWidth("Central issue");
    g.setBold(true);
    const double bold = g.stringWidth("Central issue");
    EXPECT_GT(plain, 50);
    EXPECT_GT(bold, plain);
    g.setBold(false);
    g.setTextSize(9);
    EXPECT_LT(g.stringWidth("Central issue"), plain);
    // Measuring an empty string gives exactly zero.
    EXPECT_EQ(g.stringWidth(""), 0);

    g.setTextSize(20);
    g.drawString("HHHH", 10, 40);
    bool inkAbove = false, inkBelow = false;
    // The ink of HHHH at baseline 40 must fall in rows 25 to 39, with none in rows 41 to 59. Row
    // 40 itself is not checked.
    for (int x = 10; x < 60; ++x) {
        for (int y = 25; y < 40; ++y)
            inkAbove |= pic.pixel(x, y) != kWhite;
        for (int y = 41; y < 60; ++y)
            inkBelow |= pic.pixel(x, y) != kWhite;
    }
    EXPECT_TRUE(inkAbove);
    EXPECT_FALSE(inkBelow) << "capitals have no descent below the baseline";
}

// A text drawn to stay inside, from a point where it would run off each edge or fits.
struct InsideCase {
    const char* name;
    int32_t x, y;
    // moved tells whether the start point would put part of the text off the 200 by 60 surface.
    bool moved;
};

class DrawStringInsideTest : public ::testing::TestWithParam<InsideCase> {};

INSTANTIATE_TEST_SUITE_P(
    Places, DrawStringInsideTest,
    ::testing::Values(InsideCase{"Fits", 20, 30, false}, InsideCase{"OffTheRight", 150, 30, true},
                      InsideCase{"OffTheLeft", -40, 30, true}, InsideCase{"OffTheTop", 20, 3, true},
                      InsideCase{"OffTheBottom", 20, 58, true},
                      InsideCase{"FarOffTheCorner", 2147483000, -2147483000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DrawStringInsideTest, ShowsTheWholeTextTwoPixelsInFromEveryEdge)
{
    const InsideCase& c = GetParam();
    const std::string text = "Chamber of Commerce";
    Picture alone(400, 100);
    alone.graphics().setTextSize(9);
    // The reference is drawn at (100, 50) on a 400 by 100 picture, where the whole text fits. An
    // equal ink count therefore means no glyph pixel was clipped.
    alone.graphics().drawString(text, 100, 50);
    const Ink whole = inkOf(alone);

    Picture pic(200, 60);
    Graphics& g = pic.graphics();
    g.setTextSize(9);
    g.drawStringInside(text, c.x, c.y);
    const Ink ink = inkOf(pic);
    EXPECT_EQ(ink.count, whole.count) << "the whole text";
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 197);
    EXPECT_LE(ink.bottom, 57);
    if (!c.moved) {
        // Offsets from the start point must match the reference's: a left edge at 100 + d there
        // must be at 20 + d here.
        EXPECT_EQ(ink.left - 20, whole.left - 100) << "a text that fits stays where it is";
        EXPECT_EQ(ink.bottom - 30, whole.bottom - 50);
    }
}

TEST(GraphicsTest, ATextWiderThanTheSurfaceStartsTwoPixelsIn)
{
    Picture pic(40, 30);
    pic.graphics().drawStringInside("Chamber of Commerce", 10, 20);
    // Text 19 characters long cannot fit in 40 pixels, so it starts two pixels in, or three when
    // the first glyph's own left margin adds a pixel.
    EXPECT_GE(inkOf(pic).left, 2);
    EXPECT_LE(inkOf(pic).left, 3);
}

TEST(GraphicsTest, APictureKeepsItsDrawingStateAcrossUses)
{
    Picture pic(10, 10);
    pic.graphics().setForeColor(RGB(0, 0, 255));
    pic.graphics().setTextSize(8);
    // Each call to graphics() returns the same state: the colour and size set through one call are
    // read back, and drawn with, through the next.
    EXPECT_EQ(pic.graphics().foreColor(), (Color{0, 0, 255}));
    EXPECT_EQ(pic.graphics().textSize(), 8);
    pic.graphics().fillRect(0, 0, 2, 2);
    EXPECT_EQ(pic.pixel(1, 1), (Color{0, 0, 255}));
}

// The program's pictures: beside it in the build tree, in its data folder once installed.
class ResourcePictureTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The folder and resource list are restored so that later tests do not run from "/" or
        // with this test's folders.
        std::filesystem::current_path(mStartFolder);
        setResourceFolders({"resources"});
    }

private:
    std::filesystem::path mStartFolder = std::filesystem::current_path();
};

TEST_F(ResourcePictureTest, TheFirstFolderThatHoldsAPictureGivesIt)
{
    // The missing folder comes first, so the lookup must go on to the next folder. Picture 1 is in
    // neither folder, which gives an empty optional.
    setResourceFolders({"/no/such/folder", KESTRIX_RESOURCES});
    const std::optional<Picture> spider = Picture::fromResource(170);
    ASSERT_TRUE(spider);
    EXPECT_EQ(spider->width(), 32);
    EXPECT_FALSE(Picture::fromResource(1)) << "no such picture anywhere";
}

TEST_F(ResourcePictureTest, ARelativeFolderIsTakenFromTheProgramsFolder)
{
    // /proc/self/exe is the running program on Linux. The relative path is taken from the
    // program's folder, and the working folder is then moved to "/", so lookups relative to the
    // working folder would fail.
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path relative =
        std::filesystem::relative(KESTRIX_RESOURCES, program.parent_path());
    ASSERT_TRUE(relative.is_relative());
    std::filesystem::current_path("/"); // not from the working folder
    setResourceFolders({relative.string()});
    EXPECT_TRUE(Picture::fromResource(168));
}

} // namespace

// --- Texts longer than the surface ---

std::string repeated(const std::string& piece, size_t length)
{
    // Whole pieces are appended until the length is reached, so the result can exceed length by up
    // to piece.size() - 1. A length of 0 gives an empty string.
    std::string text;
    while (text.size() < length)
        text += piece;
    return text;
}

struct LongTextCase {
    const char* name;
    std::string text;
    int32_t x;
    double size;
    bool bold;
};

class LongTextTest : public ::testing::TestWithParam<LongTextCase> {};

INSTANTIATE_TEST_SUITE_P(
    Texts, LongTextTest,
    ::testing::Values(
        // Kerning pairs, accents and a character outside the Basic Multilingual Plane.
        LongTextCase{"Mixed", repeated("Tax AV Wave Tést \xF0\x9D\x90\x80 ", 3000), 5, 12, false},
        LongTextCase{"MixedBold", repeated("Tax AV Wave Tést ", 3000), 5, 9, true},
        LongTextCase{"Marks", repeated("e\xCC\x81\xCC\xA3 ", 3000), 5, 12, false},
        // Starts far left of the surface; runs on past its right edge.
        LongTextCase{"FromTheLeft", std::string(4000, 'n'), -20000, 12, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LongTextTest, ShowsOnASurfaceWhatTheWholeTextShowsThere)
{
    const LongTextCase& c = GetParam();
    auto draw = [&c](Graphics& g, int32_t x) {
        g.setTextSize(c.size);
        g.setBold(c.bold);
        g.drawString(c.text, x, 30);
    };
    // The reference: a surface wide enough for the whole text, which it lays out whole.
    const int32_t shift = c.x < 0 ? -c.x : 0;
    // For FromTheLeft, shift is 20000, so the reference text starts at x 0 and narrow's column x
    // matches the reference's column x + 20000.
    Picture whole(70000, 40);
    draw(whole.graphics(), c.x + shift);
    Picture narrow(300, 40);
    draw(narrow.graphics(), c.x);
    int differing = 0;
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) {
            differing += narrow.pixel(x, y) != whole.pixel(x + shift, y);
            ink += narrow.pixel(x, y) != kWhite;
        }
    EXPECT_EQ(differing, 0);
    // The ink count rules out a pass in which both pictures are blank.
    EXPECT_GT(ink, 300) << "the text is there";
}

TEST_P(LongTextTest, MeasuresCloseToTheWholeText)
{
    const LongTextCase& c = GetParam();
    auto measure = [&c](Graphics& g) {
        g.setTextSize(c.size);
        g.setBold(c.bold);
        return g.stringWidth(c.text);
    };
    Picture whole(70000, 10);
    const double exact = measure(whole.graphics());
    // A text wider than the reference surface would leave it without a whole-text measure to
    // compare against.
    ASSERT_LT(exact, 70000) << "the reference surface holds the whole text";
    Picture narrow(300, 10);
    // The tolerance is relative: a text measuring 50000 may differ by 50.
    EXPECT_NEAR(measure(narrow.graphics()), exact, exact * 0.001);
}

TEST(GraphicsTest, AMillionsOfCharactersLongTextIsMeasuredWholeAndDrawnToTheEdge)
{
    // Only what can be seen is laid out; how long that takes is the benchmark's to measure.
    const std::string text(5000000, 'a');
    Picture pic(772, 624);
    Graphics& g = pic.graphics();
    const double width = g.stringWidth(text);
    g.drawString(text, 10, 100);
    // The second text starts at minus half its width, so its middle falls at x 0 and it still runs
    // across the whole surface.
    g.drawString(text, -static_cast<int32_t>(width / 2), 200);
    EXPECT_DOUBLE_EQ(width, 5000000 * g.stringWidth("a")) << "no kerning between a's";
    // Both texts run on to the surface's right edge.
    for (const int32_t baseline : {100, 200}) {
        int ink = 0;
        // Columns 740 to 771 are the surface's last 32. Rows baseline - 10 to baseline hold the
        // letters' x-height.
        for (int y = baseline - 10; y <= baseline; ++y)
            for (int x = 740; x < 772; ++x)
                ink += pic.pixel(x, y) != kWhite;
        EXPECT_GT(ink, 30) << "at baseline " << baseline;
    }
}
