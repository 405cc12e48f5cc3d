#include "GeneratedScans.h"

#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"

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

std::filesystem::path writeGeneratedScan(const std::filesystem::path& folder, notegen::NoteRecipe recipe)
{
    static const notegen::NoteStudio studio({notegen::defaultDigitFont()});
    recipe.font = notegen::defaultDigitFont();
    const std::filesystem::path file = folder / notegen::formatNoteFileName(notegen::nameOf(recipe));
    notegen::writeBmp(studio.render(recipe).image, file, recipe.dpi);
    return file;
}

} // namespace kvindo::app::test
