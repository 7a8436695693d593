// Reads arbitrary bytes as a key file of the settings store: whatever it
// accepts must survive a rewrite unchanged, with one more value added.
#include "baselib/platform/KeyStore.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A configuration folder of its own for the whole run, removed at exit.
struct ConfigFolder {
    ConfigFolder()
    {
        path = (std::filesystem::temp_directory_path() / "velto-fuzz-XXXXXX").string();
        if (!::mkdtemp(path.data()))
            std::abort();
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~ConfigFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void configFolder()
{
    static ConfigFolder folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zolib2::platform::KeyStore;
    configFolder();
    const std::string file = KeyStore::fileFor("HKEY_CURRENT_USER", "Fuzz\\Key");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KeyStore store;
    if (!store.open("HKEY_CURRENT_USER", "Fuzz\\Key", false))
        std::abort();
    // What the store must hold after one more value: the same values, the
    // new one replacing a value of the same name (letter case ignored).
    std::vector<KeyStore::Value> expected = store.values();
    const std::string name = "Fuzz-Added", type = "REG_DWORD", added("\x01\x02\x03\x04", 4);
    bool replaced = false;
    for (auto& v : expected) {
        if (v.name.size() == name.size() &&
            std::equal(v.name.begin(), v.name.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            v.type = type;
            v.data = added;
            replaced = true;
        }
    }
    if (!replaced)
        expected.push_back(KeyStore::Value{name, type, added});
    if (!store.set(name, type, added))
        std::abort();
    store.close();
    if (!store.open("HKEY_CURRENT_USER", "Fuzz\\Key", false))
        std::abort();
    const auto& after = store.values();
    if (after.size() != expected.size())
        std::abort();
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].name != expected[i].name || after[i].type != expected[i].type ||
            after[i].data != expected[i].data)
            std::abort();
    return 0;
}
