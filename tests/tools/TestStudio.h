#pragma once

#include "tools/notegen/NoteStudio.h"

namespace kvindo::notegen::testing {

// One studio with every bold serif font prepared, shared by the tests (fonts
// take a moment to prepare).
[[nodiscard]] const NoteStudio& sharedStudio();

// A front, upright 24-bit recipe in the default font, for tests to vary.
[[nodiscard]] NoteRecipe baseRecipe();

} // namespace kvindo::notegen::testing
