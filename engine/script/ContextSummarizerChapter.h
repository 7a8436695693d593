// The chapter shown for a slot. The script names it; it is also a game
// holder, so a save shows the chapter of the page its snapshot began.
#pragma once

#include "engine/script/ContextHolder.h"
#include "engine/script/ContextSummarizerText.h"

namespace qor {

class ContextSummarizerChapter : public ContextSummarizerText, public ContextHolder {
public:
    const char* name() const override { return "chapter"; }

    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // True even when the text cannot be read, as older saves expect.
    bool load(zolib2::InputStream& in) override;
};

} // namespace qor
