/*
 * Turns the list of missing files into one sorted, shortened text and puts it in a warning box
 * whose answer is reduced to Continue or Stop.
 */
#include "engine/script/RuntimeFileCheckerWindow.h"

#include "baselib/platform/MessageBox.h"

#include <algorithm>
#include <cctype>

namespace qor {
namespace {

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values other than EOF, and UTF-8 bytes can be negative
        // where char is signed, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string RuntimeFileCheckerWindow::text() const
{
    // A copy is sorted so the caller's list keeps its order; a null pointer gives an empty list.
    std::vector<std::string> sorted = lines_ ? *lines_ : std::vector<std::string>();
    std::stable_sort(sorted.begin(), sorted.end(), lessIgnoringCase);
    std::string text = "実行に必要な以下のファイルが見つかりませんでした。\n\n";
    for (std::size_t i = 0; i < sorted.size() && i < MaxShownLines; ++i)
        text += sorted[i] + "\n";
    // With 35 lines, 30 are shown and this line counts the other 5.
    if (sorted.size() > MaxShownLines)
        text += "(ほか" + std::to_string(sorted.size() - MaxShownLines) + "件)\n";
    text += "\nインストールをやり直す等してファイルを用意してから再度実行してください。\n"
            "続行すると予期しない不具合が発生する恐れがあります。";
    return text;
}

int RuntimeFileCheckerWindow::run() const
{
    namespace platform = zolib2::platform;
    const std::vector<platform::MessageBoxButton> buttons = {{Stop, "中断", true, true}, {Continue, "続行"}};
    int answer =
        platform::showMessageBox(text(), "ランタイムファイルチェッカー", platform::MB_ICONWARNING, buttons);
    return answer == Continue ? Continue : Stop;
}

} // namespace qor
