/*
 * Each box goes to a single process-wide presenter; while none is installed, the text is printed
 * and defaultAnswer decides. The shorter overloads adapt their arguments and pass them on to the
 * full ones.
 */
#include "baselib/platform/MessageBox.h"

#include <cstdio>

namespace zolib2::platform {
namespace {

MessageBoxPresenter& presenter()
{
    // A function-local static is built on first use, so static initialisers elsewhere can already
    // show boxes.
    static MessageBoxPresenter current;
    return current;
}

int firstButton(unsigned style)
{
    // The low four bits choose the buttons and the icon lies above them: 0x24 gives 0x04, a yes/no
    // box.
    switch (style & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

} // namespace

int defaultAnswer(unsigned style, const std::vector<MessageBoxButton>& buttons)
{
    if (buttons.empty())
        return firstButton(style);
    for (const MessageBoxButton& button : buttons)
        if (button.enter)
            return button.id;
    return buttons.front().id;
}

int showMessageBox(const std::string& text, const std::string& title, unsigned style)
{
    return showMessageBox(text, title, style, {});
}

int showMessageBox(const std::string& text, const std::string& title, unsigned style,
                   const std::vector<MessageBoxButton>& buttons)
{
    if (auto& show = presenter())
        return show(text, title, style, buttons);
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    return defaultAnswer(style, buttons);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter next)
{
    MessageBoxPresenter previous = std::move(presenter());
    // The assignment also gives the moved-from slot a defined value again.
    presenter() = std::move(next);
    return previous;
}

MessageBoxPresenter setMessageBoxPresenter(
    std::function<int(const std::string& text, const std::string& title, unsigned style)> next)
{
    // Wrapping an empty function would give a non-empty presenter, which would bypass the fallback
    // and throw when called.
    if (!next)
        return setMessageBoxPresenter(MessageBoxPresenter());
    return setMessageBoxPresenter(
        [next = std::move(next)](const std::string& text, const std::string& title, unsigned style,
                                 const std::vector<MessageBoxButton>&) { return next(text, title, style); });
}

} // namespace zolib2::platform
