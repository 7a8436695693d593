// What the save and load screens show of a slot without loading it: named
// items (date, chapter, comment, thumbnail) read from a game context file or
// made from the game as it is now. Readers tell the kinds apart by type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class ContextSummaryItem {
public:
    virtual ~ContextSummaryItem() = default;
};

class ContextSummaryString : public ContextSummaryItem {
public:
    explicit ContextSummaryString(std::string text) : text(std::move(text)) {}
    std::string text;
};

// A file time: UTC in 100-nanosecond units since 1601, stored low word first.
class ContextSummaryDate : public ContextSummaryItem {
public:
    ContextSummaryDate(std::uint32_t low, std::uint32_t high) : low(low), high(high) {}
    std::uint64_t fileTime() const { return std::uint64_t(high) << 32 | low; }
    std::uint32_t low;
    std::uint32_t high;
};

class ContextSummaryImage : public ContextSummaryItem {
public:
    explicit ContextSummaryImage(std::shared_ptr<zolib2::Image> image) : image(std::move(image)) {}
    std::shared_ptr<zolib2::Image> image;
};

class ContextSummary {
public:
    using Entry = std::pair<std::string, std::shared_ptr<ContextSummaryItem>>;

    void add(const std::string& name, std::shared_ptr<ContextSummaryItem> item)
    {
        entries_.emplace_back(name, std::move(item));
    }
    const std::vector<Entry>& getEntries() const { return entries_; }
    // The first item of that name, or null.
    const ContextSummaryItem* find(const std::string& name) const
    {
        for (const Entry& entry : entries_)
            if (entry.first == name)
                return entry.second.get();
        return nullptr;
    }

private:
    std::vector<Entry> entries_;
};

} // namespace qor
