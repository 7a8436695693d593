// A screen for the common behaviour, skinned with the settings pictures:
// background 1 and the close button 2-4 (command 1); cancel keys and the
// right button close it. Its command opens it by the common pattern.
#pragma once

#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "game/screens/ScreenKey.h"
#include "game/screens/ScreenWindow.h"
#include "game/screens/UserCmdScreen.h"

#include <string>

namespace velto::test {

// When the pictures fail to load, the constructor stops early, leaving closeButton null and the
// bounds unset; a test of that failure must not use the button.
class TestScreen : public ScreenWindow {
public:
    TestScreen(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio)
        : ScreenWindow(noLook, parent, reader, audio)
    {
        listenToOwnMouse();
        if (!loadImages(0, 79, "ユーザー設定画面"))
            return;
        closeButton = createPushButton(1, 2, 3, 4, -1);
        // The negated origin is the picture's place on the screen: an origin of (-100, -50) puts
        // the window at (100, 50).
        const zolib2::Image& background = *image(1);
        setBounds(-background.originX, -background.originY, background.width, background.height);
    }
    void paint(zolib2::Image& target) override { zolib2::drawAt(target, *image(1), 0, 0); }
    void actionPerformed(const zolib2::ActionEvent& event) override
    {
        // 1 is the command given to createPushButton above; the two must stay equal or the button
        // does nothing.
        if (event.command == 1)
            close();
    }
    void keyPressed(const zolib2::KeyEvent& event) override
    {
        if (screenKeyOf(event.code) == ScreenKey::Cancel)
            close();
    }

    std::unique_ptr<zolib2::ImageButton> closeButton;
};

// Reader and audio are borrowed and handed to the window on creation, so they must outlive the
// command.
class UserCmdTestScreen : public UserCmdScreen {
public:
    UserCmdTestScreen(std::string name, zolib2::Component* parent, qor::PauseState* pause, PauseAt pauseAt,
                      qor::XekReader* reader, qor::AudioManager* audio)
        : UserCmdScreen(parent, pause, pauseAt), name_(std::move(name)), reader_(reader), audio_(audio)
    {
    }
    const char* displayName() const override { return name_.c_str(); }
    const char* name() const override { return name_.c_str(); }
    // The cast is valid because createWindow makes nothing but a TestScreen; without a window the
    // result is null.
    TestScreen* screen() const { return static_cast<TestScreen*>(getWindow()); }

protected:
    std::unique_ptr<ScreenWindow> createWindow(zolib2::Component* parent) override
    {
        return std::make_unique<TestScreen>(parent, reader_, audio_);
    }

private:
    std::string name_;
    qor::XekReader* reader_;
    qor::AudioManager* audio_;
};

// Remembers how commands ended.
class FinishLog : public qor::UserCmdSender {
public:
    void userCmdFinished(qor::UserCmd* command, int result) override
    {
        // Copies the name into the entry, such as "Save=1", so the log can be read after the
        // command is gone.
        finished.push_back(std::string(command->name()) + "=" + std::to_string(result));
    }
    std::vector<std::string> finished;
};

} // namespace velto::test
