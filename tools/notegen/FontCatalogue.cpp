/*
 * Names the font files the generator uses, as fixed paths in function-local static lists built on
 * the first call. It also resolves a font argument against them: resolveFont prefers an existing
 * file, then a file-stem match in the bold serif list, then in the extra list.
 */
#include "tools/notegen/FontCatalogue.h"

#include <stdexcept>
#include <string>

namespace kvindo::notegen {

const std::vector<std::filesystem::path>& boldSerifFonts()
{
    static const std::vector<std::filesystem::path> fonts = {
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSerifBold.ttf",
        "/usr/share/fonts/opentype/urw-base35/C059-Bold.otf",
        "/usr/share/fonts/opentype/urw-base35/P052-Bold.otf",
    };
    return fonts;
}

const std::vector<std::filesystem::path>& moreBoldSerifFonts()
{
    static const std::vector<std::filesystem::path> fonts = {
        "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Bold.otf",
        "/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf",
    };
    return fonts;
}

// The default is the first entry of the bold serif list, so reordering that list changes the
// default digit font.
const std::filesystem::path& defaultDigitFont() { return boldSerifFonts().front(); }

const std::filesystem::path& textSerifFont()
{
    static const std::filesystem::path font = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
    return font;
}

const std::filesystem::path& textSansFont()
{
    static const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return font;
}

std::filesystem::path resolveFont(std::string_view nameOrPath)
{
    const std::filesystem::path given{std::string(nameOrPath)};
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing, so a bare name
    // falls through to the lookup.
    if (std::filesystem::is_regular_file(given, ec))
        return given;
    std::string known;
    for (const auto* list : {&boldSerifFonts(), &moreBoldSerifFonts()})
        for (const auto& font : *list) {
            if (font.stem() == given)
                return font;
            // Names are collected in list order as the lookup goes, so the error lists every known
            // name, such as LiberationSerif-Bold.
            known += (known.empty() ? "" : ", ") + font.stem().string();
        }
    throw std::runtime_error("no font file " + std::string(nameOrPath) + " (known names: " + known + ")");
}

} // namespace kvindo::notegen
