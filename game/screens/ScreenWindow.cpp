/*
 * Subscribes a window to its own events and turns them into focus changes, sounds and cancelling.
 * Both constructors subscribe it to window and key events; its own mouse events need a separate
 * listenToOwnMouse. A screen loads its pictures before it makes buttons, because createPushButton
 * takes them from the list that the last load call chose.
 */
#include "game/screens/ScreenWindow.h"

#include "baselib/ui/ImageButton.h"

namespace velto {

ScreenWindow::ScreenWindow(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio)
    : IuiFrame(parent), reader_(reader), audio_(audio)
{
    listenToSelf();
}

ScreenWindow::ScreenWindow(NoLook, zolib2::Component* parent, qor::XekReader* reader,
                           qor::AudioManager* audio)
    : IuiFrame(noLook, parent), reader_(reader), audio_(audio)
{
    listenToSelf();
}

ScreenWindow::~ScreenWindow() = default;

void ScreenWindow::listenToSelf()
{
    setKeyEnabled(true);
    addWindowListener(this);
    addKeyListener(this);
}

bool ScreenWindow::loadImages(int first, int last, const char* callerName)
{
    // Chosen before the load, so image() looks in this list even after a failure.
    images_ = &ownImages_;
    if (!reader_ || !ownImages_.load(*reader_, first, last, callerName))
        failed_ = true;
    // Nothing here resets failed_, so once one load has failed, a later successful one still
    // returns false.
    return !failed_;
}

bool ScreenWindow::loadSharedImages(SystemImageList& list, int first, int last, const char* callerName)
{
    images_ = &list;
    if (!reader_ || !list.load(*reader_, first, last, callerName))
        failed_ = true;
    return !failed_;
}

void ScreenWindow::windowOpened(const zolib2::IuiWindowEvent& event)
{
    // An event from another window must not move the focus or play this window's sound.
    if (event.source != this)
        return;
    requestFocus();
    playSound(UiSoundOpened);
}

void ScreenWindow::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (event.source != this)
        return;
    transferFocus();
    playSound(UiSoundClosed);
}

void ScreenWindow::stateChanged(const zolib2::ChangeEvent& event)
{
    // A rollover going from 0 to 1 sounds; going back from 1 to 0 is silent.
    if (event.value != 1)
        return;
    if (event.what == zolib2::ImageButton::RolloverProperty)
        playSound(UiSoundRollover);
    else if (event.what == zolib2::ImageButton::OnProperty)
        playSound(UiSoundPressed);
}

void ScreenWindow::mouseRightPressed(const zolib2::MouseEvent&)
{
    cancelScreen();
}

void ScreenWindow::cancelScreen()
{
    close();
}

std::unique_ptr<zolib2::ImageButton> ScreenWindow::createPushButton(int command, int normal, int rollover,
                                                                    int pressed, int disabled)
{
    auto pick = [this](int index) { return index < 0 ? nullptr : image(index); };
    auto button = std::make_unique<zolib2::ImageButton>();
    button->setImages(pick(normal), pick(rollover), pick(pressed), pick(pressed), pick(disabled));
    button->setPushAction(command);
    button->setVisible(true);
    button->addActionListener(this);
    button->addChangeListener(this);
    addChild(button.get());
    // The caller becomes the owner, while addChild got only a plain pointer: dropping the result
    // destroys the button just added.
    return button;
}

} // namespace velto
