// Where saves go: plain names inside the context directory only, and a
// folder of the user's own when the game's folder cannot be written.
#include "engine/script/ContextManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace velto::test {
namespace {

TEST(SaveFolder, OnlyPlainNamesResolveInsideTheContextDirectory)
{
    TempDir dir;
    // Stored in capitals so that a request for "save03.sdt" has to find the existing file whatever
    // its case, instead of naming a second one beside it.
    dir.write("SAVE03.SDT", std::string("x"));
    std::filesystem::create_directory(dir.file("sub"));
    qor::ContextManager manager(dir.path(), "game.xek5");
    ASSERT_EQ(manager.getContextDirectory(), dir.path());

    using namespace std::string_literals;
    // The byte 0x5C in the third name is half of a character and must not be taken for a
    // separator. In the fourth, the s suffix keeps the 0 byte, and the name ends there, so the
    // "/../y" behind it neither counts nor causes a refusal.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"save01.sdt", "save01.sdt"},
        {"save03.sdt", "SAVE03.SDT"},
        {"\x95\x5C.sdt", "\xE8\xA1\xA8.sdt"}, // its second byte is '\'
        {"x.sdt\0/../y"s, "x.sdt"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"../x.sdt", std::nullopt},
        {"..\\x.sdt", std::nullopt},
        {"sub/x.sdt", std::nullopt},
        {"sub\\x.sdt", std::nullopt},
        {"/tmp/x.sdt", std::nullopt},
        {"C:x.sdt", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        std::string path = "unchanged";
        EXPECT_EQ(manager.makeFullPath(path, name), expected.has_value());
        // A refused name empties the path, so the old value cannot be used by mistake.
        EXPECT_EQ(path, expected ? dir.file(*expected) : "");
    }

    // Compared again below: resolving a slot must not change the process's working directory.
    std::filesystem::path before = std::filesystem::current_path();
    std::string slot;
    ASSERT_TRUE(manager.makeSlotPath(slot, 12));
    EXPECT_EQ(slot, dir.file("save12.sdt"));
    // Slot 3 is padded to two digits and then matched to the file already there.
    ASSERT_TRUE(manager.makeSlotPath(slot, 3));
    EXPECT_EQ(slot, dir.file("SAVE03.SDT"));
    EXPECT_EQ(std::filesystem::current_path(), before);

    // The empty name is refused, which leaves no system file, so both saving and loading it fail.
    EXPECT_FALSE(manager.setSystemContextFile(""));
    EXPECT_EQ(manager.getSystemContextFile(), "");
    EXPECT_FALSE(manager.saveSystemContext());
    EXPECT_FALSE(manager.loadSystemContext());
}

TEST(SaveFolder, AFolderThatCannotBeWrittenSendsSavesToTheUsersDataFolder)
{
    TempDir dir, data;
    // A path below a regular file cannot be created by any user, whereas a test based on
    // permissions would not hold for root.
    std::string blocked = dir.write("file", std::string("in the way")) + "/saves";
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv call that follows may invalidate the string getenv returned.
    std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);

    struct Case {
        std::string folder, scenario, expected;
        bool told;
    };
    // A folder that does not exist falls back just as a blocked one does. The name ".." would lead
    // out of the data folder, so "scenario" takes its place.
    const Case cases[] = {
        {blocked, "game.xek5", data.file("velto/game.xek5"), true},
        {dir.file("missing"), "..", data.file("velto/scenario"), true},
        {dir.path(), "game.xek5", dir.path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The message is written while the manager is constructed, so the capture spans only that.
        testing::internal::CaptureStderr();
        qor::ContextManager manager(c.folder, c.scenario);
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(manager.getContextDirectory(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        // The fallback folder is named on stderr when it is used, and not otherwise.
        EXPECT_EQ(told.find(c.expected) != std::string::npos, c.told) << told;
        std::string slot;
        ASSERT_TRUE(manager.makeSlotPath(slot, 0));
        EXPECT_EQ(slot, c.expected + "/save00.sdt");
    }

    // A variable that was unset has to be removed again, as an empty value is not the same thing.
    if (previous)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace velto::test
