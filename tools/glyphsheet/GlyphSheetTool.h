#pragma once

#include <iosfwd>

namespace kvindo::notegen {

// kvindo-glyphsheet [OUTDIR] [--font FILE]: writes OUTDIR/etalon.bmp,
// OUTDIR/etalon.gray, OUTDIR/letters.bmp and OUTDIR/letters.gray (default
// OUTDIR: resources) and prints each digit's shares next to the expected
// ones and each letter's dark share. Returns 0, 1 when a share strays more
// than the tolerance, 2 on a usage or file error.
int runGlyphSheetTool(int argc, char** argv);
int runGlyphSheetTool(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace kvindo::notegen
