// The fonts text is drawn with: the program's family for every character it has, and the
// machine's other fonts, as fontconfig lists them, for the rest.

#include "tests/support/picture_compare.h"
#include "tests/support/scoped_env.h"

#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr Color kWhite{255, 255, 255};

// The fonts that fontconfig lists under `config` (the process's own when null; the fonts the
// program adds itself aside), as (family names, file) pairs.
std::vector<std::pair<std::string, std::string>> listedFonts(FcConfig* config = nullptr)
{
    std::vector<std::pair<std::string, std::string>> fonts;
    const FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; set && i < set->nfont; ++i) {
        std::string families;
        FcChar8* value = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &value) == FcResultMatch;
             ++n)
            families += std::string(reinterpret_cast<const char*>(value)) + ";";
        FcChar8* file = nullptr;
        FcPatternGetString(set->fonts[i], FC_FILE, 0, &file);
        fonts.emplace_back(families, file ? reinterpret_cast<const char*>(file) : "");
    }
    return fonts;
}

std::set<std::string> filesOf(const std::vector<std::pair<std::string, std::string>>& fonts)
{
    std::set<std::string> files;
    for (const auto& font : fonts)
        files.insert(font.second);
    return files;
}

// The process lists every font of the machine's own configuration, the program's family with
// both its faces among them: the toolkit takes a glyph the family lacks from any of them.
TEST(FontConfigTest, TheMachinesFontsAreAllListed)
{
    FcConfig* machine = FcInitLoadConfigAndFonts();
    ASSERT_NE(machine, nullptr);
    const std::set<std::string> expected = filesOf(listedFonts(machine));
    FcConfigDestroy(machine);
    const std::set<std::string> listed = filesOf(listedFonts());
    std::vector<std::string> missing;
    std::set_difference(expected.begin(), expected.end(), listed.begin(), listed.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << missing.size() << " of the machine's " << expected.size()
                                 << " fonts are not listed, " << missing.front() << " among them";
    EXPECT_EQ(listed.size(), expected.size());
    const auto has = [&listed](const char* name) {
        return std::any_of(listed.begin(), listed.end(),
                           [name](const std::string& file) { return file.ends_with(name); });
    };
    EXPECT_TRUE(has("/DejaVuSans.ttf"));
    EXPECT_TRUE(has("/DejaVuSans-Bold.ttf"));
}

// What the machine's configuration says of drawing a font, under this process's configuration
// and under the machine's own.
TEST(FontConfigTest, TheMachinesSettingsForTheFontStillApply)
{
    FcConfig* machine = FcInitLoadConfigAndFonts();
    ASSERT_NE(machine, nullptr);
    FcObjectSet* settings =
        FcObjectSetBuild(FC_FILE, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA,
                         FC_LCD_FILTER, FC_EMBOLDEN, FC_DPI, nullptr);
    for (const char* name : {"DejaVu Sans", "DejaVu Sans:bold"}) {
        FcPattern* matched[2] = {};
        FcConfig* configs[2] = {nullptr, machine};
        for (int i = 0; i < 2; ++i) {
            FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name));
            FcConfigSubstitute(configs[i], wanted, FcMatchPattern);
            FcDefaultSubstitute(wanted);
            FcResult result = FcResultNoMatch;
            matched[i] = FcFontMatch(configs[i], wanted, &result);
            FcPatternDestroy(wanted);
        }
        ASSERT_NE(matched[0], nullptr) << name;
        ASSERT_NE(matched[1], nullptr) << name;
        EXPECT_TRUE(FcPatternEqualSubset(matched[0], matched[1], settings)) << name;
        FcPatternDestroy(matched[0]);
        FcPatternDestroy(matched[1]);
    }
    FcObjectSetDestroy(settings);
    FcConfigDestroy(machine);
}

using testsupport::differingPixels;
using testsupport::Ink;
using testsupport::inkOf;
using testsupport::ScopedEnv;

// A folder of the test's own. A death test's child runs the test from its start again: it
// finds the folder its parent made through the environment, and keeps to it.
std::filesystem::path sharedFolder(const char* variable)
{
    if (const char* inherited = std::getenv(variable))
        return inherited;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrix-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A machine of known fonts, set up by the fonts.conf of a folder of the test's own, and the
// family names the process must list on it.
struct MachineCase {
    const char* name;
    std::vector<const char*> files; ///< in /usr/share/fonts/truetype/dejavu
    std::set<std::string> expected; ///< families as listedFonts() gives them
};

void PrintTo(const MachineCase& c, std::ostream* os)
{
    *os << c.name;
}

class MachineFontsTest : public ::testing::TestWithParam<MachineCase> {};

INSTANTIATE_TEST_SUITE_P(
    Machines, MachineFontsTest,
    ::testing::Values(
        // The program's family beside another: the other is listed too, to give the glyphs that
        // the family lacks.
        MachineCase{"WithTheProgramsFamily",
                    {"DejaVuSans.ttf", "DejaVuSerif.ttf"},
                    {"DejaVu Sans;", "DejaVu Serif;"}},
        // Without the program's family, the program's text is shown in the fonts there are.
        MachineCase{"WithoutTheProgramsFamily", {"DejaVuSerif.ttf"}, {"DejaVu Serif;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every font of the machine is listed. Run in a process of its own, started with that
// machine's configuration.
TEST_P(MachineFontsTest, TheMachinesFontsAreListed)
{
    const MachineCase& c = GetParam();
    const std::filesystem::path folder = sharedFolder("KESTRIX_TEST_FONTS_FOLDER");
    ScopedEnv shared("KESTRIX_TEST_FONTS_FOLDER", folder.string());
    std::filesystem::create_directories(folder / "fonts");
    for (const char* file : c.files)
        std::filesystem::copy_file(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file,
                                   folder / "fonts" / file,
                                   std::filesystem::copy_options::overwrite_existing);
    {
        std::ofstream conf(folder / "fonts.conf");
        conf << "<?xml version=\"1.0\"?><fontconfig><dir>" << (folder / "fonts").string()
             << "</dir><cachedir>" << (folder / "cache").string() << "</cachedir></fontconfig>";
    }
    {
        ScopedEnv config("FONTCONFIG_FILE", (folder / "fonts.conf").string());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                std::set<std::string> families;
                for (const auto& font : listedFonts())
                    families.insert(font.first);
                std::exit(families == c.expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// --- Characters the program's family lacks ---

// A text in a script that DejaVu Sans lacks, and one of as many characters of the same kind
// that differs from it only in which characters they are: drawn as empty boxes, both would
// look alike.
struct ScriptCase {
    const char* name;
    const char* text;
    const char* other;
    char32_t character;  ///< one of the script's characters
    const char* package; ///< a Debian package with a font for it
};

void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptFallbackTest : public ::testing::TestWithParam<ScriptCase> {};

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptFallbackTest,
    ::testing::Values(ScriptCase{"Chinese", "北京上海广州", "南京天津重庆", U'北',
                                 "fonts-wqy-microhei"},
                      ScriptCase{"Korean", "서울특별시", "부산광역시", U'서', "fonts-wqy-microhei"},
                      ScriptCase{"Devanagari", "कमल", "नगर", U'क', "fonts-lohit-deva"},
                      ScriptCase{"Thai", "นครปฐม", "พระนคร", U'น', "fonts-tlwg-loma-ttf"},
                      ScriptCase{"Emoji", "🚀🎉🌍", "🍀🐝🌍", U'🌍', "fonts-noto-color-emoji"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the machine's configuration lists a font with a glyph for `c`.
bool machineHasFontFor(char32_t c)
{
    FcConfig* machine = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = machine ? FcFontList(machine, pattern, objects) : nullptr;
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    if (machine)
        FcConfigDestroy(machine);
    return found;
}

TEST_P(ScriptFallbackTest, EachTextShowsItsOwnGlyphsWithinItsMeasuredWidth)
{
    const ScriptCase& c = GetParam();
    ASSERT_TRUE(machineHasFontFor(c.character))
        << "the machine has no font for " << c.name << " text: install " << c.package;
    for (const bool bold : {false, true}) {
        Picture pics[2] = {Picture(200, 40), Picture(200, 40)};
        const char* texts[2] = {c.text, c.other};
        for (int i = 0; i < 2; ++i) {
            Graphics& g = pics[i].graphics();
            g.setTextSize(12);
            g.setBold(bold);
            g.drawString(texts[i], 10, 25);
            // The box drawn around a text is as wide as its measure: its ink must lie within.
            const Ink ink = inkOf(pics[i]);
            const double width = g.stringWidth(texts[i]);
            EXPECT_GT(ink.count, 20) << texts[i];
            EXPECT_LE(ink.right, 10 + width) << texts[i] << (bold ? " bold" : "");
            EXPECT_GT(ink.right, 10 + width - 6) << texts[i] << (bold ? " bold" : "");
        }
        EXPECT_GT(differingPixels(pics[0], pics[1]), 20) << (bold ? "bold" : "plain");
    }
}

// Characters that the script's shaping draws otherwise than side by side: a consonant joined
// to the next by a virama into one conjunct, a lam and an alef joined into one ligature.
struct ShapingCase {
    const char* name;
    std::vector<const char*> characters;
};

void PrintTo(const ShapingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShapingTest : public ::testing::TestWithParam<ShapingCase> {};

INSTANTIATE_TEST_SUITE_P(Scripts, ShapingTest,
                         ::testing::Values(ShapingCase{"Devanagari", {"क", "्", "ष"}},
                                           ShapingCase{"Arabic", {"ل", "ا"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ShapingTest, JoinedCharactersAreNarrowerThanEachAlone)
{
    Picture pic(10, 10);
    Graphics& g = pic.graphics();
    g.setTextSize(12);
    std::string cluster;
    double alone = 0;
    for (const char* c : GetParam().characters) {
        cluster += c;
        alone += g.stringWidth(c);
    }
    EXPECT_LT(g.stringWidth(cluster), alone - 2);
}

// Names in every script, many of them, in both sizes and weights, beside lines: enough for a
// large canvas to be drawn in bands, each band's thread taking glyphs from the fallback fonts.
void drawNamesInEveryScript(Graphics& g)
{
    const char* names[] = {"北京上海广州", "서울특별시", "नई दिल्ली", "กรุงเทพมหานคร",
                           "القاهرة",      "ירושלים",    "Αθήνα",    "Москва"};
    for (int32_t i = 0; i < 1600; ++i) {
        const int32_t x = (i * 211) % (g.width() - 150);
        const int32_t y = 20 + (i * 97) % (g.height() - 40);
        g.setTextSize(i % 2 ? 9 : 12);
        g.setBold(i % 3 == 0);
        g.setPenWidth(1 + i % 4);
        g.setPenHeight(1 + i % 4);
        g.drawLine(x, y, (x * 7) % g.width(), (y * 5) % g.height());
        g.drawString(names[i % std::size(names)], x, y);
    }
}

class ScriptsCanvasWindow : public WindowClass<ScriptsCanvasWindow> {
public:
    Canvas* canvas = nullptr;

protected:
    void Layout() override { setSize(1600, 1200); }
    void CreateControls() override
    {
        canvas = addControl<Canvas>("canvas", {0, 0, 1600, 1200}, LockAll);
        canvas->onPaint = [](Graphics& g) { drawNamesInEveryScript(g); };
    }

private:
    friend class WindowClass<ScriptsCanvasWindow>;
    ScriptsCanvasWindow() = default;
};

TEST(ScriptsCanvasTest, BandsDrawnOnThreadsShowWhatOneThreadDraws)
{
    // A screen that holds the large window whole: a window opens no larger than the screen.
    platform::testing::setScreenSize(3840, 2160);
    ScriptsCanvasWindow& w = ScriptsCanvasWindow::instance();
    platform::testing::activate(w);
    w.refresh();
    const Picture shown = platform::testing::shownPixels(*w.canvas);
    const int threads = platform::testing::paintThreads(*w.canvas);
    Picture expected(w.canvas->width(), w.canvas->height());
    drawNamesInEveryScript(expected.graphics());
    platform::testing::destroyAllWindows();
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "a machine of one core draws on one thread";
    ASSERT_GE(threads, 2) << "the drawing was not cut into bands";
    EXPECT_EQ(differingPixels(shown, expected), 0);
}

// --- Characters the program's family has ---

// Texts in the scripts DejaVu Sans covers, in each size and weight the program draws with: one
// row each, and the measured width of each.
struct FamilySample {
    std::vector<double> widths;
    std::vector<uint32_t> pixels;
};

FamilySample drawFamilySample()
{
    const char* texts[] = {"Chamber of Commerce", "Wave AV Tést",  "Ελληνική Ένωση",
                           "Москва и область",    "الاتحاد العام", "ועד העובדים"};
    const std::pair<double, bool> fonts[] = {{9, false}, {12, false}, {12, true}};
    Picture pic(240, 20 * static_cast<int32_t>(std::size(texts) * std::size(fonts)));
    Graphics& g = pic.graphics();
    FamilySample sample;
    int32_t baseline = 15;
    for (const auto& [size, bold] : fonts)
        for (const char* text : texts) {
            g.setTextSize(size);
            g.setBold(bold);
            sample.widths.push_back(g.stringWidth(text));
            g.drawString(text, 5, baseline);
            baseline += 20;
        }
    for (int32_t y = 0; y < pic.height(); ++y)
        for (int32_t x = 0; x < pic.width(); ++x) {
            const Color c = pic.pixel(x, y);
            sample.pixels.push_back(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    return sample;
}

template <class T> void writeAll(std::ofstream& out, const std::vector<T>& values)
{
    const uint64_t n = values.size();
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(n * sizeof(T)));
}

template <class T> std::vector<T> readAll(std::ifstream& in)
{
    uint64_t n = 0;
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    std::vector<T> values(in ? n : 0);
    in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(n * sizeof(T)));
    return values;
}

// Latin, Greek, Cyrillic, Arabic and Hebrew text is drawn and measured exactly as by a process
// whose fontconfig lists the program's family alone: the machine's other fonts change nothing
// of it. The reference is drawn in a process of its own, started with the machine's
// configuration and one more rule that leaves every other family out.
TEST(PrimaryFamilyTest, TextItCoversIsDrawnAsWithTheFamilyAlone)
{
    const std::filesystem::path folder = sharedFolder("KESTRIX_TEST_FAMILY_FOLDER");
    ScopedEnv shared("KESTRIX_TEST_FAMILY_FOLDER", folder.string());
    {
        std::ofstream conf(folder / "fonts.conf");
        conf << "<?xml version=\"1.0\"?><fontconfig>"
                "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include><selectfont>"
                "<rejectfont><pattern/></rejectfont><acceptfont><pattern><patelt "
                "name=\"family\"><string>DejaVu Sans</string></patelt></pattern></acceptfont>"
                "</selectfont></fontconfig>";
    }
    {
        ScopedEnv config("FONTCONFIG_FILE", (folder / "fonts.conf").string());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                const auto fonts = listedFonts();
                const bool alone =
                    !fonts.empty() && std::all_of(fonts.begin(), fonts.end(), [](const auto& font) {
                        return font.first.find("DejaVu Sans;") != std::string::npos;
                    });
                const FamilySample sample = drawFamilySample();
                std::ofstream out(folder / "sample", std::ios::binary);
                writeAll(out, sample.widths);
                writeAll(out, sample.pixels);
                out.close();
                std::exit(alone && out ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    std::ifstream in(folder / "sample", std::ios::binary);
    const std::vector<double> widths = readAll<double>(in);
    const std::vector<uint32_t> pixels = readAll<uint32_t>(in);
    ASSERT_TRUE(in) << "the reference was drawn";
    const FamilySample sample = drawFamilySample();
    EXPECT_EQ(sample.widths, widths);
    ASSERT_EQ(sample.pixels.size(), pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        differing += sample.pixels[i] != pixels[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0xFFFFFFu), std::ssize(pixels))
        << "the text is there";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace
