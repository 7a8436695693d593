/*
 * A key file is read whole into memory, lookups are answered from that copy, and a change rewrites
 * the whole file. parseLine undoes the escaping that write applies. set builds the new list aside
 * and adopts it after the write has succeeded, so a failed write leaves the values in memory as
 * they were. Lines that do not parse travel from open to each later write and land behind the
 * values. find and set need a successful open first, and opening another key needs a close.
 */
#include "baselib/platform/KeyStore.h"

#include "baselib/platform/AtomicFile.h"
#include "baselib/platform/UserConfig.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zolib2::platform {
namespace {

// The key file is text, one value a line: TYPE<space>NAME=DATA, with control
// bytes, '%', '=' and DEL in NAME and DATA written as %XX. DWORDs are decimal.
const char hexDigits[] = "0123456789ABCDEF";

// Escaping line feeds keeps a value on one line, and escaping '=' lets parseLine end the name at
// the first one: "a=b" becomes "a%3Db". The bytes are read as unsigned, so UTF-8 bytes from 0x80
// up pass through unchanged.
std::string escape(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == '%' || c == '=' || c == 0x7F) {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// False for a '%' without two hex digits behind it; out then holds what was decoded up to there.
bool unescape(std::string_view text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" fails, while "%41" has its last digit at
        // index 2 of 3 and gives 'A'.
        if (i + 2 >= text.size())
            return false;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return true;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Bytes are taken lowest first: 01 02 gives 1 + 2 * 256 = 513. Missing bytes count as zero and
// those after the fourth are ignored.
std::string dwordText(std::string_view data)
{
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return std::to_string(v);
}

bool dwordData(std::string_view text, std::string* out)
{
    // Ten digits suffice for 4294967295 and cannot overflow the 64-bit sum, so one range check
    // after the loop is enough.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    // Lowest byte first, the reverse of dwordText: 258 becomes 02 01 00 00.
    out->assign(4, '\0');
    for (int i = 0; i < 4; ++i)
        (*out)[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return true;
}

// In "REG_SZ Name=abc" the space is at 6 and the '=' at 11, which gives the type, the name from 7
// to 10, and the rest as data. On failure value may be partly filled, so callers must not use it.
bool parseLine(std::string_view line, KeyStore::Value* value)
{
    size_t space = line.find(' ');
    size_t equals = line.find('=', space == std::string_view::npos ? 0 : space);
    if (space == std::string_view::npos || space == 0 || equals == std::string_view::npos)
        return false;
    value->type = std::string(line.substr(0, space));
    std::string_view data = line.substr(equals + 1);
    if (!unescape(line.substr(space + 1, equals - space - 1), &value->name))
        return false;
    if (value->type == "REG_DWORD")
        return dwordData(data, &value->data);
    return unescape(data, &value->data);
}

} // namespace

std::string KeyStore::fileFor(std::string_view root, std::string_view keyPath)
{
    std::string joined;
    size_t start = 0;
    // start may equal the size, which takes one last empty part and ends the loop.
    // "\Software//Game" is joined as "Software\Game", so differently split spellings of a key
    // share one file.
    while (start <= keyPath.size()) {
        size_t end = keyPath.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        if (end > start) {
            if (!joined.empty())
                joined += '\\';
            joined += keyPath.substr(start, end - start);
        }
        start = end + 1;
    }
    return userConfigFolder() + "/registry/" + safeFileName(root, false) + "/" + safeFileName(joined, true) +
           ".reg";
}

bool KeyStore::open(std::string_view root, std::string_view keyPath, bool create)
{
    // Refusing here keeps the key that is already loaded.
    if (open_)
        return false;
    std::string file = fileFor(root, keyPath);
    // The contents are gathered in locals and reach the members after the last check, so a failed
    // load leaves the store closed.
    std::vector<Value> values;
    std::vector<std::string> unread;
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            Value v;
            if (line.empty())
                continue;
            if (!parseLine(line, &v)) {
                // Edited or damaged by hand: kept as it was so that no later
                // write loses it.
                std::fprintf(stderr, "velto: %s line %d is not a setting; it is kept and ignored\n",
                             file.c_str(), number);
                unread.push_back(std::move(line));
            } else {
                bool replaced = false;
                // For repeated names the later line wins but keeps the place of the earlier one.
                for (Value& old : values)
                    if (sameName(old.name, v.name)) {
                        old = v;
                        replaced = true;
                    }
                if (!replaced)
                    values.push_back(std::move(v));
            }
        }
        // A read that failed part way would rewrite the key without its rest.
        if (in.bad())
            return false;
    } else {
        // A key file that exists but cannot be read is never replaced.
        std::error_code error;
        if (!create || std::filesystem::exists(file, error) || error)
            return false;
        size_t slash = file.rfind('/');
        if (!makeFolders(file.substr(0, slash)))
            return false;
        // write takes its target from file_, so this comes first. The list is still empty, which
        // creates an empty key file.
        file_ = file;
        if (!write(values))
            return false;
    }
    file_ = std::move(file);
    values_ = std::move(values);
    unreadLines_ = std::move(unread);
    open_ = true;
    return true;
}

// There is nothing to flush, since set has already written each accepted change.
void KeyStore::close()
{
    open_ = false;
    values_.clear();
    unreadLines_.clear();
    file_.clear();
}

// The result points into values_ and is good until the next successful set or the next close.
const KeyStore::Value* KeyStore::find(std::string_view name) const
{
    if (!open_)
        return nullptr;
    for (const Value& v : values_)
        if (sameName(v.name, name))
            return &v;
    return nullptr;
}

bool KeyStore::set(std::string_view name, std::string_view type, std::string_view data)
{
    // The type is written without escaping, so a space, '=' or line feed in it would break the
    // line apart.
    if (!open_ || type.empty() || type.find_first_of(" =\n") != std::string_view::npos)
        return false;
    std::vector<Value> next = values_;
    Value* slot = nullptr;
    for (Value& v : next)
        if (sameName(v.name, name))
            slot = &v;
    if (!slot) {
        next.push_back(Value{std::string(name), {}, {}});
        // Taken after push_back, because growing the vector may move its elements.
        slot = &next.back();
    }
    // An existing value keeps its place and the spelling of its name; its type and data are
    // replaced.
    slot->type = std::string(type);
    slot->data = std::string(data);
    if (!write(next))
        return false;
    values_ = std::move(next);
    return true;
}

// The list is a parameter so that set can write its candidate before values_ changes.
bool KeyStore::write(const std::vector<Value>& values) const
{
    std::string text;
    for (const Value& v : values) {
        text += v.type;
        text += ' ';
        text += escape(v.name);
        text += '=';
        text += v.type == "REG_DWORD" ? dwordText(v.data) : escape(v.data);
        text += '\n';
    }
    for (const std::string& line : unreadLines_) {
        text += line;
        text += '\n';
    }
    return writeFileAtomically(file_, text.data(), text.size());
}

} // namespace zolib2::platform
