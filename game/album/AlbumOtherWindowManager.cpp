/*
 * Owns the separate picture windows and limits how many are open. Opening one first drops the
 * entries whose desktop window is gone, then creates, shows and listens to the new one. "Close
 * all" from any of them arrives through that listener: the windows are hidden and set aside, and a
 * posted event lets them go later, outside the message that asked for it.
 */
#include "game/album/AlbumOtherWindowManager.h"

#include "baselib/image/Image.h"
#include "baselib/loop/TemplateEventMessage.h"
#include "baselib/platform/PopupMenu.h"
#include "game/album/AlbumOtherWindow.h"

#include <cstring>

namespace velto {

namespace {

namespace platform = zolib2::platform;

// The program's menu resources; this is its only one.
std::shared_ptr<platform::Menu> loadMenuResource(const char* name)
{
    if (std::strcmp(name, AlbumOtherWindowManager::MenuName) != 0)
        return nullptr;
    auto popup = std::make_shared<platform::Menu>();
    // "閉じる(&C)" and "全て閉じる(&A)" in code page 932.
    popup->items.push_back({AlbumOtherWindow::CloseCommand, "\x95\xc2\x82\xb6\x82\xe9(&C)", nullptr});
    popup->items.push_back(
        {AlbumOtherWindowManager::CloseAllCommand, "\x91\x53\x82\xc4\x95\xc2\x82\xb6\x82\xe9(&A)", nullptr});
    // The popup hangs under a nameless top item because the constructor fetches it as submenu 0.
    auto menu = std::make_shared<platform::Menu>();
    menu->items.push_back({0, "", popup});
    return menu;
}

// When the player closes a window, its object stays in the list; this test is how the manager
// finds out.
bool isGone(const std::shared_ptr<AlbumOtherWindow>& window)
{
    return !window->getHandle() || !platform::isWindow(window->getHandle());
}

} // namespace

AlbumOtherWindowManager::AlbumOtherWindowManager(void* instance, zolib2::WindowHandle mainWindow)
    : instance_(instance), mainWindow_(mainWindow), menu_(loadMenuResource(MenuName))
{
    if (menu_)
        popupMenu_ = platform::getSubMenu(*menu_, 0);
}

AlbumOtherWindowManager::~AlbumOtherWindowManager()
{
    // Members are destroyed in reverse order, which would take menu_ before the windows that hold
    // a plain pointer to its popup. They are let go here first.
    closing_.clear();
    windows_.clear();
}

void AlbumOtherWindowManager::openWindow(const std::shared_ptr<zolib2::Image>& image,
                                         const std::string& title)
{
    // Without this, windows already closed would still count towards the limit.
    std::erase_if(windows_, isGone);
    if (windows_.size() >= MaxWindows)
        return;
    auto window = std::make_shared<AlbumOtherWindow>(popupMenu_);
    if (image)
        window->setPicture(*image);
    window->setTitle(title);
    if (!window->create(instance_))
        return;
    window->show(platform::SW_SHOWNORMAL);
    window->addListener(this);
    windows_.push_back(std::move(window));
}

zolib2::LRESULT AlbumOtherWindowManager::handleWindowMessage(zolib2::WindowHandle, unsigned message,
                                                             zolib2::WPARAM wParam, zolib2::LPARAM,
                                                             bool& handled)
{
    // Other messages stay unhandled, so a window's own close command still reaches that window.
    handled = message == platform::WM_COMMAND && (wParam & 0xFFFF) == CloseAllCommand;
    if (handled)
        closeAll();
    return 0;
}

void AlbumOtherWindowManager::closeAll()
{
    // The message being handled went to one of these windows: it is hidden
    // now and destroyed once the dispatch is over.
    for (auto& window : windows_) {
        if (!isGone(window))
            platform::showWindow(window->getHandle(), platform::SW_HIDE);
        closing_.push_back(std::move(window));
    }
    // The moves left null pointers behind, which isGone would dereference. Without a queue, the
    // hidden windows wait in closing_ until a later release or the destructor.
    windows_.clear();
    if (zolib2::MessageQueue* queue = zolib2::MessageQueue::getInstance())
        queue->post(new zolib2::TemplateEventMessage<AlbumOtherWindowManager, ReleaseEvent>(
            this, ReleaseEvent{}, &AlbumOtherWindowManager::releaseClosing));
}

void AlbumOtherWindowManager::releaseClosing(const ReleaseEvent&)
{
    closing_.clear();
}

} // namespace velto
