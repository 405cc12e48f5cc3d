// Scans read through buffers kept from the scans before them, on one thread
// or on two, give what they give on fresh memory: the readings to the last
// bit and the marked images byte for byte.
#include "PlannedScan.h"
#include "batch/LargePages.h"
#include "engine/BufferPool.h"
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedPage.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace kvindo {
namespace {

using notegen::Storage;

// Sizes and storages that share buffers in a run, a back among them, and
// the second reader's resolution range.
const test::PlannedScan plannedScans[] = {
    {true, 100, true, 300, 17.0, Storage::Rgb24, "4829175"},
    {false, 50, true, 150, -6.0, Storage::Palette8, "0000000"},
    {true, 500, false, 200, -24.0, Storage::Rgb32, "7310268"},
    {true, 10, true, 262, 5.0, Storage::Gray8, "5550192"},
};

const std::vector<Image>& scans()
{
    static const std::vector<Image> made = [] {
        const std::filesystem::path font = notegen::resolveFont("DejaVuSerif-Bold");
        const notegen::NoteStudio studio({font});
        std::vector<Image> all;
        std::uint64_t seed = 20261216;
        for (const test::PlannedScan& plan : plannedScans)
            all.push_back(studio.render(test::recipeFor(plan, font, U"АБ", seed++)).image);
        return all;
    }();
    return made;
}

std::string hex(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Appends a space and the part.
void add(std::string& d, const std::string& part)
{
    d += ' ';
    d += part;
}

std::string describe(const RefinedReading& r)
{
    std::string d = r.serial;
    for (const std::string& part : {hex(r.serialConfidence), r.matcherSerial, r.faithfulError})
        add(d, part);
    for (const double c : r.digitConfidence)
        add(d, hex(c));
    for (const RefinedZone* zone : {&r.zone1, &r.zone2}) {
        add(d, zone->number);
        add(d, zone->matcher.digits);
        for (const double c : zone->confidence)
            add(d, hex(c));
    }
    const NoteFrame& f = r.placement;
    for (const double v : {f.origin.x, f.origin.y, f.alongMm.x, f.alongMm.y, f.acrossMm.x, f.acrossMm.y})
        add(d, hex(v));
    for (const int v : {int{r.front}, int{r.relocated}, int{r.cut}, int{r.opinionConsulted}, int{r.denomination},
                        int{r.upsideDown}, int{r.resolution}})
        add(d, std::to_string(v));
    return d;
}

// Everything a scan's analysis gives: the readings of every note, the
// statistics but the elapsed time, and the marked image.
struct Outcome {
    std::string readings;
    Image marked;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome analyse(const Image& scan)
{
    Outcome outcome;
    outcome.marked = scan;
    AnalisysResult result{};
    RefinedPage page;
    StatisticsList statistics;
    AnalyzeNotesRefined(outcome.marked, true, &statistics, result, page);
    std::string& d = outcome.readings;
    d = result.Zone1Number;
    add(d, result.Zone2Number);
    for (const int v : {int{result.Denomination}, int{result.UpsideDown}, int{result.Resolution}})
        add(d, std::to_string(v));
    if (statistics.size() == 3) {
        add(d, statistics[0]);
        add(d, statistics[2]);
    }
    for (const RefinedReading& note : page.notes) {
        d += '\n';
        d += describe(note);
    }
    return outcome;
}

// The outcomes of every scan, twice over, through one pool on the memory
// the programs' runs use.
std::vector<Outcome> throughOnePool()
{
    BufferPool pool(BufferPool::DefaultLimitBytes, &largePages());
    const BufferPoolScope scope(pool);
    std::vector<Outcome> outcomes;
    for (int round = 0; round < 2; ++round)
        for (const Image& scan : scans()) {
            outcomes.push_back(analyse(scan));
            pool.scanDone();
        }
    return outcomes;
}

class BufferReuseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadReferenceGlyphs(); }

    static std::vector<Outcome> fresh()
    {
        std::vector<Outcome> once;
        for (const Image& scan : scans())
            once.push_back(analyse(scan));
        std::vector<Outcome> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        return twice;
    }
};

TEST_F(BufferReuseTest, ReusedBuffersGiveTheReadingsAndMarksOfFreshOnes)
{
    const std::vector<Outcome> expected = fresh();
    const std::vector<Outcome> pooled = throughOnePool();
    ASSERT_EQ(pooled.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pooled[k].readings, expected[k].readings);
        EXPECT_TRUE(pooled[k].marked == expected[k].marked);
    }
    // The back reads as none, the fronts as their numbers.
    EXPECT_NE(expected[0].readings.find("\n4829175 "), std::string::npos) << expected[0].readings;
    EXPECT_EQ(expected[1].readings.find("\n0000000 "), std::string::npos) << expected[1].readings;
}

TEST_F(BufferReuseTest, TwoThreadsWithTheirOwnPoolsReadAsOne)
{
    const std::vector<Outcome> expected = fresh();
    std::vector<Outcome> first;
    std::vector<Outcome> second;
    std::thread one([&] { first = throughOnePool(); });
    std::thread two([&] { second = throughOnePool(); });
    one.join();
    two.join();
    EXPECT_TRUE(first == expected);
    EXPECT_TRUE(second == expected);
}

} // namespace
} // namespace kvindo
