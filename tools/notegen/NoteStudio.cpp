#include "tools/notegen/NoteStudio.h"

#include "tools/notegen/ColourReduction.h"
#include "tools/notegen/NotePainter.h"
#include "tools/notegen/PageLayout.h"
#include "tools/notegen/Random.h"
#include "tools/notegen/ScanComposer.h"

#include <stdexcept>

namespace kvindo::notegen {

NoteStudio::NoteStudio(const std::vector<std::filesystem::path>& serialFonts)
{
    if (serialFonts.empty())
        throw std::invalid_argument("no serial-number font given");
    for (const auto& file : serialFonts)
        m_fonts.push_back(std::make_unique<SerialFont>(file));
}

const SerialFont& NoteStudio::font(const std::filesystem::path& file) const
{
    for (const auto& f : m_fonts)
        if (f->file() == file)
            return *f;
    throw std::invalid_argument("font not prepared: " + file.string());
}

RenderedNote NoteStudio::render(const NoteRecipe& recipe) const
{
    Random random(recipe.seed);
    const double s = recipe.dpi / 25.4;
    const QImage printed = paintNote(recipe, font(recipe.font), m_texts, s, random);

    Margins margins;
    margins.left = random.uniform(5.0, 15.0);
    margins.right = random.uniform(5.0, 15.0);
    margins.top = random.uniform(5.0, 15.0);
    margins.bottom = random.uniform(5.0, 15.0);
    // The margins are drawn for a page too, so that what is drawn after
    // them (the ground, the blur, the tone) starts from the same state on
    // every canvas.
    const std::optional<PageSize> page = pageSizeOf(recipe.canvas);
    const CanvasPlan plan = page ? planPage(s, recipe.tilt, recipe.upright, *page)
                                 : planCanvas(s, recipe.tilt, recipe.upright, margins);
    const Image scan = composeScan(printed, plan, recipe.background, random);
    return {toStorage(scan, recipe.storage), plan.truth};
}

RenderedPage NoteStudio::renderPage(const PageRecipe& recipe) const
{
    RenderedPage page;
    const PageRecipe laid = layOutPage(recipe);
    page.notes = laid.notes;
    page.truths = truthsOf(laid);
    const ScanSize size = scanSizeOf(laid);

    std::vector<QImage> prints;
    for (std::size_t k = 0; k < laid.notes.size(); ++k) {
        const NoteRecipe print = printRecipeOf(laid, k);
        Random random(print.seed);
        prints.push_back(paintNote(print, print.font.empty() ? *m_fonts.front() : font(print.font), m_texts,
                                   size.pixelsPerMm, random));
    }
    std::vector<PrintedNote> laidPrints;
    for (std::size_t k = 0; k < prints.size(); ++k)
        laidPrints.push_back({&prints[k], page.truths[k]});
    Random random(laid.seed);
    page.image = toStorage(composeScan(laidPrints, size, laid.background, random), laid.storage);
    return page;
}

} // namespace kvindo::notegen
