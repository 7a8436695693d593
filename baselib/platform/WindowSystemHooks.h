// What the popup menu needs from the window system's event translation, as
// a desktop's menu loop would have it. For the platform layer only.
#pragma once

#include "baselib/platform/WindowSystem.h"

namespace zolib2::platform::hooks {

// Asked about each key, character, mouse button and focus message before it
// is queued; true drops it. Called while the platform's events are taken in.
using InputFilter = bool (*)(const WindowMessage& message);
void setInputFilter(InputFilter filter);

// Told about a window about to be destroyed, before its WM_DESTROY.
using DestroyObserver = void (*)(WindowHandle window);
void setDestroyObserver(DestroyObserver observer);

} // namespace zolib2::platform::hooks
