#pragma once

#include "tools/notegen/NoteRecipe.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kvindo::test {

// What an end-to-end test asks of one generated scan.
struct PlannedScan {
    bool front = true;
    int denomination = 10;
    bool upright = true;
    int dpi = 300;
    double tilt = 0;
    notegen::Storage storage = notegen::Storage::Rgb24;
    const char* serial = "0000000";
};

// The generator's recipe for a planned scan, its serial number in `font`
// behind the two series letters given.
inline notegen::NoteRecipe recipeFor(const PlannedScan& plan, const std::filesystem::path& font,
                                     std::u32string series, std::uint64_t seed)
{
    notegen::NoteRecipe recipe;
    recipe.front = plan.front;
    recipe.denomination = plan.denomination;
    recipe.upright = plan.upright;
    recipe.dpi = plan.dpi;
    recipe.tilt = plan.tilt;
    recipe.storage = plan.storage;
    recipe.serial = plan.serial;
    recipe.series = std::move(series);
    recipe.font = font;
    recipe.seed = seed;
    return recipe;
}

} // namespace kvindo::test
