// The program's own platform library carries no test seam: none of the seam's calls, state or
// fakes is among the names it exports, and the program links it, not the test programs' build.
// The print system's library comes with the printing module alone, loaded by the first print.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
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
