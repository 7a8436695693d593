// The settings screen over the engine's own setting items: each control
// writes its setting at once and the change takes effect (the window's
// screen mode, the skip mode, a class's switch and volume on what plays),
// the keyboard cursor walks the neighbour table, the preview follows the
// message speed and the auto-click wait, missing settings leave inert
// controls, and what the screen changed is what the registry keeps.
#include "game/screens/ConfigWindow.h"
#include "baselib/app/GameScreen.h"
#include "baselib/platform/VirtualKeys.h"
#include "engine/script/BitSet.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/SettingItemDefaultSaveLoadMethod.h"
#include "engine/script/SettingItemScreenMode.h"
#include "engine/script/SettingItemSkipmode.h"
#include "engine/script/SkipmodeCmdExecutor.h"
#include "engine/script/UserSettingManager.h"
#include "engine/stage/AutoClickWaitTime.h"
#include "engine/stage/SettingItemAudioEnabled.h"
#include "engine/stage/SettingItemAudioVolume.h"
#include "game/screens/SettingCtrlButton.h"
#include "game/screens/SettingCtrlSlider.h"
#include "game/screens/UserCmdConfig.h"
#include "tests/game/screens/ScreenRig.h"
#include "tests/game/screens/TestScreen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using Sounds = std::vector<int>;
using Skip = qor::SkipmodeCmdExecutor;
namespace layout = tools::systemLayout;

// A setting over a plain value, held within its choices as the engine's
// items hold theirs.
class IntSetting : public qor::SettingItem {
public:
    // The key is kept as a bare pointer, not copied, so the string must outlive the setting. The
    // tests pass literals.
    IntSetting(const char* key, int choices, int value) : key_(key), choices_(choices), value_(value) {}
    const char* displayName() const override { return key_; }
    const char* key() const override { return key_; }
    int choiceCount() const override { return choices_; }
    const char* choiceLabel(int index) const override
    {
        // Every valid index has the same label, and an index outside the choices yields null
        // rather than a read past an end.
        return index >= 0 && index < choices_ ? "x" : nullptr;
    }
    int value() const override { return value_; }
    // Out-of-range writes are held, not refused: with 11 choices, 12 is stored as 10 and -1 as 0.
    // There must be at least one choice, or the upper bound would fall below the lower one.
    void setValue(int value) override { value_ = std::clamp(value, 0, choices_ - 1); }

private:
    const char* key_;
    int choices_;
    int value_;
};

// "AutoClickWait" as auto-click offers it: 11 choices over 0 to 180 ms a
// character, and the wait that gives after a page.
class AutoClickWaitSetting : public IntSetting, public qor::AutoClickWaitTime {
public:
    explicit AutoClickWaitSetting(int value) : IntSetting("AutoClickWait", 11, value) {}
    // A line counts as five characters, and 200 ms are added whatever the length. Choice 5 gives 5
    // * 18 = 90 ms a character and choice 10 gives 180; choice 0 leaves just the 200 ms.
    int getWaitTime(int chars, int lines) const override { return (chars + 5 * lines) * value() * 18 + 200; }
};

// Where to point at a control of the stand-in skin.
struct Point {
    int x, y;
};

// The argument is the number of the button's picture, not its control id: the tests pass 10 to
// reach control 101 and 25 to reach 210.
Point radioAt(int baseImage)
{
    const auto r = layout::settingsRadio(baseImage);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Takes the toggle's top left corner and returns its centre, so (193, 273) stands for the whole
// button.
Point toggleAt(int x, int y)
{
    return {x + layout::settingsToggleWidth / 2, y + layout::settingsToggleHeight / 2};
}

// The knob of a slider at (x, y) whose knob stands `knob` pixels along.
Point knobAt(int x, int y, int knob)
{
    return {x + knob, y};
}

// The screen's command with the settings it edits and the rig they act on. The setting items hold
// pointers to the rig's window, the skip mode and `saveMethod`, so those members are declared
// before the manager and outlive it. A test changes a control through the rig and then reads the
// setting or the engine object behind it.
struct Settings {
    // With every setting the screen shows, or with none.
    explicit Settings(bool withSettings = true)
        : command(&rig.screen(), &manager, &rig.pause(), &rig.reader(), &rig.audio())
    {
        // The manager stays empty, which is how a test gets controls with no setting behind them.
        if (!withSettings)
            return;
        manager.add(std::make_shared<qor::SettingItemScreenMode>(&rig.window()));
        // These items are shared with the fixture instead of being made in place, so a test can
        // preset and read their values directly.
        manager.add(effect);
        manager.add(messageSpeed);
        manager.add(std::make_shared<qor::SettingItemSkipmode>(&skipmode));
        manager.add(autoClick);
        // Nine classes have a switch but just the first four have a volume. The control ids follow
        // the class: 300 is the switch of class 0, 308 that of class 8, and 320 the volume of
        // class 0.
        for (int c = 0; c < 9; ++c)
            manager.add(std::make_shared<qor::SettingItemAudioEnabled>(rig.sharedAudio(), "class", c));
        // Seven choices make a slider of 0 to 6, so a step is a sixth of the full volume.
        for (int c = 0; c < 4; ++c)
            manager.add(std::make_shared<qor::SettingItemAudioVolume>(rig.sharedAudio(), "class", c, 7));
        manager.add(std::make_shared<qor::SettingItemDefaultSaveLoadMethod>(&saveMethod));
    }
    // Whatever mode a test ended in, the window goes back to windowed and the pass lets that be
    // handled. The rig is still whole here, since members are destroyed after this body.
    ~Settings()
    {
        rig.window().setFullScreen(false);
        rig.pass();
    }

    ConfigWindow& open()
    {
        EXPECT_TRUE(command.execute(&log));
        rig.pass();
        // Reading the sounds also empties the record, so the opening sound doesn't turn up in a
        // test's first check.
        rig.sounds();
        return *command.getConfigWindow();
    }
    ConfigWindow& window() { return *command.getConfigWindow(); }
    // The cast is unchecked, so the id must belong to a button; 200 and 320, for instance, are
    // sliders and go through slider().
    SettingCtrlButton& button(int id) { return *static_cast<SettingCtrlButton*>(window().getControl(id)); }
    SettingCtrlSlider& slider(int id) { return *static_cast<SettingCtrlSlider*>(window().getControl(id)); }
    void click(Point p) { rig.click(p.x, p.y); }
    // The ids among `ids` whose button is on.
    std::vector<int> on(std::initializer_list<int> ids)
    {
        std::vector<int> out;
        for (int id : ids)
            if (button(id).getButton().isOn())
                out.push_back(id);
        return out;
    }
    // Keys until the cursor stands on `id`, starting from nothing: Down
    // walks 100, 110, 200, 210, 220, 300, ...
    void focusByKeys(int id)
    {
        // Down passes eleven stops, from 100 to 400, and then starts over, so 30 presses are ample
        // and an unreachable id ends in a failure instead of an endless loop. Ids beside that
        // column, such as 101 or 320, need Left or Right from a neighbour.
        for (int i = 0; i < 30 && window().getFocused() != id; ++i)
            rig.key(VK_DOWN);
        // A failed assertion leaves this helper alone; the calling test runs on.
        ASSERT_EQ(window().getFocused(), id);
    }
    // The rightmost column of the area where the frame is not the bare
    // background; -1 where it is.
    int changedRight(int left, int top, int width, int height)
    {
        // The frame is compared with picture 1 at the same coordinates. The mask drops the top
        // byte, so a difference in alpha alone doesn't count as drawn.
        const zolib2::ImageBRGB& shown = rig.frame();
        std::unique_ptr<zolib2::Image> background = rig.picture(1);
        int right = -1;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if ((shown.getPixel(x, y) & 0xFFFFFF) != (background->getPixel(x, y) & 0xFFFFFF))
                    right = std::max(right, x);
        return right;
    }
    // -1 while nothing is typed.
    int previewRight()
    {
        // Text is typed from left to right, so a growing result means another character has
        // appeared, with no need to read the text itself.
        return changedRight(ConfigWindow::PreviewX, ConfigWindow::PreviewY, ConfigWindow::PreviewWidth,
                            ConfigWindow::PreviewHeight);
    }

    // Declared first so that it is destroyed last: the command and several setting items point
    // into it.
    ScreenRig rig;
    qor::ExecSpeed speed;
    qor::BitSet readTexts{0};
    Skip skipmode{&speed, &readTexts, nullptr};
    // Written through the pointer given to its setting item. 0 lights radio 401 and 1 lights radio
    // 400.
    int saveMethod = 0;
    std::shared_ptr<IntSetting> effect = std::make_shared<IntSetting>("VisualEffect", 3, 1);
    // 0 is the fastest of the five choices and 4 the slowest; 2 puts the slider's knob in the
    // middle.
    std::shared_ptr<IntSetting> messageSpeed = std::make_shared<IntSetting>("MessageSpeed", 5, 2);
    std::shared_ptr<AutoClickWaitSetting> autoClick = std::make_shared<AutoClickWaitSetting>(5);
    qor::UserSettingManager manager;
    UserCmdConfig command;
    FinishLog log;
};

TEST(ConfigWindow, ARadioButtonWritesItsValueAndTheOthersOfItsSettingFollow)
{
    Settings s;
    s.open();
    // The first states come from the fixture: a windowed screen lights 100, effect value 1 lights
    // 111, and save method 0 lights 401.
    EXPECT_EQ(s.on({100, 101}), (std::vector<int>{100}));
    EXPECT_EQ(s.on({110, 111}), (std::vector<int>{111}));
    EXPECT_EQ(s.on({210, 211, 212}), (std::vector<int>{211}));
    EXPECT_EQ(s.on({400, 401}), (std::vector<int>{401}));

    struct Case {
        int id;
        int image;
        std::function<bool()> effect;
        std::vector<int> group;
    };
    // Order matters: 100 is lit at the start, so 101 goes first to give it something to undo. Each
    // case also points at another button than the one before, which is why every click brings both
    // the rollover and the press sound.
    const Case cases[] = {
        {101, 10, [&] { return s.rig.window().isFullScreen(); }, {100, 101}},
        {100, 5, [&] { return !s.rig.window().isFullScreen(); }, {100, 101}},
        {212, 35, [&] { return s.skipmode.getMode() == Skip::ReadAuto; }, {210, 211, 212}},
        {210,
         25,
         [&] { return s.skipmode.getMode() == Skip::Always && s.speed.isAllowed(); },
         {210, 211, 212}},
        {110, 15, [&] { return s.effect->value() == 0; }, {110, 111}},
        {400, 45, [&] { return s.saveMethod == 1; }, {400, 401}},
    };
    // Checked twice per case, once on the engine's side and once on the screen's, since a button
    // could light without its setting being written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        s.click(radioAt(c.image));
        EXPECT_TRUE(c.effect());
        std::vector<int> on;
        for (int id : c.group)
            if (s.button(id).getButton().isOn())
                on.push_back(id);
        EXPECT_EQ(on, (std::vector<int>{c.id}));
        EXPECT_EQ(s.rig.sounds(), (Sounds{102, 103})) << "onto the button, then pressed";
    }

    // A skip mode no radio stands for shows them all off.
    s.skipmode.setMode(Skip::Never);
    // The mode was changed behind the screen's back. The click goes to a radio of a different
    // setting, so it does not choose a skip mode itself.
    s.click(radioAt(20));
    EXPECT_TRUE(s.on({210, 211, 212}).empty());
}

TEST(ConfigWindow, TheKeyboardClicksTheFocusedButton)
{
    Settings s;
    s.open();
    s.focusByKeys(100);
    s.rig.key(VK_RIGHT);
    ASSERT_EQ(s.window().getFocused(), 101);
    // 'E' presses the focused button just as Return does below. The cursor stays on 101
    // afterwards, so a single Left leads back to 100.
    s.rig.key('E');
    EXPECT_TRUE(s.rig.window().isFullScreen());
    EXPECT_EQ(s.on({100, 101}), (std::vector<int>{101}));
    s.rig.key(VK_LEFT);
    s.rig.key(VK_RETURN);
    EXPECT_FALSE(s.rig.window().isFullScreen());
    EXPECT_EQ(s.on({100, 101}), (std::vector<int>{100}));
}

TEST(ConfigWindow, ATogglePlaysOrSilencesItsAudioClass)
{
    Settings s;
    s.open();
    // The first and the last class, each with the top left corner of its toggle.
    const struct {
        int id;
        int audioClass;
        Point at;
    } toggles[] = {{300, 0, toggleAt(193, 273)}, {308, 8, toggleAt(509, 378)}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.id);
        EXPECT_TRUE(s.button(t.id).getButton().isOn());
        s.click(t.at);
        EXPECT_FALSE(s.rig.audio().isClassEnabled(t.audioClass));
        EXPECT_FALSE(s.button(t.id).getButton().isOn());
        s.click(t.at);
        EXPECT_TRUE(s.rig.audio().isClassEnabled(t.audioClass));
        EXPECT_TRUE(s.button(t.id).getButton().isOn());
    }
    // This spot holds no control, so the cursor is cleared and the walk by keys starts from
    // nothing.
    s.rig.moveTo(20, 300);
    s.focusByKeys(301);
    s.rig.key('Z');
    EXPECT_FALSE(s.rig.audio().isClassEnabled(1));
}

TEST(ConfigWindow, AVolumeSliderSetsTheVolumeOfWhatItsClassPlays)
{
    Settings s;
    // The sound is already playing at full volume when the screen opens, so the test shows the
    // slider reaching a running slot and not just later ones.
    s.rig.audio().load(50, 0, s.rig.voice(0), qor::AudioManager::FullVolume);
    s.rig.audio().play(50, false);
    // Taken right after play, while the newest slot is surely this sound's.
    const int slot = static_cast<int>(s.rig.player().slots.size()) - 1;
    s.open();
    SettingCtrlSlider& volume = s.slider(320);
    EXPECT_EQ(volume.getSlider().getMaximum(), 6);
    EXPECT_EQ(volume.getSlider().getValue(), 6);

    // Dragged from the full end of the track to the silent one.
    const Point full = knobAt(223, 274, 278), silent = knobAt(223, 274, 0);
    // The move onto the knob gives sound 102 and the press gives 103. Dragging and releasing add
    // none, so the check below expects exactly two.
    s.rig.moveTo(full.x, full.y);
    s.rig.press(full.x, full.y);
    s.rig.moveTo(silent.x, silent.y);
    s.rig.release(silent.x, silent.y);
    EXPECT_EQ(volume.getSlider().getValue(), 0);
    EXPECT_EQ(s.rig.audio().getClassVolume(0), 0);
    EXPECT_EQ(s.rig.player().slots[slot].volume, 0);
    EXPECT_EQ(s.rig.sounds(), (Sounds{102, 103}));

    // The pointer gone, the cursor comes over from the class's toggle.
    ASSERT_EQ(s.window().getFocused(), 320);
    // A focused slider uses Left and Right for its own value, so the cursor is cleared first and
    // brought in again from the toggle.
    s.rig.moveTo(20, 300);
    s.focusByKeys(300);
    s.rig.key(VK_RIGHT);
    ASSERT_EQ(s.window().getFocused(), 320);
    // The Right before this one moved the cursor from 300 to 320; this one belongs to the slider
    // and raises it from 0 to 1, a sixth of the full volume rounded down to 1666.
    s.rig.key(VK_RIGHT);
    EXPECT_EQ(s.rig.audio().getClassVolume(0), 1666);
    EXPECT_EQ(s.rig.player().slots[slot].volume, 1666);
    s.rig.key(VK_RIGHT, true);
    EXPECT_EQ(volume.getSlider().getValue(), 6) << "ten steps, held at the end";
    EXPECT_EQ(s.rig.player().slots[slot].volume, qor::AudioManager::FullVolume);
}

TEST(ConfigWindow, TheMessageSpeedSliderRunsTowardTheFastestOnRight)
{
    Settings s;
    s.open();
    s.focusByKeys(200);
    zolib2::ImageSlider& slider = s.slider(200).getSlider();
    // The knob travels 224 pixels over the values 0 to 4. Value 2 would stand at 112 from either
    // end; the reversal shows at value 0, which the last check finds at 224.
    EXPECT_EQ(slider.getKnob(), 224 - 224 * 2 / 4) << "reversed: the fastest at the far end";
    const struct {
        unsigned key;
        bool repeat;
        int value;
    } steps[] = {
        {VK_RIGHT, false, 1}, {'D', true, 0}, {VK_LEFT, false, 1}, {'A', true, 4}, {VK_RIGHT, true, 0}};
    // Right lowers the value and Left raises it. From 2, Right gives 1 and a repeated 'D' stops at
    // 0; Left gives 1 and a repeated 'A' stops at 4; the last repeated Right runs back to 0.
    for (const auto& step : steps) {
        s.rig.key(step.key, step.repeat);
        EXPECT_EQ(s.messageSpeed->value(), step.value) << step.key << (step.repeat ? " repeated" : "");
        EXPECT_EQ(s.window().getFocused(), 200) << "the slider keeps the cursor";
    }
    EXPECT_EQ(slider.getKnob(), 224);
}

TEST(ConfigWindow, TheKeyboardCursorWalksTheNeighboursWithItsHint)
{
    Settings s;
    ConfigWindow& w = s.open();
    EXPECT_FALSE(w.getHint().isVisible());
    // Each row starts where the previous one ended, so rows can't be moved or dropped singly. The
    // first twelve go once round the Down ring back to 100, and 'W' then crosses the same seam
    // upwards to 400. The last number is the hint's picture.
    const struct {
        unsigned key;
        int focused;
        int hint;
    } walk[] = {{VK_DOWN, 100, 60}, {'S', 110, 61},     {VK_DOWN, 200, 62}, {VK_DOWN, 210, 63},
                {VK_DOWN, 220, 64}, {VK_DOWN, 300, 65}, {VK_DOWN, 301, 66}, {VK_DOWN, 302, 67},
                {VK_DOWN, 303, 68}, {VK_DOWN, 304, 69}, {VK_DOWN, 400, 78}, {VK_DOWN, 100, 60},
                {'W', 400, 78},     {VK_UP, 304, 69},   {'D', 305, 70},     {VK_LEFT, 304, 69},
                {VK_LEFT, 308, 73}, {VK_UP, 303, 68},   {VK_LEFT, 323, 77}, {VK_UP, 322, 76},
                {VK_UP, 321, 75},   {VK_UP, 320, 74},   {VK_UP, 220, 64}};
    for (const auto& step : walk) {
        s.rig.key(step.key);
        SCOPED_TRACE(step.focused);
        ASSERT_EQ(w.getFocused(), step.focused);
        EXPECT_TRUE(w.getHint().isVisible());
        EXPECT_EQ(w.getHint().getImage(), w.getImages().at(step.hint));
        EXPECT_EQ(w.getHint().getAlpha(), 200);
        // One rollover sound per step; reading it here also clears the record for the next row.
        EXPECT_EQ(s.rig.sounds(), (Sounds{102}));
    }
    const auto& hint = layout::settingsHint;
    s.rig.pass();
    s.rig.frame("config_hint");
    // changedRight gives -1 for bare background, so reaching the hint's left edge means at least
    // one of its pixels was drawn.
    EXPECT_GE(s.changedRight(hint.x, hint.y, hint.width, hint.height), hint.x) << "drawn over the background";

    // From a toggle Left and Right go to its volume slider, which then
    // takes them for itself.
    s.focusByKeys(300);
    s.rig.key(VK_RIGHT);
    ASSERT_EQ(w.getFocused(), 320);
    // The slider keeps this key: it goes from 6 to 5, five sixths of the full volume, and the
    // cursor stays.
    s.rig.key(VK_LEFT);
    EXPECT_EQ(w.getFocused(), 320);
    EXPECT_EQ(s.rig.audio().getClassVolume(0), 8333);

    // The pointer takes the cursor and leaving takes the hint away.
    const Point skipRead = radioAt(25);
    s.rig.moveTo(skipRead.x, skipRead.y);
    EXPECT_EQ(w.getFocused(), 210);
    EXPECT_EQ(w.getHint().getImage(), w.getImages().at(63));
    // The slider had the cursor from the keys; it must give up its highlight when the pointer
    // lights another control.
    EXPECT_FALSE(s.slider(320).getSlider().isRollover());
    s.rig.moveTo(20, 300);
    EXPECT_EQ(w.getFocused(), ConfigWindow::NoControl);
    EXPECT_FALSE(w.getHint().isVisible());
}

TEST(ConfigWindow, ThePreviewTypesAtTheMessageSpeedAndRestsForTheAutoClickWait)
{
    Settings s;
    // Set before the screen opens, so the preview types at the slowest speed from its first
    // character.
    s.messageSpeed->setValue(4);
    s.open();
    EXPECT_EQ(s.previewRight(), -1);
    // 39 ms and then 1 ms pin the step to exactly 40 ms: nothing a millisecond early, one
    // character on time.
    s.rig.advance(39);
    EXPECT_EQ(s.previewRight(), -1);
    s.rig.advance(1);
    const int one = s.previewRight();
    EXPECT_GT(one, ConfigWindow::PreviewX) << "one character after 40 ms";
    s.rig.advance(40);
    const int two = s.previewRight();
    EXPECT_GT(two, one + 10);

    // The fastest speed, set on the screen: the rest of the sentence comes
    // at the pace of the loop, a character a millisecond here.
    s.focusByKeys(200);
    s.rig.key(VK_RIGHT, true);
    ASSERT_EQ(s.messageSpeed->value(), 0);
    // A wait begun at the old speed may still be running, so 40 ms are allowed for the third
    // character. The loop below therefore counts from 4.
    s.rig.advance(40);
    int last = s.previewRight();
    EXPECT_GT(last, two);
    for (int step = 4; step <= ConfigWindow::PreviewSteps; ++step) {
        s.rig.advance(1);
        // The sentence has 23 characters, so each step up to there must reach further right. Later
        // steps need not.
        if (step <= 23) {
            EXPECT_GT(s.previewRight(), last) << step;
        }
        last = s.previewRight();
    }
    EXPECT_GT(last, ConfigWindow::PreviewX + 20 * 18) << "the whole sentence";
    s.rig.frame("config_preview");

    // Choice 5 of 11: 90 ms a character, (23 + 5) * 90 + 200 ms in all.
    EXPECT_EQ(s.window().autoClickWait(), 2720u);
    // The wait is pinned from both sides: the full sentence still stands after 2719 ms and is gone
    // at 2720.
    s.rig.advance(2719);
    EXPECT_EQ(s.previewRight(), last);
    s.rig.advance(1);
    EXPECT_EQ(s.previewRight(), -1) << "gone, to start again";
    // At the fastest speed one more millisecond is enough for the first character of the next
    // round.
    s.rig.advance(1);
    EXPECT_GT(s.previewRight(), ConfigWindow::PreviewX);
}

TEST(ConfigWindow, MissingSettingsLeaveInertControls)
{
    Settings s(false);
    ConfigWindow& w = s.open();
    for (const auto& [id, control] : w.getControls()) {
        SCOPED_TRACE(id);
        // The screen has two kinds of control, and the cast tells them apart; the else branch
        // relies on everything that isn't a slider being a button.
        if (auto* slider = dynamic_cast<SettingCtrlSlider*>(control.get())) {
            // Even without choices the slider's range isn't empty, though its value stays at 0.
            EXPECT_GE(slider->getSlider().getMaximum(), 1);
            EXPECT_EQ(slider->getSlider().getValue(), 0);
            EXPECT_FALSE(slider->getSlider().isEnabled());
        } else {
            EXPECT_FALSE(static_cast<SettingCtrlButton*>(control.get())->getButton().isOn());
        }
    }
    s.click(radioAt(10));
    EXPECT_FALSE(s.button(101).getButton().isOn()) << "nothing was written, so nothing shows";
    EXPECT_FALSE(s.rig.window().isFullScreen());
    s.click(toggleAt(193, 273));
    EXPECT_FALSE(s.button(300).getButton().isOn());

    s.rig.moveTo(20, 300);
    s.focusByKeys(200);
    // The slider can be focused and keeps the cursor, but ten steps either way have no setting to
    // write to, so the value stays at 0.
    s.rig.key(VK_LEFT, true);
    EXPECT_EQ(s.slider(200).getSlider().getValue(), 0);
    EXPECT_EQ(w.getFocused(), 200);

    // Without a message speed or an auto-click wait the preview steps every 20 ms.
    EXPECT_EQ(w.typingInterval(), 20u);
    EXPECT_EQ(w.autoClickWait(), 20u);
}

TEST(ConfigWindow, WhatTheScreenChangedIsWhatTheRegistryKeeps)
{
    TempDir dir;
    // Kept as an optional so that a variable set to an empty string is told from one that was not
    // set. The text is copied because setenv may invalidate what getenv returned.
    std::optional<std::string> saved;
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
        saved = old;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    {
        // The inner scope ends the fixture while the variable still names the temporary directory.
        Settings s;
        s.open();
        // Three kinds of control are changed: the skip mode to ReadAuto, class 1 to off, and the
        // auto-click wait from 5 to 10, where ten repeated steps are held.
        s.click(radioAt(35));
        s.click(toggleAt(193, 299));
        s.focusByKeys(220);
        s.rig.key(VK_RIGHT, true);
        const char* path = "Software\\Velto\\ConfigWindowTest";
        s.manager.saveToRegistry(path);

        // Each setting is moved away from its saved value, so the checks after loading can pass
        // only if the load really wrote them back.
        s.skipmode.setMode(Skip::ReadManual);
        s.rig.audio().setClassEnabled(1, true);
        s.autoClick->setValue(0);
        ASSERT_TRUE(s.manager.loadFromRegistry(path));
        EXPECT_EQ(s.skipmode.getMode(), Skip::ReadAuto);
        EXPECT_FALSE(s.rig.audio().isClassEnabled(1));
        EXPECT_EQ(s.autoClick->value(), 10);
    }
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ConfigCommand, HoldsTheEngineOnceOpenAndEveryWayOfClosingEndsIt)
{
    const struct {
        const char* name;
        std::function<void(Settings&)> close;
    } ways[] = {
        {"Esc on a slider",
         [](Settings& s) {
             // A focused slider takes Left and Right for itself, but Esc must still reach the
             // window.
             s.focusByKeys(200);
             s.rig.key(VK_ESCAPE);
         }},
        {"Q", [](Settings& s) { s.rig.key('Q'); }},
        {"the close button",
         [](Settings& s) {
             const auto& close = layout::settingsClose;
             s.rig.click(close.x + 10, close.y + 10);
         }},
        {"the right button on a control",
         [](Settings& s) {
             const Point p = radioAt(25);
             // Button 3 over a radio closes the screen instead of choosing that radio's value.
             s.rig.click(p.x, p.y, 3);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Settings s;
        EXPECT_STREQ(s.command.name(), "Config");
        // Calls execute directly instead of open(), which would discard the opening sound checked
        // below. The pause is checked before any pass, so it must be taken within execute.
        ASSERT_TRUE(s.command.execute(&s.log));
        EXPECT_EQ(s.rig.pause().getCount(), 1);
        s.rig.pass();
        EXPECT_EQ(s.rig.sounds(), (Sounds{100}));
        EXPECT_TRUE(s.window().hasFocus());
        way.close(s);
        EXPECT_FALSE(s.command.getWindow());
        EXPECT_EQ(s.rig.pause().getCount(), 0);
        // Exactly one entry: the command reports its end once, whichever way the screen was
        // closed.
        EXPECT_EQ(s.log.finished, (std::vector<std::string>{"Config=1"}));
        const Sounds sounds = s.rig.sounds();
        ASSERT_FALSE(sounds.empty());
        // Just the last sound is compared, since reaching a control by pointer or keys can add
        // rollover sounds before the closing one.
        EXPECT_EQ(sounds.back(), 101);
    }

    ScreenRig::Options broken;
    // With this picture broken the screen can't be built. The command then shows one message box
    // and reports its end from within execute, so no pass is needed before the checks.
    broken.pictures.broken = {57};
    ScreenRig rig(broken);
    qor::UserSettingManager manager;
    UserCmdConfig command(&rig.screen(), &manager, &rig.pause(), &rig.reader(), &rig.audio());
    FinishLog log;
    EXPECT_TRUE(command.execute(&log));
    EXPECT_EQ(log.finished, (std::vector<std::string>{"Config=1"}));
    EXPECT_EQ(rig.pause().getCount(), 0) << "a screen that never opened took no pause";
    EXPECT_EQ(rig.systemBoxes().boxes().size(), 1u);
}

} // namespace
} // namespace velto::test
