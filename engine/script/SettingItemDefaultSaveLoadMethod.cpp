/*
 * Offers the save method as two labelled choices and writes the pick straight into an int owned
 * elsewhere.
 */
#include "engine/script/SettingItemDefaultSaveLoadMethod.h"

namespace qor {

const char* SettingItemDefaultSaveLoadMethod::displayName() const
{
    return "\x92\xca\x8f\xed\x8e\x67\x82\xa4\x83\x5a\x81\x5b\x83\x75\x95\xfb\x8e\xae"; // "通常使うセーブ方式"
}

const char* SettingItemDefaultSaveLoadMethod::choiceLabel(int index) const
{
    // The position is the stored value, so another label would also need value, setValue,
    // choiceCount and the bound below extended.
    static const char* const labels[] = {
        "\x88\xea\x97\x97\x83\x81\x83\x6a\x83\x85\x81\x5b", // "一覧メニュー"
        "\x83\x4e\x83\x43\x83\x62\x83\x4e",                 // "クイック"
    };
    return index >= 0 && index < 2 ? labels[index] : nullptr;
}

void SettingItemDefaultSaveLoadMethod::setValue(int value)
{
    if (value == 0 || value == 1)
        *method_ = value;
}

} // namespace qor
