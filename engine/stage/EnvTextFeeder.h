// The text feeder: the decoder's default executor, which shows the
// scenario's text in the message frame, saved with the game; and the
// message-speed setting.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/SettingItemMessageSpeed.h"
#include "engine/script/UserSettingManager.h"
#include "engine/stage/TextEater.h"
#include "engine/stage/TextFeeder.h"

#include <memory>

namespace qor {

template <class Below> class EnvTextFeeder : public Below {
public:
    bool initLayer()
    {
        textFeeder = std::make_shared<TextFeeder>(this->textEater.get(), this->execSpeed.get());
        this->decoder->setDefaultExecutor(textFeeder.get());
        this->decoder->registerExecutor(textFeeder.get());
        this->contextManager->getGameContext().add(textFeeder.get());
        this->userSettingManager->add(std::make_shared<SettingItemMessageSpeed>(textFeeder.get()));
        return true;
    }

    std::shared_ptr<TextFeeder> textFeeder;
};

} // namespace qor
