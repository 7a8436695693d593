/*
 * Folds the graph executor's two switches, enabled and skippable, into one three-way choice and
 * unfolds it again.
 */
#include "engine/stage/SettingItemVisualEffect.h"

#include "engine/stage/GraphCmdExecutor.h"

namespace qor {

const char* SettingItemVisualEffect::displayName() const
{
    return "\x89\xe6\x96\xca\x8c\xf8\x89\xca"; // "画面効果"
}

const char* SettingItemVisualEffect::choiceLabel(int index) const
{
    static const char* const labels[] = {
        "\x82\xc8\x82\xb5",                                 // "なし"
        "\x83\x58\x83\x4c\x83\x62\x83\x76\x89\xc2",         // "スキップ可"
        "\x83\x58\x83\x4c\x83\x62\x83\x76\x95\x73\x89\xc2", // "スキップ不可"
    };
    return index >= 0 && index < 3 ? labels[index] : nullptr;
}

int SettingItemVisualEffect::value() const
{
    // Checked first, as Off hides whatever the skippable switch holds.
    if (!graph_->isVisualEffectEnabled())
        return Off;
    return graph_->isVisualEffectSkippable() ? Skippable : NotSkippable;
}

void SettingItemVisualEffect::setValue(int value)
{
    // Tested before either setter runs, so an ignored value leaves both switches alone.
    if (value < Off || value > NotSkippable)
        return;
    graph_->setVisualEffectEnabled(value != Off);
    // Off (0) gives disabled and skippable, 1 enabled and skippable, 2 enabled and not skippable.
    graph_->setVisualEffectSkippable(value != NotSkippable);
}

} // namespace qor
