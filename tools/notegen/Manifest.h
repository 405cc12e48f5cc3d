#pragma once

#include "tools/notegen/NoteRecipe.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kvindo::notegen {

// One line of manifest.csv: what a generated scan shows.
struct ManifestRow {
    std::string file;      // UTF-8 file name
    int dpi = 0;
    bool front = true;
    bool upright = true;
    int denomination = 0;
    std::u32string series;
    std::string serial;
    double tilt = 0.0;     // degrees, positive when the top edge descends to the right
    std::string font;      // the serial-number font's file name without extension
    int bitDepth = 24;
    Canvas canvas = Canvas::Note;
    Background background = Background::Black;
    int note = 1;          // its place among the scan's notes in reading order, from 1
    int notes = 1;         // how many notes the scan holds
    friend bool operator==(const ManifestRow&, const ManifestRow&) = default;
};

inline constexpr const char* ManifestHeader
    = "file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth,canvas,background,note,notes";

[[nodiscard]] ManifestRow manifestRowOf(const NoteRecipe& recipe);

// The manifest as text: the header, then one line per row; side and upright
// as 1 or 0 as in the file names, tilt with two decimals, the canvas and the
// background by their names (canvasName, backgroundName). A scan of several
// notes has a row per note, in reading order, each naming the scan's file.
[[nodiscard]] std::string formatManifest(const std::vector<ManifestRow>& rows);
void writeManifest(const std::filesystem::path& file, const std::vector<ManifestRow>& rows);

// Reads a manifest back, also one written before the canvas, the background
// or the note columns were added (every scan then shows one note, on the
// note canvas on the black glass where those columns are missing too);
// throws std::runtime_error naming the file and line when it is not one.
[[nodiscard]] std::vector<ManifestRow> readManifest(const std::filesystem::path& file);

} // namespace kvindo::notegen
