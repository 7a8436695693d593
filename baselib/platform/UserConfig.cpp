/*
 * Finds the program's per-user folders and its own path, and turns arbitrary byte strings into
 * single file names. The folder functions only build a path from the environment; makeFolders has
 * to create it before use, and isFolderWritable tests it by making a file.
 */
#include "baselib/platform/UserConfig.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zolib2::platform {

namespace {

// An XDG base folder: the variable when it is absolute, else the default
// below the home folder.
std::string baseFolder(const char* variable, const char* underHome)
{
    const char* xdg = std::getenv(variable);
    // An empty variable fails the test for '/' and so counts as unset.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/velto";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + underHome + "/velto";
}

} // namespace

std::string userConfigFolder()
{
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string userDataFolder()
{
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

bool isFolderWritable(const std::string& path)
{
    if (path.empty())
        return false;
    std::string probe = path + (path.back() == '/' ? "" : "/") + ".velto-probe-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string safeFileName(std::string_view name, bool foldCase)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // No other name gives a bare '%', as an escape always has two digits after it.
    if (name.empty())
        return "%";
    bool trail = false;
    for (unsigned char c : name) {
        // A byte after a lead byte is a trail byte, whatever its value, and is always escaped:
        // 0x83 0x41 gives %83%41, not %83A.
        bool lead = !trail && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
        bool plain = !trail && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                c == '-' || c == '_');
        trail = lead;
        if (plain) {
            out += foldCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // File names are limited to 255 bytes: keep a readable start and make the
    // rest unique with a hash of the whole name.
    if (out.size() > 200) {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name)
            hash = (hash ^ c) * 1099511628211ull;
        // The result is 180 + 1 + 16 = 197 bytes, below the limit of 200.
        out.resize(180);
        out += '~';
        for (int shift = 60; shift >= 0; shift -= 4)
            out += hex[(hash >> shift) & 15];
    }
    return out;
}

bool makeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The folder is looked up afterwards because create_directories also returns false when it was
    // there already.
    return std::filesystem::is_directory(path, error);
}

} // namespace zolib2::platform

namespace zolib2::platform {

std::string executablePath()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace zolib2::platform
