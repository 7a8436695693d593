// The script's random generator, saved with the game, and the calculation
// commands that use it.
#pragma once

#include "engine/script/CalcCmdExecutor.h"
#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/VariableManager.h"

#include <memory>

namespace qor {

template <class Below> class EnvCalc : public Below {
public:
    bool initLayer()
    {
        randomGenerator = std::make_shared<RandomGenerator>();
        this->contextManager->getGameContext().add(randomGenerator.get());
        calcCmdExecutor =
            std::make_shared<CalcCmdExecutor>(this->variableManager.get(), randomGenerator.get());
        this->decoder->registerExecutor(calcCmdExecutor.get());
        return true;
    }

    std::shared_ptr<RandomGenerator> randomGenerator;
    std::shared_ptr<CalcCmdExecutor> calcCmdExecutor;
};

} // namespace qor
