/*
 * Checks the warning shown when required files are missing: the lines go in by pointer, run() puts
 * up one message box, and the id it answers decides between Continue and Stop. A recorder set up
 * before run() supplies that answer and keeps the title, text and buttons for inspection. The
 * limit on long lists is checked through text() alone, with no box.
 */
#include "engine/script/RuntimeFileCheckerWindow.h"

#include "tests/support/RecordedMessageBoxes.h"

#include <gtest/gtest.h>

using qor::RuntimeFileCheckerWindow;
using velto::test::RecordedMessageBoxes;

TEST(RuntimeFileCheckerWindow, ListsTheFilesSortedAndOnlyContinueGoesOn)
{
    // The lines are out of order and of mixed case. "Bgm" is expected between "a" and "voice", so
    // the sort ignores case; a plain byte order would put the capital B first.
    const std::vector<std::string> lines = {"voice.war (/g/voice.war)", "Bgm.war (/g/Bgm.war)",
                                            "a.iar (/g/a.iar)"};
    struct Case {
        int answer;
        int result;
    };
    // Enter, Esc and closing the box all answer with the default button.
    const Case cases[] = {{1, RuntimeFileCheckerWindow::Continue},
                          {2, RuntimeFileCheckerWindow::Stop},
                          {-1, RuntimeFileCheckerWindow::Stop},
                          {6, RuntimeFileCheckerWindow::Stop}};
    for (const Case& c : cases) {
        RecordedMessageBoxes boxes(c.answer);
        EXPECT_EQ(RuntimeFileCheckerWindow(&lines).run(), c.result) << c.answer;
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const RecordedMessageBoxes::Box& box = boxes.boxes()[0];
        EXPECT_EQ(box.title, "ランタイムファイルチェッカー");
        EXPECT_EQ(box.text, "実行に必要な以下のファイルが見つかりませんでした。\n\n"
                            "a.iar (/g/a.iar)\nBgm.war (/g/Bgm.war)\nvoice.war (/g/voice.war)\n\n"
                            "インストールをやり直す等してファイルを用意してから再度実行してください。\n"
                            "続行すると予期しない不具合が発生する恐れがあります。");
        ASSERT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(box.buttons[0].label, "中断");
        EXPECT_EQ(box.buttons[0].id, RuntimeFileCheckerWindow::Stop);
        EXPECT_TRUE(box.buttons[0].enter && box.buttons[0].escape);
        EXPECT_EQ(box.buttons[1].label, "続行");
        EXPECT_EQ(box.buttons[1].id, RuntimeFileCheckerWindow::Continue);
    }
}

TEST(RuntimeFileCheckerWindow, ALongListIsCutWithTheCountOfTheRest)
{
    std::vector<std::string> lines;
    // Numbers from 100 to 134 all have three digits, so sorting keeps them in this order. Thirty
    // lines, f100 to f129, are shown and the other 5 are counted.
    for (int i = 0; i < 35; ++i)
        lines.push_back("f" + std::to_string(100 + i));
    std::string text = RuntimeFileCheckerWindow(&lines).text();
    EXPECT_NE(text.find("f129\n"), std::string::npos);
    EXPECT_EQ(text.find("f130"), std::string::npos);
    EXPECT_NE(text.find("(ほか5件)\n"), std::string::npos);
}
