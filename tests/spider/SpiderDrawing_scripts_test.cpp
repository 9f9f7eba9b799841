// Player names in scripts that the program's font lacks, on every surface that shows them: the
// spider plot on the screen, the data table, the printed page and the saved picture. Two names
// that differ only in their Chinese characters never look alike, as they would if each
// character were drawn as the font's empty box.

#include "app/frmMain.h"

#include "spider/frmTable.h"

#include "tests/support/app_fixture.h"
#include "tests/support/image_tools.h"
#include "tests/support/modal_script.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"

#include "platform/controls.h"
#include "platform/picture.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using testsupport::differingPixels;

namespace pt = platform::testing;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;
using testsupport::TempDir;

constexpr platform::Color kWhite{255, 255, 255};

const char* const kNames[2] = {"北京上海广州", "南京天津重庆"};

class SpiderScriptsTest : public testsupport::AppTest {
protected:
    // The document of one name: the central issue and the named player at model (100, 100).
    void load(const char* name)
    {
        testsupport::LoadDocument(main(), {{"Issue", 0, 50, 353, 271}, {name, 100, 50, 100, 100}});
    }

    TempDir dir;
};

TEST_F(SpiderScriptsTest, TheSpiderPlotShowsEachNameInsideItsBox)
{
    platform::Picture shown[2] = {platform::Picture(1, 1), platform::Picture(1, 1)};
    for (int i = 0; i < 2; ++i) {
        load(kNames[i]);
        pt::finishPaints();
        shown[i] = pt::shownPixels(*main().Canvas1);
        // The box is as wide as the name as drawn: nothing of it shows right of the box.
        const int32_t right = main().plotx(100) + main().Player[1].Width;
        const int32_t top = main().ploty(100);
        for (int32_t y = top + 2; y < top + 28; ++y)
            for (int32_t x = right + 1; x < right + 30; ++x)
                ASSERT_EQ(shown[i].pixel(x, y), kWhite) << kNames[i] << " at " << x << ", " << y;
    }
    EXPECT_GT(differingPixels(shown[0], shown[1]), 40);
}

TEST_F(SpiderScriptsTest, TheDataTableShowsEachNamesOwnGlyphs)
{
    platform::Picture shown[2] = {platform::Picture(1, 1), platform::Picture(1, 1)};
    for (int i = 0; i < 2; ++i) {
        load(kNames[i]);
        frmTable& table = frmTable::instance();
        pt::activate(table);
        ASSERT_EQ(table.lbTable->cell(1, 0), kNames[i]);
        shown[i] = pt::shownPixels(*table.lbTable);
        table.close();
        pt::processEvents();
    }
    EXPECT_GT(differingPixels(shown[0], shown[1]), 40);
}

// The page embeds the font that gives the Chinese glyphs beside the program's own, and shows
// the two names apart.
TEST_F(SpiderScriptsTest, ThePrintedPageEmbedsTheFontOfEachScript)
{
    ASSERT_TRUE(imagetools::hasTool("pdffonts"))
        << imagetools::missingTool("pdffonts", "poppler-utils");
    TempDir::write(std::string(std::getenv("XDG_CONFIG_HOME")) + "/KestrixPrint.dat",
                   "KestrixPageSetup/1;printer=;page=A4;orientation=landscape;margins=0,0,0,0pt");
    std::optional<imagetools::RgbImage> pages[2];
    for (int i = 0; i < 2; ++i) {
        load(kNames[i]);
        const std::string pdf = dir.file("page" + std::to_string(i) + ".pdf");
        ModalScript script;
        script.expect(Kind::Print, [pdf](const ModalRequest&) { return ModalAnswer::file(pdf); });
        main()._FilePrint_Action();
        ASSERT_TRUE(script.done());
        const std::optional<std::string> fonts =
            imagetools::run("pdffonts " + imagetools::quote(pdf));
        ASSERT_TRUE(fonts);
        EXPECT_NE(fonts->find("DejaVuSans"), std::string::npos) << *fonts;
        EXPECT_NE(fonts->find("WenQuanYi"), std::string::npos) << *fonts;
        pages[i] = imagetools::renderPdf(pdf, 72);
        ASSERT_TRUE(pages[i]);
    }
    EXPECT_TRUE(pages[0]->rgb != pages[1]->rgb) << "the two names print alike";
}

TEST_F(SpiderScriptsTest, TheSavedPictureShowsEachNamesOwnGlyphs)
{
    std::optional<pt::ReadImage> read[2];
    for (int i = 0; i < 2; ++i) {
        load(kNames[i]);
        const std::string png = dir.file("map" + std::to_string(i) + ".png");
        ModalScript script;
        script.saveFile(png);
        main()._FileSaveasPicture_Action();
        ASSERT_TRUE(script.done());
        read[i] = pt::readImageFile(png);
        ASSERT_TRUE(read[i]);
    }
    EXPECT_GT(differingPixels(read[0]->pixels, read[1]->pixels), 40);
}

// --- A name with an emoji ---

constexpr const char* kEmojiName = "Team \U0001F30D ok";

// Pixels far from grey, as a colour emoji's are and black text's are not, within columns
// [left, right) of a picture: how many, and the first and last column that holds one.
struct Colourful {
    int count = 0;
    int left = -1, right = -1;
};

Colourful colourfulIn(const platform::Picture& pic, int32_t left = 0, int32_t right = 1 << 30)
{
    Colourful found;
    for (int32_t y = 0; y < pic.height(); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, pic.width()); ++x) {
            const platform::Color c = pic.pixel(x, y);
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 60)
                continue;
            ++found.count;
            found.left = found.left < 0 ? x : std::min(found.left, x);
            found.right = std::max(found.right, x);
        }
    return found;
}

// The emoji shows in its colours on the screen, in the data table, in the saved picture and on
// the printed page; in the picture it lies inside the player's box, which is as wide as the
// name. The player's box is white (unknown position: grey), so that its fill is not colourful.
TEST_F(SpiderScriptsTest, AnEmojiInANameShowsInItsColoursOnEverySurface)
{
    testsupport::LoadDocument(main(),
                              {{"Issue", 0, 50, 353, 271}, {kEmojiName, 100, 50, 100, 100}});
    main().Player[1].Unknown = true;
    main().Player[0].Unknown = true;
    pt::finishPaints();
    main().Canvas1->refresh();
    pt::finishPaints();
    EXPECT_GT(colourfulIn(pt::shownPixels(*main().Canvas1)).count, 40) << "on the screen";

    frmTable& table = frmTable::instance();
    pt::activate(table);
    EXPECT_GT(colourfulIn(pt::shownPixels(*table.lbTable)).count, 40) << "in the data table";
    table.close();
    pt::processEvents();

    const std::string png = dir.file("map.png");
    ModalScript script;
    script.saveFile(png);
    main()._FileSaveasPicture_Action();
    ASSERT_TRUE(script.done());
    const std::optional<pt::ReadImage> read = pt::readImageFile(png);
    ASSERT_TRUE(read);
    // The picture draws model units as they stand: the box spans x 100 to 100 + Width.
    const Colourful picture = colourfulIn(read->pixels, 0, 500); // left of the legend
    EXPECT_GT(picture.count, 40) << "in the picture";
    EXPECT_GT(picture.left, 100);
    EXPECT_LT(picture.right, 100 + main().Player[1].Width - 10)
        << "the name reaches its box's edge";

    TempDir::write(std::string(std::getenv("XDG_CONFIG_HOME")) + "/KestrixPrint.dat",
                   "KestrixPageSetup/1;printer=;page=A4;orientation=landscape;margins=0,0,0,0pt");
    const std::string pdf = dir.file("page.pdf");
    script.expect(Kind::Print, [pdf](const ModalRequest&) { return ModalAnswer::file(pdf); });
    main()._FilePrint_Action();
    ASSERT_TRUE(script.done());
    const std::optional<imagetools::RgbImage> page = imagetools::renderPdf(pdf, 72);
    ASSERT_TRUE(page);
    int printed = 0;
    // Below the legend's colours, which stand at the page's bottom edge.
    for (int y = 0; y < page->height - 40; ++y)
        for (int x = 0; x < page->width; ++x) {
            const platform::Color c = page->at(x, y);
            printed += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) >= 60;
        }
    EXPECT_GT(printed, 20) << "on the page";
}

} // namespace
