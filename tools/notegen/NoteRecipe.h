#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvindo::notegen {

// How the scan is stored.
enum class Storage {
    Rgb24,         // 24-bit direct colour
    Rgb32,         // 32-bit direct colour
    Gray8,         // 8-bit with a gray colour table
    Palette8,      // 8-bit with a colour table fitted to the scan
};

[[nodiscard]] int bitDepthOf(Storage storage) noexcept;

// What the scan shows around the note.
enum class Canvas {
    Note,          // the note with a margin of the scanner's ground, cropped around it
    A4Portrait,    // the whole bed: an A4 page, 210 x 297 mm, the note in its middle
    A4Landscape,   // the same page turned, 297 x 210 mm
};

// "note", "a4-portrait", "a4-landscape", as the command line and the
// manifest write them.
[[nodiscard]] const char* canvasName(Canvas canvas) noexcept;
[[nodiscard]] std::optional<Canvas> parseCanvas(std::string_view name) noexcept;

// What the note lies on in the scanner.
enum class Background {
    Black, // the glass with the lid open: near-black
    Gray,  // a gray lid's backing
    White, // a white lid's backing, the most common scan
};

// "black", "gray", "white", as the command line and the manifest write them.
[[nodiscard]] const char* backgroundName(Background background) noexcept;
[[nodiscard]] std::optional<Background> parseBackground(std::string_view name) noexcept;

// Everything that decides one generated scan.
struct NoteRecipe {
    int index = 0;
    int dpi = 200;
    bool front = true;         // the side with the serial numbers and the mark
    bool upright = true;       // false: turned by 180 degrees
    int denomination = 100;
    std::u32string series = U"АА";
    std::string serial = "0000000";
    double tilt = 0.0;         // degrees; positive when the top edge descends to the right
    std::filesystem::path font;
    Storage storage = Storage::Rgb24;
    Canvas canvas = Canvas::Note;
    Background background = Background::Black;
    std::uint64_t seed = 0;    // of everything drawn while rendering
    double wear = 0.0;         // 0 to 1: how worn the note and its scan look; 0: not at all
};

// The coded fields of a file name Note-dpi-s-o-vvvv-SSnnnnnnn.bmp.
struct NoteName {
    int dpi = 0;
    bool front = true;
    bool upright = true;
    int denomination = 0;
    std::u32string series;
    std::string serial;
    friend bool operator==(const NoteName&, const NoteName&) = default;
};

[[nodiscard]] NoteName nameOf(const NoteRecipe& recipe);

// The file name, UTF-8: dpi with three digits, s 1 front / 0 back, o 1
// upright / 0 upside down, vvvv the face value with four digits, SS the two
// series capitals, nnnnnnn the seven digits.
[[nodiscard]] std::string formatNoteFileName(const NoteName& name);

// Reads a file name of that template back; nothing when it does not follow
// it exactly (two Cyrillic capitals, then seven decimal digits).
[[nodiscard]] std::optional<NoteName> parseNoteFileName(std::string_view fileName);

} // namespace kvindo::notegen
