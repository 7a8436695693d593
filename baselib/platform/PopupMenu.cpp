/*
 * Keeps one popup menu in a single static state and runs it in a window of its own. trackPopupMenu
 * copies the items into that state, measures them, places the window and installs an input filter
 * and a destroy observer. From then on the filter handles keys and presses outside the menu, while
 * the window procedure handles painting, pointer moves and releases over the rows. A choice closes
 * the menu first and then posts its command to the owner. Every way out goes through
 * closePopupMenu, which empties the state before it destroys the window.
 */
#include "baselib/platform/PopupMenu.h"

#include "baselib/platform/RasterFont.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystemHooks.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace zolib2::platform {

namespace {

constexpr const char* ClassName = "zolib2.PopupMenu";
// "ＭＳ Ｐゴシック", the desktop's menu face.
constexpr const char* FaceName = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
// Positive, so RasterFont takes it as the whole cell height; it also serves as the text height
// when no font could be loaded.
constexpr int FontHeight = 16;
constexpr int Border = 2;
constexpr int TextLeft = 20;
constexpr int TextRight = 28;
constexpr int RowPadding = 3;
// Compared with the text and its margins before the borders are added, so the narrowest window is
// 80 + 2 * 2 = 84 pixels.
constexpr int MinimumWidth = 80;
// 0xRRGGBB.
constexpr std::uint32_t FaceColour = 0xF0F0F0;
constexpr std::uint32_t EdgeColour = 0x808080;
constexpr std::uint32_t InkColour = 0x000000;
constexpr std::uint32_t MarkColour = 0x3370CC;
constexpr std::uint32_t MarkedInkColour = 0xFFFFFF;

// A copy of what the menu needs of a MenuItem, so the caller's Menu need not outlive
// trackPopupMenu.
struct ShownItem {
    unsigned command = 0;
    // Without the '&' marks.
    std::string label;
    // The key character's byte offset into the label, -1 for none.
    int keyAt = -1;
    // Its virtual key: an upper-case letter or a digit, 0 for another.
    unsigned key = 0;
};

// A null `window` means that no menu is shown. Closing resets the window, the owner, the items and
// the mark; `swallowed` and the font outlast it.
struct PopupState {
    WindowHandle window = nullptr;
    WindowHandle owner = nullptr;
    std::vector<ShownItem> items;
    int marked = -1;
    int width = 0;
    int rowHeight = 0;
    // MK_ flags of the buttons whose press closed the menu: their releases
    // are dropped too.
    unsigned swallowed = 0;
    std::shared_ptr<RasterFont> font;
    // Set before the first attempt, so a font that failed to load is not looked for again at each
    // measurement and painting.
    bool fontTried = false;
};

PopupState& popup()
{
    static PopupState s;
    return s;
}

const std::shared_ptr<RasterFont>& menuFont()
{
    PopupState& s = popup();
    if (!s.fontTried) {
        s.fontTried = true;
        FontDescription description;
        description.height = FontHeight;
        description.faceName = FaceName;
        s.font = RasterFont::create(description);
    }
    return s.font;
}

// Splits the text into the label and its key: "Save (&S)" gives "Save (S)" with keyAt 6 and key
// 'S', and "A && B" gives "A & B" without a key.
ShownItem shownItem(const MenuItem& item)
{
    ShownItem shown;
    shown.command = item.command;
    const std::string& text = item.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        // A two-byte character is copied whole, so its second byte is not examined as a mark or a
        // lead byte of its own.
        if (isShiftJisLeadByte(b) && i + 1 < text.size()) {
            shown.label += text.substr(i, 2);
            ++i;
            continue;
        }
        // A '&' at the very end has nothing to mark and is shown as it is.
        if (b != '&' || i + 1 >= text.size()) {
            shown.label += text[i];
            continue;
        }
        ++i;
        const auto next = static_cast<std::uint8_t>(text[i]);
        // The first mark sets the key; later ones are still left out of the label.
        if (next != '&' && shown.keyAt < 0) {
            shown.keyAt = static_cast<int>(shown.label.size());
            // Virtual keys of letters and digits equal their upper-case ASCII codes, so pressKey
            // can compare the value with wParam directly.
            if (std::isalnum(next))
                shown.key = static_cast<unsigned>(std::toupper(next));
        }
        shown.label += text[i];
    }
    return shown;
}

// Zero without a font; the menu then takes its minimum width.
int textWidth(const std::string& text)
{
    const std::shared_ptr<RasterFont>& font = menuFont();
    return font ? font->textExtent(text.c_str()).cx : 0;
}

// In client coordinates, for painting and hit testing alike, so the two agree. With rows of 22
// pixels, item 1 spans y from 24 up to but not including 46.
WindowRect itemRect(int index)
{
    const PopupState& s = popup();
    const int top = Border + index * s.rowHeight;
    return WindowRect{Border, top, s.width - Border, top + s.rowHeight};
}

// The shared edge of two rows belongs to the lower one; a point on the border gives -1.
int itemAt(int x, int y)
{
    const PopupState& s = popup();
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const WindowRect r = itemRect(i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return i;
    }
    return -1;
}

// Clips to the target, and a rectangle wholly outside draws nothing. Bytes go out blue first:
// 0x3370CC is stored as CC 70 33.
void fill(PixelTarget& target, int x, int y, int width, int height, std::uint32_t rgb)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, target.width), y1 = std::min(y + height, target.height);
    for (int row = y0; row < y1; ++row) {
        std::uint8_t* p = target.data + static_cast<std::ptrdiff_t>(row) * target.pitch;
        for (int col = x0; col < x1; ++col) {
            p[col * 3] = static_cast<std::uint8_t>(rgb);
            p[col * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
            p[col * 3 + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}

void paint()
{
    PopupState& s = popup();
    WindowRect client;
    if (!getClientRect(s.window, &client))
        return;
    const int width = client.right, height = client.bottom;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    PixelTarget target{pixels.data(), width, height, width * 3, 3};
    fill(target, 0, 0, width, height, EdgeColour);
    // Laid over the edge colour one pixel further in, which leaves a frame one pixel wide.
    fill(target, 1, 1, width - 2, height - 2, FaceColour);
    const std::shared_ptr<RasterFont>& font = menuFont();
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const ShownItem& item = s.items[static_cast<std::size_t>(i)];
        const WindowRect r = itemRect(i);
        const bool marked = i == s.marked;
        if (marked)
            fill(target, r.left, r.top, r.right - r.left, r.bottom - r.top, MarkColour);
        // Without a font the rows and the mark are still drawn, so the menu stays usable by
        // position.
        if (!font)
            continue;
        const std::uint32_t ink = marked ? MarkedInkColour : InkColour;
        const int x = r.left + TextLeft, y = r.top + RowPadding;
        font->drawText(target, x, y, item.label.c_str(), ink, nullptr);
        // Underlines the key one pixel below the baseline. The width of the text before it gives
        // the start, and the character is read whole so that a two-byte key gets a line of its
        // full width.
        if (item.keyAt >= 0) {
            const std::string before = item.label.substr(0, static_cast<std::size_t>(item.keyAt));
            const auto key = readShiftJis(item.label.c_str() + item.keyAt);
            const std::string keyText =
                item.label.substr(static_cast<std::size_t>(item.keyAt), static_cast<std::size_t>(key.length));
            fill(target, x + textWidth(before), y + font->metrics().ascent + 1, textWidth(keyText), 1, ink);
        }
    }
    presentBgr24(s.window, pixels.data(), width * 3, width, height, 0, 0, width, height);
}

void mark(int index)
{
    PopupState& s = popup();
    // Pointer moves within one row end here and cause no repainting.
    if (index == s.marked)
        return;
    s.marked = index;
    invalidateWindow(s.window);
}

// An index of -1, from a release on the border or Enter with nothing marked, is ignored and leaves
// the menu open.
void choose(int index)
{
    PopupState& s = popup();
    if (index < 0 || index >= static_cast<int>(s.items.size()))
        return;
    // Both values are taken out first, because closePopupMenu clears the owner and the items.
    const WindowHandle owner = s.owner;
    const unsigned command = s.items[static_cast<std::size_t>(index)].command;
    closePopupMenu();
    // The high word of a WM_COMMAND's wParam is the notification code, zero for a menu, so the
    // command is cut to 16 bits.
    postMessage(owner, WM_COMMAND, command & 0xFFFF, 0);
}

void pressKey(unsigned key)
{
    PopupState& s = popup();
    const int count = static_cast<int>(s.items.size());
    switch (key) {
    case VK_UP:
        // Wraps around: with three items, Up goes from none or 0 to 2, and Down from none or 2 to
        // 0.
        mark(s.marked <= 0 ? count - 1 : s.marked - 1);
        return;
    case VK_DOWN:
        mark(s.marked < 0 || s.marked >= count - 1 ? 0 : s.marked + 1);
        return;
    case VK_RETURN:
        choose(s.marked);
        return;
    case VK_ESCAPE:
    case VK_MENU:
        closePopupMenu();
        return;
    default:
        break;
    }
    // Where items share a key the first one wins. Key 0 is excluded because it stands for items
    // without a usable key.
    for (int i = 0; i < count; ++i)
        if (key != 0 && s.items[static_cast<std::size_t>(i)].key == key) {
            choose(i);
            // The choice has emptied the items, so the loop must not go on with its old count.
            return;
        }
}

// MK_ flag of a mouse-button message, 0 for another message.
unsigned buttonOf(unsigned message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return MK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return MK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

bool isRelease(unsigned message)
{
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// True keeps the message from its window. The swallowed releases are checked before the test for
// an open menu, since by then the press has already closed it.
bool filterInput(const WindowMessage& m)
{
    PopupState& s = popup();
    const unsigned button = buttonOf(m.message);
    if (button && isRelease(m.message) && (s.swallowed & button)) {
        s.swallowed &= ~button;
        return true;
    }
    if (!s.window)
        return false;
    if (button) {
        // Its own clicks go to its procedure.
        if (m.window == s.window || isRelease(m.message))
            return false;
        closePopupMenu();
        s.swallowed |= button;
        return true;
    }
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        pressKey(static_cast<unsigned>(m.wParam));
        return true;
    // The message is passed on in either case, so the window losing the focus still learns of it.
    case WM_KILLFOCUS: {
        // A desktop may hand the focus to the menu itself; anywhere else
        // ends it.
        const WindowHandle focus = getFocusWindow();
        if (focus != s.window && focus != s.owner)
            closePopupMenu();
        return false;
    }
    default:
        // The other key and character messages belong to the menu too.
        return true;
    }
}

void windowGoing(WindowHandle window)
{
    PopupState& s = popup();
    if (window == s.owner && s.window)
        closePopupMenu();
}

LRESULT procedure(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    PopupState& s = popup();
    // While the window is being created or destroyed the state holds no handle, so its messages
    // then get the default handling.
    if (!window || window != s.window)
        return defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_MOUSEMOVE:
        // Over the border this gives -1 and takes the mark away.
        mark(itemAt(pointParamX(lParam), pointParamY(lParam)));
        return 0;
    case WM_LBUTTONUP:
        choose(itemAt(pointParamX(lParam), pointParamY(lParam)));
        return 0;
    case WM_RBUTTONUP:
        // No menu of the menu.
        return 0;
    // Goes through closePopupMenu so that the state is emptied along with the window.
    case WM_CLOSE:
        closePopupMenu();
        return 0;
    default:
        return defWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// The pointer belongs to `menu` and is good only as long as that item keeps its submenu.
const Menu* getSubMenu(const Menu& menu, int position)
{
    if (position < 0 || position >= static_cast<int>(menu.items.size()))
        return nullptr;
    return menu.items[static_cast<std::size_t>(position)].submenu.get();
}

bool trackPopupMenu(const Menu& menu, unsigned, int x, int y, WindowHandle owner)
{
    if (!isWindow(owner) || menu.items.empty())
        return false;
    // Has to come before the state is filled, since closing clears it.
    closePopupMenu();
    PopupState& s = popup();
    // Taken already after the first menu; nothing to undo then.
    registerWindowClass(WindowClass{0, &procedure, ClassName});
    // The hooks stay in place after the menu closes; with no window in the state they let messages
    // through, apart from releases still to be swallowed.
    hooks::setInputFilter(&filterInput);
    hooks::setDestroyObserver(&windowGoing);

    s.items.clear();
    int widest = 0;
    for (const MenuItem& item : menu.items) {
        s.items.push_back(shownItem(item));
        widest = std::max(widest, textWidth(s.items.back().label));
    }
    const std::shared_ptr<RasterFont>& font = menuFont();
    s.rowHeight = (font ? font->metrics().height : FontHeight) + 2 * RowPadding;
    // A widest label of 100 pixels gives 100 + 20 + 28 + 4 = 152.
    s.width = std::max(widest + TextLeft + TextRight, MinimumWidth) + 2 * Border;
    const int height = static_cast<int>(s.items.size()) * s.rowHeight + 2 * Border;
    s.marked = -1;

    // As a desktop does: flipped to the other side of the point where the
    // menu would leave the display.
    int dx = 0, dy = 0, dw = 0, dh = 0;
    // On a display 1920 wide, a menu of 152 at x = 1900 would end at 2052, so it moves to 1748.
    // The limits applied last keep its top-left corner visible when the flipped menu would start
    // off the display.
    if (getDisplayBounds(owner, &dx, &dy, &dw, &dh)) {
        if (x + s.width > dx + dw)
            x -= s.width;
        if (y + height > dy + dh)
            y -= height;
        x = std::max(x, dx);
        y = std::max(y, dy);
    }

    CreateWindowParams params;
    params.className = ClassName;
    params.style = WS_POPUP;
    params.extendedStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.x = x;
    params.y = y;
    params.width = s.width;
    params.height = height;
    params.parent = owner;
    s.owner = owner;
    // WM_CREATE comes before the handle is known: the procedure leaves it
    // to the default handling.
    WindowHandle window = createWindow(params);
    if (!window) {
        s.owner = nullptr;
        s.items.clear();
        return false;
    }
    s.window = window;
    // Shown without being activated, so the owner keeps the focus; the keys reach the menu through
    // the input filter.
    showWindow(window, SW_SHOWNA);
    return true;
}

WindowHandle getPopupMenuWindow()
{
    return popup().window;
}

// Does nothing harmful when no menu is shown. The state is emptied before destroyWindow, so a
// message or observer call during the destruction finds no open menu and cannot close it a second
// time.
void closePopupMenu()
{
    PopupState& s = popup();
    const WindowHandle window = s.window;
    s.window = nullptr;
    s.owner = nullptr;
    s.items.clear();
    s.marked = -1;
    if (window)
        destroyWindow(window);
}

bool getPopupMenuItemRect(int index, WindowRect* rect)
{
    const PopupState& s = popup();
    if (!s.window || index < 0 || index >= static_cast<int>(s.items.size()))
        return false;
    *rect = itemRect(index);
    return true;
}

} // namespace zolib2::platform
