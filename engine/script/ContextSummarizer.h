// Produces one named field of the slot summary at the head of every game
// context file, and reads it back. Versioned, so that a later build can
// change one field's format and still show the others.
#pragma once

#include <cstdint>
#include <memory>

namespace zolib2 {
class InputStream;
class OutputStream;
} // namespace zolib2

namespace qor {

class ContextSummaryItem;

class ContextSummarizer {
public:
    virtual ~ContextSummarizer() = default;
    virtual const char* name() const = 0;
    // A stored entry is used only when its version equals this one.
    virtual std::uint16_t version() const = 0;
    // ... and its revision is not greater than this one.
    virtual std::uint16_t revision() const = 0;
    // What write is about to produce; the file states what write produced.
    virtual std::uint32_t dataSize() = 0;
    virtual void write(zolib2::OutputStream& out) = 0;
    // `in` holds exactly the stored entry. No item when it cannot be read.
    virtual void readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in) = 0;
    // The item for the game as it is now.
    virtual std::shared_ptr<ContextSummaryItem> currentItem() = 0;
    // The file with this summarizer's entry is safely on the disk.
    virtual void saveCompleted() {}
};

} // namespace qor
