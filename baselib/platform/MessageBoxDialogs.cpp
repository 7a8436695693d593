#include "baselib/platform/MessageBoxDialogs.h"

#include "baselib/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace zolib2::platform {
namespace {

int showDialog(const std::string& text, const std::string& title, unsigned style)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    auto add = [&buttons](int id, const char* label, Uint32 flags) {
        buttons.push_back(SDL_MessageBoxButtonData{flags, id, label});
    };
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    int first = IDOK;
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        add(IDOK, "OK", enter);
        add(IDCANCEL, "キャンセル", escape);
        break;
    case MB_YESNO:
        add(IDYES, "はい", enter);
        add(IDNO, "いいえ", escape);
        first = IDYES;
        break;
    case MB_YESNOCANCEL:
        add(IDYES, "はい", enter);
        add(IDNO, "いいえ", 0);
        add(IDCANCEL, "キャンセル", escape);
        first = IDYES;
        break;
    default:
        add(IDOK, "OK", enter | escape);
        break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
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
        return first;
    }
    // Closing the dialog without a button counts as its Esc button.
    if (answer < 0)
        return buttons.back().buttonid;
    return answer;
}

} // namespace

void installMessageBoxDialogs()
{
    setMessageBoxPresenter(showDialog);
}

} // namespace zolib2::platform
