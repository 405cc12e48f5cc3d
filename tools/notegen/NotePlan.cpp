/*
 * Checks generator options and turns them into one recipe per note. Every choice comes from a
 * single Random seeded by the run seed, in a fixed order: face values, orientations and backs for
 * the whole run, then for each note its resolution, tilt, depth, font, series and serial. Canvases
 * and backgrounds are taken in turn and draw nothing. Each note's own seed is derived from the run
 * seed and its index rather than taken from the shared stream.
 */
#include "tools/notegen/NotePlan.h"

#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

constexpr std::array<int, 4> CommonDpi = {150, 200, 240, 300};

template <typename T>
void shuffle(std::vector<T>& v, Random& random)
{
    // This is the Fisher–Yates shuffle run from the back: position i - 1 swaps with a uniform
    // index in [0, i - 1], so n items take n - 1 draws.
    for (std::size_t i = v.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(random.uniformInt(0, static_cast<int>(i) - 1));
        const T held = v[i - 1];
        v[i - 1] = v[j];
        v[j] = held;
    }
}

int drawDpi(const GeneratorOptions& o, Random& random)
{
    std::vector<int> common;
    for (const int d : CommonDpi)
        if (d >= o.dpiMin && d <= o.dpiMax)
            common.push_back(d);
    // A coin picks between the common values in range and any whole dpi. With a range of 160-190
    // none qualifies, so no coin is tossed and the draw is uniform.
    if (!common.empty() && random.chance(0.5))
        return common[static_cast<std::size_t>(random.uniformInt(0, static_cast<int>(common.size()) - 1))];
    return random.uniformInt(o.dpiMin, o.dpiMax);
}

double drawTilt(double maxTilt, Random& random)
{
    const double mild = std::min(maxTilt, 15.0);
    double tilt = 0.0;
    // With maxTilt at 15 or less the coin is skipped. Otherwise three in four stay within ±15 and
    // the rest lie between 15 and maxTilt with a random sign.
    if (maxTilt <= 15.0 || random.chance(0.75)) {
        tilt = random.uniform(-mild, mild);
    } else {
        const double sign = random.chance(0.5) ? 1.0 : -1.0;
        tilt = sign * random.uniform(15.0, maxTilt);
    }
    // Hundredths of a degree, as the tilt is reported.
    return std::round(tilt * 100.0) / 100.0;
}

Storage drawStorage(const std::vector<int>& depths, Random& random)
{
    const bool has8 = std::find(depths.begin(), depths.end(), 8) != depths.end();
    const bool has24 = std::find(depths.begin(), depths.end(), 24) != depths.end();
    const bool has32 = std::find(depths.begin(), depths.end(), 32) != depths.end();
    const double w8 = has8 ? 0.2 : 0.0;
    const double w24 = has24 ? 0.7 : 0.0;
    const double w32 = has32 ? 0.1 : 0.0;
    // Weights 0.2, 0.7 and 0.1 apply only to allowed depths. With depths {8, 32}, r lies in [0,
    // 0.3): below 0.2 gives 8-bit, otherwise 32-bit.
    const double r = random.uniform(0.0, w8 + w24 + w32);
    if (r < w8)
        return random.chance(0.5) ? Storage::Gray8 : Storage::Palette8;
    if (r < w8 + w24)
        return Storage::Rgb24;
    return Storage::Rgb32;
}

std::string drawSerial(Random& random)
{
    std::string s(7, '0');
    for (char& c : s)
        c = static_cast<char>('0' + random.uniformInt(0, 9));
    return s;
}

} // namespace

void validate(const GeneratorOptions& o)
{
    if (o.outDir.empty())
        throw std::invalid_argument("no output folder given");
    if (o.count < 1 || o.count > 100000)
        throw std::invalid_argument("--count must lie between 1 and 100000");
    if (o.notes < 1 || o.notes > 3)
        throw std::invalid_argument("--notes must lie between 1 and 3");
    // The check covers both bounds and their order, so 300-150 fails even though each value lies
    // in range.
    if (o.dpiMin < 100 || o.dpiMax > 600 || o.dpiMin > o.dpiMax)
        throw std::invalid_argument("--dpi must be MIN-MAX with 100 <= MIN <= MAX <= 600");
    if (!(o.maxTilt >= 0.0 && o.maxTilt <= 45.0))
        throw std::invalid_argument("--max-tilt must lie between 0 and 45 degrees");
    if (!(o.backShare >= 0.0 && o.backShare <= 1.0))
        throw std::invalid_argument("--back-share must lie between 0 and 1");
    if (o.depths.empty())
        throw std::invalid_argument("--depths needs at least one of 8, 24, 32");
    for (const int d : o.depths)
        if (d != 8 && d != 24 && d != 32)
            throw std::invalid_argument("--depths takes 8, 24 and 32 only");
    if (o.canvases.empty())
        throw std::invalid_argument("--canvas needs at least one of note, a4-portrait, a4-landscape");
    if (o.backgrounds.empty())
        throw std::invalid_argument("--background needs at least one of black, gray, white");
    if (!(o.wear >= 0.0 && o.wear <= 1.0))
        throw std::invalid_argument("--wear must lie between 0 and 1");
    // A jobs value of 0 passes and stands for one thread per core.
    if (o.jobs < 0 || o.jobs > 64)
        throw std::invalid_argument("--jobs must lie between 1 and 64 (0: one per core)");
}

std::vector<NoteRecipe> planNotes(const GeneratorOptions& o, const std::vector<FontChoice>& fonts)
{
    validate(o);
    if (fonts.empty())
        throw std::invalid_argument("no serial-number font to plan with");
    Random random(o.seed);
    // Scans times notes per scan: 300 scans with 2 notes each plan 600 recipes.
    const auto count = static_cast<std::size_t>(o.count) * static_cast<std::size_t>(o.notes);

    std::vector<int> values;
    // Adds whole rounds of the five values, each shuffled. The last round may run past count, and
    // only the first count values are read.
    while (values.size() < count) {
        std::vector<int> round(layout::Denominations.begin(), layout::Denominations.end());
        shuffle(round, random);
        values.insert(values.end(), round.begin(), round.end());
    }
    std::vector<bool> upright;
    // Adds pairs of opposite orientation. With an odd count, the last pair's second half is never
    // read.
    while (upright.size() < count) {
        const bool first = random.chance(0.5);
        upright.push_back(first);
        upright.push_back(!first);
    }
    std::vector<bool> back(count, false);
    // Exactly round(count x backShare) backs, scattered by the shuffle: 300 notes at 0.1 give 30.
    const auto backs = static_cast<std::size_t>(std::lround(static_cast<double>(count) * o.backShare));
    std::fill(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(backs), true);
    shuffle(back, random);

    std::vector<NoteRecipe> recipes;
    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        NoteRecipe recipe;
        recipe.index = static_cast<int>(i);
        recipe.denomination = values[i];
        recipe.upright = upright[i];
        recipe.front = !back[i];
        recipe.dpi = drawDpi(o, random);
        recipe.tilt = drawTilt(o.maxTilt, random);
        recipe.storage = drawStorage(o.depths, random);
        // Canvas and background depend only on the index: with two canvases, even notes take the
        // first.
        recipe.canvas = o.canvases[i % o.canvases.size()];
        recipe.background = o.backgrounds[i % o.backgrounds.size()];
        const FontChoice& font = fonts[static_cast<std::size_t>(random.uniformInt(0, static_cast<int>(fonts.size()) - 1))];
        recipe.font = font.file;
        const int letters = static_cast<int>(font.letters.size());
        // Redraws series and serial until the formatted file name is new. Each retry uses more
        // draws, so a collision shifts the draws of every later note.
        do {
            recipe.series = {font.letters[static_cast<std::size_t>(random.uniformInt(0, letters - 1))],
                           font.letters[static_cast<std::size_t>(random.uniformInt(0, letters - 1))]};
            recipe.serial = drawSerial(random);
        } while (!names.insert(formatNoteFileName(nameOf(recipe))).second);
        // The seed comes from the run seed and the index, so it does not depend on how many draws
        // earlier notes used.
        recipe.seed = deriveSeed(o.seed, i);
        recipe.wear = o.wear;
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

} // namespace kvindo::notegen
