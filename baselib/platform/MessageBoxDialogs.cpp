/*
 * Turns a message box into an SDL dialog: it picks the buttons, translates their keys and the icon
 * into SDL flags, and maps SDL's result back to a button id. A dialog that SDL cannot show is
 * printed and answered by defaultAnswer. showDialog takes effect once installMessageBoxDialogs has
 * made it the presenter.
 */
#include "baselib/platform/MessageBoxDialogs.h"

#include "baselib/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace zolib2::platform {
namespace {

// The style's own buttons, as Windows shows them.
std::vector<MessageBoxButton> styleButtons(unsigned style)
{
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        return {{IDOK, "OK", true, false}, {IDCANCEL, "キャンセル", false, true}};
    case MB_YESNO:
        return {{IDYES, "はい", true, false}, {IDNO, "いいえ", false, true}};
    case MB_YESNOCANCEL:
        return {{IDYES, "はい", true, false}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル", false, true}};
    default:
        return {{IDOK, "OK", true, true}};
    }
}

int showDialog(const std::string& text, const std::string& title, unsigned style,
               const std::vector<MessageBoxButton>& own)
{
    // This copy must live until the dialog closes, because the SDL button data points into its
    // labels. It has at least one button, so back() is valid.
    const std::vector<MessageBoxButton> shown = own.empty() ? styleButtons(style) : own;
    std::vector<SDL_MessageBoxButtonData> buttons;
    // Closing the dialog without a button counts as its Esc button.
    int closed = shown.back().id;
    for (const MessageBoxButton& button : shown) {
        Uint32 keys = (button.enter ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0) |
                      (button.escape ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0);
        buttons.push_back(SDL_MessageBoxButtonData{keys, button.id, button.label.c_str()});
        // With no Esc button the last button stands for closing; with several, the last of them
        // does.
        if (button.escape)
            closed = button.id;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // A question box has no SDL flag of its own and shows as information.
    switch (style & 0xF0) {
    case MB_ICONERROR:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MB_ICONWARNING:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    default:
        break;
    }
    SDL_MessageBoxData data{
        flags,          nullptr, title.c_str(), text.c_str(), static_cast<int>(buttons.size()),
        buttons.data(), nullptr};
    int answer = -1;
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
        // own rather than shown is passed; when it is empty the style decides, and MB_OKCANCEL
        // gives IDOK.
        return defaultAnswer(style, own);
    }
    // SDL reports -1 when the dialog is closed without a button, so button ids must not be
    // negative.
    return answer < 0 ? closed : answer;
}

} // namespace

void installMessageBoxDialogs()
{
    setMessageBoxPresenter(showDialog);
}

} // namespace zolib2::platform
