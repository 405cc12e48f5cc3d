#pragma once

#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/WearKind.h"
#include "tools/notegen/WearMarks.h"

#include <cstdint>
#include <vector>

namespace kvindo::notegen {

// The wear of one note, in millimetres of the printed note read upright;
// planned from its recipe and drawn over its print by applyNoteWear.
struct NoteWear {
    double level = 0.0;
    std::vector<Fold> folds;
    double crumple = 0.0;          // depth of the uneven shading, a share of the brightness; 0: none
    double grime = 0.0;            // 0 to 1: yellowing and dirt, more towards the edges; 0: none
    std::uint64_t textureSeed = 0; // of the crumple's and the grime's unevenness
    std::vector<Stain> stains;
    double redFade = 0.0;          // share of the way the red number's ink fades into the paper
    double blueFade = 0.0;         // the same for the blue number
    std::vector<DogEar> dogEars;

    // The kinds this note shows.
    [[nodiscard]] WearKinds kinds() const;
    // Of the folds, stains and dog-ears, those that cross a number field of
    // a front (numberFields).
    [[nodiscard]] WearKinds onFields() const;
};

// The seed of a note's wear under its recipe's seed: a stream of its own,
// so that wear leaves every other draw as it was.
[[nodiscard]] std::uint64_t noteWearSeed(std::uint64_t recipeSeed) noexcept;

// The wear of a note at its recipe's level, drawn from noteWearSeed: more
// and heavier marks the higher the level; none at level 0. Faded ink only
// on a front.
[[nodiscard]] NoteWear planNoteWear(const NoteRecipe& recipe);

} // namespace kvindo::notegen
