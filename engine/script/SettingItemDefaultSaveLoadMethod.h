// "DefaultSaveLoadMethod": whether "DefaultSave" and "DefaultLoad" open the
// slot screens (0) or save and load quickly (1). The method is a value the
// environment holds; both commands read it at every run.
#pragma once

#include "engine/script/SettingItem.h"

namespace qor {

class SettingItemDefaultSaveLoadMethod : public SettingItem {
public:
    explicit SettingItemDefaultSaveLoadMethod(int* method) : method_(method) {}

    const char* displayName() const override;
    const char* key() const override { return "DefaultSaveLoadMethod"; }
    int choiceCount() const override { return 2; }
    const char* choiceLabel(int index) const override;
    // 1 for the quick method; 0 for the list and for anything else.
    int value() const override { return *method_ == 1 ? 1 : 0; }
    // Other values than 0 and 1 are ignored.
    void setValue(int value) override;

private:
    int* method_;
};

} // namespace qor
