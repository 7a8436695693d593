// Tells the player which of the files the scenario needs beside it are
// missing, and lets them stop or go on at their own risk.
#pragma once

#include <string>
#include <vector>

namespace qor {

class RuntimeFileCheckerWindow {
public:
    static constexpr int Continue = 1;
    static constexpr int Stop = 2;
    // A long list is cut here: a box taller than the screen would hide its
    // buttons.
    static constexpr std::size_t MaxShownLines = 30;

    // One UTF-8 line per missing file; kept by pointer, not owned.
    explicit RuntimeFileCheckerWindow(const std::vector<std::string>* lines) : lines_(lines) {}

    // Shows the box; Continue or Stop. Stop is the default button and the
    // answer of Esc and of closing the box.
    int run() const;

    // What the box says: the lines sorted as a list box sorts them, between
    // the explanation and the warning.
    std::string text() const;

private:
    const std::vector<std::string>* lines_;
};

} // namespace qor
