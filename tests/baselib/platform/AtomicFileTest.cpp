/*
 * Drives writeFileAtomically against a fresh temporary folder, and judges it by what the folder
 * holds afterwards as well as by its return value. Reading a file back shows which bytes won;
 * counting folder entries shows whether a write left something extra behind.
 */
#include "baselib/platform/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zolib2::platform;
using velto::test::readFileBytes;
using velto::test::TempDir;

namespace {

std::string contents(const std::string& path)
{
    auto bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::size_t entries(const std::string& folder)
{
    std::size_t n = 0;
    // The iterator does not descend, so a subfolder counts as one entry whatever lies in it.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(AtomicFile, CreatesAndReplacesWithoutLeavingTemporaries)
{
    TempDir dir;
    std::string path = dir.file("save01.sdt");
    ASSERT_TRUE(writeFileAtomically(path, "first", 5));
    EXPECT_EQ(contents(path), "first");
    ASSERT_TRUE(writeFileAtomically(path, "2nd", 3));
    EXPECT_EQ(contents(path), "2nd");
    // Zero bytes is a valid write: it succeeds and truncates the file rather than leaving "2nd".
    ASSERT_TRUE(writeFileAtomically(path, "", 0));
    EXPECT_EQ(contents(path), "");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, FailureKeepsTheOldFile)
{
    TempDir dir;
    std::string path = dir.write("save01.sdt", std::string("old"));
    std::string error;
    // A folder in the way of the rename: the write fails after the temporary
    // file was written, and must clean up.
    std::filesystem::create_directory(dir.file("blocked"));
    dir.write("blocked/inner", std::string("x"));
    EXPECT_FALSE(writeFileAtomically(dir.file("blocked"), "new", 3, &error));
    EXPECT_FALSE(error.empty());
    // The two are save01.sdt and the folder "blocked"; a leftover temporary would make three.
    EXPECT_EQ(entries(dir.path()), 2u);

    EXPECT_FALSE(writeFileAtomically(dir.file("missing/save.sdt"), "new", 3, &error));
    EXPECT_EQ(contents(path), "old");
}
