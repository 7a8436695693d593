// The movie command, playing over the main frame at its client size.
#pragma once

#include "baselib/app/GameScreen.h"
#include "engine/script/Decoder.h"
#include "engine/script/XekReader.h"
#include "engine/stage/LightMovieCmdExecutor.h"

#include <memory>

namespace qor {

// Builds the movie command from the main frame's client size and registers it with the decoder.
// The size is read once, when initLayer runs, and the executor is given those numbers.
template <class Below> class EnvLightMovie : public Below {
public:
    bool initLayer()
    {
        // Without a main frame the executor still gets registered, with a null screen and a size
        // of 0 x 0.
        int width = 0, height = 0;
        if (this->gameScreen) {
            width = this->gameScreen->getSettings().clientWidth;
            height = this->gameScreen->getSettings().clientHeight;
        }
        lightMovieCmdExecutor = std::make_shared<LightMovieCmdExecutor>(
            this->xekReader.get(), this->gameScreen, width, height, this->instanceHandle);
        this->decoder->registerExecutor(lightMovieCmdExecutor.get());
        return true;
    }

    std::shared_ptr<LightMovieCmdExecutor> lightMovieCmdExecutor;
};

} // namespace qor
