/*
 * Checks settings kept under registry-style key names and the lock that admits one running
 * instance, both stored as files in the user's configuration folder. Each test runs against a
 * temporary folder named by XDG_CONFIG_HOME, so the fixture has to set that variable before a key
 * or a lock is opened. The registry tests write through one object, RegistryKey or the lower
 * KeyStore, and read back through another, so that a value has to travel through the file on disk.
 * Some go to the file itself to damage it or to see where it lies. The lock tests set several
 * SingleAppMutex objects, and once a forked process, against each other.
 */
#include "baselib/app/RegistryKey.h"
#include "baselib/app/SingleAppMutex.h"
#include "baselib/platform/KeyStore.h"
#include "baselib/platform/UserConfig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using zolib2::RegistryKey;
using zolib2::SingleAppMutex;
using zolib2::platform::KeyStore;

// Every test keeps its settings in a fresh configuration folder.
class UserSettingsFolder : public testing::Test {
protected:
    // The environment belongs to the whole process, so the old value is copied before setenv
    // replaces it; the pointer from getenv may not outlive that call.
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = old;
        ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    velto::test::TempDir dir_;
    // Empty means the variable was not set at all, which TearDown must tell from a variable set to
    // an empty text: the first is unset again, the second is written back.
    std::optional<std::string> saved_;
};

using RegistryKeyTest = UserSettingsFolder;

TEST_F(RegistryKeyTest, OpenFailsForAMissingKeyAndCreateMakesIt)
{
    RegistryKey key;
    // Opening must not create the key as a side effect, or the create below would prove nothing.
    EXPECT_FALSE(key.open("Software\\Velto\\Game"));
    EXPECT_FALSE(key.isOpen());
    ASSERT_TRUE(key.create("Software\\Velto\\Game"));
    EXPECT_FALSE(key.create("Software\\Velto\\Game")) << "already open";
    EXPECT_FALSE(key.open("Software\\Velto\\Other")) << "already open";
    EXPECT_TRUE(key.isOpen());
    key.close();
    // A second close on a closed key has to be harmless.
    key.close();
    EXPECT_FALSE(key.isOpen());
    EXPECT_TRUE(key.open("Software\\Velto\\Game"));
}

TEST_F(RegistryKeyTest, ValuesPersistAcrossAReopenWithTheirTypes)
{
    {
        RegistryKey key;
        ASSERT_TRUE(key.create("Software/Velto/Game"));
        EXPECT_TRUE(key.setDword("LastSaveSlotId", 7));
        EXPECT_TRUE(key.setDword("Big", 0xFFFFFFFFu));
        // The top bit is set, so a value that passed through a signed number or was clamped on its
        // way to the file would come back different.
        EXPECT_TRUE(key.setDword("Big", 0x80000001u)) << "overwrites";
        key.close();
        EXPECT_FALSE(key.setDword("Closed", 1));
    }
    KeyStore store;
    // Here the last argument is false and the key exists already; the next test passes true for a
    // key that does not exist yet.
    ASSERT_TRUE(store.open("HKEY_CURRENT_USER", "Software\\Velto\\Game", false));
    // The text holds a backslash, bytes above 0x7F, a line break and an equals sign. The key file
    // is made of lines of the form type, name, equals sign, value, so the last two would break the
    // line apart if they were stored as they are.
    ASSERT_TRUE(store.set("ContextDirectory", "REG_SZ", "saves\\\x83\x51\x81\x5B\x83\x80\n="));
    ASSERT_TRUE(store.set("Expanded", "REG_EXPAND_SZ", "%TEMP%"));
    store.close();

    // Separators, repeated ones and letter case all name the same key.
    RegistryKey key;
    ASSERT_TRUE(key.open("software\\\\velto/GAME\\"));
    std::uint32_t value = 0;
    // Value names ignore letter case just as key names do.
    EXPECT_TRUE(key.queryDword("lastsaveslotid", &value));
    EXPECT_EQ(value, 7u);
    EXPECT_TRUE(key.queryDword("Big", &value));
    EXPECT_EQ(value, 0x80000001u);
    char text[64] = "untouched";
    // A refused query must leave the caller's buffer alone, which the "untouched" check after
    // these four calls relies on.
    EXPECT_FALSE(key.queryString("LastSaveSlotId", text, sizeof text)) << "a DWORD is no string";
    EXPECT_FALSE(key.queryDword("ContextDirectory", &value)) << "a string is no DWORD";
    EXPECT_FALSE(key.queryString("Expanded", text, sizeof text)) << "REG_EXPAND_SZ is not REG_SZ";
    EXPECT_FALSE(key.queryString("Missing", text, sizeof text));
    EXPECT_STREQ(text, "untouched");
    ASSERT_TRUE(key.queryString("ContextDirectory", text, sizeof text));
    EXPECT_STREQ(text, "saves\\\x83\x51\x81\x5B\x83\x80\n=");
}

TEST_F(RegistryKeyTest, StringsAreAlwaysTerminatedAndNeverTruncated)
{
    KeyStore store;
    ASSERT_TRUE(store.open("HKEY_CURRENT_USER", "K", true));
    ASSERT_TRUE(store.set("S", "REG_SZ", "abcd"));
    // The explicit length keeps the embedded NUL and the two letters after it; a plain literal
    // would stop at "ab".
    ASSERT_TRUE(store.set("N", "REG_SZ", std::string("ab\0cd", 5)));
    store.close();
    RegistryKey key;
    ASSERT_TRUE(key.open("K"));
    char buffer[5];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // "abcd" needs five bytes with its terminator. With four the call fails as a whole and writes
    // nothing, so the first byte is still the filler.
    EXPECT_FALSE(key.queryString("S", buffer, 4)) << "no room for the NUL";
    EXPECT_EQ(buffer[0], 'x');
    ASSERT_TRUE(key.queryString("S", buffer, 5));
    EXPECT_STREQ(buffer, "abcd");
    // Five characters and a terminator would need six bytes and be refused here. That the call
    // succeeds with five shows that the value ends at its first NUL.
    ASSERT_TRUE(key.queryString("N", buffer, 5));
    EXPECT_STREQ(buffer, "ab");
}

TEST_F(RegistryKeyTest, KeyPathsBecomeOneFileInsideTheRegistryFolder)
{
    const std::string folder = zolib2::platform::userConfigFolder() + "/registry/HKEY_CURRENT_USER/";
    // Besides climbing and absolute paths, the list has double-byte characters whose second byte
    // is 0x5C, the same as a backslash, a name that already looks percent-escaped, and the empty
    // path.
    const char* paths[] = {"..\\..\\..\\etc\\passwd", "../../x", "/abs/path", ".", "..",
                           "\x83\x5C\\\x95\x5C",      "a%2Fb",   ""};
    std::set<std::string> files;
    for (const char* path : paths) {
        std::string file = KeyStore::fileFor("HKEY_CURRENT_USER", path);
        // A match at position 0 means the file name starts with the folder. It has to hold before
        // the folder's length is cut off below.
        ASSERT_EQ(file.rfind(folder, 0), 0u) << path;
        std::string name = file.substr(folder.size());
        EXPECT_EQ(name.find('/'), std::string::npos) << path;
        EXPECT_NE(name[0], '.') << path;
        files.insert(name);
    }
    EXPECT_EQ(files.size(), std::size(paths)) << "distinct paths stay distinct";
    // 600 letters give a name of 201 characters, which stays under the usual limit of 255 bytes
    // for one file name.
    EXPECT_EQ(KeyStore::fileFor("HKEY_CURRENT_USER", std::string(600, 'A')).size() - folder.size(), 197u + 4u)
        << "long names are cut and hashed";

    RegistryKey key;
    ASSERT_TRUE(key.create("..\\..\\escape"));
    EXPECT_TRUE(key.setDword("v", 1));
    // Walks the whole temporary folder, so a file written at another level of it would be found as
    // well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().parent_path().string() + "/", folder);
        }
}

TEST_F(RegistryKeyTest, AFailedWriteReportsFalseAndKeepsTheOldValue)
{
    RegistryKey key;
    ASSERT_TRUE(key.create("K"));
    ASSERT_TRUE(key.setDword("v", 1));
    // A folder in place of the key file: no rename can replace it.
    const std::string file = KeyStore::fileFor("HKEY_CURRENT_USER", "K");
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(key.setDword("v", 2));
    std::uint32_t value = 0;
    // The file is gone by now, so the 1 can come only from what the open key holds in memory. The
    // failed write must not leave the 2 there.
    EXPECT_TRUE(key.queryDword("v", &value));
    EXPECT_EQ(value, 1u);
}

TEST_F(RegistryKeyTest, LinesThatAreNoValuesAreReportedAndSurviveAWrite)
{
    const std::string file = KeyStore::fileFor("HKEY_CURRENT_USER", "K");
    // No key has been written in this test yet, so the folder for the hand-made file has to be
    // created first.
    ASSERT_TRUE(zolib2::platform::makeFolders(std::filesystem::path(file).parent_path().string()));
    const std::string broken[] = {"REG_DWORD Volume=loud", "no value here", "REG_SZ Name=50%"};
    {
        std::ofstream out(file, std::ios::binary);
        out << "REG_DWORD Kept=5\n" << broken[0] << "\n" << broken[1] << "\n\n" << broken[2];
    }
    RegistryKey key;
    // Capturing has to start before create, because reading the existing file is what prints the
    // report.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(key.create("K"));
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(file + " line 2 is not a setting"), std::string::npos) << report;
    EXPECT_NE(report.find("line 5"), std::string::npos) << report;
    std::uint32_t value = 0;
    EXPECT_TRUE(key.queryDword("Kept", &value));
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(key.queryDword("Volume", &value));
    // This write stores the file anew; what follows checks that the unreadable lines were carried
    // over with it.
    ASSERT_TRUE(key.setDword("Added", 9));
    key.close();

    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last broken line had no line break in the input but is expected to have one now, so that
    // a line written after it cannot run into it.
    for (const std::string& line : broken)
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " lost from:\n" << text;
    ASSERT_TRUE(key.open("K"));
    EXPECT_TRUE(key.queryDword("Kept", &value));
    EXPECT_TRUE(key.queryDword("Added", &value));
    EXPECT_EQ(value, 9u);
}

using SingleAppMutexTest = UserSettingsFolder;

TEST_F(SingleAppMutexTest, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    SingleAppMutex first;
    ASSERT_TRUE(first.acquire("VeltoGame"));
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(first.acquire("VeltoGame")) << "holding it already";

    SingleAppMutex second;
    // Both objects live in one process, so a lock that belonged to the process as a whole would
    // wrongly let the second one in.
    EXPECT_FALSE(second.acquire("VeltoGame"));
    EXPECT_FALSE(second.held());
    SingleAppMutex other;
    EXPECT_TRUE(other.acquire("AnotherGame"));

    first.release();
    EXPECT_TRUE(second.acquire("VeltoGame"));
}

TEST_F(SingleAppMutexTest, AnotherProcessIsRefusedWhileHeldAndAcceptedAfterItEnds)
{
    // Tries the lock in a forked child and brings the answer back as its exit status. The child
    // leaves through _exit, so it runs neither the destructors nor the exit handlers it inherited
    // from the test program.
    auto childAcquires = [] {
        pid_t pid = ::fork();
        if (pid == 0) {
            SingleAppMutex mutex;
            ::_exit(mutex.acquire("Shared\\Name") ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Only a normal exit with status 0 counts as acquired; a child ended by a signal counts as
        // refused.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        SingleAppMutex mutex;
        ASSERT_TRUE(mutex.acquire("Shared\\Name"));
        EXPECT_FALSE(childAcquires());
    }
    // The mutex went out of scope with the block above, and its destructor has to give the lock up
    // without a call to release.
    EXPECT_TRUE(childAcquires());
}

TEST_F(SingleAppMutexTest, NamesBecomeSafeLockFilesAndNullNamesTheExecutable)
{
    const std::string folder = zolib2::platform::userConfigFolder() + "/locks/";
    for (const char* name : {"../../../tmp/x", "a/b\\c", "..", "\x83\x5C"}) {
        std::string file = SingleAppMutex::lockFileFor(name);
        ASSERT_EQ(file.rfind(folder, 0), 0u) << name;
        // Searching from the end of the folder finds a slash only in the name itself, so the lock
        // file lies directly in the folder.
        EXPECT_EQ(file.find('/', folder.size()), std::string::npos) << name;
    }
    SingleAppMutex byPath;
    ASSERT_TRUE(byPath.acquire(nullptr));
    EXPECT_TRUE(byPath.held());
    SingleAppMutex again;
    // Two objects given null compete for the same lock, so null has to lead to the same name each
    // time within one program.
    EXPECT_FALSE(again.acquire(nullptr));
}

TEST_F(SingleAppMutexTest, ALockThatCannotBeMadeDoesNotStopTheProgram)
{
    // The configuration folder is a file: no lock can be made there.
    velto::test::TempDir other;
    // A folder cannot be created below a regular file, whatever rights the user has. TearDown
    // still restores the variable, as its old value was saved in SetUp.
    std::string file = other.write("not-a-folder", "x");
    ::setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    SingleAppMutex mutex;
    // A true result means only that the program may go on. Whether a lock is really owned has to
    // be asked with held, which is false here.
    EXPECT_TRUE(mutex.acquire("Game"));
    EXPECT_FALSE(mutex.held());
}

} // namespace
