/*
 * Offers the skip modes as labelled choices, reading and writing the executor's mode directly.
 */
#include "engine/script/SettingItemSkipmode.h"

#include "engine/script/SkipmodeCmdExecutor.h"

namespace qor {

const char* SettingItemSkipmode::displayName() const
{
    return "\x95\xb6\x8f\xcd\x91\x81\x91\x97\x82\xe8"; // "文章早送り"
}

const char* SettingItemSkipmode::choiceLabel(int index) const
{
    // The labels stand in the order of SkipmodeCmdExecutor::Mode, Always at 0 to Never at 3,
    // because the index is passed on as the mode.
    static const char* const labels[] = {
        "\x8f\xed\x8e\x9e\x97\x4c\x8c\xf8", // "常時有効"
        "\x8a\xf9\x93\xc7\x8e\xe8\x93\xae", // "既読手動"
        "\x8a\xf9\x93\xc7\x8e\xa9\x93\xae", // "既読自動"
        "\x8f\xed\x8e\x9e\x96\xb3\x8c\xf8", // "常時無効"
    };
    return index >= 0 && index < 4 ? labels[index] : nullptr;
}

int SettingItemSkipmode::value() const
{
    return skipmode_->getMode();
}

void SettingItemSkipmode::setValue(int value)
{
    // The test matters because setMode stores what it gets unchecked.
    if (value >= SkipmodeCmdExecutor::Always && value <= SkipmodeCmdExecutor::Never)
        skipmode_->setMode(value);
}

} // namespace qor
