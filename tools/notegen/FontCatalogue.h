#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace kvindo::notegen {

// Bold serif fonts of the Debian font packages the set-up installs
// (fonts-liberation, fonts-dejavu-core, fonts-freefont-ttf, fonts-urw-base35),
// the first being the default for serial numbers and the glyph sheet.
[[nodiscard]] const std::vector<std::filesystem::path>& boldSerifFonts();
[[nodiscard]] const std::filesystem::path& defaultDigitFont();

// Fonts for the printed texts of the note.
[[nodiscard]] const std::filesystem::path& textSerifFont();
[[nodiscard]] const std::filesystem::path& textSansFont();

// More bold serif faces of those packages, known by name for measuring the
// reading across faces but left out of boldSerifFonts(), so that sets made
// with --font all stay as they were.
[[nodiscard]] const std::vector<std::filesystem::path>& moreBoldSerifFonts();

// A font given by file path or by the name (file stem) of one of
// boldSerifFonts() or moreBoldSerifFonts(). Throws std::runtime_error when
// neither names a file.
[[nodiscard]] std::filesystem::path resolveFont(std::string_view nameOrPath);

} // namespace kvindo::notegen
