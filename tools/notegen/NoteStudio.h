#pragma once

#include "engine/Image.h"
#include "tools/notegen/NotePage.h"
#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/NoteTexts.h"
#include "tools/notegen/NoteTruth.h"
#include "tools/notegen/SerialFont.h"
#include "tools/notegen/WearKind.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kvindo::notegen {

// One generated scan, where its note lies and the wear it shows.
struct RenderedNote {
    Image image; // in the recipe's storage: 8-bit indexed, 24-bit or 32-bit
    NoteTruth truth;
    WearRecord wear;
};

// The fonts and texts of the notes, prepared once, and the rendering of
// scans from recipes. Construct it in the thread that holds the
// QGuiApplication; render() may then run on several threads at once.
class NoteStudio {
public:
    // Prepares the given bold serif fonts for serial numbers (at least one).
    explicit NoteStudio(const std::vector<std::filesystem::path>& serialFonts);

    [[nodiscard]] const std::vector<std::unique_ptr<SerialFont>>& fonts() const noexcept { return m_fonts; }
    [[nodiscard]] const SerialFont& font(const std::filesystem::path& file) const;

    // Draws the scan of a recipe; everything random comes from the recipe's seed,
    // so the same recipe gives the same pixels. The wear (planNoteWear,
    // planScanWear) comes from streams of its own under that seed: a
    // recipe drawn with wear is the same scan as without it but for the
    // wear, and without wear it draws nothing of it.
    [[nodiscard]] RenderedNote render(const NoteRecipe& recipe) const;

    // Draws a whole-bed page with its notes as layOutPage lays them out, each
    // printed as render() prints a note, worn as its own, on one ground with
    // one blur, tone, noise and scan wear. The notes come back in reading
    // order with where each lies and the wear each shows.
    // Throws std::invalid_argument when the notes do not fit (layOutPage).
    [[nodiscard]] RenderedPage renderPage(const PageRecipe& recipe) const;

private:
    std::vector<std::unique_ptr<SerialFont>> m_fonts;
    NoteTexts m_texts;
};

} // namespace kvindo::notegen
