/*
 * Plans one note's wear as plain data in millimetres: folds clipped to the note, stains, crumple
 * and grime amounts, faded inks and dog-ears. Each mark is decided by a chance scaled with the
 * wear level and drawn from a stream derived from the recipe's seed, so the same recipe always
 * gives the same plan. NoteWear then reports which kinds it holds and which folds, stains and
 * dog-ears reach a number field, for the wear record. Painting is left to applyNoteWear.
 */
#include "tools/notegen/NoteWear.h"

#include "tools/notegen/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvindo::notegen {

namespace {

using layout::NoteHeight;
using layout::NoteWidth;

// The stream of a note's wear under its recipe's seed ("WEARNOTE").
constexpr std::uint64_t NoteWearStream = 0x574541524E4F5445ull;

// Calls visit at points 0.2 mm apart over a rectangle, edges included, until
// it returns true; whether it did.
template <typename Visit>
bool anyPointOf(const layout::RectMm& r, Visit visit)
{
    // Columns round up and coordinates are clamped, so the far edges are always sampled: a width
    // of 0.5 mm gives x offsets 0, 0.2, 0.4 and 0.5.
    constexpr double Step = 0.2;
    const int columns = static_cast<int>(std::ceil(r.w / Step));
    const int rows = static_cast<int>(std::ceil(r.h / Step));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            if (visit(std::min(r.x + i * Step, r.right()), std::min(r.y + j * Step, r.bottom())))
                return true;
    return false;
}

// The line through a point at an angle, cut to the note's edges.
Fold foldThrough(PointMm through, double angle)
{
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    // Slab clipping: the parameter along the line narrows to where x lies in [0, NoteWidth] and y
    // lies in [0, NoteHeight].
    double lo = -1e9;
    double hi = 1e9;
    auto limit = [&](double start, double step, double max) {
        // A line parallel to an axis never crosses that pair of edges, so that slab sets no limit.
        if (std::abs(step) < 1e-12)
            return;
        double a = (0.0 - start) / step;
        double b = (max - start) / step;
        if (a > b)
            std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    };
    limit(through.x, dx, NoteWidth);
    limit(through.y, dy, NoteHeight);
    Fold fold;
    // Example: angle 0 through (x, y) skips the y slab and gives lo = -x and hi = NoteWidth - x, a
    // fold from (0, y) to (NoteWidth, y).
    fold.from = {through.x + lo * dx, through.y + lo * dy};
    fold.to = {through.x + hi * dx, through.y + hi * dy};
    return fold;
}

PointMm pointIn(const layout::RectMm& r, Random& random)
{
    const double x = random.uniform(r.x, r.right());
    const double y = random.uniform(r.y, r.bottom());
    return {x, y};
}

// A note carried in a wallet is folded in half, either way, then in
// quarters; other creases run anywhere, some through a number.
Fold drawFold(double level, bool front, Random& random)
{
    constexpr double Pi = std::numbers::pi;
    // Of the ten values, 0–2 give a fold across the middle height, 3–4 a fold at half the width,
    // 5–6 one at a quarter or three quarters of the width, and 7–9 a free crease at any angle.
    const int type = random.uniformInt(0, 9);
    PointMm through;
    double angle = 0.0;
    if (type <= 2) {
        const double x = NoteWidth / 2.0 + random.uniform(-20.0, 20.0);
        through = {x, NoteHeight / 2.0 + random.normal() * 1.2};
        angle = random.uniform(-0.025, 0.025);
    } else if (type <= 4) {
        through = {NoteWidth / 2.0 + random.normal() * 2.0, NoteHeight / 2.0};
        angle = Pi / 2.0 + random.uniform(-0.04, 0.04);
    } else if (type <= 6) {
        const double quarter = random.chance(0.5) ? NoteWidth / 4.0 : NoteWidth * 3.0 / 4.0;
        through = {quarter + random.normal() * 2.0, NoteHeight / 2.0};
        angle = Pi / 2.0 + random.uniform(-0.05, 0.05);
    } else {
        // Only a front can aim a crease at a number field; the field index is drawn either way.
        const bool onField = front && random.chance(0.5);
        const int field = random.uniformInt(0, 1);
        through = onField ? pointIn(numberFields()[static_cast<std::size_t>(field)], random)
                          : pointIn({10.0, 8.0, NoteWidth - 20.0, NoteHeight - 16.0}, random);
        angle = random.uniform(0.0, Pi);
    }
    Fold fold = foldThrough(through, angle);
    // Even a low level keeps 60 % of the contrast; level 0.5 gives 0.8.
    const double weight = 0.6 + 0.4 * level;
    fold.ridgeMm = random.uniform(0.12, 0.3);
    fold.shadowMm = random.uniform(0.3, 0.9);
    fold.light = random.uniform(0.08, 0.22) * weight;
    fold.dark = random.uniform(0.1, 0.28) * weight;
    fold.shadowSide = random.chance(0.5) ? 1 : -1;
    return fold;
}

Stain drawStain(double level, bool front, Random& random)
{
    constexpr double Pi = std::numbers::pi;
    Stain stain;
    // As for folds, only a front can aim a stain at a number field, and the index is drawn even
    // when it goes unused.
    const bool onField = front && random.chance(0.45);
    const int field = random.uniformInt(0, 1);
    stain.centre = onField ? pointIn(numberFields()[static_cast<std::size_t>(field)], random)
                           : pointIn({8.0, 6.0, NoteWidth - 16.0, NoteHeight - 12.0}, random);
    // At level 1 the upper bound of the radius is 12 mm; at level 0 it is 4 mm.
    stain.radiusX = random.uniform(2.5, 4.0 + 8.0 * level);
    stain.radiusY = stain.radiusX * random.uniform(0.6, 1.0);
    stain.angle = random.uniform(0.0, Pi);
    for (std::size_t k = 0; k < stain.wobble.size(); ++k) {
        stain.wobble[k] = random.uniform(0.0, 0.12);
        stain.phase[k] = random.uniform(0.0, 2.0 * Pi);
    }
    stain.softness = random.uniform(0.08, 0.25);
    // Tea, coffee or gray dirt.
    const int colour = random.uniformInt(0, 9);
    stain.tone = colour <= 3 ? std::array<double, 3>{0.94, 0.82, 0.6}
        : colour <= 6        ? std::array<double, 3>{0.78, 0.6, 0.42}
                             : std::array<double, 3>{0.75, 0.75, 0.77};
    // The 0.6 + 0.4 × level factor keeps 60 % of the strength at low levels.
    stain.strength = random.uniform(0.35, 0.9) * (0.6 + 0.4 * level);
    return stain;
}

} // namespace

WearKinds NoteWear::kinds() const
{
    WearKinds kinds;
    // A kind counts when its list is non-empty or its amount is positive; the level alone adds
    // nothing.
    if (!folds.empty())
        kinds.add(WearKind::Fold);
    if (crumple > 0.0)
        kinds.add(WearKind::Crumple);
    if (grime > 0.0)
        kinds.add(WearKind::Grime);
    if (!stains.empty())
        kinds.add(WearKind::Stain);
    if (redFade > 0.0 || blueFade > 0.0)
        kinds.add(WearKind::FadedInk);
    if (!dogEars.empty())
        kinds.add(WearKind::DogEar);
    return kinds;
}

WearKinds NoteWear::onFields() const
{
    WearKinds kinds;
    for (const layout::RectMm& field : numberFields()) {
        for (const Fold& fold : folds) {
            // A straight band crosses the rectangle unless all its corners
            // lie beyond the same side of it.
            double lo = 1e9;
            double hi = -1e9;
            for (const PointMm corner :
                 {PointMm{field.x, field.y}, PointMm{field.right(), field.y}, PointMm{field.x, field.bottom()},
                  PointMm{field.right(), field.bottom()}}) {
                const double side = fold.sideOf(corner.x, corner.y);
                lo = std::min(lo, side);
                hi = std::max(hi, side);
            }
            // The band runs in signed distance from -ridgeMm (the ridge) to +shadowMm (the
            // shadow); it meets the field when the corners' range of distances overlaps it.
            if (hi >= -fold.ridgeMm && lo <= fold.shadowMm)
                kinds.add(WearKind::Fold);
        }
        for (const Stain& stain : stains)
            if (anyPointOf(field, [&](double x, double y) { return stain.cover(x, y) > 0.05; }))
                kinds.add(WearKind::Stain);
        for (const DogEar& ear : dogEars)
            if (anyPointOf(field, [&](double x, double y) { return ear.inCut(x, y) || ear.inFlap(x, y); }))
                kinds.add(WearKind::DogEar);
    }
    return kinds;
}

std::uint64_t noteWearSeed(std::uint64_t recipeSeed) noexcept { return deriveSeed(recipeSeed, NoteWearStream); }

NoteWear planNoteWear(const NoteRecipe& recipe)
{
    NoteWear wear;
    // A NaN level also returns the empty plan, because the comparison is then false.
    if (!(recipe.wear > 0.0))
        return wear;
    // Levels above 1 act as 1.
    const double level = std::min(recipe.wear, 1.0);
    wear.level = level;
    Random random(noteWearSeed(recipe.seed));

    // Each further fold only after the one before.
    for (const double chance : {0.9, 0.6, 0.4, 0.25}) {
        if (!random.chance(chance * level))
            break;
        wear.folds.push_back(drawFold(level, recipe.front, random));
    }
    if (random.chance(0.7 * level))
        wear.crumple = random.uniform(0.03, 0.07) * (0.5 + 0.5 * level);
    if (random.chance(0.75 * level))
        wear.grime = random.uniform(0.25, 1.0) * level;
    // Seeds the crumple and grime noise; applyNoteWear offsets it by 0, 1 and 2 for its three
    // fields.
    wear.textureSeed = random.next();

    if (random.chance(0.55 * level)) {
        // One to three stains, each extra one behind a chance of its own.
        int stains = 1;
        stains += random.chance(0.5 * level) ? 1 : 0;
        stains += random.chance(0.25 * level) ? 1 : 0;
        for (int k = 0; k < stains; ++k)
            wear.stains.push_back(drawStain(level, recipe.front, random));
    }

    if (random.chance(0.45 * level)) {
        const int which = random.uniformInt(0, 2); // red, blue or both
        // Both amounts are drawn even for a back, which then keeps both fades at 0.
        const double red = random.uniform(0.25, 0.4 + 0.3 * level);
        const double blue = random.uniform(0.25, 0.4 + 0.3 * level);
        if (recipe.front) {
            // which 0 fades red only, 1 blue only, 2 both.
            wear.redFade = which != 1 ? red : 0.0;
            wear.blueFade = which != 0 ? blue : 0.0;
        }
    }

    if (random.chance(0.35 * level)) {
        const int first = random.uniformInt(0, 3);
        // Adding 1 to 3 modulo 4 never lands on the first corner; -1 means there is no second ear.
        const int second = random.chance(0.2 * level) ? (first + random.uniformInt(1, 3)) % 4 : -1;
        for (const int corner : {first, second}) {
            if (corner < 0)
                continue;
            DogEar ear;
            ear.corner = corner;
            ear.alongX = random.uniform(4.0, 6.0 + 8.0 * level);
            // Capped at 45 % of the note's height.
            ear.alongY = std::min(ear.alongX * random.uniform(0.6, 1.4), 0.45 * NoteHeight);
            wear.dogEars.push_back(ear);
        }
    }
    return wear;
}

} // namespace kvindo::notegen
