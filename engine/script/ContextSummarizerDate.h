// The date of a save: the system time when the file was written, as a file
// time (UTC, 100-nanosecond units since 1601).
#pragma once

#include "engine/script/ContextSummarizer.h"

#include <functional>

namespace qor {

class ContextSummarizerDate : public ContextSummarizer {
public:
    using TimeSource = std::function<std::uint64_t()>;

    static std::uint64_t systemFileTime();

    const char* name() const override { return "date"; }
    std::uint16_t version() const override { return 2; }
    std::uint16_t revision() const override { return 0; }
    std::uint32_t dataSize() override { return 8; }
    void write(zolib2::OutputStream& out) override;
    void readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in) override;
    std::shared_ptr<ContextSummaryItem> currentItem() override;

    // Replaces the system clock (tests); an empty function restores it.
    void setTimeSource(TimeSource source) { timeSource_ = std::move(source); }

private:
    std::uint64_t now() const { return timeSource_ ? timeSource_() : systemFileTime(); }

    TimeSource timeSource_;
};

} // namespace qor
