#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvindo::artwork {

// The files the desktop program embeds, as kvindo-artwork writes them.
inline constexpr std::string_view SplashFile = "splash.jpg";
inline constexpr std::string_view GrayBallFile = "glassball-gray.png";
inline constexpr std::string_view BlueBallFile = "glassball-blue.png";
inline constexpr std::string_view IconFile = "kvindo-demo.png";
inline constexpr std::string_view BackgroundFile = "bgimg.jpg";
inline constexpr std::string_view HelpFile = "helphtml.htm";
inline constexpr std::array<std::string_view, 6> ArtworkFiles = {SplashFile,     GrayBallFile, BlueBallFile,
                                                                 IconFile,       BackgroundFile, HelpFile};

// The icon's smaller sizes, for the desktop's icon theme beside the 256
// pixels of IconFile, each scaled down from that one.
inline constexpr std::array<int, 7> SmallIconSizes = {16, 22, 24, 32, 48, 64, 128};
// The file of the icon at one of SmallIconSizes: "kvindo-demo-32.png".
[[nodiscard]] std::string smallIconFile(int size);

// Draws every picture and writes the six files and the small icons into the
// folder, creating it when missing. The same build writes the same bytes on every run. Needs a
// QGuiApplication in the calling thread. Throws std::runtime_error naming
// the file and the reason when one cannot be made.
void writeArtwork(const std::filesystem::path& folder);

// The command line: kvindo-artwork FOLDER. Returns 0 on success, 1 when a
// file cannot be written, 2 on a wrong command line.
int runArtworkTool(int argc, char** argv);

} // namespace kvindo::artwork
