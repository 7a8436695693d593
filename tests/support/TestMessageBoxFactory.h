// A message-box factory for tests: it records every box asked for and
// answers on cue, posting the closed event as the game's boxes do, so a
// test never shows a dialog.
#pragma once

#include "engine/script/MessageBoxFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace velto::test {

class TestMessageBoxFactory : public qor::MessageBoxFactory {
public:
    struct Box {
        zolib2::Component* parent = nullptr;
        std::string text;
        int style = 0;
        bool shown = false;
        bool deleted = false;
        int result = qor::MessageBoxBase::Undecided;
        std::vector<qor::MessageBoxListener*> listeners;
    };

    std::unique_ptr<qor::MessageBoxBase> create(zolib2::Component* parent, const char* text,
                                                int style) override;
    std::unique_ptr<qor::MessageBoxBase> create(const char* text, int style) override;

    // While refusing, create returns null (a box that could not be made).
    void setRefusing(bool on) { refusing_ = on; }
    // Closes the newest shown box that is still open with this result; the
    // listeners hear of it on the next dispatch. False when none is open.
    bool answer(int result);

    // Every box made, oldest first; entries stay after the box is deleted.
    const std::vector<std::shared_ptr<Box>>& boxes() const { return boxes_; }
    // Boxes made and not yet deleted.
    int liveCount() const;

    // The parent create(text, style) uses.
    zolib2::Component* defaultParent = nullptr;

private:
    std::vector<std::shared_ptr<Box>> boxes_;
    bool refusing_ = false;
};

} // namespace velto::test
