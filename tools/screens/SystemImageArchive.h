// Writes a stand-in for the system image archive "velto_sys.iar": every
// index from 0 to 278, each picture of the size and role its game screen
// expects, drawn by code (frames, buttons, knobs, marks, labels and index
// numbers). The places below are the stand-in's own layout; screens take
// them from the pictures' hotspots, tests use them to aim the pointer.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace velto::tools {

struct SystemImageRect {
    int x, y, width, height;
};

// Where the stand-in puts what a player points at, in screen (or window)
// coordinates; a picture placed by its hotspot covers exactly this rectangle.
namespace systemLayout {

inline constexpr int LastIndex = 278;
inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Settings screen (0-79), on the 640 x 480 screen.
inline constexpr SystemImageRect settingsClose{552, 440, 72, 28};
// Radio buttons by base index (5, 10, ... 35, 45, 50): 96 x 24 each.
SystemImageRect settingsRadio(int baseIndex);
inline constexpr int settingsToggleWidth = 24, settingsToggleHeight = 22;
// The knob's hotspot lies at its centre, 6 pixels from the top.
inline constexpr int settingsKnobWidth = 12, settingsKnobHeight = 20;
inline constexpr SystemImageRect settingsHint{20, 16, 600, 32};

// Message history (80-98).
inline constexpr SystemImageRect historyClose{552, 440, 72, 28};
inline constexpr SystemImageRect historyOlder{604, 50, 22, 20};
inline constexpr SystemImageRect historyNewer{604, 379, 22, 20};
inline constexpr int historyVoiceWidth = 24, historyVoiceHeight = 18;
inline constexpr int historyKnobWidth = 14, historyKnobCap = 4;
inline constexpr int historyMarkWidth = 12, historyMarkHeight = 20;

// Save and load confirmation (99-116), in the 301 x 391 window.
inline constexpr int confirmWidth = 301, confirmHeight = 391;
inline constexpr SystemImageRect confirmOk{38, 340, 100, 32};
inline constexpr SystemImageRect confirmCancel{163, 340, 100, 32};

// Save and load screen (117-162), in the 640 x 480 window.
inline constexpr SystemImageRect saveClose{556, 448, 72, 24};
inline constexpr SystemImageRect saveFile{20, 448, 72, 24};
inline constexpr SystemImageRect saveQuick{100, 448, 72, 24};
inline constexpr SystemImageRect saveNext{333, 452, 40, 24};
inline constexpr SystemImageRect savePrevious{205, 452, 40, 24};
inline constexpr int saveSlotWidth = 299, saveSlotHeight = 102;

// Main menu (163-189): a 128 x 222 window of six 106 x 29 rows.
inline constexpr int menuWidth = 128, menuHeight = 222;
inline constexpr int menuRowWidth = 106, menuRowHeight = 29;

// Message box (190-209): 24 x 24 corners, 40-pixel edge tiles, 40 x 40
// centre tile, 56 x 28 buttons placed by the box.
inline constexpr int boxCell = 24, boxTile = 40;
inline constexpr int boxButtonWidth = 56, boxButtonHeight = 28;

// Album (210-278), on the 640 x 480 screen.
inline constexpr SystemImageRect albumClose{556, 448, 72, 24};
// Page button k: 28 x 24 at (40 + 32k, 448).
SystemImageRect albumPage(int k);
inline constexpr int albumCellWidth = 128, albumCellHeight = 96;
inline constexpr int albumTipWidth = 180, albumTipHeight = 24;
inline constexpr int albumPlaceholderWidth = 200, albumPlaceholderHeight = 150;
inline constexpr int albumBarWidth = 220, albumBarHeight = 40;
// Bar button j (0-4), in the bar's coordinates.
SystemImageRect albumBarButton(int j);

} // namespace systemLayout

struct SystemImageOptions {
    // Indices written as entries no reader accepts.
    std::set<int> broken;
    bool compress = true;
};

std::vector<std::uint8_t> buildSystemImageArchive(const SystemImageOptions& options = {});

} // namespace velto::tools
