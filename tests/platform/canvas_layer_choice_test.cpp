// The choice of a canvas's layer of kept lines, drawings in and lines out: which lines a press
// will likely change, which lines a layer keeps, and which lines of a later drawing take their
// pixels from it.

#include "platform/internal/canvas_layer_choice_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace platform::detail;

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRed = 0xffff0000;

// A drawing as the choice sees it; it keeps the keys that its operations name.
struct Drawing {
    std::deque<std::string> keys;
    std::vector<ChoiceOperation> operations;

    std::string_view keep(std::string key)
    {
        keys.push_back(std::move(key));
        return keys.back();
    }
    // A line one pixel wide, keyed by its ends unless `keyed` is false.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour = kBlack,
              bool keyed = true)
    {
        const std::string key = "l" + std::to_string(x1) + "," + std::to_string(y1) + "," +
                                std::to_string(x2) + "," + std::to_string(y2) + "," +
                                std::to_string(colour);
        operations.push_back(
            {{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1},
             std::array<int32_t, 6>{x1, y1, x2, y2, 1, 1},
             keyed ? keep(key) : std::string_view(),
             colour});
    }
    // A filled rectangle, both corners included.
    void shape(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour = kRed)
    {
        operations.push_back({{left, top, right, bottom},
                              std::nullopt,
                              keep("r" + std::to_string(left) + "," + std::to_string(top) + "," +
                                   std::to_string(right) + "," + std::to_string(bottom)),
                              colour});
    }
};

// Lines between a box and points about it, and between those points, on a white canvas; the
// boxes drawn over the lines. The run of lines goes from 1 to 7.
//   0: L0 box A to P1   1: L1 box A to P2   2: L2 P1 to P2   3: L3 P1 to P3
//   4: L4 far off       5: L5 box E to P3
Drawing boxesAndLines()
{
    Drawing d;
    d.shape(0, 0, kWidth - 1, kHeight - 1, kWhite); // the background
    d.line(110, 110, 300, 110);
    d.line(110, 110, 110, 250);
    d.line(300, 110, 110, 250);
    d.line(300, 110, 350, 250);
    d.line(20, 20, 40, 280);
    d.line(150, 150, 350, 250);
    d.shape(100, 100, 120, 120); // box A
    d.shape(115, 115, 160, 160); // box E, over a corner of A
    return d;
}

struct Press {
    const char* name;
    int32_t x, y;
    std::vector<int> likely; // the lines of boxesAndLines
};

void PrintTo(const Press& press, std::ostream* out)
{
    *out << press.name;
}

class LikelyToChangeTest : public ::testing::TestWithParam<Press> {};

TEST_P(LikelyToChangeTest, AreTheLinesOfTheHeldShapeOrThoseNearestThePress)
{
    const Press& press = GetParam();
    const Drawing d = boxesAndLines();
    const std::vector<char> likely =
        likelyToChange(d.operations, 1, 7, press.x, press.y, kWidth, kHeight);
    std::vector<int> lines;
    for (size_t i = 0; i < likely.size(); ++i)
        if (likely[i])
            lines.push_back(static_cast<int>(i));
    EXPECT_EQ(lines, press.likely);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, LikelyToChangeTest,
    ::testing::Values(
        // The lines with an end on the box held.
        Press{"OnABox", 105, 105, {0, 1}}, Press{"OnAnotherBox", 150, 150, {5}},
        // Where two boxes lie under the press, the lines of either.
        Press{"OnTwoBoxes", 117, 117, {0, 1, 5}},
        // Beside every box: the lines that end where the end nearest the press lies, all of them.
        Press{"NearTheEndOfTwoLines", 345, 255, {3, 5}},
        // The background covers the whole canvas: it is no box that the user holds.
        Press{"NearTheEndOfOneLine", 40, 270, {4}}),
    [](const ::testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });

// A drawing of `lines` black lines from the points of a ring, `held` of them ending in the box
// at its middle and `keyless` of the others without a key, then the box.
Drawing ring(int lines, int held, int keyless)
{
    Drawing d;
    d.shape(0, 0, kWidth - 1, kHeight - 1, kWhite);
    for (int i = 0; i < lines; ++i) {
        const int32_t x = 10 + (i * 7) % 380, y = 10 + (i * 13) % 280;
        if (i < held)
            d.line(200, 150, x, y);
        else
            d.line(x, y, 10 + (i * 11) % 380, 10 + (i * 3) % 280, kBlack, i < lines - keyless);
    }
    d.shape(190, 140, 210, 160);
    return d;
}

struct LayerCase {
    const char* name;
    int lines, held, keyless;
    int32_t x, y; // the press
    int kept;     // the lines the layer keeps; -1: no layer
};

void PrintTo(const LayerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChooseLayerTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(ChooseLayerTest, KeepsTheKeyedLinesThatThePressWillLikelyNotChange)
{
    const LayerCase& c = GetParam();
    const Drawing d = ring(c.lines, c.held, c.keyless);
    const size_t end = 1 + static_cast<size_t>(c.lines);
    const std::optional<LayerChoice> choice =
        chooseLayer(d.operations, 1, end, c.x, c.y, kWidth, kHeight);
    if (c.kept < 0) {
        EXPECT_FALSE(choice) << "a layer of " << choice->kept.size() << " lines";
        return;
    }
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->colour, kBlack);
    ASSERT_EQ(choice->kept.size(), static_cast<size_t>(c.kept));
    ASSERT_EQ(choice->keys.size(), choice->kept.size());
    // The held box's lines and the keyless ones stay out; each kept line's key is the layer's.
    for (const size_t i : choice->kept) {
        ASSERT_GE(i, 1 + static_cast<size_t>(c.held));
        ASSERT_LT(i, end - static_cast<size_t>(c.keyless));
        const std::string_view key = d.operations[i].key;
        EXPECT_TRUE(std::any_of(choice->keys.begin(), choice->keys.end(), [&](const HashedKey& k) {
            return k.key == key;
        })) << key;
    }
    // In order of their hashes, then of the keys themselves.
    EXPECT_TRUE(std::is_sorted(choice->keys.begin(), choice->keys.end(),
                               [](const HashedKey& a, const HashedKey& b) {
                                   return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
                               }));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ChooseLayerTest,
    ::testing::Values(
        LayerCase{"OnTheBoxOfTenOfAHundredLines", 100, 10, 0, 200, 150, 90},
        LayerCase{"LinesWithoutKeysAreLeftOut", 100, 10, 20, 200, 150, 70},
        LayerCase{"ARunShorterThan64Lines", 63, 10, 0, 200, 150, -1},
        LayerCase{"FewerThan64LinesLeft", 70, 10, 0, 200, 150, -1},
        LayerCase{"FewerThan64KeyedLinesLeft", 100, 10, 30, 200, 150, -1},
        // The box has lines of none: the press changes none, and a layer would gain nothing.
        LayerCase{"OnABoxWithoutLines", 100, 0, 0, 200, 150, -1}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

// A later drawing of the ring of 100 lines whose held box had 10, and what it keeps of the
// layer chosen for the press on that box.
enum class Later {
    Same,
    HeldLinesMoved,
    Reversed,
    MoreLines,
    AKeptLineMoved,
    AKeptLineGone,
    AnotherColour
};

struct LaterCase {
    const char* name;
    Later later;
    bool fromLayer;
};

void PrintTo(const LaterCase& c, std::ostream* out)
{
    *out << c.name;
}

Drawing laterDrawing(Later later)
{
    Drawing d = ring(100, 10, 0);
    std::vector<ChoiceOperation>& ops = d.operations;
    switch (later) {
    case Later::Same:
        break;
    case Later::HeldLinesMoved: // the box moved, and its ten lines with it
        for (size_t i = 0; i < 10; ++i) {
            d.line(230, 170, 10 + (static_cast<int32_t>(i) * 7) % 380,
                   10 + (static_cast<int32_t>(i) * 13) % 280);
            ops[1 + i] = ops.back();
            ops.pop_back();
        }
        break;
    case Later::Reversed:
        std::reverse(ops.begin() + 1, ops.begin() + 101);
        break;
    case Later::MoreLines:
        d.line(5, 5, 395, 295);
        d.line(5, 295, 395, 5);
        std::rotate(ops.begin() + 50, ops.end() - 2, ops.end());
        break;
    case Later::AKeptLineMoved:
        ops[60].line = std::array<int32_t, 6>{1, 2, 3, 4, 1, 1};
        ops[60].key = d.keep("moved");
        break;
    case Later::AKeptLineGone:
        ops.erase(ops.begin() + 60);
        break;
    case Later::AnotherColour:
        for (size_t i = 1; i <= 100; ++i)
            ops[i].solid = kRed;
        break;
    }
    return d;
}

class KeptFromLayerTest : public ::testing::TestWithParam<LaterCase> {};

TEST_P(KeptFromLayerTest, TakesEveryKeptLineOrNone)
{
    const LaterCase& c = GetParam();
    const Drawing pressed = ring(100, 10, 0);
    const std::optional<LayerChoice> choice =
        chooseLayer(pressed.operations, 1, 101, 200, 150, kWidth, kHeight);
    ASSERT_TRUE(choice);
    const Drawing d = laterDrawing(c.later);
    const size_t end = d.operations.size() - 1; // the box comes last
    const std::optional<std::vector<char>> kept =
        keptFromLayer(choice->keys, choice->colour, d.operations, 1, end);
    if (!c.fromLayer) {
        EXPECT_FALSE(kept);
        return;
    }
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), end - 1);
    // Exactly the lines whose keys the layer keeps, each once.
    std::vector<std::string> marked;
    for (size_t i = 0; i < kept->size(); ++i)
        if ((*kept)[i])
            marked.emplace_back(d.operations[1 + i].key);
    std::vector<std::string> keys;
    for (const HashedKey& k : choice->keys)
        keys.push_back(k.key);
    std::sort(marked.begin(), marked.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(marked, keys);
}

INSTANTIATE_TEST_SUITE_P(
    LaterDrawings, KeptFromLayerTest,
    ::testing::Values(LaterCase{"TheSameDrawing", Later::Same, true},
                      LaterCase{"TheHeldBoxMovedWithItsLines", Later::HeldLinesMoved, true},
                      LaterCase{"TheRunInAnotherOrder", Later::Reversed, true},
                      LaterCase{"MoreLines", Later::MoreLines, true},
                      // A wrong guess of the press: a kept line changed. Its pixels on the layer
                      // lie at its old place.
                      LaterCase{"AKeptLineMoved", Later::AKeptLineMoved, false},
                      LaterCase{"AKeptLineGone", Later::AKeptLineGone, false},
                      LaterCase{"AnotherColour", Later::AnotherColour, false}),
    [](const ::testing::TestParamInfo<LaterCase>& info) { return std::string(info.param.name); });

} // namespace
