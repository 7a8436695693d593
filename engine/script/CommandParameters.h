// The reading pattern of a command handler in one call: the handler names
// the ids it knows and where their values go; the whole parameter list is
// then read, in any order (a repeated id: the later value wins), unknown ids
// evaluated and dropped, and parameters not given keep their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

class CodeReader;

class CommandParameters {
public:
    // `given`, when not null, is set true when the id occurs.
    CommandParameters& integer(std::int8_t id, int* value, bool* given = nullptr);
    CommandParameters& boolean(std::int8_t id, bool* value, bool* given = nullptr);
    CommandParameters& string(std::int8_t id, std::string* value, bool* given = nullptr);

    // Reads up to and including the list's final 0xFF.
    void read(CodeReader& reader) const;

private:
    enum class Type { Integer, Boolean, String };
    struct Entry {
        std::int8_t id;
        Type type;
        void* value;
        bool* given;
    };

    std::vector<Entry> entries_;
};

} // namespace qor
