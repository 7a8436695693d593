// Resizable windows (the sizing message with the dragged edge and the size
// taken afterwards), the context-menu message of the right button, default
// placement, and the popup menu of our own with its keyboard and its
// closing rules.
#include "baselib/app/Window.h"
#include "baselib/platform/PopupMenu.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zolib2::platform {
// For the failure messages.
std::ostream& operator<<(std::ostream& out, const WindowRect& r)
{
    // The operator stands in the namespace of WindowRect because gtest finds it by
    // argument-dependent lookup; from the unnamed namespace below it would not be found.
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
} // namespace zolib2::platform

namespace {

using namespace zolib2;
using namespace zolib2::platform;
using velto::test::drainWindowMessages;
using velto::test::pumpWindowMessages;

// Logs what reaches it; a sizing message goes through `onSizing`.
class Logger : public Win32WindowListener {
public:
    LRESULT handleWindowMessage(WindowHandle, unsigned message, WPARAM wParam, LPARAM lParam,
                                bool& handled) override
    {
        // Stays false for each message, so the logger watches without stopping the default
        // handling that the tests depend on.
        handled = false;
        if (message == WM_SIZING) {
            // The parameter is the address of the sender's rectangle. Changing it in place is how
            // a handler answers, so onSizing gets a reference and not a copy.
            auto& rect = *reinterpret_cast<WindowRect*>(lParam);
            edges.push_back(static_cast<unsigned>(wParam));
            if (onSizing)
                onSizing(rect);
        } else if (message == WM_SIZE) {
            // WM_SIZE packs width and height into the same two halves that hold x and y in a mouse
            // message, so the point helpers read a size here.
            sizes.emplace_back(pointParamX(lParam), pointParamY(lParam));
        } else if (message == WM_CONTEXTMENU) {
            menus.emplace_back(pointParamX(lParam), pointParamY(lParam));
        } else if (message == WM_COMMAND) {
            commands.push_back(static_cast<unsigned>(wParam));
        } else if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN) {
            // Only the kind of message is kept. Key releases are not logged, so the tests say
            // nothing about where those go.
            input.push_back(message);
        }
        return 0;
    }

    std::vector<unsigned> edges;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::pair<int, int>> menus;
    std::vector<unsigned> commands;
    std::vector<unsigned> input;
    // While empty, the dragged rectangle is accepted as it is.
    std::function<void(WindowRect&)> onSizing;
};

// A shown window with a logger attached. The logger is declared before the window and so destroyed
// after it, which keeps it valid for messages sent while the window is torn down.
struct TestWindow {
    explicit TestWindow(unsigned style, int x = 100, int y = 80, int width = 320, int height = 240)
    {
        // A window class can be registered once per process, while many of these objects are made;
        // the static runs the registration for the first one and keeps its result.
        static const bool registered = Window::registerClass(WindowClass{0, nullptr, "ResizableTest"}) != 0;
        EXPECT_TRUE(registered);
        window.addListener(&log);
        CreateWindowParams params;
        params.className = "ResizableTest";
        params.style = style;
        params.x = x;
        params.y = y;
        params.width = width;
        params.height = height;
        EXPECT_TRUE(window.create(params));
        window.show(SW_SHOW);
        // Delivers what creating and showing the window queued, before the test adds input of its
        // own.
        pumpWindowMessages();
    }
    WindowHandle handle() const { return window.getHandle(); }
    // Turns position and size into edges: the default window at (100, 80) with 320 x 240 gives
    // (100,80)-(420,320).
    WindowRect rect() const
    {
        int x = 0, y = 0, w = 0, h = 0;
        getWindowRect(window.getHandle(), &x, &y, &w, &h);
        return WindowRect{x, y, x + w, y + h};
    }

    Logger log;
    Window window;
};

class ResizableWindowTest : public testing::Test {
protected:
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its menu open, and an open menu would
        // take the input of the next test.
        closePopupMenu();
        drainWindowMessages();
    }
};

TEST_F(ResizableWindowTest, ADragTellsItsEdgeAndTakesTheCorrectedRectangle)
{
    // From (100, 80) 320 x 240 to the rectangle each drag leaves.
    struct Case {
        const char* drag;
        WindowRect to;
        unsigned edge;
    };
    const Case cases[] = {
        {"right", {100, 80, 400, 320}, WMSZ_RIGHT},
        {"left", {60, 80, 420, 320}, WMSZ_LEFT},
        {"bottom", {100, 80, 420, 360}, WMSZ_BOTTOM},
        {"top", {100, 50, 420, 320}, WMSZ_TOP},
        {"bottom-right", {100, 80, 500, 400}, WMSZ_BOTTOMRIGHT},
        {"bottom-left", {90, 80, 420, 330}, WMSZ_BOTTOMLEFT},
        {"top-right", {100, 70, 430, 320}, WMSZ_TOPRIGHT},
        {"top-left", {90, 70, 420, 320}, WMSZ_TOPLEFT},
    };
    // Each case gets a new window, so it starts from the same rectangle and an empty log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        TestWindow w(WS_OVERLAPPEDWINDOW);
        // The call takes a position and a size. For "left" that is 60, 80, 360 x 240: the right
        // edge stays at 60 + 360 = 420, so only the left one has moved and WMSZ_LEFT is expected.
        synthetic::resize(w.handle(), c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top);
        pumpWindowMessages();
        EXPECT_EQ(w.log.edges, std::vector<unsigned>{c.edge});
        EXPECT_EQ(w.rect(), c.to);
    }

    // The handler's correction is what the window gets, and what WM_SIZE says.
    TestWindow w(WS_OVERLAPPEDWINDOW);
    w.log.onSizing = [](WindowRect& rect) {
        // The drag asks for 300 x 160 at (100, 80), which ends at 400 and 240. The handler then
        // moves the bottom to 80 + 300 = 380, which makes the window 300 x 300.
        EXPECT_EQ(rect, (WindowRect{100, 80, 400, 240}));
        rect.bottom = rect.top + 300;
    };
    synthetic::resize(w.handle(), 100, 80, 300, 160);
    pumpWindowMessages();
    EXPECT_EQ(w.rect(), (WindowRect{100, 80, 400, 380}));
    EXPECT_EQ(w.log.sizes, (std::vector<std::pair<int, int>>{{300, 300}}));
    // The next drag starts from there: the right edge alone.
    w.log.onSizing = nullptr;
    // Compared with the corrected rectangle, 350 x 300 moves only the right edge, from 400 to 450.
    // If the window still remembered the 160 it was first asked for, the bottom would count as
    // moved too.
    synthetic::resize(w.handle(), 100, 80, 350, 300);
    pumpWindowMessages();
    EXPECT_EQ(w.log.edges, (std::vector<unsigned>{WMSZ_BOTTOMRIGHT, WMSZ_RIGHT}));

    // Without a sizing frame the player cannot resize it: nothing is asked.
    TestWindow fixed(WS_CAPTION | WS_SYSMENU);
    // This style lacks the sizing frame that WS_OVERLAPPEDWINDOW includes.
    synthetic::resize(fixed.handle(), 100, 80, 400, 300);
    pumpWindowMessages();
    EXPECT_TRUE(fixed.log.edges.empty());
    EXPECT_TRUE(fixed.log.sizes.empty());
}

TEST_F(ResizableWindowTest, TheRightButtonAsksForAContextMenuAtItsScreenPoint)
{
    TestWindow w(WS_OVERLAPPEDWINDOW, 100, 80);
    synthetic::mouseButton(w.handle(), 3, true, 30, 40);
    synthetic::mouseButton(w.handle(), 3, false, 30, 40);
    pumpWindowMessages();
    // The buttons are given in window coordinates and the menu message in screen coordinates: 100
    // + 30 = 130 and 80 + 40 = 120.
    EXPECT_EQ(w.log.menus, (std::vector<std::pair<int, int>>{{130, 120}}));

    WindowRect client;
    ASSERT_TRUE(getClientRect(w.handle(), &client));
    EXPECT_EQ(client, (WindowRect{0, 0, 320, 240}));
    WindowRect adjusted = client;
    // On a system that counts the frame, this call would enlarge the rectangle. Here it must
    // return it unchanged, so that code computing a window size from a client size gets the size
    // it asked for.
    ASSERT_TRUE(adjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, false, 0));
    EXPECT_EQ(adjusted, client) << "the desktop's frames lie outside what is reported";
}

TEST_F(ResizableWindowTest, DefaultPlacedWindowsCascade)
{
    TestWindow first(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT);
    TestWindow second(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT);
    // Both windows stay open during the comparison, and the second has to be moved in both
    // directions, so that it does not hide the first.
    EXPECT_GT(second.rect().left, first.rect().left);
    EXPECT_GT(second.rect().top, first.rect().top);
}

// "Close(&C)", "All && &Everything", and a row without a key.
Menu testMenu()
{
    Menu menu;
    // The command numbers differ from the row indexes, so a menu that reported the index of a row
    // would be noticed.
    menu.items.push_back({40002, "Close(&C)", nullptr});
    menu.items.push_back({40004, "All && &Everything", nullptr});
    menu.items.push_back({40006, "Plain", nullptr});
    return menu;
}

// The centre of item `index` of the menu shown, in its window.
std::pair<int, int> itemCentre(int index)
{
    // Valid only while a menu is shown, as the rectangle comes from the open one.
    WindowRect r;
    EXPECT_TRUE(getPopupMenuItemRect(index, &r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(ResizableWindowTest, AMenuItemChosenByMouseOrKeyIsCommandedToTheOwner)
{
    TestWindow w(WS_OVERLAPPEDWINDOW);
    Menu empty;
    // Without rows or without an owner to send the command to, no menu is opened.
    EXPECT_FALSE(trackPopupMenu(empty, 0, 10, 10, w.handle()));
    EXPECT_FALSE(trackPopupMenu(testMenu(), 0, 10, 10, nullptr));

    ASSERT_TRUE(trackPopupMenu(testMenu(), 0, 150, 120, w.handle()));
    WindowHandle popup = getPopupMenuWindow();
    ASSERT_NE(popup, nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(getWindowRect(popup, &x, &y, &width, &height));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(150, 120));
    pumpWindowMessages();
    auto [cx, cy] = itemCentre(1);
    // The centre is relative to the popup, so the pointer messages go to the popup and not to the
    // owner.
    synthetic::mouseMove(popup, cx, cy);
    pumpWindowMessages();
    // The row under the pointer is marked; the others are not.
    auto shows = [&](int item, std::uint32_t rgb) {
        // Tells whether a colour occurs anywhere in a row by reading the row's pixels back from
        // the screen. The match is exact, so a slightly different shade does not count.
        WindowRect r;
        std::vector<std::uint32_t> pixels;
        EXPECT_TRUE(getPopupMenuItemRect(item, &r));
        EXPECT_TRUE(readWindowPixels(popup, r.left, r.top, r.right - r.left, r.bottom - r.top, &pixels));
        return std::count(pixels.begin(), pixels.end(), rgb) > 0;
    };
    EXPECT_TRUE(shows(1, 0x3370CC));
    EXPECT_FALSE(shows(0, 0x3370CC));
    EXPECT_TRUE(shows(0, 0x000000)) << "the label is drawn";
    synthetic::mouseButton(popup, 1, true, cx, cy);
    synthetic::mouseButton(popup, 1, false, cx, cy);
    pumpWindowMessages();
    EXPECT_EQ(w.log.commands, std::vector<unsigned>{40004});
    EXPECT_EQ(getPopupMenuWindow(), nullptr);
    // The handle was kept from before the choice, which shows that the popup is destroyed and not
    // merely hidden.
    EXPECT_FALSE(isWindow(popup));

    // The keyboard goes to the menu, not to the window that has the focus.
    struct Keys {
        std::vector<unsigned> keys;
        std::vector<unsigned> commands;
    };
    // In the last case Return with no row marked and the unknown key X must both leave the menu
    // open. Had Return closed it, X would have reached the window and appeared in its input log.
    const Keys cases[] = {
        {{'E'}, {40004}},                         // the item's key: "&&" is no key
        {{'C'}, {40002}},                         //
        {{VK_DOWN, VK_DOWN, VK_RETURN}, {40004}}, // from none: the first, the second
        {{VK_UP, VK_RETURN}, {40006}},            // wraps to the last
        {{VK_RETURN, 'X', VK_ESCAPE}, {}},        // nothing marked, no such key, closed
    };
    for (const Keys& c : cases) {
        w.log.commands.clear();
        w.log.input.clear();
        ASSERT_TRUE(trackPopupMenu(testMenu(), 0, 150, 120, w.handle()));
        for (unsigned key : c.keys) {
            // The keys are addressed to the owner, as real ones would be while it has the focus;
            // the open menu has to take them over.
            synthetic::key(w.handle(), key, true);
            synthetic::key(w.handle(), key, false);
        }
        pumpWindowMessages();
        EXPECT_EQ(w.log.commands, c.commands);
        EXPECT_TRUE(w.log.input.empty());
        EXPECT_EQ(getPopupMenuWindow(), nullptr);
    }
    // Closed, the keys are the window's again.
    synthetic::key(w.handle(), 'E', true);
    pumpWindowMessages();
    EXPECT_EQ(w.log.input, std::vector<unsigned>{WM_KEYDOWN});
}

TEST_F(ResizableWindowTest, AMenuClosesOnAPressElsewhereAndWithItsOwner)
{
    TestWindow w(WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(trackPopupMenu(testMenu(), 0, 150, 120, w.handle()));
    // One at a time: the second replaces the first.
    ASSERT_TRUE(trackPopupMenu(testMenu(), 0, 160, 130, w.handle()));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(getWindowRect(getPopupMenuWindow(), &x, &y, &width, &height));
    // The second point differs from the first, so the position shows which of the two menus is
    // open.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(160, 130));

    // The press that closes the menu, and its release, reach nobody.
    synthetic::mouseButton(w.handle(), 1, true, 5, 5);
    synthetic::mouseButton(w.handle(), 1, false, 5, 5);
    pumpWindowMessages();
    EXPECT_EQ(getPopupMenuWindow(), nullptr);
    EXPECT_TRUE(w.log.input.empty());
    EXPECT_TRUE(w.log.commands.empty());
    // The same press again, now with no menu open, shows that only the closing click was
    // swallowed.
    synthetic::mouseButton(w.handle(), 1, true, 5, 5);
    pumpWindowMessages();
    EXPECT_EQ(w.log.input, std::vector<unsigned>{WM_LBUTTONDOWN});

    WindowHandle popup = nullptr;
    {
        // The owner is destroyed at the end of this block with its menu still open, so the popup
        // has to go with it and not keep a dead owner.
        TestWindow owner(WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(trackPopupMenu(testMenu(), 0, 150, 120, owner.handle()));
        popup = getPopupMenuWindow();
    }
    EXPECT_EQ(getPopupMenuWindow(), nullptr);
    EXPECT_FALSE(isWindow(popup));
}

TEST_F(ResizableWindowTest, AMenuStaysOnTheDisplay)
{
    TestWindow w(WS_OVERLAPPEDWINDOW);
    int dx = 0, dy = 0, dw = 0, dh = 0;
    // A display need not start at (0, 0), so its origin is added to the point below.
    ASSERT_TRUE(getDisplayBounds(w.handle(), &dx, &dy, &dw, &dh));
    ASSERT_TRUE(trackPopupMenu(testMenu(), 0, dx + dw - 2, dy + dh - 2, w.handle()));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(getWindowRect(getPopupMenuWindow(), &x, &y, &width, &height));
    // The point lies two pixels from the right and bottom edges, so the menu does not fit beyond
    // it. Its right edge then lands on the point, x = point - width, and its bottom edge likewise.
    EXPECT_EQ(x, dx + dw - 2 - width) << "flipped to the left of the point";
    EXPECT_EQ(y, dy + dh - 2 - height) << "and above it";
}

} // namespace
