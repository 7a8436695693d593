// The reading pattern of a command handler in one call: the handler names
// the ids it knows and where their values go; the whole parameter list is
// then read, in any order (a repeated id: the later value wins), unknown ids
// evaluated and dropped, and parameters not given keep their defaults.
#pragma once

#include <cstdint>
#include <functional>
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

// The parameter numbers of a command that acts on single ids and on ranges.
struct IdRangeParams {
    std::int8_t single;
    std::int8_t start;
    std::int8_t end;
};

// Reads such a command's list in order: `single` gets each single id; an
// end that follows a start gives `range` the start and the end, and the
// start is forgotten (an end without one does nothing). Any other id goes to
// `other`, which reads its value or returns false to have it dropped.
void readIdsAndRanges(CodeReader& reader, IdRangeParams params, const std::function<void(int)>& single,
                      const std::function<void(int, int)>& range,
                      const std::function<bool(std::int8_t)>& other = {});

} // namespace qor
