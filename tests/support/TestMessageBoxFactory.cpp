/*
 * Makes message boxes that never reach the screen. Each box handed out shares a record with the
 * factory, so a test can still read the record after the caller has destroyed the box. Answering a
 * box sets the result in its record and posts the closed event to the listeners gathered there.
 */
#include "tests/support/TestMessageBoxFactory.h"

#include "baselib/loop/TemplateEventMessage.h"
#include "engine/script/MessageBoxListener.h"

#include <algorithm>

namespace velto::test {

namespace {

class TestMessageBox : public qor::MessageBoxBase {
public:
    explicit TestMessageBox(std::shared_ptr<TestMessageBoxFactory::Box> box) : box_(std::move(box)) {}
    ~TestMessageBox() override { box_->deleted = true; }

    void show() override { box_->shown = true; }
    void addListener(qor::MessageBoxListener* listener) override
    {
        auto& listeners = box_->listeners;
        // A null listener is ignored, and so is one already added, so that one answer does not
        // notify the same listener twice.
        if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    int result() const override { return box_->result; }

private:
    std::shared_ptr<TestMessageBoxFactory::Box> box_;
};

} // namespace

std::unique_ptr<qor::MessageBoxBase> TestMessageBoxFactory::create(zolib2::Component* parent,
                                                                   const char* text, int style)
{
    if (refusing_)
        return nullptr;
    auto box = std::make_shared<Box>();
    box->parent = parent;
    box->text = text ? text : "";
    box->style = style;
    boxes_.push_back(box);
    return std::make_unique<TestMessageBox>(box);
}

std::unique_ptr<qor::MessageBoxBase> TestMessageBoxFactory::create(const char* text, int style)
{
    return create(defaultParent, text, style);
}

bool TestMessageBoxFactory::answer(int result)
{
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        Box& box = **it;
        // A box is open while it is shown, not destroyed and still Undecided.
        if (!box.shown || box.deleted || box.result != qor::MessageBoxBase::Undecided)
            continue;
        // The result is stored before the event is posted, so a listener that asks the box for
        // result() already gets the answer.
        box.result = result;
        zolib2::postTemplateEvent(box.listeners, qor::MessageBoxEvent{0, result},
                                  &qor::MessageBoxListener::messageBoxClosed);
        return true;
    }
    return false;
}

int TestMessageBoxFactory::liveCount() const
{
    return static_cast<int>(
        std::count_if(boxes_.begin(), boxes_.end(), [](const auto& box) { return !box->deleted; }));
}

} // namespace velto::test
