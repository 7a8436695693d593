// Top-level windows and their messages, in the shape the application frame
// expects: window classes with a window procedure, messages with our own
// numbers, a pending-message queue fed from the platform's events, default
// handling, a quit message, and presentation of 24-bit BGR pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zolib2::platform {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct NativeWindow;
using WindowHandle = NativeWindow*;

using WindowProcedure = LRESULT (*)(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam);

// Message numbers are our own; only their meaning follows the usual ones.
enum WindowMessageId : unsigned {
    WM_NULL = 0,
    WM_CREATE = 1,      // sent by createWindow; lParam = const CreateWindowParams*; -1 refuses
    WM_DESTROY = 2,     // sent by destroyWindow while the window still exists
    WM_NCDESTROY = 3,   // the last message a window receives
    WM_CLOSE = 4,       // the player asked to close; the default destroys the window
    WM_QUIT = 5,        // wParam = exit code; never dispatched to a window
    WM_PAINT = 6,       // the window's picture was lost and must be drawn again
    WM_ACTIVATEAPP = 7, // wParam = 1 when activated, 0 when deactivated
    WM_SETFOCUS = 8,    // wParam = the window that lost the focus, or 0
    WM_KILLFOCUS = 9,   // wParam = the window that receives the focus, or 0
    WM_KEYDOWN = 10,    // wParam = virtual key; lParam bit 30 = was down, bit 29 = Alt
    WM_KEYUP = 11,
    WM_CHAR = 12,       // wParam = one code page 932 byte
    WM_SYSKEYDOWN = 13, // a key pressed with Alt held, or F10
    WM_SYSKEYUP = 14,
    WM_SYSCHAR = 15,
    WM_IME_CHAR = 16,  // wParam = a two-byte code page 932 character (lead << 8 | trail)
    WM_MOUSEMOVE = 17, // lParam = client x (low 16 bits) and y (high); wParam = MK_ flags
    WM_LBUTTONDOWN = 18,
    WM_LBUTTONUP = 19,
    WM_LBUTTONDBLCLK = 20,
    WM_RBUTTONDOWN = 21,
    WM_RBUTTONUP = 22,
    WM_RBUTTONDBLCLK = 23,
    WM_MBUTTONDOWN = 24,
    WM_MBUTTONUP = 25,
    WM_MBUTTONDBLCLK = 26,
    WM_MOUSEWHEEL = 27,      // wParam = MK_ flags | delta << 16; lParam = screen x, y
    WM_IME_COMPOSITION = 28, // the input method's composition changed: getComposition reads it
    WM_SIZE = 29,            // wParam = SIZE_ kind; lParam = client width (low 16 bits) and height (high)
    // Sent while the player drags an edge of a resizable window, before the
    // new size is taken: wParam = WMSZ_ edge; lParam = WindowRect* of the
    // proposed outer rectangle, which the handler may correct.
    WM_SIZING = 30,
    WM_COMMAND = 31,     // wParam = command id (low 16 bits); lParam = 0 (a menu)
    WM_CONTEXTMENU = 32, // wParam = the window; lParam = screen x (low 16 bits) and y (high)
    WM_USER = 0x400,     // first number free for the program's own messages
};

enum SizeKind : unsigned {
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
};

// The edge or corner a WM_SIZING drags.
enum SizingEdge : unsigned {
    WMSZ_LEFT = 1,
    WMSZ_RIGHT = 2,
    WMSZ_TOP = 3,
    WMSZ_TOPLEFT = 4,
    WMSZ_TOPRIGHT = 5,
    WMSZ_BOTTOM = 6,
    WMSZ_BOTTOMLEFT = 7,
    WMSZ_BOTTOMRIGHT = 8,
};

// Show commands keep their usual values: the process entry passes them on.
enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};

enum ClassStyle : unsigned {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
    CS_DBLCLKS = 0x0008, // double clicks arrive as WM_xBUTTONDBLCLK
    CS_OWNDC = 0x0020,
    CS_BYTEALIGNWINDOW = 0x2000,
};

// Window styles: only the caption (a border), the sizing frame (the player
// may resize the window) and visibility change anything.
enum WindowStyle : unsigned {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_VISIBLE = 0x10000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_OVERLAPPEDWINDOW = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};

// Extended styles: a topmost window stays above the others; a tool window
// with WS_POPUP is a menu of ours (no taskbar entry, no focus taken).
enum ExtendedWindowStyle : unsigned {
    WS_EX_TOPMOST = 0x00000008,
    WS_EX_TOOLWINDOW = 0x00000080,
};

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// A rectangle by its edges, right and bottom exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const WindowRect&) const = default;
};

// A window's icon: width x height pixels of 0xAARRGGBB, row by row.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct WindowClass {
    unsigned style = 0;
    WindowProcedure procedure = nullptr;
    std::string className;
};

struct CreateWindowParams {
    unsigned extendedStyle = 0;
    std::string className;
    std::string title; // UTF-8
    unsigned style = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    int width = 0, height = 0; // client size: our windows have no frame of their own
    WindowHandle parent = nullptr;
    void* createParam = nullptr;
};

struct WindowMessage {
    WindowHandle window = nullptr;
    unsigned message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
};

// lParam of mouse messages: two signed 16-bit coordinates.
constexpr LPARAM makePointParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr int pointParamX(LPARAM lParam)
{
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}
constexpr int pointParamY(LPARAM lParam)
{
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}

// Registers a class; 0 when the name is taken or the video system is missing.
unsigned registerWindowClass(const WindowClass& windowClass);
bool unregisterWindowClass(const std::string& className);
// The icon the desktop shows for every window of the class made from now
// on; null for none. False when the class is unknown.
bool setWindowClassIcon(const std::string& className, std::shared_ptr<const IconPicture> icon);

// Creates a hidden window (visible with WS_VISIBLE) and sends it WM_CREATE;
// null when the class is unknown, the platform refuses, or WM_CREATE
// returned -1 (the window then got WM_DESTROY and WM_NCDESTROY). Windows
// placed at CW_USEDEFAULT are centred, each one that still exists moving
// the next one on down and right, so they do not hide one another.
WindowHandle createWindow(const CreateWindowParams& params);

// Sends WM_DESTROY and WM_NCDESTROY, then frees the window and drops its
// pending messages. False when it is not a window.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
// The window that has the keyboard focus, or null.
WindowHandle getFocusWindow();

// Returns whether the window was visible before.
bool showWindow(WindowHandle window, int command);
bool isWindowVisible(WindowHandle window);

void setWindowUserData(WindowHandle window, void* data);
void* getWindowUserData(WindowHandle window);

unsigned getWindowStyle(WindowHandle window);
void setWindowStyle(WindowHandle window, unsigned style);
void setWindowTitle(WindowHandle window, const std::string& title);
// The icon the window got from its class, or null.
std::shared_ptr<const IconPicture> getWindowIcon(WindowHandle window);

// Outer position and client size, in screen coordinates.
bool getWindowRect(WindowHandle window, int* x, int* y, int* width, int* height);
// (0, 0, width, height) of the client area.
bool getClientRect(WindowHandle window, WindowRect* rect);
// The window rectangle a client rectangle needs. The desktop draws the
// frames outside the rectangles this layer reports, so it is the client
// rectangle itself.
bool adjustWindowRect(WindowRect* rect, unsigned style, bool menu, unsigned extendedStyle);
// The whole client area is to be drawn again: WM_PAINT comes.
void invalidateWindow(WindowHandle window);
void setWindowRect(WindowHandle window, int x, int y, int width, int height);
void setWindowTopmost(WindowHandle window, bool topmost);
void screenToClient(WindowHandle window, int* x, int* y);

// The size of the primary display in its current mode.
void getScreenSize(int* width, int* height);

LRESULT sendMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam);
bool postMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam);
LRESULT dispatchMessage(const WindowMessage& message);

// Posts the WM_CHAR that a key press of Enter, Backspace, Tab or Esc
// produces; printable characters come from the platform's text input.
bool translateMessage(const WindowMessage& message);

// WM_CLOSE destroys the window; Alt+F4 posts WM_CLOSE; WM_IME_CHAR posts its
// bytes as WM_CHAR; WM_RBUTTONUP sends WM_CONTEXTMENU with the pointer's
// screen position; everything else returns 0.
LRESULT defWindowProc(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam);

// Makes the queue report WM_QUIT once nothing else is pending.
void postQuitMessage(int exitCode);

// Takes in the platform's events, then looks at the first pending message:
// posted and input messages in order, then WM_QUIT, then WM_PAINT. Without
// `remove` the message stays pending.
bool peekMessage(WindowMessage* message, bool remove);

// Display modes of the primary display, from index 0 until false.
bool enumDisplayMode(int index, DisplayMode* mode);

// Switches the display to width x height and lets the window cover it,
// showing it; the window's client area becomes the display. False leaves
// everything as it was, also when the switch was accepted but the window does
// not cover the display afterwards (an X server without a window manager
// ignores the request).
bool enterFullScreenMode(WindowHandle window, int width, int height);
void leaveFullScreenMode(WindowHandle window);

// Where the display server shows the window's client area, in screen
// coordinates. The window system's own record can run ahead of it: after a
// full-screen request nobody carried out it already holds the display's size.
bool getShownClientRect(WindowHandle window, int* x, int* y, int* width, int* height);
// The bounds of the display the window is on, in screen coordinates.
bool getDisplayBounds(WindowHandle window, int* x, int* y, int* width, int* height);
// Tests: replaces the display-bounds query; an empty one restores the
// platform's. Returns the previous one.
using DisplayBoundsQuery = std::function<bool(WindowHandle window, int* x, int* y, int* width, int* height)>;
DisplayBoundsQuery setDisplayBoundsQuery(DisplayBoundsQuery query);

// Copies the rectangle (x, y, width, height) of a picture whose pixel (0, 0)
// is the window's client pixel (0, 0): rows of B, G, R bytes `pitch` apart,
// `pictureWidth` x `pictureHeight` in all. Clipped to the picture and window.
void presentBgr24(WindowHandle window, const std::uint8_t* pixels, int pitch, int pictureWidth,
                  int pictureHeight, int x, int y, int width, int height);
// Shows the whole picture (rows of B, G, R bytes `pitch` apart) stretched
// over the whole client area, filtered so that a reduced picture keeps its
// detail.
void presentStretchedBgr24(WindowHandle window, const std::uint8_t* pixels, int pitch, int pictureWidth,
                           int pictureHeight);
// Fills a client rectangle with black and shows it.
void presentBlack(WindowHandle window, int x, int y, int width, int height);

// A picture lying over a rectangle of the client area, as a child window
// would: the window's own presents leave it showing, and it is shown again
// with them after the picture was lost. One per window. Setting it shows it
// black; removing it makes the window paint again (WM_PAINT).
void setWindowCover(WindowHandle window, int x, int y, int width, int height);
// Shows 24-bit BGR rows, `pitch` apart, the cover's size, in the cover and
// keeps a copy for later repaints. Nothing without a cover.
void presentWindowCover(WindowHandle window, const std::uint8_t* pixels, int pitch);
void removeWindowCover(WindowHandle window);
bool hasWindowCover(WindowHandle window);

// Reads back what the window shows as 0x00RRGGBB values, row by row: from
// the display server where it allows, else from the window's own surface.
bool readWindowPixels(WindowHandle window, int x, int y, int width, int height,
                      std::vector<std::uint32_t>* pixels);

// Places the input method's composition window at a client point.
void setTextInputPosition(WindowHandle window, int x, int y);

// Text input through the platform's input method. It is off until started,
// so that the input method never takes the keys of a game that is not
// asking for text. While it runs, committed text arrives as WM_CHAR (one
// byte) and WM_IME_CHAR (two bytes) in code page 932, and every change of
// the composition as WM_IME_COMPOSITION. A key pressed while a composition
// is open, or in the same pass right after one ended, belongs to the input
// method: it arrives as WM_KEYDOWN with VK_PROCESSKEY, so the Enter that
// confirms a conversion is not also an Enter for the program.
void startTextInput(WindowHandle window);
// Ends any composition without committing it.
void stopTextInput(WindowHandle window);
bool isTextInputActive();
// The composition of the window in code page 932 (characters without a
// form there are left out) and the input method's cursor in bytes into it;
// false, with both cleared, when there is none.
bool getComposition(WindowHandle window, std::string* text, int* cursor);

// Whether a key or mouse button is held, by virtual-key code (VK_LBUTTON,
// VK_RBUTTON and VK_MBUTTON for the buttons), as the platform events taken
// in so far left it: a listener of a key event asks it for the other keys
// of a combination.
bool isKeyDown(unsigned virtualKey);

// The name of the video driver in use ("dummy", "x11", ...), empty before use.
std::string videoDriverName();

// Synthetic platform events for tests: they enter the same translation as
// real ones at the next peekMessage.
namespace synthetic {
void mouseMove(WindowHandle window, int x, int y);
// button 1 left, 2 middle, 3 right; clicks 2 for the second press of a double click
void mouseButton(WindowHandle window, int button, bool pressed, int x, int y, int clicks = 1);
void mouseWheel(WindowHandle window, int notches);
// key: a virtual-key code; alt/shift/control: the modifier keys held
void key(WindowHandle window, unsigned virtualKey, bool pressed, bool repeat = false, bool alt = false,
         bool shift = false, bool control = false);
void textInput(WindowHandle window, const std::string& utf8);
// The input method's composition as it would report it; cursor in characters.
void composition(WindowHandle window, const std::string& utf8, int cursor);
void focus(WindowHandle window, bool gained);
void close(WindowHandle window);
void exposed(WindowHandle window);
// The player dragged the edges of a resizable window to this outer
// rectangle (position and client size).
void resize(WindowHandle window, int x, int y, int width, int height);
} // namespace synthetic

} // namespace zolib2::platform
