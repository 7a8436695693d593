/*
 * Runs the script command that opens the album and holds it unfinished while the window is up.
 * openCommand either finishes at once or leaves a live window; its closed event, or abort, then
 * leads to closeWindow, which finishes the command.
 */
#include "game/album/AlbumWindowCmdExecutor.h"

#include "engine/script/CommandParameters.h"
#include "game/album/AlbumElement.h"
#include "game/album/AlbumSeenStateXek.h"
#include "game/album/AlbumWindow.h"

namespace velto {

const AlbumWindowCmdExecutor::Command AlbumWindowCmdExecutor::commandTable[] = {
    {0x310, false, &AlbumWindowCmdExecutor::openCommand},
    {0, false, nullptr},
};

AlbumWindowCmdExecutor::AlbumWindowCmdExecutor(zolib2::Component* parent, qor::XekReader* scenario,
                                               qor::ResourceReadCheckList* seen, qor::AudioManager* audio,
                                               AlbumOtherWindowManager* otherWindows,
                                               std::shared_ptr<album::AlbumDirectory> root)
    : parent_(parent), scenario_(scenario), seen_(seen), audio_(audio), otherWindows_(otherWindows),
      root_(std::move(root))
{
}

AlbumWindowCmdExecutor::~AlbumWindowCmdExecutor() = default;

void AlbumWindowCmdExecutor::openCommand()
{
    std::string path = "/";
    // Read ahead of the early returns, so the parameter is taken from the script even when no
    // window opens.
    qor::CommandParameters().string(0, &path).read(*reader_);
    if (open_) {
        finishCommand(true);
        return;
    }
    auto window = std::make_unique<AlbumWindow>(parent_, scenario_, audio_, otherWindows_);
    if (!window->build()) {
        finishCommand(true);
        return;
    }
    // showDirectory looks the path up in the root and asks the seen state about each child, so
    // both are set first. A path that names no directory still opens the window, without entries.
    window->setRoot(root_);
    window->setSeenState(std::make_shared<AlbumSeenStateXek>(root_, seen_));
    window->showDirectory(path);
    window->addWindowListener(this);
    window->open();
    window_ = std::move(window);
    open_ = true;
}

void AlbumWindowCmdExecutor::closeWindow()
{
    window_->close();
    window_.reset();
    open_ = false;
    // Comes last, when window_ and open_ are already cleared and the executor is idle again.
    finishCommand(true);
}

void AlbumWindowCmdExecutor::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (open_ && window_ && event.source == window_.get())
        closeWindow();
}

void AlbumWindowCmdExecutor::abort()
{
    if (!open_ || !window_)
        return;
    // No closed event may reach this executor later: by then a new album
    // window could live at the old one's address.
    window_->removeWindowListener(this);
    closeWindow();
}

} // namespace velto
