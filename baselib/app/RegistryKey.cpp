/*
 * Reads and writes typed values of one key at a time in the settings store. A key must be opened
 * or created first; until then, and after close, queries and writes return false. Numbers are
 * stored as four bytes, lowest first, whatever the machine's own order.
 */
#include "baselib/app/RegistryKey.h"

#include <algorithm>
#include <cstring>

namespace zolib2 {
namespace {

const char* rootName(RegistryRoot root)
{
    return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

} // namespace

bool RegistryKey::openKey(const std::string& subKey, RegistryRoot root, bool create)
{
    // An open key is not replaced: call close before opening another.
    if (open_)
        return false;
    open_ = key_.open(rootName(root), subKey, create);
    return open_;
}

bool RegistryKey::open(const std::string& subKey, RegistryRoot root)
{
    return openKey(subKey, root, false);
}

bool RegistryKey::create(const std::string& subKey, RegistryRoot root)
{
    return openKey(subKey, root, true);
}

bool RegistryKey::queryString(const std::string& name, char* buffer, std::size_t bufferSize) const
{
    const platform::KeyStore::Value* v = open_ ? key_.find(name) : nullptr;
    if (!v || v->type != "REG_SZ" || !buffer)
        return false;
    // A stored string may hold a NUL of its own: it ends there.
    size_t length = std::min(v->data.find('\0'), v->data.size());
    // Room for the NUL counts too: three characters need a buffer of four.
    if (length + 1 > bufferSize)
        return false;
    std::memcpy(buffer, v->data.data(), length);
    buffer[length] = '\0';
    return true;
}

bool RegistryKey::queryDword(const std::string& name, std::uint32_t* value) const
{
    const platform::KeyStore::Value* v = open_ ? key_.find(name) : nullptr;
    if (!v || v->type != "REG_DWORD" || v->data.size() != 4)
        return false;
    std::uint32_t result = 0;
    // The bytes 01 02 00 00 give 513. The unsigned cast keeps bytes from 0x80 up from spreading
    // their sign into the higher bits.
    for (int i = 0; i < 4; ++i)
        result |= static_cast<std::uint32_t>(static_cast<unsigned char>(v->data[i])) << (8 * i);
    *value = result;
    return true;
}

bool RegistryKey::setDword(const std::string& name, std::uint32_t value)
{
    if (!open_)
        return false;
    char data[4];
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return key_.set(name, "REG_DWORD", std::string_view(data, 4));
}

void RegistryKey::close()
{
    if (!open_)
        return;
    key_.close();
    open_ = false;
}

} // namespace zolib2
