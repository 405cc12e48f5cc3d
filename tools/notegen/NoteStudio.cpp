/*
 * Turns recipes into scans. It prepares the serial-number fonts and the note texts once. For each
 * recipe it paints the note, wears it, plans where it lies, composes the scan with its ground and
 * scan wear, and converts the result to the chosen storage. A page follows the same steps but
 * paints each laid-out note from its own random stream and composes them all on one image. The
 * render methods are const and only read the studio's members.
 */
#include "tools/notegen/NoteStudio.h"

#include "tools/notegen/ColourReduction.h"
#include "tools/notegen/NotePainter.h"
#include "tools/notegen/NoteWearPainter.h"
#include "tools/notegen/PageLayout.h"
#include "tools/notegen/Random.h"
#include "tools/notegen/ScanComposer.h"

#include <stdexcept>

namespace kvindo::notegen {

NoteStudio::NoteStudio(const std::vector<std::filesystem::path>& serialFonts)
{
    // An empty list throws here, so m_fonts.front() in renderPage always has an element.
    if (serialFonts.empty())
        throw std::invalid_argument("no serial-number font given");
    for (const auto& file : serialFonts)
        m_fonts.push_back(std::make_unique<SerialFont>(file));
}

// Matches by path equality, not by file contents; a path that was not prepared throws instead of
// falling back to another font.
const SerialFont& NoteStudio::font(const std::filesystem::path& file) const
{
    for (const auto& f : m_fonts)
        if (f->file() == file)
            return *f;
    throw std::invalid_argument("font not prepared: " + file.string());
}

namespace {

// What a note's scan shows of the wear of the note and of the scan.
WearRecord wearRecordOf(double level, bool front, const NoteWear& note, const ScanWear& scan, const NoteTruth& truth)
{
    WearRecord record;
    record.level = level;
    record.applied = note.kinds();
    record.applied.add(scan.kinds());
    // Number fields exist only on a front, so a back's record lists the applied kinds but nothing
    // on fields.
    if (front) {
        record.onFields = note.onFields();
        record.onFields.add(scan.onFields(truth));
    }
    return record;
}

} // namespace

RenderedNote NoteStudio::render(const NoteRecipe& recipe) const
{
    // A single stream serves painting, margins and composition, in that order; moving a draw
    // changes every pixel after it for the same seed.
    Random random(recipe.seed);
    // Pixels per millimetre: 200 dpi gives 200 / 25.4 ≈ 7.87.
    const double s = recipe.dpi / 25.4;
    // The wear comes from its own stream (noteWearSeed), so it consumes nothing from random.
    const NoteWear wear = planNoteWear(recipe);
    QImage printed = paintNote(recipe, font(recipe.font), m_texts, s, random, wear);
    applyNoteWear(printed, wear, s);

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
    // Scan wear also gets its own seed. Only a front passes its truth, which matches wearRecordOf
    // reporting field wear for fronts alone.
    const ScanWear scanWear = planScanWear(recipe.wear, scanWearSeed(recipe.seed), recipe.background, plan.width,
                                           plan.height, s, recipe.front ? std::vector{plan.truth} : std::vector<NoteTruth>{});
    const Image scan = composeScan({{&printed, plan.truth, wear.dogEars}}, {plan.width, plan.height, s},
                                   recipe.background, random, scanWear);
    return {toStorage(scan, recipe.storage), plan.truth,
            wearRecordOf(recipe.wear, recipe.front, wear, scanWear, plan.truth)};
}

RenderedPage NoteStudio::renderPage(const PageRecipe& recipe) const
{
    RenderedPage page;
    // layOutPage throws std::invalid_argument when the notes do not fit, before anything is
    // painted.
    const PageRecipe laid = layOutPage(recipe);
    page.notes = laid.notes;
    page.truths = truthsOf(laid);
    const ScanSize size = scanSizeOf(laid);

    std::vector<QImage> prints;
    std::vector<NoteWear> wears;
    std::vector<NoteTruth> fronts;
    for (std::size_t k = 0; k < laid.notes.size(); ++k) {
        const NoteRecipe print = printRecipeOf(laid, k);
        // Each note draws from its own seed, so its print does not depend on the notes painted
        // before it.
        Random random(print.seed);
        wears.push_back(planNoteWear(print));
        // An empty font path takes the first prepared font instead of throwing.
        prints.push_back(paintNote(print, print.font.empty() ? *m_fonts.front() : font(print.font), m_texts,
                                   size.pixelsPerMm, random, wears.back()));
        applyNoteWear(prints.back(), wears.back(), size.pixelsPerMm);
        if (print.front)
            fronts.push_back(page.truths[k]);
    }
    // Built only after every print is in place: pointers into prints taken during the first loop
    // would dangle when push_back reallocates.
    std::vector<PrintedNote> laidPrints;
    for (std::size_t k = 0; k < prints.size(); ++k)
        laidPrints.push_back({&prints[k], page.truths[k], wears[k].dogEars});
    const ScanWear scanWear = planScanWear(laid.wear, scanWearSeed(laid.seed), laid.background, size.width,
                                           size.height, size.pixelsPerMm, fronts);
    // Seeded from the page's seed, apart from every note's stream.
    Random random(laid.seed);
    page.image = toStorage(composeScan(laidPrints, size, laid.background, random, scanWear), laid.storage);
    for (std::size_t k = 0; k < laid.notes.size(); ++k)
        page.wear.push_back(wearRecordOf(laid.wear, laid.notes[k].front, wears[k], scanWear, page.truths[k]));
    return page;
}

} // namespace kvindo::notegen
