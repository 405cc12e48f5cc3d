#pragma once

#include "engine/Image.h"
#include "tools/notegen/NotePage.h"
#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/NoteTexts.h"
#include "tools/notegen/NoteTruth.h"
#include "tools/notegen/SerialFont.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kvindo::notegen {

// One generated scan and where its note lies.
struct RenderedNote {
    Image image; // in the recipe's storage: 8-bit indexed, 24-bit or 32-bit
    NoteTruth truth;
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
    // so the same recipe gives the same pixels.
    [[nodiscard]] RenderedNote render(const NoteRecipe& recipe) const;

    // Draws a whole-bed page with its notes as layOutPage lays them out, each
    // printed as render() prints a note, on one ground with one blur, tone
    // and noise. The notes come back in reading order with where each lies.
    // Throws std::invalid_argument when the notes do not fit (layOutPage).
    [[nodiscard]] RenderedPage renderPage(const PageRecipe& recipe) const;

private:
    std::vector<std::unique_ptr<SerialFont>> m_fonts;
    NoteTexts m_texts;
};

} // namespace kvindo::notegen
