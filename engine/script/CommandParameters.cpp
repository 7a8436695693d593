/*
 * Fills a command handler's variables from the parameter list at the reader's position. Calls to
 * integer, boolean and string build a table of ids and destinations; read then walks the list once
 * and sends each value through that table. Destinations are held as bare pointers, so they must
 * still be alive when read runs. readIdsAndRanges uses no table and hands values to callbacks as
 * they come, because their order matters there.
 */
#include "engine/script/CommandParameters.h"

#include "engine/script/CodeReader.h"

namespace qor {

CommandParameters& CommandParameters::integer(std::int8_t id, int* value, bool* given)
{
    entries_.push_back({id, Type::Integer, value, given});
    return *this;
}

CommandParameters& CommandParameters::boolean(std::int8_t id, bool* value, bool* given)
{
    entries_.push_back({id, Type::Boolean, value, given});
    return *this;
}

CommandParameters& CommandParameters::string(std::int8_t id, std::string* value, bool* given)
{
    entries_.push_back({id, Type::String, value, given});
    return *this;
}

void CommandParameters::read(CodeReader& reader) const
{
    // Each pass must consume the value behind the id, by a typed read or by skipParamValue;
    // otherwise the next readParamId would start inside that value.
    for (std::int8_t id = reader.readParamId(); id != CodeReader::EndOfParams; id = reader.readParamId()) {
        const Entry* entry = nullptr;
        // The search does not stop at a match: an id registered twice goes to its last entry.
        for (const Entry& e : entries_)
            if (e.id == id)
                entry = &e;
        if (!entry) {
            reader.skipParamValue();
            continue;
        }
        switch (entry->type) {
        case Type::Integer:
            *static_cast<int*>(entry->value) = reader.readInt();
            break;
        case Type::Boolean:
            *static_cast<bool*>(entry->value) = reader.readBool();
            break;
        case Type::String:
            reader.readString(*static_cast<std::string*>(entry->value));
            break;
        }
        if (entry->given)
            *entry->given = true;
    }
}

void readIdsAndRanges(CodeReader& reader, IdRangeParams params, const std::function<void(int)>& single,
                      const std::function<void(int, int)>& range,
                      const std::function<bool(std::int8_t)>& other)
{
    int first = 0;
    bool started = false;
    for (std::int8_t id = reader.readParamId(); id != CodeReader::EndOfParams; id = reader.readParamId()) {
        if (id == params.single) {
            single(reader.readInt());
        } else if (id == params.start) {
            first = reader.readInt();
            started = true;
        } else if (id == params.end) {
            // Read even without a start, to stay in step with the list. Start 3, end 7, end 9
            // gives one call, range(3, 7).
            const int last = reader.readInt();
            if (started)
                range(first, last);
            started = false;
        } else if (!other || !other(id)) {
            reader.skipParamValue();
        }
    }
}

} // namespace qor
