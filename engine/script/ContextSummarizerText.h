// The summary fields that are one line of text (chapter, comment): stored as
// the text and a 0 byte.
#pragma once

#include "engine/script/ContextSummarizer.h"

#include <string>

namespace qor {

class ContextSummarizerText : public ContextSummarizer {
public:
    void setText(const std::string& text) { text_ = text; }
    const std::string& getText() const { return text_; }

    std::uint16_t version() const override { return 1; }
    std::uint16_t revision() const override { return 0; }
    std::uint32_t dataSize() override { return static_cast<std::uint32_t>(text_.size() + 1); }
    void write(zolib2::OutputStream& out) override;
    // No item when the entry holds no 0 byte.
    void readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in) override;
    std::shared_ptr<ContextSummaryItem> currentItem() override;

protected:
    std::string text_;
};

} // namespace qor
