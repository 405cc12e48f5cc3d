// Wear on generated notes: nothing of it at level 0, the same wear for the
// same recipe above it, and the marks recorded on a number field where they
// really lie across one.
#include "TestStudio.h"

#include "tools/notegen/Manifest.h"
#include "tools/notegen/NoteWear.h"
#include "tools/notegen/ScanWear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kvindo::notegen {
namespace {

using testing::baseRecipe;
using testing::sharedStudio;

double grayAt(const Image& scan, const PointD& p)
{
    const std::uint8_t* pixel = scan.row(static_cast<int>(std::lround(p.y))) + 3 * std::lround(p.x);
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0;
}

PageRecipe twoNotePage()
{
    PageRecipe page;
    page.dpi = 150;
    page.seed = 5;
    page.background = Background::White;
    page.notes = {{true, true, 100, U"АБ", "1234567", 4.0, {}, std::nullopt},
                  {true, false, 500, U"ВГ", "7654321", -9.0, {}, std::nullopt}};
    return page;
}

// A set drawn without wear is the set as it was: no wear planned on the
// note or the scan, none recorded, and the manifest without wear columns.
TEST(NoteWearTest, LevelZeroDrawsNothingOfIt)
{
    NoteRecipe recipe = baseRecipe();
    recipe.dpi = 150;
    recipe.background = Background::Gray;
    const RenderedNote plain = sharedStudio().render(recipe);
    recipe.wear = 0.0;
    const RenderedNote zero = sharedStudio().render(recipe);
    EXPECT_TRUE(zero.image == plain.image);
    EXPECT_EQ(zero.wear, WearRecord{});
    EXPECT_TRUE(planNoteWear(recipe).kinds().empty());
    EXPECT_TRUE(planScanWear(0.0, 1, Background::White, 800, 400, 6.0, {zero.truth}).kinds().empty());

    PageRecipe page = twoNotePage();
    const RenderedPage plainPage = sharedStudio().renderPage(page);
    page.wear = 0.0;
    const RenderedPage zeroPage = sharedStudio().renderPage(page);
    EXPECT_TRUE(zeroPage.image == plainPage.image);
    EXPECT_EQ(zeroPage.wear, (std::vector<WearRecord>(2)));

    EXPECT_TRUE(formatManifest({manifestRowOf(recipe)}).starts_with(std::string(ManifestHeader) + "\n"));
}

// Worn scans differ from the unworn ones and come out the same every time,
// a note's and a page's; what they record of the wear is of its level, and
// what lies on a field is among what was applied.
TEST(NoteWearTest, WornScansRepeatAndDifferFromUnwornOnes)
{
    NoteRecipe recipe = baseRecipe();
    recipe.dpi = 150;
    recipe.background = Background::White;
    const RenderedNote plain = sharedStudio().render(recipe);
    recipe.wear = 0.9;
    const RenderedNote worn = sharedStudio().render(recipe);
    const RenderedNote again = sharedStudio().render(recipe);
    EXPECT_FALSE(worn.image == plain.image);
    EXPECT_TRUE(again.image == worn.image);
    EXPECT_EQ(again.wear, worn.wear);
    EXPECT_EQ(worn.wear.level, 0.9);
    EXPECT_FALSE(worn.wear.applied.empty());
    EXPECT_EQ(worn.wear.onFields.common(worn.wear.applied), worn.wear.onFields);

    PageRecipe page = twoNotePage();
    const RenderedPage plainPage = sharedStudio().renderPage(page);
    page.wear = 0.9;
    const RenderedPage wornPage = sharedStudio().renderPage(page);
    const RenderedPage againPage = sharedStudio().renderPage(page);
    EXPECT_FALSE(wornPage.image == plainPage.image);
    EXPECT_TRUE(againPage.image == wornPage.image);
    ASSERT_EQ(wornPage.wear.size(), 2u);
    EXPECT_EQ(againPage.wear, wornPage.wear);
    for (const WearRecord& note : wornPage.wear) {
        EXPECT_EQ(note.level, 0.9);
        EXPECT_FALSE(note.applied.empty());
    }
}

// Each mark, alone, is recorded on a field exactly when it crosses one: a
// note's folds, stains and dog-ears in its millimetres, the scan's dust and
// hairs in pixels on a note lying tilted and upside down.
TEST(NoteWearTest, MarksAreOnAFieldWhereTheyCrossOne)
{
    auto fold = [](PointMm from, PointMm to) {
        NoteWear wear;
        Fold f;
        f.from = from;
        f.to = to;
        wear.folds = {f};
        return wear;
    };
    auto stain = [](double x, double y, double radius) {
        NoteWear wear;
        Stain s;
        s.centre = {x, y};
        s.radiusX = s.radiusY = radius;
        wear.stains = {s};
        return wear;
    };
    auto dogEar = [](int corner, double leg) {
        NoteWear wear;
        wear.dogEars = {{corner, leg, leg}};
        return wear;
    };
    const struct {
        const char* what;
        NoteWear wear;
        WearKinds onFields;
    } notes[] = {
        {"lengthwise fold through the blue number", fold({0, 32.5}, {150, 33.5}), {WearKind::Fold}},
        {"fold across the middle", fold({75, 0}, {75, 65}), {}},
        {"lengthwise fold between the numbers", fold({0, 22}, {150, 21}), {}},
        {"crease through the red number", fold({120, 0}, {140, 30}), {WearKind::Fold}},
        {"stain on the blue number", stain(20, 32.5, 2), {WearKind::Stain}},
        {"stain on the building", stain(75, 30, 8), {}},
        {"red number's corner folded over it", dogEar(1, 12), {WearKind::DogEar}},
        {"bottom-left corner folded", dogEar(3, 6), {}},
    };
    for (const auto& c : notes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.wear.onFields(), c.onFields) << formatWearKinds(c.wear.onFields());
    }

    const NoteTruth truth = noteTruthAt(10.0, 7.0, false, {900.0, 500.0});
    auto speck = [&](double x, double y) {
        ScanWear wear;
        wear.dust = {{truth.printedPoint(x, y), 2.0, 2.0, 0.0, 0.8}};
        return wear;
    };
    auto hair = [&](PointMm from, PointMm to) {
        ScanWear wear;
        wear.hairs = {{{truth.printedPoint(from.x, from.y), truth.printedPoint(to.x, to.y)}, 1.0, 0.8}};
        return wear;
    };
    const struct {
        const char* what;
        ScanWear wear;
        WearKinds onFields;
    } scans[] = {
        {"speck on the blue number", speck(20, 32.5), {WearKind::Dust}},
        {"speck by the mark", speck(40, 58), {}},
        {"hair across the red number", hair({128, 5}, {132, 20}), {WearKind::Hair}},
        {"hair over the building", hair({60, 40}, {90, 45}), {}},
    };
    for (const auto& c : scans) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.wear.onFields(truth), c.onFields) << formatWearKinds(c.wear.onFields(truth));
    }
}

// A front whose record has a fold on a field shows it there: along one of
// the planned lines, inside a field, the band beside the line is darker
// against the unworn scan than the paper a little way off on either side.
// (Point by point and by the median, so that a stain's edge or another
// fold near the line does not decide it.)
TEST(NoteWearTest, AFoldRecordedOnAFieldLiesAcrossIt)
{
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 60 && checked < 4; ++seed) {
        NoteRecipe recipe = baseRecipe();
        recipe.dpi = 300;
        recipe.seed = seed;
        recipe.wear = 1.0;
        const RenderedNote worn = sharedStudio().render(recipe);
        if (!worn.wear.onFields.contains(WearKind::Fold))
            continue;
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        NoteRecipe unwornRecipe = recipe;
        unwornRecipe.wear = 0.0;
        const RenderedNote plain = sharedStudio().render(unwornRecipe);
        auto darkening = [&](double x, double y) {
            return grayAt(worn.image, worn.truth.printedPoint(x, y)) - grayAt(plain.image, plain.truth.printedPoint(x, y));
        };
        double clearest = 0.0;
        for (const Fold& fold : planNoteWear(recipe).folds) {
            const double length = std::hypot(fold.to.x - fold.from.x, fold.to.y - fold.from.y);
            // Unit vectors along the line and towards its band.
            const PointMm along{(fold.to.x - fold.from.x) / length, (fold.to.y - fold.from.y) / length};
            PointMm towardsBand{-along.y, along.x};
            if (fold.sideOf(fold.from.x + towardsBand.x, fold.from.y + towardsBand.y) < 0)
                towardsBand = {-towardsBand.x, -towardsBand.y};
            std::vector<double> margins;
            for (double t = 0; t <= length; t += 0.1) {
                const double x = fold.from.x + t * along.x;
                const double y = fold.from.y + t * along.y;
                bool inField = false;
                for (const layout::RectMm& field : numberFields())
                    inField = inField || field.grown(fold.shadowMm).contains(x, y);
                if (!inField)
                    continue;
                auto at = [&](double off) { return darkening(x + off * towardsBand.x, y + off * towardsBand.y); };
                margins.push_back(at(0.3 * fold.shadowMm) - (at(2.0) + at(-2.0)) / 2.0);
            }
            if (margins.empty())
                continue;
            std::nth_element(margins.begin(), margins.begin() + margins.size() / 2, margins.end());
            clearest = std::min(clearest, margins[margins.size() / 2]);
        }
        EXPECT_LT(clearest, -5.0) << "no planned fold shows across a field";
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

} // namespace
} // namespace kvindo::notegen
