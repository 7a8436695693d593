// One key of the per-user settings store, opened or created by path, with
// string and 32-bit values. Settings, the last save slot and the save
// folder are kept here.
#pragma once

#include "baselib/platform/KeyStore.h"

#include <cstdint>
#include <string>

namespace zolib2 {

// Roots of key paths; the settings always live under the current user.
enum RegistryRoot : int {
    HKEY_CURRENT_USER = 1,
    HKEY_LOCAL_MACHINE = 2,
};

class RegistryKey {
public:
    // False when already open or the key does not exist.
    bool open(const std::string& subKey, RegistryRoot root = HKEY_CURRENT_USER);
    // Opens the key, creating it when needed; false when already open.
    bool create(const std::string& subKey, RegistryRoot root = HKEY_CURRENT_USER);

    // True only for a value of type "REG_SZ" that fits with its terminating
    // NUL; the buffer is then always terminated, and untouched otherwise.
    bool queryString(const std::string& name, char* buffer, std::size_t bufferSize) const;
    // True only for a value of type "REG_DWORD".
    bool queryDword(const std::string& name, std::uint32_t* value) const;
    bool setDword(const std::string& name, std::uint32_t value);

    void close();
    bool isOpen() const { return open_; }

private:
    bool openKey(const std::string& subKey, RegistryRoot root, bool create);

    platform::KeyStore key_;
    bool open_ = false;
};

} // namespace zolib2
