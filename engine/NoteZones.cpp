#include "engine/NoteZones.h"

#include "engine/MarkClassifier.h"
#include "engine/RotatedSampling.h"
#include "engine/ZoneReader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace kvindo {

namespace {

constexpr Real ZonePitchMm = 2.712L;
constexpr Real ZoneCellWidthMm = 2.373L;

// Region sizes come from the measured scales. A degenerate localisation
// (a scan without a note, a picture a few pixels high) can make them absurd.
// The note lies within the picture, so neither of its sides spans more than
// the picture's diagonal: a scale above diagonal / 65 mm comes only from such
// a localisation and is taken down to that bound, which keeps the regions
// no larger than the picture. A side is also clamped to this many pixels,
// far beyond any real scan (a zone at 3000 dpi is about 3800 pixels long),
// so a degenerate scan costs bounded memory and time.
constexpr std::int32_t MaxRegionSide = 4096;

double scaleBound(const GrayView& image)
{
    return std::hypot(static_cast<double>(image.width()), static_cast<double>(image.height())) / NominalNoteBreadthMm;
}

std::int32_t regionSide(double scale, double bound, double mm)
{
    const std::int32_t side = roundClamp32(static_cast<Real>(std::min(scale, bound)) * static_cast<Real>(mm));
    return std::clamp(side, 0, MaxRegionSide);
}

} // namespace

Point NotePoint(const NoteGeometry& g, double x, double y)
{
    const Real topSlope = g.TopSlope;
    const Real lineIntercept = static_cast<Real>(g.LeftIntercept)
        - static_cast<Real>(g.SideSlope) * static_cast<Real>(g.ScaleX) * static_cast<Real>(x)
            / static_cast<Real>(std::cos(std::atan(g.TopSlope)));
    const double share = y / NominalNoteBreadthMm;
    const Real rowIntercept = static_cast<Real>(g.TopIntercept)
        + static_cast<Real>(std::int64_t{g.BottomIntercept} - g.TopIntercept) * static_cast<Real>(share);
    return IntersectLines(topSlope, rowIntercept, g.SideSlope, lineIntercept);
}

RegionOutline regionOutline(const NoteGeometry& g, const NoteRegion& r)
{
    return RegionOutline{{NotePoint(g, r.x, r.y), NotePoint(g, r.x + r.w, r.y), NotePoint(g, r.x + r.w, r.y + r.h),
                          NotePoint(g, r.x, r.y + r.h)}};
}

Image cutRegion(const Image& WorkImage, const NoteGeometry& g, const NoteRegion& r)
{
    return cutRegion(GrayView(WorkImage), g, r);
}

Image cutRegion(const GrayView& WorkImage, const NoteGeometry& g, const NoteRegion& r)
{
    const double bound = scaleBound(WorkImage);
    // Resampling writes every pixel.
    Image image = Image::forOverwrite(PixelFormat::Rgb32, regionSide(g.ScaleX, bound, r.w), regionSide(g.ScaleY, bound, r.h));
    ResampleRotated(WorkImage, image, NotePoint(g, r.x, r.y), g.TopSlope);
    return image;
}

void turnHalfCircle(Image& image)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 2 || h < 2)
        return;
    // Pixel (i, j) with i <= W - 2 and j <= H - 2 takes the former (W-1-i,
    // H-1-j): all read before any is written.
    const auto width = static_cast<std::size_t>(w);
    if (image.format() == PixelFormat::Rgb32) {
        const std::vector<Colour> before(image.rowRgb32(0), image.rowRgb32(0) + width * static_cast<std::size_t>(h));
        for (int j = 0; j <= h - 2; ++j) {
            Colour* out = image.rowRgb32(j);
            const Colour* in = before.data() + static_cast<std::size_t>(h - 1 - j) * width;
            for (int i = 0; i <= w - 2; ++i)
                out[i] = in[w - 1 - i];
        }
        return;
    }
    std::vector<Colour> before;
    before.reserve(width * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            before.push_back(image.pixelInside(x, y));
    for (int j = 0; j <= h - 2; ++j)
        for (int i = 0; i <= w - 2; ++i)
            image.setPixelInside(i, j, before[static_cast<std::size_t>(h - 1 - j) * width + static_cast<std::size_t>(w - 1 - i)]);
}

std::int32_t denominationOfCode(std::int32_t code) noexcept
{
    switch ((code + 1) / 2) {
    case 1: return 10;
    case 2: return 50;
    case 3: return 100;
    case 4: return 500;
    case 5: return 1000;
    default: return -1;
    }
}

MarkDecision decideMark(std::int32_t MarkCode1, std::int32_t MarkCode2) noexcept
{
    MarkDecision d;
    if (MarkCode1 <= 0 && MarkCode2 <= 0)
        return d;
    d.found = true;
    d.fromRegion1 = MarkCode1 > 0;
    const std::int32_t chosen = d.fromRegion1 ? MarkCode1 : MarkCode2;
    d.Denomination = denominationOfCode(chosen);
    // An even code from the second region turns the note even when the
    // first region's odd code decides the face value.
    const bool evenCode2 = MarkCode2 > 0 && MarkCode2 <= 10 && MarkCode2 % 2 == 0;
    d.UpsideDown = chosen % 2 == 0 || evenCode2;
    return d;
}

Real zone2Pitch(const NoteGeometry& geometry)
{
    return roundEven(ZonePitchMm * static_cast<Real>(geometry.ScaleX));
}

Real zone2CellWidth(const NoteGeometry& geometry)
{
    return roundEven(ZoneCellWidthMm * static_cast<Real>(geometry.ScaleX));
}

namespace {

// Reads both mark regions and, with a mark, both zones; the glyphs are asked
// for only when they are needed.
template <typename GetGlyphs>
bool readZones(const GrayView& WorkImage, const NoteGeometry& geometry, bool DisplayMode, AnalisysResult& Analysis,
               ZoneOutlines* outlines, GetGlyphs&& getGlyphs)
{
    std::int32_t MarkCode1;
    std::int32_t MarkCode2;
    {
        const Image region = cutRegion(WorkImage, geometry, MarkRegion1);
        MarkCode1 = ClassifyMark(region);
    }
    {
        const Image region = cutRegion(WorkImage, geometry, MarkRegion2);
        MarkCode2 = ClassifyMark(region);
    }
    const MarkDecision decision = decideMark(MarkCode1, MarkCode2);
    if (!decision.found)
        return false;

    const ReferenceGlyphs& glyphs = getGlyphs();
    Analysis.Denomination = decision.Denomination;
    if (decision.UpsideDown)
        Analysis.UpsideDown = 1;

    const NoteRegion& zone1 = decision.UpsideDown ? Zone1UpsideDown : Zone1Upright;
    const NoteRegion& zone2 = decision.UpsideDown ? Zone2UpsideDown : Zone2Upright;
    Image Zone1Image = cutRegion(WorkImage, geometry, zone1);
    if (decision.UpsideDown)
        turnHalfCircle(Zone1Image);
    Image Zone2Image = cutRegion(WorkImage, geometry, zone2);
    if (decision.UpsideDown)
        turnHalfCircle(Zone2Image);

    if (DisplayMode && outlines != nullptr) {
        outlines->MarkOutline = regionOutline(geometry, decision.fromRegion1 ? MarkRegion1 : MarkRegion2);
        outlines->Zone1Outline = regionOutline(geometry, zone1);
        outlines->Zone2Outline = regionOutline(geometry, zone2);
    }

    Analysis.Zone1Number = ReadZone1Number(Zone1Image, glyphs);
    Analysis.Zone2Number = ReadZone2Number(Zone2Image, zone2Pitch(geometry), zone2CellWidth(geometry), glyphs);
    return true;
}

} // namespace

bool ReadNoteZones(const Image& WorkImage, const NoteGeometry& geometry, bool DisplayMode, AnalisysResult& Analysis,
                   ZoneOutlines* outlines, const ReferenceGlyphs& glyphs)
{
    return ReadNoteZones(GrayView(WorkImage), geometry, DisplayMode, Analysis, outlines, glyphs);
}

bool ReadNoteZones(const Image& WorkImage, const NoteGeometry& geometry, bool DisplayMode, AnalisysResult& Analysis,
                   ZoneOutlines* outlines)
{
    return ReadNoteZones(GrayView(WorkImage), geometry, DisplayMode, Analysis, outlines);
}

bool ReadNoteZones(const GrayView& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                   AnalisysResult& Analysis, ZoneOutlines* outlines, const ReferenceGlyphs& glyphs)
{
    return readZones(WorkImage, geometry, DisplayMode, Analysis, outlines,
                     [&glyphs]() -> const ReferenceGlyphs& { return glyphs; });
}

bool ReadNoteZones(const GrayView& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                   AnalisysResult& Analysis, ZoneOutlines* outlines)
{
    std::shared_ptr<const ReferenceGlyphs> held;
    return readZones(WorkImage, geometry, DisplayMode, Analysis, outlines, [&held]() -> const ReferenceGlyphs& {
        held = currentReferenceGlyphs();
        if (!held)
            throw EngineError("The reference glyphs are not loaded");
        return *held;
    });
}

} // namespace kvindo
