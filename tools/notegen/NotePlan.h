#pragma once

#include "tools/notegen/NoteRecipe.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvindo::notegen {

// What the generator is asked to make.
struct GeneratorOptions {
    std::filesystem::path outDir;
    int count = 300;               // scans
    int notes = 1;                 // notes on each scan, 1 to 3; several lie on a whole-bed page
    std::uint64_t seed = 1;
    int dpiMin = 150;
    int dpiMax = 300;
    double maxTilt = 30.0;         // degrees
    double backShare = 0.1;        // share of scans showing the back
    std::vector<int> depths = {8, 24, 32};
    std::vector<std::filesystem::path> fonts; // serial-number fonts; empty: the glyph sheet's
    std::vector<Canvas> canvases = {Canvas::Note}; // taken in turn, scan by scan
    std::vector<Background> backgrounds = {Background::Black}; // taken in turn, scan by scan
    double wear = 0.0;             // 0 to 1: how worn every note and scan look; 0: not at all
    std::filesystem::path contactSheet;       // PNG of the first dozen scans; empty: none
    int jobs = 0;                  // rendering threads; 0: one per core
};

// Throws std::invalid_argument with a readable message when an option is out
// of its range.
void validate(const GeneratorOptions& options);

// A serial-number font and the series capitals it can print.
struct FontChoice {
    std::filesystem::path file;
    std::u32string letters;
};

// Draws the recipes of all notes, count x notes of them, from the run seed
// (with one note to a scan, the recipes of the scans). Face values come in shuffled
// rounds of all five, orientations in shuffled pairs, and exactly
// Round(count x backShare) backs, so that even a small set holds every face
// value and both orientations. Half the resolutions are the common 150, 200,
// 240 and 300 dpi (those within range), half any whole value in range. Three
// tilts in four lie within 15 degrees. Depths: mostly 24-bit, some 8-bit (gray
// or fitted colour table), some 32-bit, among those allowed. File names are
// unique. The canvases come in turn (note i takes canvas i modulo their
// number) and draw nothing, so that the notes are the same on any canvas;
// the backgrounds likewise. Every note takes the options' wear, which draws
// nothing here either.
[[nodiscard]] std::vector<NoteRecipe> planNotes(const GeneratorOptions& options, const std::vector<FontChoice>& fonts);

} // namespace kvindo::notegen
