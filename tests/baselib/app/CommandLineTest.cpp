#include "baselib/app/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string line;
    Args expected;
};

const SplitCase splitCases[] = {
    {"Empty", "", {}},
    {"OnlyBlanks", "  \t  ", {}},
    {"PlainWords", "-s game.xek5", {"-s", "game.xek5"}},
    {"SeparatorRuns", "\t a  \t b \t", {"a", "b"}},
    {"QuotesJoinAcrossBlank", "a\"b c\"d", {"ab cd"}},
    {"TabInsideQuotes", "\"a\tb\"", {"a\tb"}},
    {"EmptyQuotedArgument", "\"\" ", {""}},
    // A closed pair at the very end leaves an empty token and no open quote.
    {"EmptyPairAtEnd", "a \"\"", {"a"}},
    {"EmptyArgumentBetween", "a \"\" b", {"a", "", "b"}},
    {"OpenQuoteAtEnd", "a \"b c", {"a", "b c"}},
    {"OpenEmptyQuoteAtEnd", "a \"", {"a", ""}},
    {"TwoBackslashesAndQuote", "\\\\\"a b\"", {"\\a b"}},
    {"OneBackslashAndQuote", "\\\"a", {"\"a"}},
    {"ThreeBackslashesAndQuote", "\\\\\\\"", {"\\\""}},
    {"BackslashBeforeBlank", "a\\ b", {"a\\", "b"}},
    {"BackslashesAtEnd", "a\\\\", {"a\\\\"}},
    {"BackslashesNotBeforeQuote", "c:\\dir\\file", {"c:\\dir\\file"}},
    // 0x95 0x5C is one two-byte character: its second byte is no backslash.
    {"TrailByteBackslash", "\x95\x5C\"x y\"", {"\x95\x5Cx y"}},
    // 0x83 0x22: the second byte is no quote, so the blank still separates.
    {"TrailByteQuote", "\x83\x22 z", {"\x83\x22", "z"}},
    // 0x81 0x20: the second byte is no separator.
    {"TrailByteBlank", "\x81\x20z", {"\x81\x20z"}},
    // A single-byte katakana (0xB1) is no lead byte: the quote after it counts.
    {"HalfWidthKanaThenQuote",
     "\xB1\"a b\"",
     {"\xB1"
      "a b"}},
};

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, SplitsByTheWindowsRules)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(zolib2::App::parseCommandLine(c.line.c_str()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineSplit, testing::ValuesIn(splitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommandLine, NullLineGivesNoArguments)
{
    EXPECT_TRUE(zolib2::App::parseCommandLine(nullptr).empty());
}

TEST(CommandLine, BuiltLineSplitsBackIntoTheSameArguments)
{
    const std::vector<Args> lists = {
        {"-s", "my game.xek5", "--load", "save01.sdt"},
        {"", "a\"b", "back\\", "\\\\\"", "tab\there", "end\\\\"},
        {"\x95\x5C", "\x83\x5C\\", "\x82\xA0 \x82\xA2"},
        {"--load", ""},
    };
    for (const Args& args : lists)
        EXPECT_EQ(zolib2::App::parseCommandLine(zolib2::App::buildCommandLine(args).c_str()), args);
}

} // namespace
