// kvindo-glyphsheet: draws the engine's reference glyph sheet and reports the
// dark and light shares of its digit boxes.
#include "tools/glyphsheet/GlyphSheetTool.h"

int main(int argc, char** argv)
{
    return kvindo::notegen::runGlyphSheetTool(argc, argv);
}
