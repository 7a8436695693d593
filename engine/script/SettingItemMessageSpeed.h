// "MessageSpeed": how fast text is fed into the message frame, from the
// fastest (all at once) to twice the standard wait, kept in the text feeder.
#pragma once

#include "engine/script/SettingItem.h"

namespace qor {

class TextFeeder;

class SettingItemMessageSpeed : public SettingItem {
public:
    explicit SettingItemMessageSpeed(TextFeeder* feeder) : feeder_(feeder) {}

    const char* displayName() const override;
    const char* key() const override { return "MessageSpeed"; }
    int choiceCount() const override { return 5; }
    const char* choiceLabel(int index) const override;
    // The feeder's speed index, held within the choices either way.
    int value() const override;
    void setValue(int value) override;

private:
    TextFeeder* feeder_;
};

} // namespace qor
