// The refined reading of worn notes: damage drawn over one digit or one
// number field of a generated scan (a crease, a hair, a stain, faded ink)
// leaves the serial read right, or unsure, never wrong.
#include "PlannedScan.h"
#include "engine/BuiltinEtalon.h"
#include "engine/DigitDecision.h"
#include "engine/RefinedReading.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteGenerator.h"
#include "tools/notegen/NotePlan.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/NoteStudio.h"
#include "tools/notegen/WearMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace kvindo {
namespace {

namespace layout = notegen::layout;
using notegen::NoteTruth;
using notegen::PointD;

// What damage does to the colour of a point of the printed note at (u, v)
// millimetres, read upright.
using Damage = std::function<Colour(double u, double v, Colour c)>;

Colour scaled(Colour c, double r, double g, double b)
{
    const auto channel = [](std::uint32_t v, double f) {
        return static_cast<std::uint32_t>(std::clamp(std::lround(v * f), 0L, 255L));
    };
    return makeColour(channel(redOf(c), r), channel(greenOf(c), g), channel(blueOf(c), b));
}

// Applies the damage to every pixel of the scan over the printed area.
void damage(Image& scan, const NoteTruth& truth, const layout::RectMm& area, const Damage& paint)
{
    // The printed note maps onto the scan affinely; its inverse finds the
    // printed point of each scan pixel.
    const PointD origin = truth.printedPoint(0, 0);
    const PointD alongU = truth.printedPoint(1, 0);
    const PointD alongV = truth.printedPoint(0, 1);
    const double ax = alongU.x - origin.x, ay = alongU.y - origin.y;
    const double bx = alongV.x - origin.x, by = alongV.y - origin.y;
    const double det = ax * by - ay * bx;
    double left = scan.width(), right = 0, top = scan.height(), bottom = 0;
    for (const PointD corner : {truth.printedPoint(area.x, area.y), truth.printedPoint(area.right(), area.y),
                                truth.printedPoint(area.x, area.bottom()), truth.printedPoint(area.right(), area.bottom())}) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    for (int y = std::max(0, static_cast<int>(top)); y <= std::min(scan.height() - 1, static_cast<int>(bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(left)); x <= std::min(scan.width() - 1, static_cast<int>(right)); ++x) {
            const double dx = x - origin.x, dy = y - origin.y;
            const double u = (dx * by - dy * bx) / det;
            const double v = (ax * dy - ay * dx) / det;
            if (area.contains(u, v))
                scan.setPixel(x, y, paint(u, v, scan.pixel(x, y)));
        }
}

// The printed box of digit k (0 to 6) of a zone's number.
layout::RectMm digitBox(const layout::SerialLine& line, int k)
{
    return {line.digitLeft + k * line.digitPitch, line.centreY - layout::CharHeight / 2, layout::DigitSlot,
            layout::CharHeight};
}

// The distance of (u, v) from the line through a and b.
double fromLine(double u, double v, PointD a, PointD b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::abs((u - a.x) * dy - (v - a.y) * dx) / std::hypot(dx, dy);
}

// A crease through a digit, corner to corner, and on across the whole
// field: a dark furrow with a bright ridge beside it.
void creaseAcross(Image& scan, const NoteTruth& truth, const layout::RectMm& field, const layout::RectMm& box)
{
    const PointD a{box.x + 0.2, box.y - 0.3}, b{box.right() - 0.2, box.bottom() + 0.3};
    damage(scan, truth, field.grown(2.0), [&](double u, double v, Colour c) {
        const double d = fromLine(u, v, a, b);
        const double side = (u - a.x) * (b.y - a.y) - (v - a.y) * (b.x - a.x);
        if (d < 0.18)
            return scaled(c, 0.5, 0.5, 0.5);
        if (d < 0.35 && side > 0)
            return scaled(c, 1.2, 1.2, 1.2);
        return c;
    });
}

// A dark hair across a digit, a tenth of a millimetre thick, running on
// past it.
void hairAcross(Image& scan, const NoteTruth& truth, const layout::RectMm& box)
{
    const PointD a{box.x - 1.0, box.y + 0.4}, b{box.right() + 1.0, box.bottom() - 0.6};
    damage(scan, truth, box.grown(1.0), [&](double u, double v, Colour c) {
        return fromLine(u, v, a, b) < 0.06 ? scaled(c, 0.25, 0.22, 0.2) : c;
    });
}

// A tea stain over a whole field, darker at its dried rim.
void stainOver(Image& scan, const NoteTruth& truth, const layout::RectMm& field)
{
    const double cu = field.x + field.w / 2, cv = field.y + field.h / 2;
    const double ru = field.w / 2 + 1.5, rv = field.h / 2 + 2.0;
    damage(scan, truth, field.grown(2.5), [&](double u, double v, Colour c) {
        const double r = std::hypot((u - cu) / ru, (v - cv) / rv);
        if (r > 1)
            return c;
        const double rim = r > 0.9 ? 0.85 : 1.0;
        return scaled(c, 0.82 * rim, 0.66 * rim, 0.45 * rim);
    });
}

// The ink of a field faded most of the way into the paper.
void fadeInk(Image& scan, const NoteTruth& truth, const layout::RectMm& field)
{
    damage(scan, truth, field, [](double, double, Colour c) {
        const auto fade = [](std::uint32_t v) { return static_cast<std::uint32_t>(std::lround(v + 0.65 * (235 - v))); };
        return makeColour(fade(redOf(c)), fade(greenOf(c)), fade(blueOf(c)));
    });
}

struct WornCase {
    const char* name;
    test::PlannedScan plan;
    const char* font;
    std::function<void(Image&, const NoteTruth&)> wear;
    int unsurePlace; // the one place allowed '*' (-1: none)
};

TEST(WornReading, DamageInOneZoneOrAtOneDigitLeavesTheSerialRightOrUnsure)
{
    const std::array<layout::RectMm, 2> fields = notegen::numberFields();
    const WornCase cases[] = {
        {"a crease across zone 2 through a digit, zone 1 clean",
         {true, 100, true, 200, 6.0, notegen::Storage::Rgb24, "3058921"},
         "DejaVuSerif-Bold",
         [&](Image& s, const NoteTruth& t) { creaseAcross(s, t, fields[1], digitBox(layout::Zone2Line, 3)); },
         -1},
        {"a crease across zone 1 through a 7 at 150 dpi",
         {true, 500, false, 150, -11.0, notegen::Storage::Rgb24, "4872615"},
         "P052-Bold",
         [&](Image& s, const NoteTruth& t) { creaseAcross(s, t, fields[0], digitBox(layout::Zone1Line, 2)); },
         -1},
        {"a hair across the same digit in both zones",
         {true, 1000, true, 240, 14.0, notegen::Storage::Rgb24, "6190374"},
         "FreeSerifBold",
         [](Image& s, const NoteTruth& t) {
             hairAcross(s, t, digitBox(layout::Zone1Line, 2));
             hairAcross(s, t, digitBox(layout::Zone2Line, 2));
         },
         2},
        {"a stain over the whole of zone 1",
         {true, 50, false, 300, -4.0, notegen::Storage::Rgb32, "2741865"},
         "C059-Bold",
         [&](Image& s, const NoteTruth& t) { stainOver(s, t, fields[0]); },
         -1},
    };
    const ReferenceGlyphsLoaded glyphs;
    std::uint64_t seed = 20261216;
    for (const WornCase& c : cases) {
        SCOPED_TRACE(c.name);
        const notegen::NoteStudio studio({notegen::resolveFont(c.font)});
        const std::u32string series = studio.fonts().front()->seriesLetters().substr(0, 2);
        notegen::RenderedNote note
            = studio.render(test::recipeFor(c.plan, notegen::resolveFont(c.font), series, seed++));
        c.wear(note.image, note.truth);

        AnalisysResult faithful{};
        RefinedReading refined;
        AnalyzeNoteRefined(note.image, false, nullptr, faithful, refined);
        const std::string serial = c.plan.serial;
        ASSERT_EQ(refined.serial.size(), serial.size());
        for (std::size_t k = 0; k < serial.size(); ++k) {
            SCOPED_TRACE(k);
            if (static_cast<int>(k) == c.unsurePlace)
                EXPECT_TRUE(refined.serial[k] == serial[k] || refined.serial[k] == '*') << refined.serial;
            else
                EXPECT_EQ(refined.serial[k], serial[k]) << refined.serial;
        }
        if (c.unsurePlace < 0) {
            EXPECT_GE(refined.serialConfidence, AcceptOdds) << "read sure";
        }
    }
}

// Ink faded in both fields is read in each field.
TEST(WornReading, FadedInkIsReadInItsOwnField)
{
    const test::PlannedScan plan{true, 100, false, 175, -7.0, notegen::Storage::Rgb24, "9417250"};
    const notegen::NoteStudio studio({notegen::resolveFont("P052-Bold")});
    notegen::RenderedNote note = studio.render(test::recipeFor(
        plan, notegen::resolveFont("P052-Bold"), studio.fonts().front()->seriesLetters().substr(2, 2), 20261217));
    const std::array<layout::RectMm, 2> fields = notegen::numberFields();
    fadeInk(note.image, note.truth, fields[0]);
    fadeInk(note.image, note.truth, fields[1]);
    const ReferenceGlyphsLoaded glyphs;
    AnalisysResult faithful{};
    RefinedReading refined;
    AnalyzeNoteRefined(note.image, false, nullptr, faithful, refined);
    EXPECT_EQ(refined.zone1.number, plan.serial);
    EXPECT_EQ(refined.zone2.number, plan.serial);
    EXPECT_EQ(refined.serial, plan.serial);
}

// Worn notes of generated sets whose damage in one field used to leave its
// number unread, misplace its digits or spoil the serial: a stain over faded
// ink, a hair across the digits or touching one, the corner folded away
// beside the number; a crease across one field that leaves a digit beside
// the ones it crossed misread, a hair that crosses one digit and ends in the
// next, a digit the second reader misreads where a line crossed it, a
// stain's rim standing out over faded ink in the channel that separates the
// field's levels best; a hair above the digits that ends on one, unseen
// there, as a 6's flag on an 8 or a 0; a stain's rim fused with a digit; a
// heavy 6 whose hook closes a second counter, read as an 8 in one field.
TEST(WornReading, GeneratedWornNotesAreReadInBothFields)
{
    const struct {
        std::uint64_t seed;
        const char* face; // the set's one face, or all five (nullptr)
        const char* file;
        long unsurePerZone = 1; // digits a field may leave unsure
    } cases[] = {
        {861, "DejaVuSerif-Bold", "Note-166-1-1-0010-ВО7328318.bmp"},
        {861, "DejaVuSerif-Bold", "Note-200-1-1-0010-ХЯ5670500.bmp"},
        {861, "DejaVuSerif-Bold", "Note-178-1-0-0100-МХ6461284.bmp"},
        {872, nullptr, "Note-150-1-0-1000-ЯЖ0884886.bmp"},
        {872, nullptr, "Note-150-1-0-0500-ВЗ0488562.bmp"},
        {891, "DejaVuSerif-Bold", "Note-234-1-0-0100-УА6532788.bmp", 3},
        {891, "DejaVuSerif-Bold", "Note-300-1-0-0010-ГЕ5631607.bmp"},
        {891, "DejaVuSerif-Bold", "Note-200-1-1-0010-РВ2088099.bmp"},
        {891, "DejaVuSerif-Bold", "Note-200-1-1-1000-ЕК1573134.bmp"},
        {891, "DejaVuSerif-Bold", "Note-202-1-0-0500-МЭ3954164.bmp"},
        {891, "DejaVuSerif-Bold", "Note-187-1-1-0100-РО8500586.bmp"},
        {901, "FreeSerifBold", "Note-150-1-1-0500-РГ0726862.bmp"},
        {901, "FreeSerifBold", "Note-177-1-0-0050-ХЮ8150588.bmp"},
        {901, "C059-Bold", "Note-150-1-0-0050-ВХ6498619.bmp"},
        {901, "C059-Bold", "Note-300-1-1-0100-АМ6468849.bmp"},
    };
    const ReferenceGlyphsLoaded glyphs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        notegen::GeneratorOptions options;
        options.outDir = "unused"; // planned, never written
        options.seed = c.seed;
        options.wear = 0.7;
        options.fonts = c.face == nullptr ? notegen::boldSerifFonts()
                                          : std::vector<std::filesystem::path>{notegen::resolveFont(c.face)};
        const notegen::NoteStudio set(notegen::serialFontsOf(options));
        std::optional<notegen::NoteRecipe> found;
        for (const notegen::NoteRecipe& recipe : notegen::planNotes(options, notegen::fontChoicesOf(set)))
            if (notegen::formatNoteFileName(notegen::nameOf(recipe)) == c.file)
                found = recipe;
        ASSERT_TRUE(found.has_value()) << "the set no longer holds the scan";
        Image scan = set.render(*found).image;
        AnalisysResult faithful{};
        RefinedReading refined;
        AnalyzeNoteRefined(scan, false, nullptr, faithful, refined);
        EXPECT_EQ(refined.serial, found->serial);
        // Each field's number is read, the digits the damage took unsure at
        // worst, and never another digit.
        for (const RefinedZone* zone : {&refined.zone1, &refined.zone2}) {
            ASSERT_EQ(zone->number.size(), 7U);
            for (std::size_t k = 0; k < 7; ++k)
                EXPECT_TRUE(zone->number[k] == found->serial[k] || zone->number[k] == '*') << zone->number;
            EXPECT_LE(std::count(zone->number.begin(), zone->number.end(), '*'), c.unsurePerZone) << zone->number;
        }
    }
}

} // namespace
} // namespace kvindo
