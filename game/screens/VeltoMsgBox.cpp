/*
 * Adapts a window to the engine's message-box interface, turning the window's closing into a
 * MessageBoxEvent that carries its result.
 */
#include "game/screens/VeltoMsgBox.h"

#include "baselib/loop/TemplateEventMessage.h"
#include "engine/script/MessageBoxListener.h"

#include <algorithm>

namespace velto {

VeltoMsgBox::VeltoMsgBox(zolib2::Component* parent, const char* text, int style, qor::XekReader* reader,
                         qor::AudioManager* audio)
    : window_(parent, text, style, reader, audio)
{
    // Registered once here and not in show().
    window_.addWindowListener(this);
}

VeltoMsgBox::~VeltoMsgBox() = default;

void VeltoMsgBox::show()
{
    window_.open();
}

void VeltoMsgBox::addListener(qor::MessageBoxListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void VeltoMsgBox::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (event.source != &window_)
        return;
    // Posted, not called directly, because a listener may destroy the box in its handler, as
    // UserCmdQuickSave::cleanUp does.
    zolib2::postTemplateEvent(listeners_, qor::MessageBoxEvent{0, window_.getResult()},
                              &qor::MessageBoxListener::messageBoxClosed);
}

} // namespace velto
