#include "baselib/platform/MessageBox.h"

#include <cstdio>

namespace zolib2::platform {
namespace {

MessageBoxPresenter& presenter()
{
    static MessageBoxPresenter current;
    return current;
}

int firstButton(unsigned style)
{
    switch (style & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

} // namespace

int showMessageBox(const std::string& text, const std::string& title, unsigned style)
{
    if (auto& show = presenter())
        return show(text, title, style);
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    return firstButton(style);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter next)
{
    MessageBoxPresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

} // namespace zolib2::platform
