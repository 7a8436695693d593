// The comment the player typed for one save: the save screens set it just
// before saving, and a save that reached the disk clears it.
#pragma once

#include "engine/script/ContextSummarizerText.h"

namespace qor {

class ContextSummarizerComment : public ContextSummarizerText {
public:
    const char* name() const override { return "comment"; }
    void saveCompleted() override { text_.clear(); }
};

} // namespace qor
