// The save screens over the headless screen and a small game whose state
// the context files keep: the slot screen's commands and the quick
// commands, recorded message boxes, a file chooser answering on cue, and
// the last used slot reset around each test.
#pragma once

#include "baselib/platform/CodePage.h"
#include "baselib/platform/FileChooser.h"
#include "baselib/platform/VirtualKeys.h"
#include "game/app/LastSaveSlot.h"
#include "game/screens/SaveConfirmWindow.h"
#include "game/screens/SaveGame.h"
#include "game/screens/SaveWindow.h"
#include "game/screens/UserCmdQuickSaveLoad.h"
#include "game/screens/UserCmdSaveLoad.h"
#include "tests/game/screens/ScreenRig.h"
#include "tests/game/screens/TestScreen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMessageBoxFactory.h"
#include "tools/context/ContextFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace velto::test {

// No file of the process grows past `bytes` while it lives: a write beyond
// fails part way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

struct SaveGameRigOptions {
    ScreenRig::Options screen;
    int thumbnailWidth = tools::ContextFixture::ThumbnailWidth;
    int thumbnailHeight = tools::ContextFixture::ThumbnailHeight;
};

struct SaveGameRig {
    using Options = SaveGameRigOptions;

    explicit SaveGameRig(const Options& options = {})
        : rig(options.screen), game(saves.path(), 0, options.thumbnailWidth, options.thumbnailHeight),
          save(&game.manager(), &rig.reader(), &rig.screen(), &rig.pause(), nullptr, &boxes, &rig.audio()),
          load(&game.manager(), &rig.reader(), &rig.screen(), &rig.pause(), nullptr, &boxes, &rig.audio()),
          quickSave(quickSaveFileName(&rig.reader()), &game.manager(), &rig.reader(), &rig.screen(),
                    &rig.pause(), &boxes, &rig.audio()),
          quickLoad(quickSaveFileName(&rig.reader()), &game.manager(), &rig.reader(), &rig.screen(),
                    &rig.pause(), &boxes, &rig.audio())
    {
        lastSaveSlotId = -1;
        previousChooser =
            zolib2::platform::setFileChooser([this](const zolib2::platform::FileChooserRequest& r) {
                requests.push_back(r);
                return chooserAnswer;
            });
    }
    ~SaveGameRig()
    {
        zolib2::platform::setFileChooser(std::move(previousChooser));
        lastSaveSlotId = -1;
    }

    // The game played to `seed` as a text page begins: what a save keeps.
    void pageStart(int seed)
    {
        game.play(seed);
        game.manager().takeSnapshot();
    }
    int storyValue() { return game.variables().getInt(game.intA); }

    SaveWindow& open(UserCmdSaveLoad& command)
    {
        EXPECT_TRUE(command.execute(&log));
        rig.pass();
        return *static_cast<SaveWindow*>(command.getWindow());
    }
    // The centre of slot i of the shown page (the window fills the screen).
    static std::pair<int, int> slotCentre(int i)
    {
        return {304 * (i / 4) + 19 + 150, 106 * (i % 4) + 11 + 51};
    }
    static int cellX(int i) { return 304 * (i / 4) + 19; }
    static int cellY(int i) { return 106 * (i % 4) + 11; }
    void clickSlot(int i)
    {
        auto [x, y] = slotCentre(i);
        rig.click(x, y);
    }
    void clickButton(const tools::SystemImageRect& r) { rig.click(r.x + r.width / 2, r.y + r.height / 2); }
    // Answers the open confirmation, typing a comment first.
    void confirm(const std::string& comment = "")
    {
        rig.type(comment);
        rig.key(zolib2::platform::VK_RETURN);
    }

    std::string slotPath(int slot)
    {
        std::string path;
        game.manager().makeSlotPath(path, slot);
        return path;
    }
    std::string boxText(std::size_t i) const
    {
        return zolib2::platform::cp932ToUtf8(boxes.boxes().at(i)->text);
    }
    static std::string cp932(const std::string& utf8) { return zolib2::platform::utf8ToCp932(utf8); }
    // Files in the save folder whose name holds `part`.
    int filesNamed(const std::string& part) const
    {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(saves.path()))
            n += entry.path().filename().string().find(part) != std::string::npos;
        return n;
    }

    ScreenRig rig;
    TempDir saves;
    tools::ContextFixture game;
    TestMessageBoxFactory boxes;
    UserCmdSave save;
    UserCmdLoad load;
    UserCmdQuickSave quickSave;
    UserCmdQuickLoad quickLoad;
    FinishLog log;
    std::vector<zolib2::platform::FileChooserRequest> requests;
    zolib2::platform::FileChooserAnswer chooserAnswer;
    zolib2::platform::FileChooser previousChooser;
};

} // namespace velto::test
