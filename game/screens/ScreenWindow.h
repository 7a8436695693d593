// The base of the game's own screen windows: a toolkit frame skinned with
// system images, playing the interface sounds and following the common
// conventions. Its own opened event takes the keyboard focus (sound 100),
// its closed event gives it away (sound 101); a control's rollover turning
// on sounds 102 and its press 103; with its own mouse listened to, the
// right button cancels. Screens override what they do differently.
#pragma once

#include "baselib/iui/IuiFrame.h"
#include "baselib/iui/IuiWindowListener.h"
#include "baselib/loop/ActionListener.h"
#include "baselib/loop/ChangeListener.h"
#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"
#include "game/screens/SystemImageList.h"
#include "game/screens/UiSound.h"

#include <memory>

namespace zolib2 {
class ImageButton;
} // namespace zolib2

namespace qor {
class AudioManager;
class XekReader;
} // namespace qor

namespace velto {

class ScreenWindow : public zolib2::IuiFrame,
                     public zolib2::IuiWindowListener,
                     public zolib2::ActionListener,
                     public zolib2::ChangeListener,
                     public zolib2::MouseListener,
                     public zolib2::KeyListener {
public:
    // With the frame's look from the look table (colours, border, glyph
    // generator), or, with noLook, for a window that draws its own skin.
    // Either way the window is key-enabled and its own window and key
    // listener. reader and audio may be null (no pictures, no sounds).
    ScreenWindow(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio);
    ScreenWindow(NoLook, zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio);
    ~ScreenWindow() override;

    // Its pictures could not be loaded: its owner drops it unopened.
    bool isFailed() const { return failed_; }

    // A control's command; each screen maps its own.
    void actionPerformed(const zolib2::ActionEvent&) override {}
    void windowOpened(const zolib2::IuiWindowEvent& event) override;
    void windowClosed(const zolib2::IuiWindowEvent& event) override;
    // Rollover (what 1) turned on: 102; pressed or on (what 0) turned on:
    // 103. Image buttons and sliders number their properties alike.
    void stateChanged(const zolib2::ChangeEvent& event) override;
    void mouseRightPressed(const zolib2::MouseEvent& event) override;

    SystemImageList& getImages() { return *images_; }
    qor::AudioManager* getAudio() const { return audio_; }

protected:
    // The window's own list, first..last; false, and failed, when the
    // archive cannot give them (the failure box has been shown).
    bool loadImages(int first, int last, const char* callerName);
    // A process-wide list instead, loaded by the first window that needs it.
    bool loadSharedImages(SystemImageList& list, int first, int last, const char* callerName);
    zolib2::Image* image(int index) const { return images_->get(index); }
    void playSound(int sound) const { playUiSound(audio_, sound); }
    void listenToOwnMouse() { addMouseListener(this); }

    // A push button acting with `command` on release, its pictures from the
    // list (-1: none; the rollover-and-pressed picture is the pressed one),
    // placed by their hotspots, shown as a child that reports its actions
    // and changes to this window.
    std::unique_ptr<zolib2::ImageButton> createPushButton(int command, int normal, int rollover, int pressed,
                                                          int disabled);

    // What the right button does; closes by default.
    virtual void cancelScreen();

    qor::XekReader* reader_;
    qor::AudioManager* audio_;
    bool failed_ = false;

private:
    void listenToSelf();

    SystemImageList ownImages_;
    SystemImageList* images_ = &ownImages_;
};

} // namespace velto
