// Points the script names per picture: for an image resource and a small
// preset number, where that picture is placed. The graph commands look them
// up when they place an image; the table is part of the game context.
#pragma once

#include "engine/script/ContextHolder.h"

#include <compare>
#include <cstdint>
#include <map>

namespace qor {

class XekReader;

class PresetPosContainer : public ContextHolder {
public:
    // The record's count is followed by the count XOR this, so a record
    // that does not start where it should is refused.
    static constexpr std::uint32_t CountCheckMask = 0x50726553;

    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    // Ordered by resource, then preset number (signed): the record's order.
    struct Key {
        int resource;
        int preset;
        auto operator<=>(const Key&) const = default;
    };

    explicit PresetPosContainer(XekReader* reader);

    // Inserts the entry or replaces its point.
    void set(int resource, int preset, Point point);
    // (0, 0) for a key never set.
    Point get(int resource, int preset) const;
    std::size_t size() const { return table_.size(); }

    bool reset() override;
    // Resources are written by name (marking them seen); a name no longer
    // in the scenario loads under resource -1.
    void save(zolib2::OutputStream& out) override;
    // A broken record leaves the table as it was.
    bool load(zolib2::InputStream& in) override;

private:
    XekReader* reader_;
    std::map<Key, Point> table_;
};

} // namespace qor
