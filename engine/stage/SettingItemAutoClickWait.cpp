/*
 * Converts between choice numbers and the manager's scale of 0 to MaxScale; the setting itself
 * lives in the manager, which must outlive this object.
 */
#include "engine/stage/SettingItemAutoClickWait.h"

#include "engine/stage/AutoClickManager.h"

#include <algorithm>
#include <cstdint>

namespace qor {

SettingItemAutoClickWait::SettingItemAutoClickWait(AutoClickManager* manager, int choiceCount)
    : manager_(manager), choiceCount_(std::max(choiceCount, 2))
{
}

const char* SettingItemAutoClickWait::displayName() const
{
    return "\x8e\xa9\x93\xae\x83\x4e\x83\x8a\x83\x62\x83\x4e\x91\xd2\x82\xbf\x8e\x9e\x8a\xd4"; // "自動クリック待ち時間"
}

const char* SettingItemAutoClickWait::choiceLabel(int index) const
{
    // Held in the member because the returned pointer has to outlive this call.
    label_ = index >= 0 && index < choiceCount_ ? std::to_string(index) : std::string();
    return label_.c_str();
}

int SettingItemAutoClickWait::value() const
{
    // 64 bits: the choice count and the scale need not be small.
    return static_cast<int>(std::int64_t{choiceCount_ - 1} * manager_->getScale() / MaxScale);
}

void SettingItemAutoClickWait::setValue(int value)
{
    const std::int64_t choice = std::clamp(value, 0, choiceCount_ - 1);
    // Choice 2 of 5 gives 2 * 180 / 4 = 90. The constructor's minimum of 2 choices keeps the
    // divisor above zero.
    manager_->setScale(static_cast<int>(choice * MaxScale / (choiceCount_ - 1)));
}

// Negative counts become 0 before the cast, which would otherwise turn -1 into 4294967295.
int SettingItemAutoClickWait::getWaitTime(int chars, int lines) const
{
    // The manager caps its delays below 2^31 ms, so they fit.
    return static_cast<int>(manager_->getWaitTime(static_cast<std::uint32_t>(std::max(chars, 0)),
                                                  static_cast<std::uint32_t>(std::max(lines, 0))));
}

} // namespace qor
