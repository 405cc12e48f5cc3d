/*
 * Declares the notegen command-line interface: the usage text, the parsed command and its two
 * entry points. parseNoteGenArguments only reads the arguments into a NoteGenCommand and throws on
 * bad input. runNoteGen wraps it: it prints NoteGenUsage on help or after a parse error, and
 * otherwise runs the generation and reports the result through its exit status.
 */
#pragma once

#include "tools/notegen/NotePlan.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kvindo::notegen {

// The text is printed whole: to out for --help, and to err after the message of a parse error.
inline constexpr const char* NoteGenUsage =
    "usage: kvindo-notegen OUTDIR [--count N] [--notes N] [--seed S] [--dpi MIN-MAX]\n"
    "                      [--max-tilt DEG] [--back-share F] [--depths 8,24,32]\n"
    "                      [--font FILE|NAME|all] [--canvas note|a4-portrait|a4-landscape]\n"
    "                      [--background black|gray|white] [--wear LEVEL] [--contact-sheet FILE.png]\n"
    "                      [--jobs N]\n"
    "Writes N synthetic scans of rouble notes (BMP, named Note-dpi-s-o-vvvv-SSnnnnnnn.bmp)\n"
    "and manifest.csv into OUTDIR. Defaults: --count 300 --notes 1 --seed 1 --dpi 150-300\n"
    "--max-tilt 30 --back-share 0.1 --depths 8,24,32 --canvas note, serial numbers in\n"
    "the glyph sheet's font. --font may be repeated or take a comma list; 'all' picks\n"
    "per scan among the bold serif fonts. --canvas note crops the scan around the note;\n"
    "a4-portrait and a4-landscape scan the whole bed, an A4 page with the note in its\n"
    "middle; several (repeated or a comma list) are taken in turn. --background sets what\n"
    "the note lies on: black, the glass with the lid open (the default), or the gray or\n"
    "white backing of a closed lid, with a lid shadow along an edge at times; several\n"
    "are taken in turn. --notes 2 or 3 lays that many notes, each of its own face value,\n"
    "side, orientation, tilt and number, apart on a whole-bed page (the note canvas is\n"
    "then A4 portrait; tilts are reduced where they leave no room); each page is named\n"
    "after its first note in reading order and has a manifest row per note. --wear\n"
    "(0 to 1, default 0: none) wears the notes and scans, more and more often the\n"
    "higher it is: folds, crumpling, grime, stains, faded number ink, dog-eared corners,\n"
    "dust and hairs on the glass, a lid shadow, slight defocus, a JPEG round trip; the\n"
    "manifest then gives each note's wear. The same arguments give the same bytes.\n";

// What the command line asks for.
struct NoteGenCommand {
    // Set by --help or -h. Parsing then skips validation, and runNoteGen prints the usage and
    // returns 0 without generating.
    bool help = false;
    // Starts as GeneratorOptions' defaults. Each option overwrites or extends its field, and the
    // first positional argument becomes outDir.
    GeneratorOptions options;
};

// Parses the arguments after the program name. Throws std::invalid_argument
// with a readable message on a bad or missing value.
[[nodiscard]] NoteGenCommand parseNoteGenArguments(const std::vector<std::string>& args);

// The whole program: parses, generates, reports. Returns 0 on success, 2 on a
// usage error, 1 on a failure while generating.
int runNoteGen(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace kvindo::notegen
