/*
 * Presents the text feeder's speed index as five labelled choices, with no copy of its own.
 */
#include "engine/script/SettingItemMessageSpeed.h"

#include "engine/stage/TextFeeder.h"

#include <algorithm>

namespace qor {

const char* SettingItemMessageSpeed::displayName() const
{
    return "\x95\xb6\x8f\xcd\x91\xac\x93\x78"; // "文章速度"
}

const char* SettingItemMessageSpeed::choiceLabel(int index) const
{
    static const char* const labels[] = {
        "\x8d\xc5\x91\xac", // "最速"
        "1/2",
        "\x95\x57\x8f\x80", // "標準"
        "1.5\x94\x7b",      // "1.5倍"
        "2\x94\x7b",        // "2倍"
    };
    return index >= 0 && index < 5 ? labels[index] : nullptr;
}

int SettingItemMessageSpeed::value() const
{
    // Clamped on reading too, so an index the feeder got from elsewhere is reported as the nearest
    // end of the range.
    return std::clamp(feeder_->getSpeedIndex(), TextFeeder::FastestSpeedIndex, TextFeeder::MaxSpeedIndex);
}

void SettingItemMessageSpeed::setValue(int value)
{
    feeder_->setSpeedIndex(std::clamp(value, TextFeeder::FastestSpeedIndex, TextFeeder::MaxSpeedIndex));
}

} // namespace qor
