// The program's own platform library carries no test seam: none of the seam's calls, state or
// fakes is among the names it exports, and the program links it, not the test programs' build.
// The print system's library comes with the printing module alone, loaded by the first print.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

// What a command prints.
std::string output(const std::string& command)
{
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> chunk{};
    while (const size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        out.append(chunk.data(), n);
    return out;
}

TEST(ShippedLibraryTest, ExportsNoneOfTheTestSeamsNames)
{
    const std::string names = output("nm -DC --defined-only '" KESTRIX_PLATFORM_LIBRARY "'");
    ASSERT_NE(names.find("platform::Window::show()"), std::string::npos)
        << "the library's names could not be listed";
    for (const char* seam :
         {"platform::testing::", "TestServices", "modalHandler", "writeFault", "WriteFault",
          "testPrintQueue", "TestPrintQueue", "setScreenOverride", "setModuleFolder",
          "clearQuitRequest", "FakePrintQueue", "PageDrawingFault", "pageDrawingFault",
          "PagePainterFault", "pagePainterEnds"})
        EXPECT_EQ(names.find(seam), std::string::npos) << seam;
}

// What only a test or the benchmark asks of the platform's insides lives in the seam too: the
// waits for the work that goes on behind the program's back (the layers of kept lines that a
// canvas has drawn behind its paint, the floating windows' placement that waits for the user
// to let go), the counts of how a canvas painted, and the pixels a window shows on the screen.
// The program never waits for them nor reads them, so the shipped library exports none of
// them, under the names they had before they moved behind the seam or any other.
TEST(ShippedLibraryTest, ExportsNothingThatOnlyTestsAskOfItsInsides)
{
    const std::string names = output("nm -DC --defined-only '" KESTRIX_PLATFORM_LIBRARY "'");
    ASSERT_NE(names.find("platform::detail::"), std::string::npos)
        << "the library's names could not be listed";
    for (const char* testOnly :
         {"awaitLayers", "awaitKept", "CanvasLayer::await", "isPlacementPending", "paintThreads",
          "paintedFromLayer", "shownImage"})
        EXPECT_EQ(names.find(testOnly), std::string::npos) << testOnly;
    // Nothing of the platform's insides waits for its own threads but the tests.
    std::istringstream lines(names);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("platform::detail::");
        if (at != std::string::npos && line.find("::await", at) != std::string::npos)
            ADD_FAILURE() << line;
    }
}

TEST(ShippedLibraryTest, TheProgramLinksThePlatformsOwnLibrary)
{
    const std::string needed = output("readelf -d '" KESTRIX_PROGRAM "'");
    EXPECT_NE(needed.find("[libkestrix_platform.so]"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("testing"), std::string::npos) << needed;
}

TEST(ShippedLibraryTest, OnlyThePrintingModuleLinksThePrintSystemsLibrary)
{
    for (const char* file : {KESTRIX_PROGRAM, KESTRIX_PLATFORM_LIBRARY}) {
        const std::string needed = output(std::string("readelf -d '") + file + "'");
        ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << file;
        EXPECT_EQ(needed.find("[libcups"), std::string::npos) << file << " needs it at start-up";
    }
    const std::string module = output("readelf -d '" KESTRIX_PRINT_MODULE "'");
    EXPECT_NE(module.find("[libcups.so"), std::string::npos) << module;
}

} // namespace
