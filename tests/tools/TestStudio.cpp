/*
 * Supplies the tests' studio, built once on first use as a function-local static, and a recipe for
 * tests to vary.
 */
#include "TestStudio.h"

#include "tools/notegen/FontCatalogue.h"

namespace kvindo::notegen::testing {

const NoteStudio& sharedStudio()
{
    static const NoteStudio studio(boldSerifFonts());
    return studio;
}

NoteRecipe baseRecipe()
{
    NoteRecipe recipe;
    recipe.font = defaultDigitFont();
    recipe.series = U"АБ";
    recipe.serial = "1234567";
    recipe.seed = 42;
    return recipe;
}

} // namespace kvindo::notegen::testing
