/*
 * Names become paths in two passes. The text pass splits a name at its separators and folds "."
 * and ".." away; the disk pass walks down from the base folder and swaps each component for the
 * entry that differs from it in letter case alone. resolveGameFile runs both and refuses a name
 * that climbs out of its base, while resolveNativePath uses the disk pass and skips it for a path
 * that exists as written. Nothing is remembered between calls, so the disk is looked at afresh.
 */
#include "baselib/platform/GameFiles.h"

#include "baselib/platform/CodePage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace zolib2::platform {
namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Bytes of multi-byte UTF-8 characters are 0x80 or above and are compared exactly, so
    // full-width letters keep their case.
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

// The entry of `folder` spelled like `component` but for letter case; the
// component itself when the folder has none (or cannot be read).
std::string matchComponent(const std::string& folder, const std::string& component)
{
    std::string candidate = joinPath(folder, component);
    if (exists(candidate))
        return component;
    // An empty folder stands for the current directory, which opendir needs spelled out.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return component;
    std::string found = component;
    while (dirent* entry = ::readdir(dir)) {
        if (equalsIgnoringAsciiCase(entry->d_name, component)) {
            // When several entries differ in case alone, the first one readdir returns wins.
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::vector<std::string> splitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty())
                parts.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before the next part
            // is gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

std::string matchComponents(std::string folder, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            // Kept in the path for the file system to follow; names from resolveGameFile have lost
            // their ".." by now.
            folder = joinPath(folder, "..");
            continue;
        }
        folder = joinPath(folder, matchComponent(folder, part));
    }
    return folder;
}

} // namespace

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

std::optional<std::string> resolveGameFile(const std::string& base, std::string_view name)
{
    if (size_t nul = name.find('\0'); nul != std::string_view::npos)
        name = name.substr(0, nul);
    // Convert before splitting: a trail byte of a two-byte character may be 0x5C.
    std::string utf8 = cp932ToUtf8(name);
    if (utf8.empty() || utf8[0] == '/' || utf8[0] == '\\')
        return std::nullopt;
    if (utf8.size() >= 2 && utf8[1] == ':')
        return std::nullopt;

    std::vector<std::string> parts = splitComponents(utf8);
    if (parts.empty())
        return std::nullopt;
    int depth = 0;
    std::vector<std::string> kept;
    for (std::string& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            // depth equals kept.size(), so pop_back has something to remove. "a/../../b" counts 1,
            // 0, -1 and is refused at the second "..".
            if (--depth < 0)
                return std::nullopt;
            kept.pop_back();
            continue;
        }
        ++depth;
        kept.push_back(std::move(part));
    }
    // A name such as "a/.." folds to the base folder itself, which is no file.
    if (kept.empty())
        return std::nullopt;
    return matchComponents(base, kept);
}

std::string resolveNativePath(const std::string& path)
{
    if (path.empty() || exists(path))
        return path;
    // Splitting drops the leading '/', so it is handed back as the starting folder.
    bool absolute = path[0] == '/';
    return matchComponents(absolute ? "/" : "", splitComponents(path));
}

} // namespace zolib2::platform
