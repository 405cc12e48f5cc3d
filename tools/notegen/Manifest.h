#pragma once

#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/WearKind.h"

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
    WearRecord wear = {};  // the level, the kinds applied and those on a number field
    friend bool operator==(const ManifestRow&, const ManifestRow&) = default;
};

inline constexpr const char* ManifestHeader
    = "file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth,canvas,background,note,notes";

// The header of a set with wear: the wear columns after the others.
inline constexpr const char* WornManifestHeader
    = "file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth,canvas,background,note,notes,"
      "wear,wear_kinds,wear_on_fields";

// The row of a recipe, its wear's level with it; the kinds of wear are
// known once it is drawn (RenderedNote::wear).
[[nodiscard]] ManifestRow manifestRowOf(const NoteRecipe& recipe);

// The manifest as text: the header, then one line per row; side and upright
// as 1 or 0 as in the file names, tilt with two decimals, the canvas and the
// background by their names (canvasName, backgroundName). A scan of several
// notes has a row per note, in reading order, each naming the scan's file.
// Where any row shows wear, the wear columns follow (WornManifestHeader):
// the level as the shortest decimal that reads back the same, then the
// kinds applied and those on a number field as formatWearKinds lists them;
// a set without wear is written without them, as it always was.
[[nodiscard]] std::string formatManifest(const std::vector<ManifestRow>& rows);
void writeManifest(const std::filesystem::path& file, const std::vector<ManifestRow>& rows);

// Reads a manifest back, also one written before the canvas, the background,
// the note or the wear columns were added (every scan then shows one note,
// on the note canvas on the black glass where those columns are missing
// too, and no wear); throws std::runtime_error naming the file and line
// when it is not one.
[[nodiscard]] std::vector<ManifestRow> readManifest(const std::filesystem::path& file);

} // namespace kvindo::notegen
