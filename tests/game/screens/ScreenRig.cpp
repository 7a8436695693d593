/*
 * Builds a small game world in a temporary folder and drives it as the main loop would, so that
 * screen tests can send input and then look at pixels and sounds. The constructor writes and opens
 * a scenario, puts the picture archive beside it, then creates the window, the screen component
 * and the audio manager, which reads through the opened scenario. Input helpers queue window
 * messages and run passes, and a pass delivers messages, due timers and posted work before it
 * repaints. The checks read the back buffer and the player's record, so they show the state after
 * the latest pass. Picture lists shared by the whole program are cleared at both ends, so that
 * rigs do not affect each other.
 */
#include "tests/game/screens/ScreenRig.h"

#include "baselib/image/IarArchive.h"
#include "baselib/iui/IuiDefaults.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/WindowSystem.h"
#include "game/screens/SystemImageList.h"
#include "tests/support/FramePng.h"
#include "tests/support/WindowMessages.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

namespace velto::test {

using namespace zolib2::platform;

namespace {

zolib2::MainFrameSettings frameSettings()
{
    static int count = 0;
    zolib2::MainFrameSettings settings;
    // The counter gives each rig its own window class name, so a later rig does not meet a class
    // registered by an earlier one. CS_DBLCLKS below is what makes a window receive double-click
    // messages.
    settings.className = "ScreenRig" + std::to_string(++count);
    settings.clientWidth = ScreenRig::Width;
    settings.clientHeight = ScreenRig::Height;
    settings.classStyle = CS_DBLCLKS;
    return settings;
}

// Drawn once for each set of broken pictures.
const std::vector<std::uint8_t>& archive(const tools::SystemImageOptions& options)
{
    // The set of broken pictures is the whole key. Map entries stay where they are when others are
    // added, so the returned reference holds until the program ends.
    static std::map<std::set<int>, std::vector<std::uint8_t>> made;
    auto found = made.find(options.broken);
    if (found == made.end())
        found = made.emplace(options.broken, tools::buildSystemImageArchive(options)).first;
    return found->second;
}

} // namespace

ScreenRig::ScreenRig() : ScreenRig(Options{}) {}

ScreenRig::ScreenRig(const Options& options)
{
    // Whatever an earlier test loaded stays out of this one.
    mainMenuImages.clear();
    msgBoxImages.clear();
    zolib2::IuiDefaults::installStandardLook();

    tools::ScenarioBuilder scenario;
    for (const auto& [key, value] : options.scenarioOptions)
        scenario.option(key, value);
    std::vector<int> resources;
    // Resources are added in id order, so resources[i] belongs to sound 100 + i when the audio
    // manager loads them below.
    for (int id = 100; id <= 103; ++id)
        resources.push_back(scenario.resource("ui" + std::to_string(id), "audio", "file-wav", "ui.wav"));
    for (int k = 0; k < VoiceCount; ++k)
        voices_.push_back(scenario.resource("voice" + std::to_string(k), "audio", "file-wav", "voice.wav"));
    // A given function must also write the scenario's code, as the closing end is added only when
    // there is none.
    if (options.scenario)
        options.scenario(scenario);
    else
        scenario.code().end();
    const std::string path = dir_.file("game.xek5");
    if (!scenario.write(path) || !reader_.open(path.c_str()))
        throw std::runtime_error("cannot open the rig's scenario");
    // The path is set even when no archive is written, so a test can still compare it with the
    // path in an error text.
    archivePath_ = dir_.file(SystemImageList::ArchiveName);
    if (options.archive)
        dir_.write(SystemImageList::ArchiveName, archive(options.pictures));

    frame_ = std::make_unique<zolib2::GameScreen>(frameSettings());
    if (!frame_->create(nullptr))
        throw std::runtime_error("cannot create the rig's window");
    frame_->show(SW_SHOW);
    screen_ = std::make_unique<zolib2::MouseScreenComponent>(*frame_);
    screen_->setVisible(true);
    screen_->setKeyEnabled(true);

    player_ = std::make_shared<RecordingAudioPlayer>();
    audio_ = std::make_shared<qor::AudioManager>(&reader_);
    audio_->setPlayer(player_);
    for (int i = 0; i < 4; ++i)
        audio_->load(100 + i, 1, resources[static_cast<std::size_t>(i)], qor::AudioManager::FullVolume);
    // Drops what loading the sounds recorded, so the first call of played or sounds starts from
    // nothing. The pass after it draws the first frame.
    player_->take();
    pass();
}

ScreenRig::~ScreenRig()
{
    // The screen goes first, while its window still exists; then the messages it left behind are
    // drained and run, before the members they may refer to are destroyed.
    screen_.reset();
    drainWindowMessages();
    zolib2::MessageQueue::getInstance()->dispatchAll();
    mainMenuImages.clear();
    msgBoxImages.clear();
}

// Work posted by a message or timer runs in the same round, because the posted queue comes after
// both. Window messages that this work causes wait for the next round, which is why callers get
// two by default.
void ScreenRig::pass(int count)
{
    for (int i = 0; i < count; ++i) {
        pumpWindowMessages();
        zolib2::TimerTaskScheduler::getInstance().runDueTasks();
        zolib2::MessageQueue::getInstance()->dispatchAll();
        if (screen_->isRepaintPending()) {
            screen_->repaintDirtyRects();
            screen_->presentDirtyRects();
            screen_->endFrame();
        }
    }
}

// Jumps from one due task to the next instead of counting milliseconds. From 1000 with ms 50 and a
// task due at 1020, it passes at 1000 and 1020, then sets 1050 for the last pass. Times are
// compared by signed difference, so a clock that wraps past 2^32 still orders correctly for spans
// below 2^31.
void ScreenRig::advance(std::uint32_t ms)
{
    const std::uint32_t until = clock_.now() + ms;
    while (static_cast<std::int32_t>(until - clock_.now()) > 0) {
        pass(1);
        std::uint32_t wake = zolib2::TimerTaskScheduler::getInstance().nextDue();
        // A task due beyond the target must not carry the clock past it, and one not later than
        // now would leave the clock standing and the loop endless. Both jump to the target.
        if (static_cast<std::int32_t>(wake - until) > 0 ||
            static_cast<std::int32_t>(wake - clock_.now()) <= 0)
            wake = until;
        clock_.set(wake);
    }
    pass(1);
}

void ScreenRig::moveTo(int x, int y)
{
    synthetic::mouseMove(handle(), x, y);
    pass();
}

void ScreenRig::press(int x, int y, int button)
{
    synthetic::mouseButton(handle(), button, true, x, y);
    pass();
}

void ScreenRig::release(int x, int y, int button)
{
    synthetic::mouseButton(handle(), button, false, x, y);
    pass();
}

void ScreenRig::click(int x, int y, int button)
{
    // The move gets its own passes first, so the component under the pointer knows of it before
    // the button goes down.
    moveTo(x, y);
    press(x, y, button);
    release(x, y, button);
}

void ScreenRig::key(unsigned virtualKey, bool repeat)
{
    synthetic::key(handle(), virtualKey, true, repeat);
    synthetic::key(handle(), virtualKey, false);
    pass();
}

void ScreenRig::wheel(int notches)
{
    synthetic::mouseWheel(handle(), notches);
    pass();
}

void ScreenRig::type(const std::string& utf8)
{
    // One character a message: a platform text event holds only a few.
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t next = at + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. A three-byte kana such as E3 81
        // 82 moves next from at + 1 to at + 3 and goes out whole.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        synthetic::textInput(handle(), utf8.substr(at, next - at));
        at = next;
    }
    pass();
}

std::vector<std::string> ScreenRig::played()
{
    std::vector<std::string> out;
    // A line "play 101" names slot 101. Its resource is looked up now, so a slot reloaded since
    // then gives its new name.
    for (const std::string& line : player_->take())
        if (line.rfind("play ", 0) == 0)
            out.push_back(player_->slots[std::stoul(line.substr(5))].resource);
    return out;
}

std::vector<int> ScreenRig::sounds()
{
    std::vector<int> out;
    // Turns "ui101" into 101 and drops voices, which are then gone for a later played call too.
    for (const std::string& name : played())
        if (name.rfind("ui", 0) == 0)
            out.push_back(std::stoi(name.substr(2)));
    return out;
}

const zolib2::ImageBRGB& ScreenRig::frame(const std::string& dumpName)
{
    const zolib2::ImageBRGB& image = *frame_->getBackBufferImage();
    if (!dumpName.empty()) {
        EXPECT_TRUE(dumpFrame(dumpName, image));
    }
    return image;
}

int ScreenRig::mismatches(const zolib2::Image& picture, int x, int y)
{
    const zolib2::ImageBRGB& shown = frame();
    int wrong = 0;
    for (int j = 0; j < picture.height; ++j)
        for (int i = 0; i < picture.width; ++i) {
            const int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= Width || py >= Height)
                continue;
            // Picture coordinates count from the origin: with originX -10, column 0 is read at 10.
            const int sx = i - picture.originX, sy = j - picture.originY;
            if (picture.getAlpha(sx, sy) != 255)
                continue;
            if ((picture.getPixel(sx, sy) & 0xFFFFFF) != (shown.getPixel(px, py) & 0xFFFFFF))
                ++wrong;
        }
    return wrong;
}

bool ScreenRig::shows(std::uint32_t rgb, int x, int y, int width, int height)
{
    const zolib2::ImageBRGB& shown = frame();
    // The rectangle is clipped to the frame, so parts outside it are skipped. Only the low 24 bits
    // of a pixel are compared, so rgb must have a zero top byte.
    for (int j = std::max(y, 0); j < std::min(y + height, Height); ++j)
        for (int i = std::max(x, 0); i < std::min(x + width, Width); ++i)
            if ((shown.getPixel(i, j) & 0xFFFFFF) == rgb)
                return true;
    return false;
}

std::unique_ptr<zolib2::Image> ScreenRig::picture(int index) const
{
    return zolib2::loadIarImage(archivePath_.c_str(), index);
}

} // namespace velto::test
