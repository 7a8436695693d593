// The bottom layer of the environment: the scenario reader, the save
// contexts, the pause state, the variables, the decoder with its
// control-flow commands, the seen-resource record and the picture cache.
#pragma once

#include "baselib/app/RegistryKey.h"
#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/DecoderCmdExecutor.h"
#include "engine/script/ImageCache.h"
#include "engine/script/PauseState.h"
#include "engine/script/ResourceReadCheckList.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qor {

template <class Below> class EnvCore : public Below {
public:
    // The longest "ContextDirectory" taken from the registry, its NUL included.
    static constexpr std::size_t MaxContextDirectory = 260;

    ~EnvCore() override
    {
        if (xekReader) {
            xekReader->setImageCache(nullptr);
            xekReader->setResourceReadCheckList(nullptr);
        }
    }

    // Before the chain runs: false, with no reader kept, when the file
    // cannot be read as a scenario.
    bool openScenario(const std::string& path)
    {
        auto reader = std::make_shared<XekReader>();
        if (!reader->open(path.c_str()))
            return false;
        xekReader = std::move(reader);
        scenarioName = std::filesystem::path(path).filename().string();
        return true;
    }

    // The scenario option "REGISTRY": the settings' key under the current
    // user, or null when the scenario names none.
    const char* registryPath() const
    {
        static const std::string empty;
        const std::string* path = xekReader ? xekReader->getOptionString("REGISTRY", &empty) : &empty;
        return path->empty() ? nullptr : path->c_str();
    }

    bool initLayer()
    {
        if (!xekReader)
            return false;
        contextManager = std::make_shared<ContextManager>(contextDirectory(), scenarioName);
        contextManager->configure(*xekReader);
        ContextCollector& game = contextManager->getGameContext();
        ContextCollector& system = contextManager->getSystemContext();

        pauseState = std::make_shared<PauseState>();

        variableManager = std::make_shared<VariableManager>(*xekReader);
        game.add(&variableManager->getGameSerializer());
        system.add(&variableManager->getSystemSerializer());
        game.add(&variableManager->getAutoVariables());

        decoder =
            std::make_shared<Decoder>(xekReader->getCodeImage(), variableManager.get(), xekReader.get());
        pauseState->addListener(decoder.get());
        game.add(decoder.get());

        resourceReadCheckList = std::make_shared<ResourceReadCheckList>(*xekReader);
        system.add(resourceReadCheckList.get());
        xekReader->setResourceReadCheckList(resourceReadCheckList.get());
        imageCache = std::make_shared<ImageCache>();
        xekReader->setImageCache(imageCache.get());

        decoderCmdExecutor = std::make_shared<DecoderCmdExecutor>();
        decoder->registerExecutor(decoderCmdExecutor.get());
        return true;
    }

    std::shared_ptr<XekReader> xekReader;
    std::shared_ptr<ContextManager> contextManager;
    std::shared_ptr<PauseState> pauseState;
    std::shared_ptr<VariableManager> variableManager;
    std::shared_ptr<Decoder> decoder;
    std::shared_ptr<ResourceReadCheckList> resourceReadCheckList;
    std::shared_ptr<ImageCache> imageCache;
    std::shared_ptr<DecoderCmdExecutor> decoderCmdExecutor;
    // Set once the system context was loaded, so that it is saved at exit.
    bool systemContextLoaded = false;
    // The scenario's file name: where saves go when its folder is read-only.
    std::string scenarioName;

private:
    // The scenario's folder, unless the registry names another.
    std::string contextDirectory() const
    {
        if (const char* path = registryPath()) {
            zolib2::RegistryKey key;
            char buffer[MaxContextDirectory] = {};
            if (key.open(path) && key.queryString("ContextDirectory", buffer, sizeof buffer) && buffer[0])
                return buffer;
        }
        return xekReader->getDirectory();
    }
};

} // namespace qor
