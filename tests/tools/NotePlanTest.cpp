/*
 * Tests planNotes, which turns GeneratorOptions and a list of font choices into one recipe per
 * note. The tests check that a small set still covers every face value, both orientations and its
 * share of backs under unique file names. They also check that dpi, tilt, bit depth and back share
 * stay within the options, and that the same seed repeats the plan while another changes it. Lists
 * of canvases and backgrounds are handed out in turn without changing the notes, and out-of-range
 * options throw std::invalid_argument.
 */
#include "tools/notegen/NotePlan.h"

#include "tools/notegen/FontCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace kvindo::notegen {
namespace {

// Sets only the directory, count and seed and leaves every other field at its default; the
// directory must not be empty, because an empty outDir is one of the rejected cases below.
GeneratorOptions options(int count, std::uint64_t seed)
{
    GeneratorOptions o;
    o.outDir = "unused";
    o.count = count;
    o.seed = seed;
    return o;
}

// A single font offering the series letters АБВ, so each planned series must use only those three.
const std::vector<FontChoice> OneFont = {{"/fonts/A.ttf", U"АБВ"}};

// Even a small set holds every face value, both orientations and its share
// of backs, within the ranges asked for, under unique names.
TEST(NotePlanTest, SmallSetsCoverEveryCase)
{
    // Three seeds, so that full coverage cannot rest on one lucky draw.
    for (const std::uint64_t seed : {1u, 7u, 12345u}) {
        GeneratorOptions o = options(24, seed);
        o.dpiMin = 150;
        o.dpiMax = 300;
        o.maxTilt = 30;
        const auto recipes = planNotes(o, OneFont);
        ASSERT_EQ(recipes.size(), 24u);
        std::set<int> values;
        std::set<bool> orientations;
        std::set<std::string> names;
        int backs = 0;
        int mild = 0;
        for (const auto& s : recipes) {
            values.insert(s.denomination);
            orientations.insert(s.upright);
            // Names are taken through formatNoteFileName; 24 distinct names out of 24 recipes
            // proves that the names are unique.
            names.insert(formatNoteFileName(nameOf(s)));
            backs += s.front ? 0 : 1;
            // Counts tilts of at most 15 degrees; at least 12 of the 24, half the set, must be
            // this mild.
            mild += std::abs(s.tilt) <= 15.0 ? 1 : 0;
            EXPECT_GE(s.dpi, 150);
            EXPECT_LE(s.dpi, 300);
            EXPECT_LE(std::abs(s.tilt), 30.0);
            EXPECT_EQ(s.serial.size(), 7u);
            EXPECT_EQ(s.series.size(), 2u);
            EXPECT_EQ(s.series.find_first_not_of(U"АБВ"), std::u32string::npos);
        }
        // Five distinct face values must appear among only 24 notes for every seed.
        EXPECT_EQ(values.size(), 5u) << seed;
        EXPECT_EQ(orientations.size(), 2u) << seed;
        EXPECT_EQ(backs, 2) << seed; // Round(24 x 0.1)
        EXPECT_EQ(names.size(), 24u) << seed;
        EXPECT_GE(mild, 12) << seed;
    }
}

TEST(NotePlanTest, KeepsToTheAllowedDepthsResolutionsAndTilts)
{
    GeneratorOptions o = options(60, 3);
    // Only 8-bit storage is allowed, and a fixed dpi, zero tilt and zero back share leave the plan
    // no other choice, so every recipe must be upright-tilt-free, at 200 dpi and a front.
    o.depths = {8};
    o.dpiMin = o.dpiMax = 200;
    o.maxTilt = 0;
    o.backShare = 0;
    std::set<Storage> storages;
    for (const auto& s : planNotes(o, OneFont)) {
        EXPECT_EQ(bitDepthOf(s.storage), 8);
        storages.insert(s.storage);
        EXPECT_EQ(s.dpi, 200);
        EXPECT_EQ(s.tilt, 0.0);
        EXPECT_TRUE(s.front);
    }
    EXPECT_EQ(storages.size(), 2u); // gray and colour tables both occur
}

TEST(NotePlanTest, SameSeedSamePlanOtherSeedOtherPlan)
{
    const auto a = planNotes(options(30, 5), OneFont);
    const auto b = planNotes(options(30, 5), OneFont);
    const auto c = planNotes(options(30, 6), OneFont);
    std::vector<std::string> na, nb, nc;
    for (std::size_t i = 0; i < a.size(); ++i) {
        na.push_back(formatNoteFileName(nameOf(a[i])));
        nb.push_back(formatNoteFileName(nameOf(b[i])));
        nc.push_back(formatNoteFileName(nameOf(c[i])));
        // The per-note seed and tilt must match as well, not only the names.
        EXPECT_EQ(a[i].seed, b[i].seed);
        EXPECT_EQ(a[i].tilt, b[i].tilt);
    }
    EXPECT_EQ(na, nb);
    // Changing only the plan seed from 5 to 6 must change at least one name.
    EXPECT_NE(na, nc);
}

// The canvases and the backgrounds come in turn and draw nothing: the notes
// stay those of a set on the note canvas on the glass.
TEST(NotePlanTest, CanvasesComeInTurnAndLeaveTheNotesAsTheyWere)
{
    // The plan with default options shows the defaults: the note canvas and a black background.
    const auto plain = planNotes(options(9, 4), OneFont);
    GeneratorOptions o = options(9, 4);
    o.canvases = {Canvas::A4Landscape, Canvas::Note, Canvas::A4Portrait};
    o.backgrounds = {Background::White, Background::Black};
    const auto paged = planNotes(o, OneFont);
    ASSERT_EQ(paged.size(), plain.size());
    for (std::size_t i = 0; i < paged.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain[i].canvas, Canvas::Note);
        // Canvases are assigned by index modulo the list length: note 4 gets canvases[1],
        // Canvas::Note, and note 5 gets backgrounds[1].
        EXPECT_EQ(paged[i].canvas, o.canvases[i % 3]);
        EXPECT_EQ(plain[i].background, Background::Black);
        EXPECT_EQ(paged[i].background, o.backgrounds[i % 2]);
        // Name, tilt, storage and seed equal those of the default plan, so adding canvases and
        // backgrounds leaves the rest of the plan unchanged.
        EXPECT_EQ(formatNoteFileName(nameOf(paged[i])), formatNoteFileName(nameOf(plain[i])));
        EXPECT_EQ(paged[i].tilt, plain[i].tilt);
        EXPECT_EQ(paged[i].storage, plain[i].storage);
        EXPECT_EQ(paged[i].seed, plain[i].seed);
    }
}

TEST(NotePlanTest, RejectsOptionsOutOfRange)
{
    // Applies one change to otherwise valid options (10 notes, seed 1), so each case fails for
    // exactly one field.
    const auto bad = [](auto change) {
        GeneratorOptions o = options(10, 1);
        change(o);
        return o;
    };
    const GeneratorOptions cases[] = {
        bad([](GeneratorOptions& o) { o.count = 0; }),
        bad([](GeneratorOptions& o) { o.dpiMin = 300; o.dpiMax = 150; }),
        bad([](GeneratorOptions& o) { o.dpiMin = 20; }),
        bad([](GeneratorOptions& o) { o.maxTilt = 50; }),
        bad([](GeneratorOptions& o) { o.maxTilt = std::nan(""); }),
        bad([](GeneratorOptions& o) { o.backShare = 1.5; }),
        bad([](GeneratorOptions& o) { o.depths = {16}; }),
        bad([](GeneratorOptions& o) { o.depths = {}; }),
        bad([](GeneratorOptions& o) { o.outDir.clear(); }),
        bad([](GeneratorOptions& o) { o.canvases.clear(); }),
        bad([](GeneratorOptions& o) { o.notes = 4; }),
    };
    // Every case must throw std::invalid_argument instead of returning a plan; the void cast
    // discards the result.
    for (const auto& o : cases)
        EXPECT_THROW((void)planNotes(o, OneFont), std::invalid_argument);
}

} // namespace
} // namespace kvindo::notegen
