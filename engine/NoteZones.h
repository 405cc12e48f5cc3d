#pragma once

#include "engine/AnalisysResult.h"
#include "engine/Geometry.h"
#include "engine/GrayView.h"
#include "engine/Image.h"
#include "engine/NoteLocator.h"
#include "engine/ReferenceGlyphs.h"
#include "engine/Rounding.h"

#include <array>
#include <cstdint>

namespace kvindo {

// Four image points of a region of the note: its top-left (the anchor, where
// sampling starts), top-right, bottom-right and bottom-left corner.
struct RegionOutline {
    std::array<Point, 4> points{};
    friend bool operator==(const RegionOutline&, const RegionOutline&) = default;
};

// The outlines of the regions an analysis used, for drawing in display mode.
struct ZoneOutlines {
    RegionOutline MarkOutline;
    RegionOutline Zone1Outline;
    RegionOutline Zone2Outline;
};

// A rectangle of the note in millimetres: its top-left corner (x from the
// note's left edge, y from its top edge as it lies in the image) and size.
struct NoteRegion {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

inline constexpr NoteRegion MarkRegion1{21.5, 49, 7.5, 15};
inline constexpr NoteRegion MarkRegion2{122, 2, 7.5, 15};
inline constexpr NoteRegion Zone1Upright{115, 8.5, 32, 8};
inline constexpr NoteRegion Zone2Upright{4, 28, 31, 9};
inline constexpr NoteRegion Zone1UpsideDown{3, 48.5, 32, 8};
inline constexpr NoteRegion Zone2UpsideDown{115, 28, 31, 9};

// The image pixel at note millimetres (x, y): the crossing of the line
// parallel to the left edge x millimetres inside it (measured with ScaleX)
// and the line parallel to the top edge y / 65 of the way to the bottom edge.
[[nodiscard]] Point NotePoint(const NoteGeometry& geometry, double x, double y);

// The outline of a region of the note.
[[nodiscard]] RegionOutline regionOutline(const NoteGeometry& geometry, const NoteRegion& region);

// An upright image of a region of the note, Round(ScaleX * w) columns by
// Round(ScaleY * h) rows, sampled from the working image along the tilt.
[[nodiscard]] Image cutRegion(const Image& WorkImage, const NoteGeometry& geometry, const NoteRegion& region);
[[nodiscard]] Image cutRegion(const GrayView& WorkImage, const NoteGeometry& geometry, const NoteRegion& region);

// Turns an image by 180 degrees onto itself over all but its last column and
// last row, which keep their values.
void turnHalfCircle(Image& image);

// Face value of a positive layout code (10, 50, 100, 500, 1000).
[[nodiscard]] std::int32_t denominationOfCode(std::int32_t code) noexcept;

// The decision taken from the two mark codes.
struct MarkDecision {
    bool found = false;
    std::int32_t Denomination = -1;
    bool UpsideDown = false;
    bool fromRegion1 = true; // whose code was chosen
};
[[nodiscard]] MarkDecision decideMark(std::int32_t MarkCode1, std::int32_t MarkCode2) noexcept;

// Classifies the two mark regions; when one of them holds a mark, sets
// Denomination and UpsideDown (only ever to 1), cuts out both number zones at
// the places the orientation gives, turns them upright and reads them into
// Zone1Number and Zone2Number. Returns whether a mark was found; without one
// Analysis is left as it was. In display mode, and when a mark was found,
// the outlines of the chosen mark region and of both zones go to *outlines.
[[nodiscard]] bool ReadNoteZones(const Image& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                                 AnalisysResult& Analysis, ZoneOutlines* outlines, const ReferenceGlyphs& glyphs);

// The same with the engine-wide glyphs (LoadReferenceGlyphs), held for the
// whole reading. Throws EngineError when a mark is found and no glyphs are
// loaded.
[[nodiscard]] bool ReadNoteZones(const Image& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                                 AnalisysResult& Analysis, ZoneOutlines* outlines);

// The same over the gray form of an image, read through a view: the zones
// are cut out of the pixels the view gives.
[[nodiscard]] bool ReadNoteZones(const GrayView& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                                 AnalisysResult& Analysis, ZoneOutlines* outlines, const ReferenceGlyphs& glyphs);
[[nodiscard]] bool ReadNoteZones(const GrayView& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                                 AnalisysResult& Analysis, ZoneOutlines* outlines);

// Pitch and width of zone 2's digit cells in whole pixels: Round(2.712 *
// ScaleX) and Round(2.373 * ScaleX).
[[nodiscard]] Real zone2Pitch(const NoteGeometry& geometry);
[[nodiscard]] Real zone2CellWidth(const NoteGeometry& geometry);

} // namespace kvindo
