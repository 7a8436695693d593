// "Skipmode": when the player may fast-forward (always, on read text by
// hand, on read text by itself, never), kept in the skip-mode executor.
#pragma once

#include "engine/script/SettingItem.h"

namespace qor {

class SkipmodeCmdExecutor;

class SettingItemSkipmode : public SettingItem {
public:
    explicit SettingItemSkipmode(SkipmodeCmdExecutor* skipmode) : skipmode_(skipmode) {}

    const char* displayName() const override;
    const char* key() const override { return "Skipmode"; }
    int choiceCount() const override { return 4; }
    const char* choiceLabel(int index) const override;
    int value() const override;
    // Values outside 0..3 are ignored.
    void setValue(int value) override;

private:
    SkipmodeCmdExecutor* skipmode_;
};

} // namespace qor
