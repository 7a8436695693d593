/*
 * Checks the raw file class and the two file streams against real files in temporary directories.
 * A test usually puts known bytes in f.bin, drives an object through opens, transfers and seeks,
 * then compares return values, positions or the bytes left on disk. A flag at construction picks
 * strict or lenient behaviour: on a short read the strict object raises IOException where the
 * lenient one returns the smaller count or -1. Written files are closed or destroyed before their
 * contents are read back.
 */
#include "baselib/stream/File.h"
#include "baselib/stream/FileInputStream.h"
#include "baselib/stream/FileOutputStream.h"
#include "baselib/stream/IOException.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zolib2;
using velto::test::readFileBytes;
using velto::test::TempDir;

namespace {

std::string contents(const std::string& path)
{
    auto bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

enum class After { Missing, Unchanged, Empty };

// The after state is checked even when opens is false, since a refused open must neither create a
// file nor damage one. Write with CreateNew on an existing file, for example, has to fail and
// leave "old" in place.
struct OpenCase {
    int mode;
    bool existed;
    bool opens;
    After after;
};

} // namespace

TEST(File, CreationFollowsTheModeTable)
{
    const OpenCase cases[] = {
        // automatic: read only opens existing; write only creates always; others open always
        {File::Read, true, true, After::Unchanged},
        {File::Read, false, false, After::Missing},
        {File::Write, true, true, After::Empty},
        {File::Write, false, true, After::Empty},
        {File::Read | File::Write, true, true, After::Unchanged},
        {File::Read | File::Write, false, true, After::Empty},
        {File::Write | File::Append, true, true, After::Unchanged},
        {File::Write | File::CreateAlways, true, true, After::Empty},
        {File::Write | File::OpenExisting, false, false, After::Missing},
        {File::Write | File::OpenExisting, true, true, After::Unchanged},
        {File::Write | File::TruncateExisting, true, true, After::Empty},
        {File::Write | File::TruncateExisting, false, false, After::Missing},
        // Windows refuses truncation without write access; the file must survive.
        {File::Read | File::TruncateExisting, true, false, After::Unchanged},
        {File::Write | File::CreateNew, true, false, After::Unchanged},
        {File::Write | File::CreateNew, false, true, After::Empty},
        {File::Write | 40, false, true, After::Empty},
        {File::Write | 48, false, false, After::Missing},
        {File::Read | 56, true, false, After::Unchanged},
    };
    for (const OpenCase& c : cases) {
        // A fresh directory per row keeps the file left by one mode from counting as existing for
        // the next. File is declared after TempDir and so is destroyed first.
        TempDir dir;
        std::string path = dir.file("f.bin");
        if (c.existed)
            dir.write("f.bin", std::string("old"));
        File file(path.c_str(), c.mode, File::ShareAutomatic, true);
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.existed ? " existing" : " absent"));
        EXPECT_EQ(file.isOpen(), c.opens);
        file.close();
        switch (c.after) {
        case After::Missing:
            EXPECT_FALSE(std::filesystem::exists(path));
            break;
        case After::Unchanged:
            EXPECT_EQ(contents(path), "old");
            break;
        case After::Empty:
            EXPECT_EQ(contents(path), "");
            break;
        }
    }
}

TEST(File, AppendStartsAtTheEnd)
{
    TempDir dir;
    std::string path = dir.write("f.bin", std::string("old"));
    File file(path.c_str(), File::Write | File::Append, 0, true);
    ASSERT_TRUE(file.isOpen());
    // The open itself moves the position to the end: tell gives 3 for "old" before anything is
    // written, and the new bytes take offsets 3 to 5.
    EXPECT_EQ(file.tell(), 3);
    file.write("new", 3);
    file.close();
    EXPECT_EQ(contents(path), "oldnew");
}

TEST(File, StrictTransfersRaiseOnShortCounts)
{
    TempDir dir;
    std::string path = dir.write("f.bin", std::string("abcd"));
    char buffer[8];

    File lenient(path.c_str(), File::Read, 0, false);
    EXPECT_EQ(lenient.read(buffer, 8), 4u);
    EXPECT_EQ(lenient.read(buffer, 8), 0u);

    File strict(path.c_str(), File::Read, 0, true);
    // Strict objects only to a shortfall: 2 of the 4 bytes arrive in full, then 3 are asked for
    // with 2 left, which raises.
    EXPECT_EQ(strict.read(buffer, 2), 2u);
    EXPECT_THROW(strict.read(buffer, 3), IOException);

    File closed;
    EXPECT_THROW(closed.read(buffer, 1), IOException);
    EXPECT_THROW(closed.seek(0, 0), IOException);
}

TEST(File, SeekOrigins)
{
    TempDir dir;
    std::string path = dir.write("f.bin", std::string("0123456789"));
    File file(path.c_str(), File::Read, 0, true);
    char c;
    // Each one-byte read also moves the position, and origin 1 counts from there: after '4' at
    // offset 4 the position is 5, so seeking 2 further reads '7'. Origin 2 counts from the end, 10
    // - 1 = 9.
    file.seek(4, 0);
    file.read(&c, 1);
    EXPECT_EQ(c, '4');
    file.seek(2, 1);
    file.read(&c, 1);
    EXPECT_EQ(c, '7');
    file.seek(-1, 2);
    file.read(&c, 1);
    EXPECT_EQ(c, '9');
    file.seek(1, 99); // unknown origins count as the start
    file.read(&c, 1);
    EXPECT_EQ(c, '1');
    EXPECT_THROW(file.seek(-100, 0), IOException);
    EXPECT_EQ(file.size(), 10);
}

TEST(FileInputStream, EndOfFileSurfacesAsIOException)
{
    TempDir dir;
    std::string path = dir.write("f.bin", std::string("ab"));
    FileInputStream in(path.c_str(), true);
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.readByte(), 'a');
    EXPECT_EQ(in.readByte(), 'b');
    EXPECT_THROW(in.readByte(), IOException);

    FileInputStream lenient(path.c_str(), false);
    char buffer[4];
    EXPECT_EQ(lenient.read(buffer, 4), 2u);
    EXPECT_EQ(lenient.readByte(), -1);

    // A missing file does not make the constructor throw, even with the strict flag; the failure
    // shows in isOpen and then in the first read.
    FileInputStream missing(dir.file("none").c_str(), true);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_THROW(missing.readByte(), IOException);
}

TEST(FileInputStream, ReadAheadKeepsPositionsExact)
{
    TempDir dir;
    std::string data(20000, '\0');
    // The i / 256 term makes neighbouring 256-byte blocks differ, so data taken from the wrong
    // block is noticed; i * 7 alone would repeat every 256 bytes.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    std::string path = dir.write("f.bin", data);

    FileInputStream in(path.c_str(), true);
    std::string got(data.size(), '\0');
    std::size_t at = 0;
    got[at++] = static_cast<char>(in.readByte());
    for (std::uint32_t n : {10u, 4095u, 1u, 9000u, 3u}) {
        in.read(&got[at], n);
        at += n;
    }
    // The reads have handed out 1 + 10 + 4095 + 1 + 9000 + 3 = 13110 bytes, and tell must give
    // that, not how far the read-ahead has got. The relative seek below starts from the same value
    // and lands on 13105.
    EXPECT_EQ(in.tell(), static_cast<std::int64_t>(at));
    EXPECT_EQ(got.substr(0, at), data.substr(0, at));

    in.seek(-5, 1);
    EXPECT_EQ(in.readByte(), static_cast<std::uint8_t>(data[at - 5]));
    in.seek(19999, 0);
    EXPECT_EQ(in.readByte(), static_cast<std::uint8_t>(data[19999]));
    char rest[2];
    EXPECT_THROW(in.read(rest, 2), IOException);
}

TEST(FileInputStream, SkipMovesOverBufferedAndUnreadBytes)
{
    TempDir dir;
    std::string data(10000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251);
    std::string path = dir.write("f.bin", data);

    FileInputStream in(path.c_str(), true);
    // Position by position: the read leaves 1, skipping 9 gives 10, the next read leaves 11, and
    // skipping 6000 gives 6011. After that read 3988 bytes remain, so a strict skip of 5000
    // raises.
    EXPECT_EQ(in.readByte(), 0);
    EXPECT_EQ(in.skip(9), 9u);
    EXPECT_EQ(in.readByte(), 10);
    EXPECT_EQ(in.skip(6000), 6000u); // past the read-ahead
    EXPECT_EQ(in.readByte(), static_cast<std::uint8_t>(data[6011]));
    EXPECT_THROW(in.skip(5000), IOException);

    FileInputStream lenient(path.c_str(), false);
    EXPECT_EQ(lenient.skip(9990), 9990u);
    EXPECT_EQ(lenient.skip(100), 10u);
    EXPECT_EQ(lenient.readByte(), -1);
}

TEST(FileOutputStream, ReplacesAnExistingFile)
{
    TempDir dir;
    std::string path = dir.write("f.bin", std::string("a much longer old text"));
    {
        // The inner scope destroys the stream before the file is read back. Three bytes replace
        // 22, so a file that was overwritten but not truncated would show a tail of the old text.
        FileOutputStream out(path.c_str());
        ASSERT_TRUE(out.isOpen());
        EXPECT_TRUE(out.writeByte('n'));
        EXPECT_EQ(out.write("ew", 2), 2u);
    }
    EXPECT_EQ(contents(path), "new");
}
