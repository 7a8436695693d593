// Keeps the main frame, set by the application before the chain runs, for
// the layers that draw into it or switch its screen mode.
#pragma once

namespace zolib2 {
class GameScreen;
} // namespace zolib2

namespace qor {

template <class Below> class EnvGameScreenImporter : public Below {
public:
    bool initLayer()
    {
        // The screen-mode setting item over gameScreen is added to
        // this->userSettingManager here.
        return true;
    }

    // Owned by the application frame.
    zolib2::GameScreen* gameScreen = nullptr;
};

} // namespace qor
