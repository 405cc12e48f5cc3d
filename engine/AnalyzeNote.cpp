#include "engine/AnalyzeNote.h"

#include "engine/GrayConversion.h"
#include "engine/HalftoneGrays.h"
#include "engine/LineDrawing.h"
#include "engine/RotatedSampling.h"
#include "engine/Ticks.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace kvindo {

namespace {

constexpr const char* NoNumber = "#######";
constexpr std::int32_t NoDenomination = -1;

// Degrees per radian as the tilt text uses it.
constexpr Real DegreesPerRadian = 57.29577951308232L;

// The pens of the marks, 4 pixels wide.
constexpr int MarkPenWidth = 4;
constexpr Pen NotePen{makeColour(255, 255, 0), MarkPenWidth};  // yellow
constexpr Pen Zone1Pen{makeColour(255, 0, 0), MarkPenWidth};   // red
constexpr Pen Zone2Pen{makeColour(0, 0, 255), MarkPenWidth};   // blue
constexpr Pen MarkPen{makeColour(0, 255, 0), MarkPenWidth};    // lime

// Tint modes of TintRotatedRect.
constexpr std::int32_t TintRed = 1;
constexpr std::int32_t TintGreen = 2;
constexpr std::int32_t TintBlue = 3;

// A tinted region: its size in millimetres along and across the note.
struct TintedRegion {
    Real rowsMm;
    Real columnsMm;
    std::int32_t mode;
};
constexpr TintedRegion Zone1Tint{8, 32, TintRed};
constexpr TintedRegion Zone2Tint{9, 31, TintBlue};
constexpr TintedRegion MarkTint{15, 7.5L, TintGreen};

void tint(Image& marked, const NoteGeometry& g, const RegionOutline& outline, const TintedRegion& region)
{
    TintRotatedRect(marked, roundClamp32(g.ScaleY * region.rowsMm), roundClamp32(g.ScaleX * region.columnsMm),
                    region.mode, outline.points[0], g.TopSlope);
}

// The gray working image switched to 24 bits per pixel, its gray values
// becoming equal red, green and blue values, in the caller's image: when
// that already holds 24 bits of the same size its buffer is reused.
void showGrayOn(Image& target, const Image& work)
{
    if (target.format() != PixelFormat::Rgb24 || target.width() != work.width() || target.height() != work.height())
        target = Image(PixelFormat::Rgb24, work.width(), work.height());
    if (work.format() != PixelFormat::Indexed8) {
        for (int y = 0; y < work.height(); ++y)
            for (int x = 0; x < work.width(); ++x)
                target.setPixelInside(x, y, grayColour(GrayLevel(work.pixelInside(x, y))));
        return;
    }
    std::array<std::uint8_t, 256> level{};
    const auto& table = work.colourTable();
    for (std::size_t k = 0; k < level.size(); ++k)
        level[k] = static_cast<std::uint8_t>(redOf(k < table.size() ? table[k] : Black));
    for (int y = 0; y < work.height(); ++y) {
        const std::uint8_t* in = work.row(y);
        std::uint8_t* out = target.row(y);
        for (int x = 0; x < work.width(); ++x, out += 3)
            out[0] = out[1] = out[2] = level[in[x]];
    }
}

// Draws the marks on the 24-bit copy of the working image: with a found
// mark the tinted zones and mark region first, then the note outline, then
// the region outlines.
void drawMarks(Image& marked, const NoteGeometry& g, const ZoneOutlines* found)
{
    if (found) {
        tint(marked, g, found->Zone1Outline, Zone1Tint);
        tint(marked, g, found->Zone2Outline, Zone2Tint);
        tint(marked, g, found->MarkOutline, MarkTint);
    }
    DrawClosedPolyline(marked, g.Corners, NotePen);
    if (found) {
        DrawClosedPolyline(marked, found->Zone1Outline.points, Zone1Pen);
        DrawClosedPolyline(marked, found->Zone2Outline.points, Zone2Pen);
        DrawClosedPolyline(marked, found->MarkOutline.points, MarkPen);
    }
}

// Round for a text: the values are finite lengths well inside 64 bits.
long long roundForText(Real v)
{
    const Real r = roundEven(v);
    if (!std::isfinite(r) || std::fabs(r) > 9e18L)
        throw EngineError(InvalidFloatMessage);
    return static_cast<long long>(r);
}

} // namespace

std::string FormatElapsed(std::uint32_t StartTicks, std::uint32_t EndTicks, int Mode)
{
    const std::uint32_t elapsed = EndTicks - StartTicks;
    const unsigned milliseconds = elapsed % 1000;
    const unsigned seconds = (elapsed / 1000) % 60;
    const unsigned minutes = (elapsed / 60000) % 60;
    char text[64];
    // Both forms give the milliseconds with three digits, so that 23 ms
    // reads 00,023 and not 00,23, a tenth of a second, and 1,009 s reads
    // 00:01:009 and not 00:01:09.
    if (Mode == 1)
        std::snprintf(text, sizeof text, "%.2u,%.3u сек", seconds, milliseconds);
    else
        std::snprintf(text, sizeof text, "%.2u:%.2u:%.3u (мин:сек:мсек)", minutes, seconds, milliseconds);
    return text;
}

std::string FormatTilt(Real TopSlope)
{
    const Real degrees = std::atan(TopSlope) * DegreesPerRadian;
    if (std::isnan(degrees))
        throw EngineError(InvalidFloatMessage);
    // snprintf takes the decimal separator from the process's LC_NUMERIC.
    char text[64];
    std::snprintf(text, sizeof text, "%2.2Lf", degrees);
    return text;
}

std::string FormatNoteSize(const NoteGeometry& geometry)
{
    return std::to_string(roundForText(geometry.NoteHeightPx)) + "x"
        + std::to_string(roundForText(geometry.NoteWidthPx));
}

void PrepareAnalysis() { HalftoneGrays::shared().fillAll(); }

void AnalyzeNote(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis)
{
    AnalyzeNote(Source, DisplayMode, Statistics, Analysis,
                [](const GrayView& work, const NoteGeometry& geometry, bool display, AnalisysResult& analysis,
                   ZoneOutlines* outlines) { return ReadNoteZones(work, geometry, display, analysis, outlines); });
}

void AnalyzeNote(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                 const NoteZoneReader& readZones)
{
    Analysis.UpsideDown = 0;
    Analysis.Resolution = 0;
    const std::uint32_t startTicks = tickCount();

    // The working image is Source in its gray form. Display mode draws on
    // it, so there it is made whole, in one pass; otherwise the stages read
    // the gray levels of just the pixels they look at, through a view of
    // Source, which gives them the very same values.
    Image work;
    if (DisplayMode)
        work = GrayCopy(Source);
    const GrayView view(DisplayMode ? work : Source);

    const NoteGeometry geometry = LocateNote(view, Analysis);
    if (DisplayMode && Statistics)
        Statistics->push_back(FormatNoteSize(geometry));

    ZoneOutlines outlines;
    const bool found = readZones(view, geometry, DisplayMode, Analysis, DisplayMode ? &outlines : nullptr);
    if (!found) {
        Analysis.Zone1Number = NoNumber;
        Analysis.Zone2Number = NoNumber;
        Analysis.Denomination = NoDenomination;
    }

    if (DisplayMode) {
        // The working image and the caller's have the same size, so the
        // 24-bit marked copy is made in the caller's image directly. Nothing
        // here can fail once the pixels are being written.
        showGrayOn(Source, work);
        drawMarks(Source, geometry, found ? &outlines : nullptr);
        const std::uint32_t endTicks = tickCount();
        if (Statistics) {
            Statistics->push_back(FormatElapsed(startTicks, endTicks, 1));
            Statistics->push_back(FormatTilt(geometry.TopSlope));
        }
    }
}

} // namespace kvindo
