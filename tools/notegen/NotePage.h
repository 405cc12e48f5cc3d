#pragma once

#include "engine/Image.h"
#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/NoteTruth.h"
#include "tools/notegen/ScanComposer.h"
#include "tools/notegen/WearKind.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::notegen {

// One note of a whole-bed page.
struct PageNote {
    bool front = true;           // the side with the serial numbers and the mark
    bool upright = true;         // false: turned by 180 degrees
    int denomination = 100;
    std::u32string series = U"АБ";
    std::string serial = "0000000";
    double tilt = 0.0;           // degrees; positive when the top edge descends to the right
    std::filesystem::path font;  // one the studio prepared; empty: the studio's first
    // Where the note's centre lies, millimetres from the page's top-left
    // corner. It may lie so that the note reaches past the page's edge, which
    // then cuts it. Nothing: the page's seeded search places the note.
    std::optional<PointD> centreMm;
    friend bool operator==(const PageNote&, const PageNote&) = default;
};

// Everything that decides one scan of a whole bed with several notes on it.
struct PageRecipe {
    int dpi = 300;
    Canvas canvas = Canvas::A4Portrait; // the page; the note canvas is taken as A4 portrait
    Background background = Background::Black;
    Storage storage = Storage::Rgb24;
    std::uint64_t seed = 0;             // of everything drawn: the search, the prints, the ground, the tone
    std::vector<PageNote> notes;
    double wear = 0.0;                  // 0 to 1: how worn every note and the scan look; 0: not at all
    friend bool operator==(const PageRecipe&, const PageRecipe&) = default;
};

// The page in millimetres: the canvas's, A4 portrait for the note canvas.
[[nodiscard]] PageSize pageSizeOf(const PageRecipe& recipe) noexcept;

// The scan's size: the page's millimetres at its resolution, rounded.
[[nodiscard]] ScanSize scanSizeOf(const PageRecipe& recipe) noexcept;

// Where each note lies on the scan, in the recipe's order; notes without a
// centre are left out.
[[nodiscard]] std::vector<NoteTruth> truthsOf(const PageRecipe& recipe);

// The recipe of note k of the page as paintNote takes it: its side, face
// value and number at the page's resolution and wear, its print drawn from
// a seed of its own under the page's.
[[nodiscard]] NoteRecipe printRecipeOf(const PageRecipe& recipe, std::size_t k);

// The random stream of note k's print under a page seed; stream 0 is the
// search for the notes' places.
[[nodiscard]] std::uint64_t pageStreamSeed(std::uint64_t pageSeed, std::size_t stream) noexcept;

// A page as drawn: the scan, its notes in reading order (each with its
// centre and tilt as laid) and where each lies.
struct RenderedPage {
    Image image; // in the recipe's storage
    std::vector<PageNote> notes;
    std::vector<NoteTruth> truths;
    std::vector<WearRecord> wear; // each note's, in the same order
};

} // namespace kvindo::notegen
