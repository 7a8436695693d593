// The program's icons, drawn by code at start-up: a violet tile with a
// white V, large ("ID_ICON_APP", 32 x 32) and small ("ID_ICON_APP_SMALL",
// 16 x 16).
#pragma once

#include "baselib/platform/WindowSystem.h"

#include <memory>

namespace velto {

constexpr const char* AppIconName = "ID_ICON_APP";
constexpr const char* AppSmallIconName = "ID_ICON_APP_SMALL";

// The icon at size x size pixels, corners transparent.
std::shared_ptr<zolib2::platform::IconPicture> drawAppIcon(int size);

// Adds both icons to the program's icon resources.
void installAppIcons();

} // namespace velto
