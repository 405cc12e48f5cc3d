#include "engine/NumberFieldReader.h"

namespace kvindo {

InkMask cellMask(const Image& ink, const CellBox& cell)
{
    InkMask mask;
    mask.width = cell.right - cell.left;
    mask.height = cell.bottom - cell.top;
    mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = ink.row(cell.top + y) + cell.left;
        for (int x = 0; x < mask.width; ++x)
            mask.ink[static_cast<std::size_t>(y) * mask.width + x] = row[x] == 0 ? 1 : 0;
    }
    return mask;
}

FieldReading readNumberField(const InkField& field, const DigitClassifier& classifier, double pitch)
{
    FieldReading reading;
    reading.cells = findDigitCells(field.ink, pitch);
    if (!reading.cells.found) {
        reading.failure = reading.cells.failure;
        return reading;
    }
    reading.found = true;
    std::vector<GlyphShape> glyphs;
    glyphs.reserve(reading.cells.cells.size());
    for (const CellBox& cell : reading.cells.cells)
        glyphs.push_back(glyphShape(cellMask(field.ink, cell)));
    const std::vector<DigitScores> scores = classifier.classify(glyphs);
    for (std::size_t k = 0; k < 7; ++k) {
        reading.scores[k] = scores[k];
        reading.digits += static_cast<char>('0' + reading.scores[k].best());
    }
    return reading;
}

} // namespace kvindo
