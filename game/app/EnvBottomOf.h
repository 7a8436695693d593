// The outermost part of the environment, over a whole chain of layers: once
// every layer ran it loads the system context, the settings and the last
// used save slot, and when it goes it writes back each of them that was
// loaded before any layer releases a component. So a start-up that stopped
// early writes nothing.
#pragma once

#include "engine/script/XekReader.h"
#include "game/app/LastSaveSlot.h"

#include <string>

namespace qor {

template <class Chain> class EnvBottomOf : public Chain {
public:
    ~EnvBottomOf() override
    {
        if (lastSlotLoaded && this->xekReader)
            velto::writeLastSaveSlotId(this->registryPath());
        if (this->settingsLoaded && this->xekReader && this->userSettingManager)
            this->userSettingManager->saveToRegistry(this->registryPath());
        if (this->systemContextLoaded && this->contextManager)
            this->contextManager->saveSystemContext();
    }

    // Runs the chain once, after openScenario and after the application
    // handed over its instance handle and main frame; false when a layer
    // failed. Later calls return the first result and do nothing.
    bool init()
    {
        if (initRun_)
            return initResult_;
        initRun_ = true;
        if (!this->initChain())
            return false;
        const std::string empty;
        const XekReader& reader = *this->xekReader;
        if (!this->systemContextLoaded) {
            // A missing or broken file leaves the system holders fresh.
            this->contextManager->setSystemContextFile(
                *reader.getOptionString("SYSTEM_CONTEXT_FILE", &empty));
            this->contextManager->loadSystemContext();
            this->systemContextLoaded = true;
        }
        const char* registry = this->registryPath();
        bool loaded = registry && this->userSettingManager->loadFromRegistry(registry);
        this->userSettingManager->applyScenarioOptions(reader, loaded);
        this->settingsLoaded = true;
        velto::readLastSaveSlotId(registry);
        lastSlotLoaded = true;
        initResult_ = true;
        return true;
    }

    // Set once the last used slot was read, so that it is written at exit.
    bool lastSlotLoaded = false;

private:
    bool initRun_ = false;
    bool initResult_ = false;
};

} // namespace qor
