// The confirmation box the engine holds: its window, built and destroyed
// with it, and the listeners told through the message queue, once each,
// after the window has closed.
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "engine/script/MessageBoxBase.h"
#include "game/screens/VeltoMsgBoxImpl.h"

#include <vector>

namespace qor {
class MessageBoxListener;
} // namespace qor

namespace velto {

class VeltoMsgBox : public qor::MessageBoxBase, public zolib2::IuiWindowListener {
public:
    VeltoMsgBox(zolib2::Component* parent, const char* text, int style, qor::XekReader* reader,
                qor::AudioManager* audio);
    ~VeltoMsgBox() override;

    void show() override;
    // Null and listeners already added are ignored.
    void addListener(qor::MessageBoxListener* listener) override;
    int result() const override { return window_.getResult(); }

    void windowClosed(const zolib2::IuiWindowEvent& event) override;

    VeltoMsgBoxImpl& getWindow() { return window_; }

private:
    VeltoMsgBoxImpl window_;
    std::vector<qor::MessageBoxListener*> listeners_;
};

} // namespace velto
