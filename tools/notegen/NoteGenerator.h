#pragma once

#include "tools/notegen/Manifest.h"
#include "tools/notegen/NotePlan.h"

#include <iosfwd>
#include <vector>

namespace kvindo::notegen {

class NoteStudio;

// The serial-number fonts the options ask for: the given files, or the glyph
// sheet's font when none is given.
[[nodiscard]] std::vector<std::filesystem::path> serialFontsOf(const GeneratorOptions& options);

// The fonts of a studio with the series capitals each can print.
[[nodiscard]] std::vector<FontChoice> fontChoicesOf(const NoteStudio& studio);

// Writes the planned scans as BMP files and manifest.csv into the output
// folder (created when missing; other files in it are left alone), and the
// contact sheet when asked for: with one note to a scan the scans of
// planNotes, with several the pages of planPages. The same options give the same bytes, however
// many threads render. Returns the manifest rows (one per note, with the wear each
// shows). Errors (a file that cannot
// be written, a bad option) are thrown as std::exception after the running
// renders have stopped. Needs a GuiSession in the calling thread.
std::vector<ManifestRow> generateNotes(const GeneratorOptions& options, std::ostream* progress = nullptr);

} // namespace kvindo::notegen
