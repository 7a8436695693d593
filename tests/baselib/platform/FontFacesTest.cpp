// Windows face names become the IPA fonts; missing faces fall back to IPA Gothic with one warning.
#include "baselib/platform/FontFaces.h"
#include "baselib/platform/RasterFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zolib2::platform;

namespace {

// Collects the font warnings of one test. Warnings are given once per face, so the remembered
// lookups are cleared on both sides: before the test, so that earlier lookups do not swallow its
// warnings, and after it, so that its own do not affect later tests.
class FontFacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFontFaceLookups();
        // The handler captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previous_ = setFontWarningHandler([this](const std::string& text) { warnings.push_back(text); });
    }
    void TearDown() override
    {
        setFontWarningHandler(previous_);
        resetFontFaceLookups();
    }

    std::vector<std::string> warnings;

private:
    FontWarningHandler previous_;
};

} // namespace

TEST_F(FontFacesTest, WindowsFacesMapToIpaFamilies)
{
    // An empty family means the name has no mapping. A P before the style word selects the
    // proportional IPAP family, and letter case does not matter, as "ms pgothic" shows.
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"MS Gothic", "IPAGothic"},
        {"ms pgothic", "IPAPGothic"},
        {"MS UI Gothic", "IPAPGothic"},
        {"メイリオ", "IPAPGothic"},
        {"Times New Roman", "IPAPMincho"},
        {"Courier New", "IPAGothic"},
        {"HG丸ゴシックM-PRO", "IPAGothic"},
        {"HGP明朝E", "IPAPMincho"},
        // Windows spells the HG gothic faces in half-width katakana.
        {"HGPｺﾞｼｯｸE", "IPAPGothic"},
        {"HGｺﾞｼｯｸM", "IPAGothic"},
        {"HG丸ｺﾞｼｯｸM-PRO", "IPAGothic"},
        {"HGP創英角ｺﾞｼｯｸUB", "IPAPGothic"},
        {"Some Face", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapWindowsFaceName(c.face), c.family) << c.face;
}

TEST_F(FontFacesTest, FindsTheIpaFilesAndInstalledJapaneseFamilies)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"IPAPGothic", "IPAPGothic"}, // an installed family is taken as named
    };
    for (const Case& c : cases) {
        // Goes beyond the name mapping: a font file has to be found, so this test needs the IPA
        // fonts installed.
        auto file = findFontFace(c.face);
        ASSERT_TRUE(file) << c.face;
        EXPECT_EQ(file->family, c.family) << c.face;
        EXPECT_FALSE(file->path.empty());
    }
    // A Windows face replaced by its mapped IPA family is a normal result, not a fallback, and
    // gives no warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(FontFacesTest, MissingOrNonJapaneseFacesFallBackToIpaGothicWithOneWarningEach)
{
    // Three faces looked up three times each make nine lookups but only three warnings. The empty
    // name counts as a missing face too.
    for (const char* face : {"No Such Face 12345", "DejaVu Sans", ""}) {
        for (int i = 0; i < 3; ++i) {
            auto file = findFontFace(face);
            ASSERT_TRUE(file) << face;
            EXPECT_EQ(file->family, "IPAGothic") << face;
        }
    }
    // Fonts made with a missing face warn no more.
    FontDescription description;
    description.height = 20;
    description.faceName = "No Such Face 12345";
    // Creating a font looks up the same face a tenth time; the count below stays at three.
    auto font = RasterFont::create(description);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), "IPAGothic");
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("No Such Face 12345"), std::string::npos);
}

TEST_F(FontFacesTest, ProportionalFacesStayProportionalWhenFallingBack)
{
    // `warns` tells a mapped face from a fallback that ends in the same family: both HGPｺﾞｼｯｸE and
    // HGP行書体 give IPAPGothic, but only the second warns.
    struct Case {
        const char* face;
        const char* family;
        bool warns;
    };
    const Case cases[] = {
        {"HGPｺﾞｼｯｸE", "IPAPGothic", false},  {"HGP明朝B", "IPAPMincho", false},
        {"HGP行書体", "IPAPGothic", true}, // no style word: the proportional fallback
        {"ＭＳ Ｐ行書", "IPAPGothic", true}, {"HG行書体", "IPAGothic", true},
    };
    for (const Case& c : cases) {
        // Cleared per case so that the count belongs to one face. Each face may appear only once
        // in the table, since a repeated lookup would not warn again.
        warnings.clear();
        auto file = findFontFace(c.face);
        ASSERT_TRUE(file) << c.face;
        EXPECT_EQ(file->family, c.family) << c.face;
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.face;
    }
}
