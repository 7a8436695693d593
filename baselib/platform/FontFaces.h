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

// The family a Windows face name (UTF-8, without a leading '@') stands for:
// "IPAGothic", "IPAPGothic", "IPAMincho" or "IPAPMincho" for the system faces
// (full-width letters and spaces, letter case and spacing do not matter), or
// an empty string for a name that is not one of them.
std::string mapWindowsFaceName(std::string_view face);

// The file for a face name (UTF-8, without '@'). A name that is neither a
// system face nor an installed family with Japanese glyphs gives IPA Gothic
// and one warning per name; nullopt only when IPA Gothic itself is missing.
std::optional<FontFaceFile> findFontFace(std::string_view face);

// Where font warnings go (standard error by default); returns the previous
// handler. An empty handler restores standard error.
using FontWarningHandler = std::function<void(const std::string&)>;
FontWarningHandler setFontWarningHandler(FontWarningHandler handler);

// Forgets the names already looked up and warned about (tests).
void resetFontFaceLookups();

} // namespace zolib2::platform
