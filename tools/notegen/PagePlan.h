#pragma once

#include "tools/notegen/Manifest.h"
#include "tools/notegen/NotePage.h"
#include "tools/notegen/NotePlan.h"

#include <string>
#include <vector>

namespace kvindo::notegen {

// A scan of several notes in a generated set, and its file name.
struct PlannedPage {
    PageRecipe recipe; // laid out: every note placed, in reading order
    std::string file;
};

// The pages of a set with several notes to a scan (options.notes above 1).
// The notes are planNotes' (count x notes of them: face values in rounds,
// the share of backs, orientations, tilts, serials and fonts), taken in turn
// options.notes at a time. A page takes its first note's resolution and
// storage and that note's seed, and the options' wear; the canvases and the
// backgrounds come in turn page by page, the note canvas taken as A4
// portrait. Each page is laid
// out by layOutPage, and its file is named after its first note in reading
// order, with _1, _2, ... before the extension where another page has that
// name.
[[nodiscard]] std::vector<PlannedPage> planPages(const GeneratorOptions& options, const std::vector<FontChoice>& fonts);

// The manifest rows of a page: one per note, in reading order, each naming
// the page's file, with the page's wear level (the kinds come with the
// render, RenderedPage::wear).
[[nodiscard]] std::vector<ManifestRow> manifestRowsOf(const PlannedPage& page);

} // namespace kvindo::notegen
