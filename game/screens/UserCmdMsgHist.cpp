/*
 * Supplies the message history window to UserCmdScreen, which opens it, waits for its close event
 * and then deletes it.
 */
#include "game/screens/UserCmdMsgHist.h"

#include "game/screens/MsgHistWindow.h"

namespace velto {

// With BeforeBuilding the pause is already held while MsgHistWindow is constructed, and the base
// gives it back if the window fails.
UserCmdMsgHist::UserCmdMsgHist(qor::TextHistoryBuffer* history, zolib2::Component* parent,
                               qor::PauseState* pause, qor::XekReader* reader, qor::AudioManager* audio)
    : UserCmdScreen(parent, pause, PauseAt::BeforeBuilding), history_(history), reader_(reader), audio_(audio)
{
}

UserCmdMsgHist::~UserCmdMsgHist() = default;

const char* UserCmdMsgHist::displayName() const
{
    return "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x97\x9a\x97\xf0"; // "メッセージ履歴"
}

// Null once the window has closed, so the pointer must not be kept across a run's end.
MsgHistWindow* UserCmdMsgHist::getHistoryWindow() const
{
    return static_cast<MsgHistWindow*>(getWindow());
}

std::unique_ptr<ScreenWindow> UserCmdMsgHist::createWindow(zolib2::Component* parent)
{
    return std::make_unique<MsgHistWindow>(parent, history_, reader_, audio_);
}

} // namespace velto
