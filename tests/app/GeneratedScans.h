#pragma once

#include "IoTestSupport.h"
#include "tools/notegen/NoteRecipe.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace kvindo::app::test {

using kvindo::test::TempDir;

[[nodiscard]] inline QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Writes a file of the given bytes into the folder; returns its path.
std::filesystem::path writeText(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);

// A 500-rouble front, upright, 287 dpi, tilted by -27 degrees, serial
// 5062397: a scan whose zone 1 and face value the engine reads right.
[[nodiscard]] notegen::NoteRecipe readableNoteRecipe();

// The note of readableNoteRecipe at 240 dpi, tilted by -5 degrees, in the
// middle of a whole A4 page scanned in landscape: the note crosses too few
// of the page's columns for the faithful stages, which give up on it.
[[nodiscard]] notegen::NoteRecipe wholePageRecipe();

// A 50-rouble front whose serial 5564139 is set in the C059 Bold face, 150
// dpi, tilted by 6 degrees: the face's ball terminals close the counters of
// 3, 5, 6 and 9, so that the engine's matcher alone reads some digits '*'.
[[nodiscard]] notegen::NoteRecipe unsureNoteRecipe();

// The generated scans of the recipes pasted one under the other, a little
// apart, on a near-black page, as notes laid on the glass together are
// scanned; written as a 24-bit BMP file of the given name into the folder.
// Returns the file's path.
std::filesystem::path writeNotesPage(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<notegen::NoteRecipe>& recipes);

// A generated scan of a note written as a BMP file named after the template
// into the folder; returns the file's path. Its serial is set in the
// recipe's font, by default the generator's.
std::filesystem::path writeGeneratedScan(const std::filesystem::path& folder, notegen::NoteRecipe recipe);

} // namespace kvindo::app::test
