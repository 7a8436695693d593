/*
 * Provides Windows-style windows and messages on top of SDL. peekMessage() polls SDL, translate()
 * turns each event into messages in one pending queue, and the caller hands them on with
 * translateMessage() and dispatchMessage() to the window's procedure. Drawing goes straight to the
 * SDL window surface, with an optional cover rectangle kept on top. All parts share the single
 * object from state(), and nearly every public call first looks its handle up in the window list
 * there, so handles of destroyed windows are ignored. The synthetic functions push SDL events that
 * take the same path as real input.
 */
#include "baselib/platform/WindowSystem.h"

#include "baselib/platform/CodePage.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystemHooks.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>

#if defined(ZOLIB2_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
// Reading back from the X server needs both the build option and an SDL with its X11 driver.
#define ZOLIB2_READBACK_X11 1
#endif

namespace zolib2::platform {

// One window; its address is the handle given to callers. createWindow allocates it and
// destroyWindow deletes it, so after a call into a window procedure the pointer must be looked up
// again before it is used.
struct NativeWindow {
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    WindowProcedure procedure = nullptr;
    unsigned classStyle = 0;
    // Kept without WS_VISIBLE, which getWindowStyle adds from the visible field.
    unsigned style = 0;
    void* userData = nullptr;
    // Set once destruction has begun, so that a destroyWindow call from inside WM_DESTROY returns
    // at once.
    bool destroying = false;
    // A flag, not a queued message: however many times a window is invalidated, peekMessage makes
    // one WM_PAINT of it.
    bool paintPending = false;
    bool visible = false;
    bool fullScreen = false;
    // The player may resize it (WS_THICKFRAME).
    bool resizable = false;
    // Placed at CW_USEDEFAULT: the next such window moves on from it.
    bool defaultPlaced = false;
    // The outer rectangle as of the last WM_SIZE; a resize is compared with
    // it to tell which edges were dragged.
    WindowRect sized;
    // A rectangle in window coordinates that stays above the window's own picture. It keeps its
    // own copy of the pixels so that presentBgr24 can draw it again after each picture.
    struct Cover {
        bool shown = false;
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<std::uint8_t> pixels; // rows of width * 3 bytes
    } cover;
    // Where the pointer was at the last mouse move or button event; synthetic::mouseWheel reports
    // the wheel there.
    int mouseX = 0, mouseY = 0;
    std::shared_ptr<const IconPicture> icon;
};

namespace {

// Everything the window system remembers between calls. The windows are listed in order of
// creation, and the first one receives key and text events that name no known window.
struct WindowSystemState {
    bool videoReady = false;
    std::map<std::string, WindowClass> classes;
    std::map<std::string, std::shared_ptr<const IconPicture>> classIcons;
    std::vector<NativeWindow*> windows;
    // Messages waiting for peekMessage, oldest first. The quit message and the paint messages made
    // from flags are not stored here.
    std::deque<WindowMessage> pending;
    bool quitPosted = false;
    int quitCode = 0;
    DisplayBoundsQuery displayBounds; // set by tests
    unsigned mouseButtons = 0;        // MK_ flags of the buttons held
    Uint16 modifiers = 0;             // SDL modifier state of the last key event
    // By virtual-key code, as the key events left them.
    std::array<bool, 256> keysDown{};
    bool textInput = false;
    // The window whose composition text is held below; the text belongs to one window at a time.
    NativeWindow* compositionWindow = nullptr;
    std::string composition; // code page 932
    int compositionCursor = 0;
    // The composition ended in the batch of events being translated: a key
    // that follows in it still confirmed the conversion.
    bool compositionJustEnded = false;
    hooks::InputFilter inputFilter = nullptr;
    hooks::DestroyObserver destroyObserver = nullptr;
};

WindowSystemState& state()
{
    // The object is built on first use, and ensureVideo uses it before it registers the exit
    // function. It is therefore destroyed only after shutDownVideo has run.
    static WindowSystemState s;
    return s;
}

void shutDownVideo()
{
    if (state().videoReady) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        state().videoReady = false;
    }
}

// Starts SDL video on first need and returns at once afterwards. A failed start leaves videoReady
// false, so a later call tries again.
bool ensureVideo()
{
    WindowSystemState& s = state();
    if (s.videoReady)
        return true;
    // The frame tracks presses itself; SDL's own capture and minimising on
    // focus loss would fight the full-screen handling.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Otherwise SDL adds a quit event when its last window is asked to close, and translate()
    // would make a second WM_CLOSE of it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings a window to the front then also arrives as a button press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Compositions longer than one short event arrive whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    s.videoReady = true;
    static bool exitHook = false;
    // The exit function is registered once, even if video is shut down and started again.
    if (!exitHook) {
        exitHook = true;
        std::atexit(shutDownVideo);
    }
    // SDL starts with text input on; it runs only while someone asks for text.
    SDL_StopTextInput();
    return true;
}

// Compares addresses only and never reads through the handle, so null and the handles of deleted
// windows simply give null.
NativeWindow* findWindow(WindowHandle handle)
{
    auto& windows = state().windows;
    auto it = std::find(windows.begin(), windows.end(), handle);
    return it == windows.end() ? nullptr : *it;
}

#ifdef ZOLIB2_READBACK_X11
struct ServerWindow {
    Display* display;
    ::Window window;
};

// The X server's window behind ours, with every request so far carried out;
// none on another video driver.
std::optional<ServerWindow> serverWindow(NativeWindow* w)
{
    SDL_SysWMinfo info;
    // SDL fills the structure only when it is told which version of the layout the caller was
    // built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    XSync(info.info.x11.display, False);
    return ServerWindow{info.info.x11.display, info.info.x11.window};
}
#endif

NativeWindow* findWindowById(Uint32 id)
{
    for (NativeWindow* w : state().windows)
        if (w->id == id)
            return w;
    return nullptr;
}

// The messages an input filter is asked about. Mouse moves, the wheel, closing and composition
// changes are not among them and go straight to the queue.
bool isFilteredInput(unsigned message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_IME_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_KILLFOCUS:
        return true;
    default:
        return false;
    }
}

// The filter sees a message before it is queued, and a true result swallows it. Characters added
// by postNext do not come through here and are not offered to the filter.
void post(NativeWindow* w, unsigned message, WPARAM wParam, LPARAM lParam)
{
    WindowSystemState& s = state();
    const WindowMessage m{w, message, wParam, lParam};
    if (s.inputFilter && isFilteredInput(message) && s.inputFilter(m))
        return;
    s.pending.push_back(m);
}

// Characters made from a key message come next, before later input, as the
// translation happens while that input still waits.
void postNext(NativeWindow* w, size_t position, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // The position is held to the queue's length, so a call for place 1 on an empty queue appends.
    auto& pending = state().pending;
    pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(std::min(position, pending.size())),
                   WindowMessage{w, message, wParam, lParam});
}

struct KeyPair {
    SDL_Keycode sdl;
    unsigned vk;
};

// The order counts for keycodeOf, which takes the first match: VK_RETURN gives the main Return
// key, not the keypad's, and VK_SHIFT, VK_CONTROL and VK_MENU give the left key.
const KeyPair keyTable[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},
    {SDLK_F4, VK_F1 + 3},
    {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},
    {SDLK_F7, VK_F1 + 6},
    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},
    {SDLK_F10, VK_F1 + 9},
    {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F1 + 11},
};

// SDL's letter and digit keycodes run in sequence like the virtual-key codes, so they are
// computed: SDLK_c is 2 after SDLK_a and gives 'C'. The rest is looked up, and 0 stands for a key
// with no counterpart.
unsigned virtualKeyOf(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + static_cast<unsigned>(sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + static_cast<unsigned>(sym - SDLK_0);
    for (const KeyPair& k : keyTable)
        if (k.sdl == sym)
            return k.vk;
    return 0;
}

// The inverse of virtualKeyOf, used for synthetic keys. Where several SDL keys share a virtual
// key, only the first in the table comes back.
SDL_Keycode keycodeOf(unsigned vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + static_cast<SDL_Keycode>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return SDLK_0 + static_cast<SDL_Keycode>(vk - '0');
    for (const KeyPair& k : keyTable)
        if (k.vk == vk)
            return k.sdl;
    return SDLK_UNKNOWN;
}

// Shift and Control come from the last key event, not from the mouse event, so they are as current
// as the keyboard events translated so far.
unsigned mouseKeyFlags()
{
    WindowSystemState& s = state();
    unsigned flags = s.mouseButtons;
    if (s.modifiers & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (s.modifiers & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

unsigned buttonFlag(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

// Turns one SDL key event into the message a Windows program expects. The modifiers and the key
// table are updated even when no window can take the message, so that isKeyDown stays right.
void translateKey(const SDL_KeyboardEvent& e)
{
    NativeWindow* w = findWindowById(e.windowID);
    if (!w && !state().windows.empty())
        w = state().windows.front();
    state().modifiers = e.keysym.mod;
    unsigned vk = virtualKeyOf(e.keysym.sym);
    bool down = e.type == SDL_KEYDOWN;
    if (vk != 0 && vk < state().keysDown.size())
        state().keysDown[vk] = down;
    if (!w || vk == 0)
        return;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    // Alt itself, F10 and any key pressed with Alt go out as WM_SYSKEY messages, which
    // translateMessage does not turn into characters.
    bool system = alt || vk == VK_F10 || vk == VK_MENU;
    // Bits 0 to 15 hold a repeat count of 1 and bits 16 to 23 the SDL scancode; bit 29 marks Alt,
    // bit 30 that the key was down before, bit 31 a release. Alt+X pressed, with SDL scancode 27,
    // gives 0x201B0001.
    std::uint32_t lParam = 1u | (static_cast<std::uint32_t>(e.keysym.scancode & 0xFF) << 16);
    if (alt)
        lParam |= 1u << 29;
    if (!down)
        lParam |= (1u << 30) | (1u << 31);
    else if (e.repeat)
        lParam |= 1u << 30;
    unsigned message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    WindowSystemState& s = state();
    // A key pressed during a composition belongs to the input method. It is reported as
    // VK_PROCESSKEY so that, for instance, the Return that confirms a conversion does not also act
    // in the program.
    if (message == WM_KEYDOWN && (!s.composition.empty() || s.compositionJustEnded))
        vk = VK_PROCESSKEY;
    post(w, message, vk, static_cast<LPARAM>(lParam));
}

// Calls f (code page 932 bytes, index) for each UTF-8 character of text
// that has a code page 932 form.
template <typename F> void forEachCp932Character(const char* text, F f)
{
    const char* p = text;
    for (int index = 0; *p; ++index) {
        const char* start = p;
        ++p;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so this stops at the start of the
        // next one or at the terminating zero.
        while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80)
            ++p;
        std::string_view one(start, static_cast<size_t>(p - start));
        std::string sjis = utf8ToCp932(one);
        // A lone question mark is taken as the mark of a character without a code page 932 form,
        // unless the text really has one there. The index still counts the skipped character,
        // which translateEditing relies on.
        if (sjis == "?" && one != "?")
            continue;
        f(sjis, index);
    }
}

// The window the event names, or else the oldest one; null only when there are no windows.
NativeWindow* textWindow(Uint32 windowId)
{
    NativeWindow* w = findWindowById(windowId);
    if (!w && !state().windows.empty())
        w = state().windows.front();
    return w;
}

void translateText(const SDL_TextInputEvent& e)
{
    NativeWindow* w = textWindow(e.windowID);
    if (!w)
        return;
    // One message per character.
    forEachCp932Character(e.text, [w](const std::string& sjis, int) {
        // A single byte goes out as WM_CHAR. Two bytes are packed with the lead byte on top: 0x82
        // 0xA0 becomes WM_IME_CHAR with 0x82A0, which defWindowProc splits again.
        if (sjis.size() == 1)
            post(w, WM_CHAR, static_cast<unsigned char>(sjis[0]), 1);
        else if (sjis.size() == 2)
            post(w, WM_IME_CHAR,
                 (static_cast<unsigned>(static_cast<unsigned char>(sjis[0])) << 8) |
                     static_cast<unsigned char>(sjis[1]),
                 1);
    });
}

// Replaces the composition text and tells the windows concerned. The message carries no text; its
// receiver asks getComposition() for it. The cursor is a byte offset into the code page 932 text.
void setComposition(NativeWindow* w, std::string text, int cursor)
{
    WindowSystemState& s = state();
    // An unchanged state sends nothing, so repeated editing events do not cause needless messages.
    if (s.compositionWindow == w && s.composition == text && s.compositionCursor == cursor)
        return;
    NativeWindow* previous = s.compositionWindow;
    // Has to be checked before the old text is overwritten: only going from some text to none
    // counts as an end.
    if (!s.composition.empty() && text.empty())
        s.compositionJustEnded = true;
    s.composition = std::move(text);
    s.compositionCursor = cursor;
    s.compositionWindow = w;
    // When the composition moves to another window, the former one must hear that it no longer has
    // any.
    if (previous && previous != w)
        post(previous, WM_IME_COMPOSITION, 0, 0);
    if (w)
        post(w, WM_IME_COMPOSITION, 0, 0);
}

// start: the input method's cursor, in characters.
void translateEditing(Uint32 windowId, const char* utf8, int start)
{
    NativeWindow* w = textWindow(windowId);
    if (!w)
        return;
    std::string text;
    int cursor = 0;
    forEachCp932Character(utf8, [&](const std::string& sjis, int index) {
        // Turns a cursor in characters into one in bytes: with two double-byte characters before
        // it, a start of 2 becomes 4.
        if (index < start)
            cursor += static_cast<int>(sjis.size());
        text += sjis;
    });
    setComposition(w, std::move(text), cursor);
}

// Which edges moved from `from` to `to`, as the WMSZ_ edge a desktop would
// report for the drag; 0 when neither size changed.
unsigned sizingEdge(const WindowRect& from, const WindowRect& to)
{
    const bool left = to.left != from.left, right = to.right != from.right;
    const bool top = to.top != from.top, bottom = to.bottom != from.bottom;
    const bool horizontal = to.right - to.left != from.right - from.left;
    const bool vertical = to.bottom - to.top != from.bottom - from.top;
    // A corner is reported when both sizes changed. An edge counts as dragged left or up only if
    // the opposite edge stayed: from 100..500 to 50..500 is the left edge, from 100..500 to
    // 100..600 the right. If both moved, right and bottom win.
    if (horizontal && vertical) {
        if (top && !bottom)
            return left && !right ? WMSZ_TOPLEFT : WMSZ_TOPRIGHT;
        return left && !right ? WMSZ_BOTTOMLEFT : WMSZ_BOTTOMRIGHT;
    }
    if (horizontal)
        return left && !right ? WMSZ_LEFT : WMSZ_RIGHT;
    if (vertical)
        return top && !bottom ? WMSZ_TOP : WMSZ_BOTTOM;
    return 0;
}

// The desktop resized a resizable window to width x height: the window may
// correct the rectangle while it is dragged (WM_SIZING, sent here, as a
// desktop sends it from its sizing loop), then hears the size it got.
void sizeWindow(NativeWindow* w, int width, int height)
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(w->sdl, &x, &y);
    WindowRect rect{x, y, x + width, y + height};
    const bool maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
    // Maximising is not a drag, so it gives no edge and the window gets no chance to correct the
    // rectangle.
    const unsigned edge = maximized ? 0 : sizingEdge(w->sized, rect);
    if (edge != 0) {
        // The procedure may change rect through the pointer, for example to keep an aspect ratio.
        // It is called directly, as the result is needed right away.
        w->procedure(w, WM_SIZING, edge, reinterpret_cast<LPARAM>(&rect));
        // The procedure may have destroyed the window, and w must not be touched then.
        if (!findWindow(w))
            return;
        // Keeps the corrected rectangle at least one pixel wide and high.
        rect.right = std::max(rect.right, rect.left + 1);
        rect.bottom = std::max(rect.bottom, rect.top + 1);
    }
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(w->sdl, &shownWidth, &shownHeight);
    // SDL is asked for a new size or place only where the window's differs from the agreed
    // rectangle, so an accepted drag causes no further resizing.
    if (shownWidth != rect.right - rect.left || shownHeight != rect.bottom - rect.top)
        SDL_SetWindowSize(w->sdl, rect.right - rect.left, rect.bottom - rect.top);
    if (x != rect.left || y != rect.top)
        SDL_SetWindowPosition(w->sdl, rect.left, rect.top);
    // The next resize is compared with this rectangle to find its edge.
    w->sized = rect;
    w->paintPending = true;
    post(w, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
         makePointParam(rect.right - rect.left, rect.bottom - rect.top));
}

void translateWindowEvent(const SDL_WindowEvent& e)
{
    NativeWindow* w = findWindowById(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    // Only this event leads to WM_SIZE, and only for a window with WS_THICKFRAME;
    // SDL_WINDOWEVENT_SIZE_CHANGED below merely asks for a repaint.
    case SDL_WINDOWEVENT_RESIZED:
        w->paintPending = true;
        if (w->resizable)
            sizeWindow(w, e.data1, e.data2);
        break;
    case SDL_WINDOWEVENT_MOVED: {
        // A move that comes with a resize is told apart by the resize.
        int width = 0, height = 0;
        // sized follows the move only while the size is unchanged. If it took the new place during
        // a resize, sizingEdge would no longer see that the left or top edge had moved.
        SDL_GetWindowSize(w->sdl, &width, &height);
        if (width == w->sized.right - w->sized.left && height == w->sized.bottom - w->sized.top)
            w->sized = WindowRect{e.data1, e.data2, e.data1 + width, e.data2 + height};
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        post(w, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        post(w, WM_ACTIVATEAPP, 1, 0);
        post(w, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        post(w, WM_ACTIVATEAPP, 0, 0);
        post(w, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        w->paintPending = true;
        break;
    default:
        break;
    }
}

void translate(const SDL_Event& e)
{
    WindowSystemState& s = state();
    switch (e.type) {
    case SDL_QUIT:
        // The messages are only queued here, so no procedure runs and the window list cannot
        // change during the loop.
        for (NativeWindow* w : s.windows)
            post(w, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(e.key);
        break;
    case SDL_TEXTINPUT:
        translateText(e.text);
        break;
    case SDL_TEXTEDITING:
        translateEditing(e.edit.windowID, e.edit.text, e.edit.start);
        break;
    case SDL_TEXTEDITING_EXT:
        translateEditing(e.editExt.windowID, e.editExt.text ? e.editExt.text : "", e.editExt.start);
        // The receiver of an extended editing event owns its text, so it is freed after use.
        SDL_free(e.editExt.text);
        break;
    case SDL_MOUSEMOTION: {
        NativeWindow* w = findWindowById(e.motion.windowID);
        // Mouse events that SDL makes up from touches are ignored, here and for the buttons.
        if (!w || e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        w->mouseX = e.motion.x;
        w->mouseY = e.motion.y;
        post(w, WM_MOUSEMOVE, mouseKeyFlags(), makePointParam(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        NativeWindow* w = findWindowById(e.button.windowID);
        unsigned flag = buttonFlag(e.button.button);
        if (!w || flag == 0 || e.button.which == SDL_TOUCH_MOUSEID)
            break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The button state changes before mouseKeyFlags() is called, so a press includes its own
        // button in the flags and a release no longer does.
        if (down)
            s.mouseButtons |= flag;
        else
            s.mouseButtons &= ~flag;
        w->mouseX = e.button.x;
        w->mouseY = e.button.y;
        // Every second press of a run counts as the double click, as a third
        // press starts a new pair.
        bool dbl = down && (w->classStyle & CS_DBLCLKS) && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        // For each button the codes for down, up and double click follow one another:
        // WM_LBUTTONDOWN is 0x201, its release 0x202 and its double click 0x203.
        unsigned base = flag == MK_LBUTTON   ? WM_LBUTTONDOWN
                        : flag == MK_RBUTTON ? WM_RBUTTONDOWN
                                             : WM_MBUTTONDOWN;
        unsigned message = !down ? base + 1 : dbl ? base + 2 : base;
        post(w, message, mouseKeyFlags(), makePointParam(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        NativeWindow* w = findWindowById(e.wheel.windowID);
        if (!w || e.wheel.y == 0)
            break;
        // A flipped wheel has its sign turned back, so that a positive count means the same
        // direction on every setup.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w->sdl, &wx, &wy);
        // The distance goes into the high word as a signed 16-bit number: one notch back is -120,
        // stored as 0xFF88. The position is in screen coordinates, unlike that of the other mouse
        // messages, so the window's place is added.
        WPARAM wParam =
            (static_cast<WPARAM>(static_cast<std::uint16_t>(notches * WHEEL_DELTA)) << 16) | mouseKeyFlags();
        post(w, WM_MOUSEWHEEL, wParam, makePointParam(e.wheel.mouseX + wx, e.wheel.mouseY + wy));
        break;
    }
    default:
        break;
    }
}

void pumpPlatformEvents()
{
    if (!state().videoReady)
        return;
    // The mark holds for one batch of events only; a key press in a later batch is an ordinary one
    // again.
    state().compositionJustEnded = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        translate(e);
}

// SDL owns this surface and invalidates it when the window's size changes, so it is fetched for
// each use and never stored or freed.
SDL_Surface* windowSurface(NativeWindow* w)
{
    if (!w || !w->sdl)
        return nullptr;
    return SDL_GetWindowSurface(w->sdl);
}

// Cuts the rectangle, in place, to the surface and to the given limits; false when nothing is
// left.
bool clipToSurface(SDL_Surface* surface, int limitW, int limitH, int& x, int& y, int& width, int& height)
{
    // The far edges are taken before x and y are raised to 0, so the part cut off on the left is
    // lost from the width: x = -10 and width 100 become x = 0 and width 90.
    int right = std::min({x + width, limitW, surface->w});
    int bottom = std::min({y + height, limitH, surface->h});
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = right - x;
    height = bottom - y;
    return width > 0 && height > 0;
}

// Converts a 24-bit BGR rectangle into the locked surface at (x, y).
void copyBgr24(SDL_Surface* surface, const std::uint8_t* from, int pitch, int x, int y, int width, int height)
{
    auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
               x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_BGR24, from, pitch, surface->format->format, to,
                      surface->pitch);
}

// The cover's part of the rectangle (x, y, width, height), drawn over
// whatever the window's own picture put there.
void copyCoverPart(SDL_Surface* surface, const NativeWindow::Cover& cover, int x, int y, int width,
                   int height)
{
    // Works on the overlap of the two rectangles. With the cover at x = 100 and a drawn area
    // starting at 150, copying begins 50 pixels into each cover row.
    int left = std::max(x, cover.x), top = std::max(y, cover.y);
    int right = std::min(x + width, cover.x + cover.width);
    int bottom = std::min(y + height, cover.y + cover.height);
    if (!cover.shown || right <= left || bottom <= top)
        return;
    const int pitch = cover.width * 3;
    copyBgr24(surface,
              cover.pixels.data() + static_cast<std::ptrdiff_t>(top - cover.y) * pitch + (left - cover.x) * 3,
              pitch, left, top, right - left, bottom - top);
}

// Shows the whole cover on the window.
void showCover(NativeWindow* w)
{
    SDL_Surface* surface = windowSurface(w);
    // Clipping changes these values, so copies are used and the cover keeps its full rectangle.
    int x = w->cover.x, y = w->cover.y, width = w->cover.width, height = w->cover.height;
    if (!surface || !clipToSurface(surface, surface->w, surface->h, x, y, width, height))
        return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    copyCoverPart(surface, w->cover, x, y, width, height);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_Rect rect{x, y, width, height};
    SDL_UpdateWindowSurfaceRects(w->sdl, &rect, 1);
}

void setIcon(NativeWindow* w, std::shared_ptr<const IconPicture> icon)
{
    w->icon = std::move(icon);
    const IconPicture* picture = w->icon.get();
    // SDL reads width * height pixels, so a picture whose pixel count does not match is not passed
    // on. It stays stored for getWindowIcon all the same.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() !=
            static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height))
        return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture->pixels.data()), picture->width,
                                           picture->height, 32, picture->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(w->sdl, surface);
    SDL_FreeSurface(surface);
}

} // namespace

// Returns a value above 0 on success. A name already registered is refused, not replaced, so its
// first registration stays in force.
unsigned registerWindowClass(const WindowClass& windowClass)
{
    if (!ensureVideo() || !windowClass.procedure)
        return 0;
    auto& classes = state().classes;
    if (classes.count(windowClass.className))
        return 0;
    classes[windowClass.className] = windowClass;
    return static_cast<unsigned>(classes.size());
}

// Windows already created are not affected, as they hold their own copies of the procedure, the
// style and the icon pointer.
bool unregisterWindowClass(const std::string& className)
{
    state().classIcons.erase(className);
    return state().classes.erase(className) > 0;
}

bool setWindowClassIcon(const std::string& className, std::shared_ptr<const IconPicture> icon)
{
    WindowSystemState& s = state();
    if (!s.classes.count(className))
        return false;
    // Takes effect for windows created from now on; existing ones keep the icon they have.
    s.classIcons[className] = std::move(icon);
    return true;
}

// Creates the SDL window hidden, builds the NativeWindow around it, and shows it only once
// WM_CREATE has been accepted. Null when the class is unknown, video cannot start, SDL refuses or
// the procedure rejects the window.
WindowHandle createWindow(const CreateWindowParams& params)
{
    WindowSystemState& s = state();
    auto cls = s.classes.find(params.className);
    if (cls == s.classes.end() || !ensureVideo())
        return nullptr;
    const int width = std::max(params.width, 1), height = std::max(params.height, 1);
    int x = params.x, y = params.y;
    const bool defaultPlaced = x == CW_USEDEFAULT || y == CW_USEDEFAULT;
    if (defaultPlaced) {
        // Centred on the display, cascading from the default-placed windows
        // still there.
        constexpr int Step = 24;
        // Eight steps of 24 pixels, then the cascade starts over. On a usable area of 1920 x 1080
        // at the origin, a 640 x 480 window with three earlier ones lands at 640 + 72 = 712 and
        // 300 + 72 = 372.
        const auto earlier = std::count_if(s.windows.begin(), s.windows.end(),
                                           [](const NativeWindow* other) { return other->defaultPlaced; });
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(0, &bounds);
        const int offset = Step * static_cast<int>(earlier % 8);
        if (x == CW_USEDEFAULT)
            x = bounds.x + std::max((bounds.w - width) / 2, 0) + offset;
        if (y == CW_USEDEFAULT)
            y = bounds.y + std::max((bounds.h - height) / 2, 0) + offset;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!(params.style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
    if (params.style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (params.extendedStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if ((params.style & WS_POPUP) && (params.extendedStyle & WS_EX_TOOLWINDOW))
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    SDL_Window* sdl = SDL_CreateWindow(params.title.c_str(), x, y, width, height, flags);
    if (!sdl)
        return nullptr;
    auto* w = new NativeWindow;
    w->sdl = sdl;
    w->id = SDL_GetWindowID(sdl);
    w->procedure = cls->second.procedure;
    w->classStyle = cls->second.style;
    w->style = params.style & ~static_cast<unsigned>(WS_VISIBLE);
    w->resizable = (params.style & WS_THICKFRAME) != 0;
    w->defaultPlaced = defaultPlaced;
    // The actual position is read back, as SDL or the window manager may have placed the window
    // elsewhere; sizeWindow compares the first resize with it.
    SDL_GetWindowPosition(sdl, &x, &y);
    w->sized = WindowRect{x, y, x + width, y + height};
    auto icon = s.classIcons.find(params.className);
    if (icon != s.classIcons.end())
        setIcon(w, icon->second);
    // The window has to be in the list before WM_CREATE is sent, or the calls the procedure makes
    // with its new handle would not find it.
    s.windows.push_back(w);
    // A result of -1 rejects the window. It then goes through the normal destruction, so its
    // procedure also gets WM_DESTROY and WM_NCDESTROY.
    if (w->procedure(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&params)) == -1) {
        destroyWindow(w);
        return nullptr;
    }
    if (params.style & WS_VISIBLE)
        showWindow(w, SW_SHOW);
    return w;
}

// Takes a window apart in a fixed order: the observer and the two messages come while the handle
// still works, then the SDL window goes, then each reference to it in the shared state, and last
// the memory. False for an unknown window or one already being destroyed.
bool destroyWindow(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    if (!w || w->destroying)
        return false;
    w->destroying = true;
    if (state().destroyObserver)
        state().destroyObserver(w);
    w->procedure(w, WM_DESTROY, 0, 0);
    w->procedure(w, WM_NCDESTROY, 0, 0);
    if (w->fullScreen)
        SDL_SetWindowFullscreen(w->sdl, 0);
    SDL_DestroyWindow(w->sdl);
    WindowSystemState& s = state();
    // The position is looked up only now, because the procedure may have created or destroyed
    // other windows meanwhile.
    s.windows.erase(std::find(s.windows.begin(), s.windows.end(), w));
    if (s.compositionWindow == w) {
        s.compositionWindow = nullptr;
        s.composition.clear();
        s.compositionCursor = 0;
    }
    // Messages left for this window are removed, as they hold its address and a later window could
    // be allocated at the same one.
    std::erase_if(s.pending, [w](const WindowMessage& m) { return m.window == w; });
    delete w;
    return true;
}

bool isWindow(WindowHandle window)
{
    return findWindow(window) != nullptr;
}

WindowHandle getFocusWindow()
{
    // SDL's focus may be on no window of ours, which also gives null.
    SDL_Window* focus = state().videoReady ? SDL_GetKeyboardFocus() : nullptr;
    for (NativeWindow* w : state().windows)
        if (focus && w->sdl == focus)
            return w;
    return nullptr;
}

// Returns whether the window was visible before, not whether the call worked; enterFullScreenMode
// uses this to restore the state.
bool showWindow(WindowHandle window, int command)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
    bool was = w->visible;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(w->sdl);
        w->visible = false;
        return was;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // The window is shown first, since it may still be hidden from its creation. A minimised
        // window counts as visible, as it does on Windows.
        SDL_ShowWindow(w->sdl);
        SDL_MinimizeWindow(w->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(w->sdl);
        SDL_MaximizeWindow(w->sdl);
        break;
    default:
        SDL_ShowWindow(w->sdl);
        break;
    }
    w->visible = true;
    w->paintPending = true;
    return was;
}

bool isWindowVisible(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    return w && w->visible;
}

void setWindowUserData(WindowHandle window, void* data)
{
    if (NativeWindow* w = findWindow(window))
        w->userData = data;
}

void* getWindowUserData(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    return w ? w->userData : nullptr;
}

unsigned getWindowStyle(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    return w ? w->style | (w->visible ? static_cast<unsigned>(WS_VISIBLE) : 0u) : 0u;
}

void setWindowStyle(WindowHandle window, unsigned style)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return;
    // The visible bit is dropped: visibility changes through showWindow only. Of the other bits
    // just the caption reaches SDL; the rest is stored for getWindowStyle.
    w->style = style & ~static_cast<unsigned>(WS_VISIBLE);
    SDL_SetWindowBordered(w->sdl, (style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
}

void setWindowTitle(WindowHandle window, const std::string& title)
{
    if (NativeWindow* w = findWindow(window))
        SDL_SetWindowTitle(w->sdl, title.c_str());
}

std::shared_ptr<const IconPicture> getWindowIcon(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    return w ? w->icon : nullptr;
}

bool getWindowRect(WindowHandle window, int* x, int* y, int* width, int* height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
    // SDL measures a window without the frame the desktop draws, so the size is the same as that
    // of getClientRect.
    SDL_GetWindowPosition(w->sdl, x, y);
    SDL_GetWindowSize(w->sdl, width, height);
    return true;
}

bool getClientRect(WindowHandle window, WindowRect* rect)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(w->sdl, &width, &height);
    *rect = WindowRect{0, 0, width, height};
    return true;
}

// Leaves the rectangle as it is: window and client sizes are equal here, so there is no frame to
// add. False only for a null pointer.
bool adjustWindowRect(WindowRect* rect, unsigned, bool, unsigned)
{
    return rect != nullptr;
}

void invalidateWindow(WindowHandle window)
{
    if (NativeWindow* w = findWindow(window))
        w->paintPending = true;
}

void setWindowRect(WindowHandle window, int x, int y, int width, int height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return;
    // Sizes below 1 are raised to 1, as SDL does not accept them.
    SDL_SetWindowSize(w->sdl, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(w->sdl, x, y);
}

void setWindowTopmost(WindowHandle window, bool topmost)
{
    if (NativeWindow* w = findWindow(window))
        SDL_SetWindowAlwaysOnTop(w->sdl, topmost ? SDL_TRUE : SDL_FALSE);
}

void screenToClient(WindowHandle window, int* x, int* y)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return;
    // The client area starts at SDL's window position, so subtracting that is enough: screen x 150
    // in a window at 100 becomes 50.
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(w->sdl, &wx, &wy);
    *x -= wx;
    *y -= wy;
}

// Reports the desktop mode of the first display, or 0 x 0 when video cannot start or the mode is
// unknown.
void getScreenSize(int* width, int* height)
{
    SDL_DisplayMode mode{};
    if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        *width = 0;
        *height = 0;
        return;
    }
    *width = mode.w;
    *height = mode.h;
}

// Runs the procedure at once, ahead of all that is queued. An unknown window gives 0, which is
// also what dispatchMessage returns for the window-less WM_QUIT.
LRESULT sendMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    NativeWindow* w = findWindow(window);
    return w ? w->procedure(w, message, wParam, lParam) : 0;
}

bool postMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
    // Goes through the input filter like real input; the result is true even when the filter
    // swallows the message.
    post(w, message, wParam, lParam);
    return true;
}

LRESULT dispatchMessage(const WindowMessage& message)
{
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

// Only these four keys become characters here, as other text comes from SDL's text input. Call it
// after taking the key message from the queue and before dispatching it, so that WM_CHAR is the
// next message after the key.
bool translateMessage(const WindowMessage& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    switch (message.wParam) {
    case VK_RETURN:
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE:
        if (NativeWindow* w = findWindow(message.window))
            postNext(w, 0, WM_CHAR, message.wParam, message.lParam);
        return true;
    default:
        return false;
    }
}

// The default handling that a window procedure falls back on. Messages not listed do nothing, and
// the result is 0 in each case.
LRESULT defWindowProc(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_RBUTTONUP:
        if (NativeWindow* w = findWindow(window)) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(w->sdl, &x, &y);
            // A right click arrives in client coordinates while WM_CONTEXTMENU carries screen
            // coordinates, hence the window's position is added.
            sendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                        makePointParam(pointParamX(lParam) + x, pointParamY(lParam) + y));
        }
        break;
    case WM_CLOSE:
        destroyWindow(window);
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            postMessage(window, WM_CLOSE, 0, 0);
        break;
    case WM_IME_CHAR:
        if (NativeWindow* w = findWindow(window)) {
            // The places 0 and 1 put the lead byte directly before the trail byte at the front of
            // the queue: 0x82A0 gives WM_CHAR 0x82, then 0xA0.
            postNext(w, 0, WM_CHAR, (wParam >> 8) & 0xFF, 1);
            postNext(w, 1, WM_CHAR, wParam & 0xFF, 1);
        }
        break;
    case WM_PAINT:
        if (NativeWindow* w = findWindow(window))
            w->paintPending = false;
        break;
    default:
        break;
    }
    return 0;
}

void postQuitMessage(int exitCode)
{
    // Only a flag is set, so messages already queued are still delivered before WM_QUIT.
    state().quitPosted = true;
    state().quitCode = exitCode;
}

// Never waits. Queued messages come first, then quit, and painting last, so that several changes
// are drawn with one WM_PAINT. Without remove the message stays and the next call returns it
// again.
bool peekMessage(WindowMessage* message, bool remove)
{
    pumpPlatformEvents();
    WindowSystemState& s = state();
    if (!s.pending.empty()) {
        *message = s.pending.front();
        if (remove)
            s.pending.pop_front();
        return true;
    }
    if (s.quitPosted) {
        *message = WindowMessage{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0};
        if (remove)
            s.quitPosted = false;
        return true;
    }
    for (NativeWindow* w : s.windows) {
        if (w->paintPending && w->visible) {
            *message = WindowMessage{w, WM_PAINT, 0, 0};
            if (remove)
                w->paintPending = false;
            return true;
        }
    }
    return false;
}

// Lists the modes of the first display; a caller counts index up from 0 until the result is false.
bool enumDisplayMode(int index, DisplayMode* mode)
{
    SDL_DisplayMode m{};
    if (index < 0 || !ensureVideo() || index >= SDL_GetNumDisplayModes(0) ||
        SDL_GetDisplayMode(0, index, &m) != 0)
        return false;
    *mode = DisplayMode{m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
    return true;
}

namespace {

bool shownCovers(NativeWindow* w)
{
    // The sums are made in 64 bits so that large coordinates cannot overflow. A window larger than
    // the display also counts as covering it.
    int x = 0, y = 0, width = 0, height = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    return getShownClientRect(w, &x, &y, &width, &height) && getDisplayBounds(w, &dx, &dy, &dw, &dh) &&
           x <= dx && y <= dy && std::int64_t(x) + width >= std::int64_t(dx) + dw &&
           std::int64_t(y) + height >= std::int64_t(dy) + dh;
}

// Whether the window really covers its display after a full-screen switch.
// A window manager carries the switch out in its own time, so a real server
// is given a moment; without one the window keeps its size and place.
bool coversDisplay(NativeWindow* w)
{
    const bool server = videoDriverName() == "x11";
    for (int attempt = 0;; ++attempt) {
        if (shownCovers(w))
            return true;
        // Fifty waits of 10 ms give the X server up to about half a second. With any other driver
        // the first answer is final.
        if (!server || attempt >= 50)
            return false;
        SDL_Delay(10);
    }
}

} // namespace

// Switches to a display mode of exactly this size and checks that the window really fills the
// display. On failure after the switch it restores size, place and visibility and returns false.
bool enterFullScreenMode(WindowHandle window, int width, int height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
    // Only the size changes: keep the desktop's depth and rate where a mode offers them.
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    SDL_DisplayMode chosen{};
    bool found = false;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w != width || m.h != height)
            continue;
        bool same = m.format == desktop.format && m.refresh_rate == desktop.refresh_rate;
        // The first mode of the right size is kept as a fallback; one that also has the desktop's
        // format and rate replaces it and ends the search.
        if (!found || same) {
            chosen = m;
            found = true;
        }
        if (same)
            break;
    }
    // Read before the switch, as afterwards SDL reports the full-screen size and place.
    int savedX = 0, savedY = 0, savedWidth = 0, savedHeight = 0;
    SDL_GetWindowPosition(w->sdl, &savedX, &savedY);
    SDL_GetWindowSize(w->sdl, &savedWidth, &savedHeight);
    if (!found || SDL_SetWindowDisplayMode(w->sdl, &chosen) != 0 ||
        SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    // Only a shown window covers anything; full screen may be chosen before
    // the window was first shown.
    const bool wasVisible = showWindow(w, SW_SHOW);
    if (!coversDisplay(w)) {
        // Accepted but not carried out: back to the window as it was (the
        // window system already took the display's size for the window's).
        SDL_SetWindowFullscreen(w->sdl, 0);
        SDL_SetWindowSize(w->sdl, savedWidth, savedHeight);
        SDL_SetWindowPosition(w->sdl, savedX, savedY);
        if (!wasVisible)
            showWindow(w, SW_HIDE);
        w->paintPending = true;
        return false;
    }
    // Set only after the check, so leaveFullScreenMode and destroyWindow undo a switch only if it
    // was carried out.
    w->fullScreen = true;
    w->paintPending = true;
    return true;
}

// Where the client area really is on the screen. On X11 the server is asked, since SDL may already
// report a size the window manager has not carried out; elsewhere SDL's own values are used.
bool getShownClientRect(WindowHandle window, int* x, int* y, int* width, int* height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
#ifdef ZOLIB2_READBACK_X11
    if (auto server = serverWindow(w)) {
        XWindowAttributes attributes;
        ::Window child = 0;
        // Translating the window's point (0, 0) to the root window gives its place on the screen.
        if (!XGetWindowAttributes(server->display, server->window, &attributes) ||
            !XTranslateCoordinates(server->display, server->window, attributes.root, 0, 0, x, y, &child))
            return false;
        *width = attributes.width;
        *height = attributes.height;
        return true;
    }
#endif
    SDL_GetWindowPosition(w->sdl, x, y);
    SDL_GetWindowSize(w->sdl, width, height);
    return true;
}

bool getDisplayBounds(WindowHandle window, int* x, int* y, int* width, int* height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return false;
    // A query that has been set replaces SDL's answer entirely, its failure included.
    if (state().displayBounds)
        return state().displayBounds(window, x, y, width, height);
    SDL_Rect bounds{};
    int index = SDL_GetWindowDisplayIndex(w->sdl);
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0)
        return false;
    *x = bounds.x;
    *y = bounds.y;
    *width = bounds.w;
    *height = bounds.h;
    return true;
}

DisplayBoundsQuery setDisplayBoundsQuery(DisplayBoundsQuery query)
{
    // The swap leaves the former query in the parameter, so the caller gets it back and can
    // restore it later.
    std::swap(state().displayBounds, query);
    return query;
}

void leaveFullScreenMode(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    if (!w || !w->fullScreen)
        return;
    // Passing 0 returns to a normal window; a repaint follows, as the surface changes with the
    // size.
    SDL_SetWindowFullscreen(w->sdl, 0);
    w->fullScreen = false;
    w->paintPending = true;
}

// Draws a part of the picture at the same place in the window, so (x, y) is a position in both.
// The cover is drawn over it before the window is updated, so the picture never shows through it.
void presentBgr24(WindowHandle window, const std::uint8_t* pixels, int pitch, int pictureWidth,
                  int pictureHeight, int x, int y, int width, int height)
{
    NativeWindow* w = findWindow(window);
    SDL_Surface* surface = windowSurface(w);
    // Clipping to the picture as well as to the surface keeps the copy from reading outside the
    // caller's pixels.
    if (!surface || !pixels || !clipToSurface(surface, pictureWidth, pictureHeight, x, y, width, height))
        return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    // Three bytes per pixel: with a pitch of 1920, the pixel at x = 10, y = 2 starts at 3840 + 30
    // = 3870.
    copyBgr24(surface, pixels + static_cast<std::ptrdiff_t>(y) * pitch + x * 3, pitch, x, y, width, height);
    copyCoverPart(surface, w->cover, x, y, width, height);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_Rect rect{x, y, width, height};
    SDL_UpdateWindowSurfaceRects(w->sdl, &rect, 1);
}

void presentStretchedBgr24(WindowHandle window, const std::uint8_t* pixels, int pitch, int pictureWidth,
                           int pictureHeight)
{
    NativeWindow* w = findWindow(window);
    SDL_Surface* surface = windowSurface(w);
    if (!surface || !pixels || pictureWidth < 1 || pictureHeight < 1)
        return;
    // The linear stretch works on 32-bit pixels only: the picture goes
    // through one of them on its way to the window's format.
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, pictureWidth, pictureHeight, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* stretched =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    // Each step runs only if the one before it worked, so the window is updated only with a
    // complete picture. Both surfaces are freed in any case, and SDL_FreeSurface accepts null.
    if (picture && stretched &&
        SDL_ConvertPixels(pictureWidth, pictureHeight, SDL_PIXELFORMAT_BGR24, pixels, pitch,
                          SDL_PIXELFORMAT_XRGB8888, picture->pixels, picture->pitch) == 0 &&
        SDL_SoftStretchLinear(picture, nullptr, stretched, nullptr) == 0 &&
        SDL_BlitSurface(stretched, nullptr, surface, nullptr) == 0) {
        SDL_Rect all{0, 0, surface->w, surface->h};
        SDL_UpdateWindowSurfaceRects(w->sdl, &all, 1);
    }
    SDL_FreeSurface(stretched);
    SDL_FreeSurface(picture);
}

void presentBlack(WindowHandle window, int x, int y, int width, int height)
{
    SDL_Surface* surface = windowSurface(findWindow(window));
    if (!surface || !clipToSurface(surface, surface->w, surface->h, x, y, width, height))
        return;
    SDL_Rect rect{x, y, width, height};
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
    // The window is certain to be found here, as a surface was obtained from it above.
    SDL_UpdateWindowSurfaceRects(findWindow(window)->sdl, &rect, 1);
}

// Places a cover that starts out black and shows it at once. A width or height of 0 or less leaves
// the window without one. A cover set earlier is replaced together with its pixels.
void setWindowCover(WindowHandle window, int x, int y, int width, int height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return;
    NativeWindow::Cover& cover = w->cover;
    cover.shown = width > 0 && height > 0;
    cover.x = x;
    cover.y = y;
    cover.width = std::max(width, 0);
    cover.height = std::max(height, 0);
    // The buffer always has width * 3 bytes for each row, which copyCoverPart and
    // presentWindowCover count on.
    cover.pixels.assign(static_cast<std::size_t>(cover.width) * cover.height * 3, 0);
    if (cover.shown)
        showCover(w);
}

// Copies a full picture into the cover and shows it. The source must have the cover's width and
// height; its rows may be further apart than the cover's own, so they are copied one by one.
void presentWindowCover(WindowHandle window, const std::uint8_t* pixels, int pitch)
{
    NativeWindow* w = findWindow(window);
    if (!w || !w->cover.shown || !pixels)
        return;
    NativeWindow::Cover& cover = w->cover;
    const std::size_t row = static_cast<std::size_t>(cover.width) * 3;
    for (int y = 0; y < cover.height; ++y)
        std::memcpy(cover.pixels.data() + y * row, pixels + static_cast<std::ptrdiff_t>(y) * pitch, row);
    showCover(w);
}

void removeWindowCover(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    if (!w || !w->cover.shown)
        return;
    // The cover's pixels remain on the surface until the window draws over them, which is why a
    // repaint is requested.
    w->cover = NativeWindow::Cover{};
    w->paintPending = true;
}

bool hasWindowCover(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    return w && w->cover.shown;
}

// Reads back what the window shows as 0x00RRGGBB values, row by row from the top. The rectangle
// must lie wholly inside the window; it is not clipped, and a part outside gives false.
bool readWindowPixels(WindowHandle window, int x, int y, int width, int height,
                      std::vector<std::uint32_t>* pixels)
{
    NativeWindow* w = findWindow(window);
    if (!w || width < 1 || height < 1)
        return false;
    pixels->assign(static_cast<size_t>(width) * height, 0);
#ifdef ZOLIB2_READBACK_X11
    if (auto server = serverWindow(w)) {
        Display* display = server->display;
        // Reading an unmapped window is a protocol error, which ends the process.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, server->window, &attributes) ||
            attributes.map_state != IsViewable || x < 0 || y < 0 || x + width > attributes.width ||
            y + height > attributes.height)
            return false;
        XImage* image = XGetImage(display, server->window, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        // Scales one colour channel to 0..255 by its mask. For mask 0xF800 the shift is 11 and the
        // maximum 31, so pixel 0x8000 gives 16 * 255 / 31 = 131.
        auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
            if (mask == 0)
                return 0;
            int shift = 0;
            while (!((mask >> shift) & 1))
                ++shift;
            unsigned long max = mask >> shift;
            return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / max);
        };
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                unsigned long p = XGetPixel(image, col, row);
                (*pixels)[static_cast<size_t>(row) * width + col] = channel(p, image->red_mask) << 16 |
                                                                    channel(p, image->green_mask) << 8 |
                                                                    channel(p, image->blue_mask);
            }
        XDestroyImage(image);
        return true;
    }
#endif
    SDL_Surface* surface = windowSurface(w);
    if (!surface || x < 0 || y < 0 || x + width > surface->w || y + height > surface->h)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    const auto* from = static_cast<const std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(y) * surface->pitch + x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(width, height, surface->format->format, from, surface->pitch, SDL_PIXELFORMAT_XRGB8888,
                      pixels->data(), width * 4);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    // The top byte of XRGB8888 has no defined value, so it is cleared to make the results
    // comparable.
    for (std::uint32_t& p : *pixels)
        p &= 0xFFFFFF;
    return true;
}

// Tells the input method where the text cursor is, so that it can place its own windows near it.
void setTextInputPosition(WindowHandle window, int x, int y)
{
    if (!findWindow(window))
        return;
    SDL_Rect rect{x, y, 1, 1};
    SDL_SetTextInputRect(&rect);
}

void startTextInput(WindowHandle window)
{
    if (!findWindow(window) || !ensureVideo())
        return;
    // SDL's text input is global, not tied to a window; the handle only has to be a valid one.
    SDL_StartTextInput();
    state().textInput = true;
}

void stopTextInput(WindowHandle window)
{
    WindowSystemState& s = state();
    if (!findWindow(window) || !s.videoReady)
        return;
    SDL_StopTextInput();
    s.textInput = false;
    // Whatever the input method still held is dropped with it.
    if (s.compositionWindow)
        setComposition(s.compositionWindow, std::string(), 0);
}

bool isTextInputActive()
{
    return state().textInput;
}

// Gives the composition only to the window that has it; others get an empty text, cursor 0 and
// false. Either output pointer may be null.
bool getComposition(WindowHandle window, std::string* text, int* cursor)
{
    const WindowSystemState& s = state();
    bool has = window && s.compositionWindow == window && !s.composition.empty();
    if (text)
        *text = has ? s.composition : std::string();
    if (cursor)
        *cursor = has ? s.compositionCursor : 0;
    return has;
}

// Answers from the events translated so far, not from the device, so the state moves on only while
// peekMessage is being called.
bool isKeyDown(unsigned virtualKey)
{
    const WindowSystemState& s = state();
    switch (virtualKey) {
    case VK_LBUTTON:
        return (s.mouseButtons & MK_LBUTTON) != 0;
    case VK_RBUTTON:
        return (s.mouseButtons & MK_RBUTTON) != 0;
    case VK_MBUTTON:
        return (s.mouseButtons & MK_MBUTTON) != 0;
    // Both keys of a pair map to one code: the modifier state says whether
    // the other one is still held when one is released.
    case VK_SHIFT:
        return s.keysDown[VK_SHIFT] || (s.modifiers & KMOD_SHIFT);
    case VK_CONTROL:
        return s.keysDown[VK_CONTROL] || (s.modifiers & KMOD_CTRL);
    case VK_MENU:
        return s.keysDown[VK_MENU] || (s.modifiers & KMOD_ALT);
    default:
        // Codes of 256 and above are outside the table and count as not pressed.
        return virtualKey < s.keysDown.size() && s.keysDown[virtualKey];
    }
}

// Empty until video has been started; coversDisplay compares it with "x11".
std::string videoDriverName()
{
    const char* name = state().videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

namespace synthetic {
namespace {

// The event goes into SDL's own queue, so it takes effect at the next peekMessage and goes through
// the same translation as real input.
void push(SDL_Event& e)
{
    if (ensureVideo())
        SDL_PushEvent(&e);
}

Uint32 idOf(WindowHandle window)
{
    NativeWindow* w = findWindow(window);
    // SDL never uses 0 as a window id. Mouse and window events that carry it are dropped, while
    // key and text events go to the oldest window.
    return w ? w->id : 0;
}

void windowEvent(WindowHandle window, SDL_WindowEventID id)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = idOf(window);
    e.window.event = static_cast<Uint8>(id);
    push(e);
}

} // namespace

void mouseMove(WindowHandle window, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = idOf(window);
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

// button is SDL's button number. clicks decides on the double click: 2 gives one on a press if the
// window's class has CS_DBLCLKS.
void mouseButton(WindowHandle window, int button, bool pressed, int x, int y, int clicks)
{
    SDL_Event e{};
    e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = idOf(window);
    e.button.button = static_cast<Uint8>(button);
    e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void mouseWheel(WindowHandle window, int notches)
{
    NativeWindow* w = findWindow(window);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = idOf(window);
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // The wheel event carries the pointer's place, so the last one seen by the window is used.
    e.wheel.mouseX = w ? w->mouseX : 0;
    e.wheel.mouseY = w ? w->mouseY : 0;
    push(e);
}

// The modifier flags stand for the whole state after this event and replace what the translation
// remembered. A virtual key without an SDL counterpart becomes SDLK_UNKNOWN and makes no message.
void key(WindowHandle window, unsigned virtualKey, bool pressed, bool repeat, bool alt, bool shift,
         bool control)
{
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = idOf(window);
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = keycodeOf(virtualKey);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod =
        static_cast<Uint16>((alt ? KMOD_LALT : 0) | (shift ? KMOD_LSHIFT : 0) | (control ? KMOD_LCTRL : 0));
    push(e);
}

void textInput(WindowHandle window, const std::string& utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = idOf(window);
    // One byte less than the field is copied; as the event was zeroed, the text always ends in a
    // zero.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    push(e);
}

void composition(WindowHandle window, const std::string& utf8, int cursor)
{
    SDL_Event e{};
    // A text that fits with its terminating zero goes into the event itself; a longer one needs
    // the extended event with allocated text.
    if (utf8.size() < sizeof e.edit.text) {
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = idOf(window);
        std::strncpy(e.edit.text, utf8.c_str(), sizeof e.edit.text - 1);
        e.edit.start = cursor;
    } else {
        // The translation frees the text, as it does SDL's own.
        e.type = SDL_TEXTEDITING_EXT;
        e.editExt.windowID = idOf(window);
        e.editExt.text = SDL_strdup(utf8.c_str());
        e.editExt.start = cursor;
    }
    // push() does not tell whether the event was queued. The result matters here: a queued event
    // hands its text over to translate(), otherwise it must be freed now.
    bool queued = ensureVideo() && SDL_PushEvent(&e) == 1;
    if (!queued && e.type == SDL_TEXTEDITING_EXT)
        SDL_free(e.editExt.text);
}

void focus(WindowHandle window, bool gained)
{
    windowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void close(WindowHandle window)
{
    windowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

void exposed(WindowHandle window)
{
    windowEvent(window, SDL_WINDOWEVENT_EXPOSED);
}

void resize(WindowHandle window, int x, int y, int width, int height)
{
    NativeWindow* w = findWindow(window);
    if (!w)
        return;
    // The desktop moves the window before SDL hears of the new size.
    SDL_SetWindowPosition(w->sdl, x, y);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w->id;
    // Sent as a resize from outside, so a resizable window goes through WM_SIZING and WM_SIZE as
    // in a real drag.
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    e.window.data1 = width;
    e.window.data2 = height;
    push(e);
}

} // namespace synthetic

namespace hooks {

// There is one filter at a time; a new one replaces it and null removes it. Messages already
// queued are not filtered again.
void setInputFilter(InputFilter filter)
{
    state().inputFilter = filter;
}

// There is one observer at a time, and null removes it. It is called before WM_DESTROY, while the
// window can still be looked up by its handle.
void setDestroyObserver(DestroyObserver observer)
{
    state().destroyObserver = observer;
}

} // namespace hooks

} // namespace zolib2::platform
