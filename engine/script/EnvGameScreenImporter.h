// Keeps the main frame, set by the application before the chain runs, for
// the layers that draw into it or switch its screen mode.
#pragma once

#include "baselib/app/GameScreen.h"
#include "engine/script/SettingItemScreenMode.h"
#include "engine/script/UserSettingManager.h"

#include <memory>

namespace qor {

template <class Below> class EnvGameScreenImporter : public Below {
public:
    bool initLayer()
    {
        // Without a window there is no screen mode to switch.
        if (gameScreen)
            this->userSettingManager->add(std::make_shared<SettingItemScreenMode>(gameScreen));
        return true;
    }

    // The main window, which owns the file dialogs and the album's windows;
    // null without a main frame.
    zolib2::WindowHandle mainWindowHandle() const { return gameScreen ? gameScreen->getHandle() : nullptr; }

    // Owned by the application frame.
    zolib2::GameScreen* gameScreen = nullptr;
};

} // namespace qor
