// The audio classes' on/off and volume settings: their keys and choices,
// and the class switch and volume they set in the audio manager.
#include "engine/stage/AudioManager.h"
#include "engine/stage/SettingItemAudioEnabled.h"
#include "engine/stage/SettingItemAudioVolume.h"

#include "baselib/platform/CodePage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zolib2::platform::cp932ToUtf8;
using zolib2::platform::utf8ToCp932;

// Each test sets a value through a setting item, checks what it did to one class in the audio
// manager, and reads it back through the item. The shared manager is the common state, and gtest
// makes a new one for each test, so switches and volumes start at their defaults.
class SettingItemAudio : public testing::Test {
protected:
    std::shared_ptr<qor::AudioManager> audio = std::make_shared<qor::AudioManager>(nullptr);
};

TEST_F(SettingItemAudio, EnabledFollowsTheClassesOwnSwitch)
{
    qor::SettingItemAudioEnabled item(audio, utf8ToCp932("BGM許可"), 3);
    EXPECT_STREQ(item.key(), "AudioClass3Enabled");
    EXPECT_EQ(cp932ToUtf8(item.displayName()), "BGM許可");
    ASSERT_EQ(item.choiceCount(), 2);
    EXPECT_EQ(cp932ToUtf8(item.choiceLabel(0)), "なし");
    EXPECT_EQ(cp932ToUtf8(item.choiceLabel(1)), "あり");
    EXPECT_EQ(item.choiceLabel(2), nullptr);
    EXPECT_EQ(item.choiceLabel(-1), nullptr);

    EXPECT_EQ(item.value(), 1);
    item.setValue(0);
    EXPECT_FALSE(audio->isClassEnabled(3));
    EXPECT_EQ(item.value(), 0);
    item.setValue(7);
    EXPECT_TRUE(audio->isClassEnabled(3)) << "any value but 0 is on";

    // Class 3 now sits under class 1. Switching the parent off must not show in the child's item,
    // or the setting would display a choice the user did not make.
    ASSERT_TRUE(audio->setClassParent(3, 1));
    audio->setClassEnabled(1, false);
    EXPECT_EQ(item.value(), 1) << "the parent's switch is not this setting's";
}

TEST_F(SettingItemAudio, VolumeStepsRunFromSilenceToFullAndReadBack)
{
    qor::SettingItemAudioVolume item(audio, utf8ToCp932("BGM音量"), 2, 7);
    EXPECT_STREQ(item.key(), "AudioClass2Volume");
    EXPECT_EQ(cp932ToUtf8(item.displayName()), "BGM音量");
    ASSERT_EQ(item.choiceCount(), 7);
    EXPECT_EQ(item.value(), 6) << "a class starts at full volume";

    // Step i of 0 to 6 gives i * 10000 / 6 rounded down, so step 1 is 1666. Reading back has to
    // make up for the lost fraction: 1666 * 6 / 10000 rounded down would be 0, not 1.
    const int volumes[] = {0, 1666, 3333, 5000, 6666, 8333, 10000};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(item.choiceLabel(i), std::to_string(i).c_str());
        item.setValue(i);
        EXPECT_EQ(audio->getClassVolume(2), volumes[i]) << i;
        EXPECT_EQ(item.value(), i);
    }
    EXPECT_STREQ(item.choiceLabel(7), "");
    EXPECT_STREQ(item.choiceLabel(-1), "");
    EXPECT_EQ(audio->getClassVolume(1), qor::AudioManager::FullVolume) << "other classes stay";
}

TEST_F(SettingItemAudio, VolumeValuesBeyondTheStepsGiveTheEnds)
{
    // A registry value can be anything.
    struct Case {
        int steps;
        int value;
        int volume;
        int readBack;
    };
    // With a million steps many values share one volume, so the value read back can differ from
    // the one set: 999999 returns as 999900 and 1 as 0.
    const Case cases[] = {
        {7, 2147483647, 10000, 6},
        {7, -2147483647 - 1, 0, 0},
        {2, 1, 10000, 1},
        {1, 1, 10000, 1}, // a scale has two ends at least
        {0, 1, 10000, 1},
        // More steps than volumes: the arithmetic must not overflow.
        {1000000, 999999, 10000, 999900},
        {1000000, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, value " << c.value);
        qor::SettingItemAudioVolume item(audio, "v", 0, c.steps);
        item.setValue(c.value);
        EXPECT_EQ(audio->getClassVolume(0), c.volume);
        EXPECT_EQ(item.value(), c.readBack);
    }
}

} // namespace
