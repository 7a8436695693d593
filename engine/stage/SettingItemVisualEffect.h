// "VisualEffect": whether the graph commands run their transitions, and
// whether fast-forward cuts them short; kept in the graph command executor.
#pragma once

#include "engine/script/SettingItem.h"

namespace qor {

class GraphCmdExecutor;

class SettingItemVisualEffect : public SettingItem {
public:
    enum Choice { Off = 0, Skippable = 1, NotSkippable = 2 };

    explicit SettingItemVisualEffect(GraphCmdExecutor* graph) : graph_(graph) {}

    const char* displayName() const override;
    const char* key() const override { return "VisualEffect"; }
    int choiceCount() const override { return 3; }
    const char* choiceLabel(int index) const override;
    int value() const override;
    // Values outside 0..2 are ignored.
    void setValue(int value) override;

private:
    GraphCmdExecutor* graph_;
};

} // namespace qor
