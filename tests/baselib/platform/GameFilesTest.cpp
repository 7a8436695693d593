/*
 * Checks how file names written for Windows are turned into real paths. resolveGameFile takes a
 * name in code page 932, matches it against the folder without regard to case, and gives no result
 * for a name that would leave that folder. resolveNativePath does the same matching on a whole
 * path but sets no such limit.
 */
#include "baselib/platform/GameFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace zolib2::platform;
using velto::test::TempDir;

TEST(GameFiles, ResolvesWindowsNamesAgainstTheFolder)
{
    TempDir dir;
    dir.write("Data/BG/Sky.iar", std::string("x"));
    dir.write("表/テスト.txt", std::string("x"));
    const std::string base = dir.path();

    struct Case {
        std::string name;
        std::string expected; // relative to base
    };
    // Folders that exist take their real spelling even when the last part is missing:
    // "data\New.sdt" becomes "Data/New.sdt". The length 20 keeps the NUL and "junk" in the string;
    // the name ends at the NUL.
    const Case cases[] = {
        {"Data/BG/Sky.iar", "Data/BG/Sky.iar"},
        {"data\\bg\\SKY.IAR", "Data/BG/Sky.iar"},
        {"DATA/bg/sky.iar", "Data/BG/Sky.iar"},
        {".\\Data\\.\\BG\\sky.iar", "Data/BG/Sky.iar"},
        {"Data\\BG\\..\\BG\\sky.iar", "Data/BG/Sky.iar"},
        {std::string("Data\\BG\\Sky.iar\0junk", 20), "Data/BG/Sky.iar"},
        // "表" ends in 0x5C: converted before splitting, so no false separator.
        {"\x95\x5C\\\x83\x65\x83\x58\x83\x67.TXT", "表/テスト.txt"},
        // Missing names keep their spelling, for files about to be created.
        {"data\\New.sdt", "Data/New.sdt"},
        {"save\\slot01.sdt", "save/slot01.sdt"},
    };
    for (const Case& c : cases) {
        auto resolved = resolveGameFile(base, c.name);
        ASSERT_TRUE(resolved.has_value()) << c.name;
        EXPECT_EQ(*resolved, base + "/" + c.expected) << c.name;
    }
}

TEST(GameFiles, RefusesNamesThatLeaveTheFolder)
{
    TempDir dir;
    // What counts is where the path leads: "a\..\..\secret" goes one level down and two up. "a\.."
    // and "." stay inside but name the folder itself, which is refused as well.
    for (const std::string& name :
         std::vector<std::string>{"/etc/passwd", "\\etc\\passwd", "C:\\Windows\\win.ini", "c:x", "..\\secret",
                                  "a\\..\\..\\secret", "../x", "", "\\", ".", std::string("\0a", 2),
                                  "\\\\server\\share\\x", "D:/x", "a/b/../../../x", "a\\..", "./..",
                                  // ".." behind a two-byte character whose trail byte is 0x5C
                                  "\x95\x5C\\..\\..\\x"}) {
        EXPECT_FALSE(resolveGameFile(dir.path(), name).has_value()) << name;
    }
}

TEST(GameFiles, NativePathsAreMatchedButNotConfined)
{
    TempDir dir;
    dir.write("Game/Scenario.xek5", std::string("x"));
    EXPECT_EQ(resolveNativePath(dir.path() + "/game/SCENARIO.xek5"), dir.path() + "/Game/Scenario.xek5");
    // With no match for the last part, the path comes back as given instead of failing.
    EXPECT_EQ(resolveNativePath(dir.path() + "/Game/none"), dir.path() + "/Game/none");
    EXPECT_EQ(joinPath("a/", "b"), "a/b");
    EXPECT_EQ(joinPath("a", "b"), "a/b");
    EXPECT_EQ(joinPath("", "b"), "b");
}
