// A typed key store standing in for the registry: one file per key path in
// the user's configuration folder, each value kept with its type name
// ("REG_SZ", "REG_DWORD", ...), rewritten atomically on every change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolib2::platform {

class KeyStore {
public:
    struct Value {
        std::string name;
        std::string type;
        std::string data; // REG_DWORD: 4 bytes little-endian; strings: their bytes without a NUL
    };

    // The file that holds a key: `root` names the hive ("HKEY_CURRENT_USER");
    // the path's parts may be split by '\' or '/', empty parts are dropped,
    // and the whole path becomes one safe file name (see safeFileName).
    static std::string fileFor(std::string_view root, std::string_view keyPath);

    // Loads the key. Without `create` a missing key fails; with it the key
    // file is written empty when it does not exist yet. Lines that are not
    // values are reported on stderr and written back as they were.
    bool open(std::string_view root, std::string_view keyPath, bool create);
    bool isOpen() const { return open_; }
    void close();

    // Value names ignore ASCII case, as the registry's do.
    const Value* find(std::string_view name) const;
    // Stores a value and writes the key file; false when not open or the
    // file cannot be written (the value is then unchanged).
    bool set(std::string_view name, std::string_view type, std::string_view data);

    const std::vector<Value>& values() const { return values_; }

private:
    bool write(const std::vector<Value>& values) const;

    bool open_ = false;
    std::string file_;
    std::vector<Value> values_;
    std::vector<std::string> unreadLines_;
};

} // namespace zolib2::platform
