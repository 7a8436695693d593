// The picture album: the scenario's commands that build its tree, the
// command that opens its window on the stage, and the separate picture
// windows beside the game.
#pragma once

#include "engine/script/Decoder.h"
#include "game/album/AlbumModelCmdExecutor.h"
#include "game/album/AlbumOtherWindowManager.h"
#include "game/album/AlbumWindowCmdExecutor.h"

#include <memory>

namespace velto {

template <class Below> class EnvAlbum : public Below {
public:
    bool initLayer()
    {
        albumOtherWindowManager =
            std::make_shared<AlbumOtherWindowManager>(this->instanceHandle, this->mainWindowHandle());
        albumModelCmdExecutor =
            std::make_shared<AlbumModelCmdExecutor>(this->xekReader.get(), this->variableManager.get());
        this->decoder->registerExecutor(albumModelCmdExecutor.get());
        albumWindowCmdExecutor = std::make_shared<AlbumWindowCmdExecutor>(
            this->mouseScreenComponent.get(), this->xekReader.get(), this->resourceReadCheckList.get(),
            this->audioManager.get(), albumOtherWindowManager.get(), albumModelCmdExecutor->getRoot());
        this->decoder->registerExecutor(albumWindowCmdExecutor.get());
        return true;
    }

    std::shared_ptr<AlbumOtherWindowManager> albumOtherWindowManager;
    std::shared_ptr<AlbumModelCmdExecutor> albumModelCmdExecutor;
    std::shared_ptr<AlbumWindowCmdExecutor> albumWindowCmdExecutor;
};

} // namespace velto
