// "MainMenu", listing the commands the scenario's "MainMenu.item%d" options
// name. The user command manager is its only holder.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "engine/script/XekReader.h"
#include "game/screens/UserCmdMainMenu.h"

#include <memory>
#include <string>

namespace velto {

template <class Below> class EnvUserCmdMainMenu : public Below {
public:
    bool initLayer()
    {
        auto menu = std::make_shared<UserCmdMainMenu>(this->mouseScreenComponent.get(),
                                                      this->pauseState.get(), this->userCmdManager.get(),
                                                      this->xekReader.get(), this->audioManager.get());
        // The first empty option ends the list, whatever follows it.
        const std::string empty;
        for (int i = 0;; ++i) {
            const std::string& item =
                *this->xekReader->getOptionString("MainMenu.item" + std::to_string(i), &empty);
            if (item.empty())
                break;
            menu->addItemName(item);
        }
        this->userCmdManager->add(menu);
        return true;
    }
};

} // namespace velto
