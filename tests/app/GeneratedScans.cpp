/*
 * Writes test input files: files of given bytes, BMP scans of notes rendered from notegen recipes,
 * and pages of several notes pasted onto a dark background. The recipes fix denomination, dpi,
 * tilt, serial, series and seed, so each render is the same on every run. Rendering goes through
 * one NoteStudio per serial font, kept for the whole run. A recipe with no font gets the
 * generator's default digit font before rendering.
 */
#include "GeneratedScans.h"

#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kvindo::app::test {

std::filesystem::path writeText(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path file = folder / name;
    kvindo::test::writeBytes(file, kvindo::test::Bytes(bytes.begin(), bytes.end()));
    return file;
}

notegen::NoteRecipe readableNoteRecipe()
{
    notegen::NoteRecipe recipe;
    recipe.denomination = 500;
    recipe.dpi = 287;
    recipe.tilt = -27.0;
    recipe.serial = "5062397";
    recipe.series = U"АБ";
    recipe.seed = 20240507;
    return recipe;
}

namespace {

// The studio of one serial font, prepared once.
const notegen::NoteStudio& studioFor(const std::filesystem::path& font)
{
    // studios[font] inserts an empty pointer on a font's first lookup. The studio is then built
    // once and reused for the rest of the run.
    static std::map<std::filesystem::path, std::unique_ptr<notegen::NoteStudio>> studios;
    std::unique_ptr<notegen::NoteStudio>& studio = studios[font];
    if (!studio)
        studio = std::make_unique<notegen::NoteStudio>(std::vector<std::filesystem::path>{font});
    return *studio;
}

} // namespace

notegen::NoteRecipe wholePageRecipe()
{
    // It differs from readableNoteRecipe only in dpi, tilt and canvas.
    notegen::NoteRecipe recipe = readableNoteRecipe();
    recipe.dpi = 240;
    recipe.tilt = -5.0;
    recipe.canvas = notegen::Canvas::A4Landscape;
    return recipe;
}

notegen::NoteRecipe unsureNoteRecipe()
{
    notegen::NoteRecipe recipe;
    recipe.denomination = 50;
    recipe.dpi = 150;
    recipe.tilt = 6.0;
    recipe.serial = "5564139";
    recipe.font = notegen::resolveFont("C059-Bold");
    // The first two series letters of the font itself, so the series is one that font can set.
    recipe.series = studioFor(recipe.font).fonts().front()->seriesLetters().substr(0, 2);
    recipe.seed = 25;
    return recipe;
}

std::filesystem::path writeGeneratedScan(const std::filesystem::path& folder, notegen::NoteRecipe recipe)
{
    if (recipe.font.empty())
        recipe.font = notegen::defaultDigitFont();
    // The file name is derived from the recipe, so two different recipes written to one folder do
    // not share a name.
    const std::filesystem::path file = folder / notegen::formatNoteFileName(notegen::nameOf(recipe));
    notegen::writeBmp(studioFor(recipe.font).render(recipe).image, file, recipe.dpi);
    return file;
}

std::filesystem::path writeNotesPage(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<notegen::NoteRecipe>& recipes)
{
    // Margin surrounds the page and separates the notes. With notes 500 and 300 pixels tall,
    // height is 40 + 540 + 340 = 920.
    constexpr int Margin = 40;
    std::vector<Image> scans;
    int width = 0;
    int height = Margin;
    for (notegen::NoteRecipe recipe : recipes) {
        if (recipe.font.empty())
            recipe.font = notegen::defaultDigitFont();
        scans.push_back(studioFor(recipe.font).render(recipe).image);
        width = std::max(width, scans.back().width() + 2 * Margin);
        height += scans.back().height() + Margin;
    }
    Image page(PixelFormat::Rgb24, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.setPixel(x, y, makeColour(10, 10, 10));
    int top = Margin;
    for (const Image& scan : scans) {
        for (int y = 0; y < scan.height(); ++y)
            for (int x = 0; x < scan.width(); ++x)
                page.setPixel(Margin + x, top + y, scan.pixel(x, y));
        top += scan.height() + Margin;
    }
    const std::filesystem::path file = folder / name;
    // Only the first recipe's dpi is recorded, and notes of other dpi are pasted unscaled. An
    // empty list gives a page 0 pixels wide with dpi 0.
    notegen::writeBmp(page, file, recipes.empty() ? 0 : recipes.front().dpi);
    return file;
}

} // namespace kvindo::app::test
