// The environment of velto_sys: every layer of the engine, from the core
// outward. The order of this list is the order of every registration: the
// decoder's executors, the context holders (and so the order of the records
// in context files), the user commands and the setting items. A new feature
// adds its layer's header and one line at its place below; the commented
// lines hold the places of the layers still to come.
#pragma once

#include "engine/script/EnvAppImporter.h"
#include "engine/script/EnvCalc.h"
#include "engine/script/EnvCmdParamCmd.h"
#include "engine/script/EnvContextCmd.h"
#include "engine/script/EnvContextSummarizerBasic.h"
#include "engine/script/EnvCore.h"
#include "engine/script/EnvDefaultSaveLoad.h"
#include "engine/script/EnvExecSpeed.h"
#include "engine/script/EnvGameScreenImporter.h"
#include "engine/script/EnvImageResourceCmd.h"
#include "engine/script/EnvList.h"
#include "engine/script/EnvResourceCmd.h"
#include "engine/script/EnvUserCmdExit.h"
#include "engine/script/EnvUserCmdManager.h"
#include "engine/script/EnvUserCmdRestart.h"
#include "engine/script/EnvUserCmdSkipCommand.h"
#include "engine/script/EnvUserCmdSkipFeed.h"
#include "engine/script/EnvUserSettingManager.h"
#include "engine/script/EnvWait.h"
#include "engine/stage/EnvAudio.h"
#include "engine/stage/EnvAudioPlayer.h"
#include "engine/stage/EnvAutoClick.h"
#include "engine/stage/EnvClickCmd.h"
#include "engine/stage/EnvColorLayer.h"
#include "engine/stage/EnvContextSummarizerThumbnail.h"
#include "engine/stage/EnvDlc.h"
#include "engine/stage/EnvFrameHider.h"
#include "engine/stage/EnvImageLayer.h"
#include "engine/stage/EnvInputStringCmd.h"
#include "engine/stage/EnvKeyCmdSender.h"
#include "engine/stage/EnvLayerInput.h"
#include "engine/stage/EnvLayerManager.h"
#include "engine/stage/EnvLightMovie.h"
#include "engine/stage/EnvPresetPos.h"
#include "engine/stage/EnvScreen.h"
#include "engine/stage/EnvTextFeeder.h"
#include "engine/stage/EnvTextLayer.h"
#include "engine/stage/EnvUserCmdLayer.h"
#include "game/album/EnvAlbum.h"
#include "game/app/EnvBottomOf.h"
#include "game/app/EnvUserCmdConfig.h"
#include "game/app/EnvUserCmdMainMenu.h"
#include "game/app/EnvUserCmdMsgHist.h"
#include "game/app/EnvUserCmdQuickSaveLoad.h"
#include "game/app/EnvUserCmdSaveLoad.h"
#include "game/app/EnvVeltoMessageBox.h"

namespace velto {

// clang-format off
using EnvChainType = qor::EnvChain<
      qor::EnvCore
    , qor::EnvAppImporter
    , qor::EnvUserCmdManager
    , qor::EnvUserSettingManager
    , qor::EnvGameScreenImporter
    , qor::EnvCalc
    , qor::EnvCmdParamCmd
    , qor::EnvResourceCmd
    , qor::EnvImageResourceCmd
    , qor::EnvPresetPos
    , qor::EnvExecSpeed
    , qor::EnvWait
    , qor::EnvLayerManager
    , qor::EnvScreen
    , qor::EnvImageLayer
    , qor::EnvColorLayer
    , qor::EnvTextLayer
    , qor::EnvDlc
    , qor::EnvLayerInput
    , qor::EnvUserCmdLayer
    , qor::EnvTextFeeder
    , qor::EnvClickCmd
    , qor::EnvInputStringCmd
    , qor::EnvFrameHider
    , qor::EnvLightMovie
    , qor::EnvAudioPlayer
    , qor::EnvAudio
    , velto::EnvVeltoMessageBox
    , qor::EnvAutoClick
    , qor::EnvContextSummarizerBasic
    , qor::EnvContextSummarizerThumbnail
    , qor::EnvContextCmd
    , velto::EnvUserCmdMainMenu
    , qor::EnvKeyCmdSender
    , qor::EnvUserCmdSkipCommand
    , qor::EnvUserCmdSkipFeed
    , qor::EnvUserCmdExit
    , velto::EnvUserCmdSaveLoad
    , velto::EnvUserCmdQuickSaveLoad
    , qor::EnvUserCmdRestart
    , velto::EnvUserCmdConfig
    , velto::EnvUserCmdMsgHist
    , qor::EnvDefaultSaveLoad
    , velto::EnvAlbum
    >;
// clang-format on

} // namespace velto

namespace qor {

// The one environment object; the application owns it.
class EnvBottomType final : public EnvBottomOf<velto::EnvChainType> {
public:
    // The root of the component tree, which the main loop repaints; null
    // before the chain ran or without a main frame.
    zolib2::ScreenComponent* getScreenComponent() const { return this->mouseScreenComponent.get(); }
};

} // namespace qor
