// Finding the font file for a face name written on Windows: the Japanese
// system faces scenarios name become the IPA fonts, other names are looked up
// with fontconfig, and a missing face falls back to IPA Gothic.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zolib2::platform {

struct FontFaceFile {
    std::string path;
    int index = 0;
    // The family fontconfig matched.
    std::string family;
};

// The IPA family ("IPAGothic", "IPAPGothic", "IPAMincho" or "IPAPMincho") a
// Windows face name (UTF-8, without a leading '@') stands for: the system
// faces by name (full-width letters and spaces, letter case and spacing do not
// matter), other Japanese faces by their style word (gothic or mincho, "P"
// for proportional); empty for any other name. findFontFace prefers an
// installed family of the exact name to the style word.
std::string mapWindowsFaceName(std::string_view face);

// The file for a face name (UTF-8, without '@'). A name that is neither a
// system face nor an installed family with Japanese glyphs gives IPA Gothic
// (IPA P Gothic for a proportional "MS P" or "HGP" face) and one warning per
// name; nullopt only when IPA Gothic itself is missing.
std::optional<FontFaceFile> findFontFace(std::string_view face);

// Where font warnings go (standard error by default); returns the previous
// handler. An empty handler restores standard error.
using FontWarningHandler = std::function<void(const std::string&)>;
FontWarningHandler setFontWarningHandler(FontWarningHandler handler);

// Forgets the names already looked up and warned about (tests).
void resetFontFaceLookups();

} // namespace zolib2::platform
