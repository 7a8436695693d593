// "MessageHistory": opens the message history screen, holding the engine
// from before the window is built until it closes.
#pragma once

#include "game/screens/UserCmdScreen.h"

namespace qor {
class AudioManager;
class TextHistoryBuffer;
class XekReader;
} // namespace qor

namespace velto {

class MsgHistWindow;

class UserCmdMsgHist : public UserCmdScreen {
public:
    // parent: the screen component. Any but parent may be null.
    UserCmdMsgHist(qor::TextHistoryBuffer* history, zolib2::Component* parent, qor::PauseState* pause,
                   qor::XekReader* reader, qor::AudioManager* audio);
    ~UserCmdMsgHist() override;

    const char* displayName() const override;
    const char* name() const override { return "MessageHistory"; }

    MsgHistWindow* getHistoryWindow() const;

protected:
    std::unique_ptr<ScreenWindow> createWindow(zolib2::Component* parent) override;

private:
    qor::TextHistoryBuffer* history_;
    qor::XekReader* reader_;
    qor::AudioManager* audio_;
};

} // namespace velto
