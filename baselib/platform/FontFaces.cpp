/*
 * Resolves a face name to a font file by trying a series of family names against fontconfig and
 * caching the result. Names are first normalised, so that differently typed forms compare equal,
 * and then mapped by a fixed table or by a style word. Each candidate must pass installedFamily,
 * because fontconfig offers a substitute for families it lacks. One mutex covers the cache, the
 * set of warned names and the warning handler.
 */
#include "baselib/platform/FontFaces.h"

#include <cstdio>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <set>

namespace zolib2::platform {
namespace {

// Held during a whole lookup, including the call of the warning handler. The mutex is not
// recursive, so a handler must not call findFontFace, setFontWarningHandler or
// resetFontFaceLookups.
std::mutex mutex;
FontWarningHandler warningHandler;
// Keyed by the name as given, not normalised, so two spellings of one face have separate entries.
// A nullopt value records a failed lookup.
std::map<std::string, std::optional<FontFaceFile>, std::less<>> lookups;
std::set<std::string, std::less<>> warned;

void warn(const std::string& text)
{
    if (warningHandler)
        warningHandler(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Full-width ASCII (U+FF01..U+FF5E) becomes ASCII, ASCII letters lower case,
// spaces (also U+3000) are dropped; other UTF-8 is kept.
std::string normalise(std::string_view face)
{
    std::string out;
    for (size_t i = 0; i < face.size();) {
        auto b0 = static_cast<unsigned char>(face[i]);
        // U+FF01..U+FF5E take three UTF-8 bytes starting with 0xEF. Half-width katakana share that
        // first byte but fail the range test and are copied unchanged.
        if (b0 == 0xEF && i + 2 < face.size()) {
            auto b1 = static_cast<unsigned char>(face[i + 1]);
            auto b2 = static_cast<unsigned char>(face[i + 2]);
            // EF BC AD gives 0xF000 | 0xF00 | 0x2D = U+FF2D, the full-width M; 0xFF2D - 0xFF01 +
            // 0x21 = 0x4D is ASCII 'M', stored as 'm'.
            unsigned cp = (b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
            if (cp >= 0xFF01 && cp <= 0xFF5E) {
                char c = static_cast<char>(cp - 0xFF01 + 0x21);
                out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                i += 3;
                continue;
            }
        }
        // E3 80 80 is U+3000, the full-width space.
        if (b0 == 0xE3 && i + 2 < face.size() && face[i + 1] == '\x80' && face[i + 2] == '\x80') {
            i += 3;
            continue;
        }
        if (b0 == ' ') {
            ++i;
            continue;
        }
        // Bytes of other multi-byte characters are 0x80 or above, so the lower-casing cannot touch
        // them.
        out += (b0 >= 'A' && b0 <= 'Z') ? static_cast<char>(b0 - 'A' + 'a') : static_cast<char>(b0);
        ++i;
    }
    return out;
}

bool contains(const std::string& s, std::string_view part)
{
    return s.find(part) != std::string::npos;
}

struct Named {
    const char* name;
    const char* family;
};

// Windows faces that scenarios name, normalised.
const Named windowsFaces[] = {
    {"msゴシック", "IPAGothic"},     {"msgothic", "IPAGothic"},    {"msmincho", "IPAMincho"},
    {"ms明朝", "IPAMincho"},         {"msp明朝", "IPAPMincho"},    {"mspmincho", "IPAPMincho"},
    {"mspゴシック", "IPAPGothic"},   {"mspgothic", "IPAPGothic"},  {"msuigothic", "IPAPGothic"},
    {"meiryo", "IPAPGothic"},        {"meiryoui", "IPAPGothic"},   {"メイリオ", "IPAPGothic"},
    {"yugothic", "IPAPGothic"},      {"yugothicui", "IPAPGothic"}, {"游ゴシック", "IPAPGothic"},
    {"yumincho", "IPAPMincho"},      {"游明朝", "IPAPMincho"},     {"arial", "IPAPGothic"},
    {"tahoma", "IPAPGothic"},        {"verdana", "IPAPGothic"},    {"segoeui", "IPAPGothic"},
    {"mssansserif", "IPAPGothic"},   {"mssserif", "IPAPMincho"},   {"msserif", "IPAPMincho"},
    {"timesnewroman", "IPAPMincho"}, {"century", "IPAPMincho"},    {"couriernew", "IPAGothic"},
    {"courier", "IPAGothic"},        {"terminal", "IPAGothic"},    {"fixedsys", "IPAGothic"},
    {"system", "IPAGothic"},
};

// What fontconfig offered, with the two facts that tell a real hit from a substitute.
struct Match {
    FontFaceFile file;
    bool exactFamily = false;
    bool japanese = false;
};

bool sameFamily(std::string_view a, std::string_view b)
{
    return normalise(a) == normalise(b);
}

// Returns fontconfig's best match for the family, which may be a different font altogether;
// installedFamily does the filtering.
std::optional<Match> matchFamily(const std::string& family)
{
    // fontconfig keeps its configuration until FcFini; nothing of it is
    // kept past a lookup (paths are copied), so it may go at exit.
    static const bool initialised = [] {
        // Runs once per process, so a failed initialisation is remembered and later lookups find
        // nothing.
        if (!FcInit())
            return false;
        std::atexit(FcFini);
        return true;
    }();
    if (!initialised)
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Both substitutions have to be applied before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return std::nullopt;
    Match match;
    FcChar8* path = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &path) != FcResultMatch) {
        FcPatternDestroy(found);
        return std::nullopt;
    }
    // The string belongs to the pattern, so it is copied before FcPatternDestroy frees it.
    match.file.path = reinterpret_cast<const char*>(path);
    int index = 0;
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
        match.file.index = index;
    FcChar8* name = nullptr;
    // A font may carry several family names, for example an English and a Japanese one. The first
    // is reported, but a match on any of them counts as exact.
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (i == 0)
            match.file.family = reinterpret_cast<const char*>(name);
        if (sameFamily(reinterpret_cast<const char*>(name), family))
            match.exactFamily = true;
    }
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch)
        match.japanese = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    FcPatternDestroy(found);
    return match;
}

std::optional<FontFaceFile> installedFamily(const std::string& family)
{
    auto match = matchFamily(family);
    // An exact name alone is not enough: a font of that name without Japanese support could not
    // draw the game's text.
    if (!match || !match->exactFamily || !match->japanese)
        return std::nullopt;
    return match->file;
}

// Compares exactly, so both the argument and the table's names must be in the form normalise
// produces. An entry with a capital letter or a space would never match.
std::string systemFaceFamily(const std::string& n)
{
    for (const Named& entry : windowsFaces)
        if (n == entry.name)
            return entry.family;
    return {};
}

// "ＭＳ Ｐ..." and "HGP...": the proportional forms of a family.
bool isProportional(const std::string& n)
{
    // compare is given at most the first three characters, so a shorter name simply fails to
    // match.
    return n.compare(0, 3, "msp") == 0 || n.compare(0, 3, "hgp") == 0;
}

// Other Japanese faces (the HG families, vendor faces) by their style word;
// Windows spells the HG gothics in half-width katakana ("HGPｺﾞｼｯｸE").
std::string styleWordFamily(const std::string& n)
{
    // "HGPｺﾞｼｯｸE" arrives as "hgpｺﾞｼｯｸe": its prefix makes it proportional and the katakana make
    // it gothic, giving IPAPGothic.
    bool proportional = isProportional(n);
    if (contains(n, "明朝") || contains(n, "mincho"))
        return proportional ? "IPAPMincho" : "IPAMincho";
    if (contains(n, "ゴシック") || contains(n, "ｺﾞｼｯｸ") || contains(n, "gothic"))
        return proportional ? "IPAPGothic" : "IPAGothic";
    return {};
}

// The system faces first (fontconfig may alias them to anything), then an
// installed Japanese family of that name, then the style word.
std::optional<FontFaceFile> lookUp(std::string_view face)
{
    std::string n = normalise(face);
    std::string family = systemFaceFamily(n);
    if (!family.empty()) {
        if (auto file = installedFamily(family))
            return file;
    }
    if (!face.empty()) {
        if (auto file = installedFamily(std::string(face)))
            return file;
    }
    family = styleWordFamily(n);
    if (!family.empty()) {
        if (auto file = installedFamily(family))
            return file;
    }
    // A proportional face keeps its spacing when it falls back.
    std::optional<FontFaceFile> fallback;
    const char* fallbackName = "IPA Gothic";
    if (isProportional(n)) {
        fallback = installedFamily("IPAPGothic");
        fallbackName = "IPA P Gothic";
    }
    // Also reached by a proportional face when IPAPGothic is missing; the name is reset so that
    // the warning tells which font is really used.
    if (!fallback) {
        fallback = installedFamily("IPAGothic");
        fallbackName = "IPA Gothic";
    }
    // emplace reports true only when the name was not in the set yet.
    if (warned.emplace(face).second) {
        if (fallback)
            warn("font: face \"" + std::string(face) + "\" is not installed; using " + fallbackName);
        else
            warn("font: face \"" + std::string(face) + "\" is not installed and IPA Gothic is missing");
    }
    return fallback;
}

} // namespace

// Works on the name alone: it takes no lock, asks fontconfig nothing and does not tell whether the
// family is installed.
std::string mapWindowsFaceName(std::string_view face)
{
    std::string n = normalise(face);
    std::string family = systemFaceFamily(n);
    return family.empty() ? styleWordFamily(n) : family;
}

std::optional<FontFaceFile> findFontFace(std::string_view face)
{
    // Covers search and insertion together, so two threads asking for the same new face do not
    // both look it up.
    std::lock_guard lock(mutex);
    auto it = lookups.find(face);
    if (it != lookups.end())
        return it->second;
    auto file = lookUp(face);
    // Stores failures too, so a font installed later is noticed only after resetFontFaceLookups.
    lookups.emplace(std::string(face), file);
    return file;
}

FontWarningHandler setFontWarningHandler(FontWarningHandler handler)
{
    std::lock_guard lock(mutex);
    // After the swap the parameter holds the previous handler, which is returned.
    std::swap(warningHandler, handler);
    return handler;
}

void resetFontFaceLookups()
{
    std::lock_guard lock(mutex);
    lookups.clear();
    // Cleared along with the cache, so a face that is still missing warns again at its next
    // lookup.
    warned.clear();
}

} // namespace zolib2::platform
