// Command 784: opens the album window on a directory of the album tree; the
// command runs until the player closes the window. The album does not pause
// the engine.
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "engine/script/CodeCmdExecutorImpl.h"

#include <memory>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {
class AudioManager;
class ResourceReadCheckList;
class XekReader;
} // namespace qor

namespace velto {

namespace album {
class AlbumDirectory;
} // namespace album

class AlbumOtherWindowManager;
class AlbumWindow;

class AlbumWindowCmdExecutor : public qor::CodeCmdExecutorImpl<AlbumWindowCmdExecutor>,
                               public zolib2::IuiWindowListener {
public:
    static const Command commandTable[];

    // parent: the screen component the window opens in; root: the album
    // model's. audio and otherWindows may be null.
    AlbumWindowCmdExecutor(zolib2::Component* parent, qor::XekReader* scenario,
                           qor::ResourceReadCheckList* seen, qor::AudioManager* audio,
                           AlbumOtherWindowManager* otherWindows,
                           std::shared_ptr<album::AlbumDirectory> root);
    ~AlbumWindowCmdExecutor() override;

    // The album window closed: the command finishes.
    void windowClosed(const zolib2::IuiWindowEvent& event) override;
    // Closes the window and finishes the command.
    void abort() override;

    bool isOpen() const { return open_; }
    // Null while idle.
    AlbumWindow* getWindow() const { return window_.get(); }

private:
    void openCommand();
    void closeWindow();

    zolib2::Component* parent_;
    qor::XekReader* scenario_;
    qor::ResourceReadCheckList* seen_;
    qor::AudioManager* audio_;
    AlbumOtherWindowManager* otherWindows_;
    std::shared_ptr<album::AlbumDirectory> root_;
    bool open_ = false;
    std::unique_ptr<AlbumWindow> window_;
};

} // namespace velto
