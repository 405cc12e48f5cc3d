#pragma once

#include "IoTestSupport.h"
#include "tools/notegen/NoteRecipe.h"

#include <QString>

#include <filesystem>
#include <string>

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

// A generated scan of a note written as a BMP file named after the template
// into the folder; returns the file's path.
std::filesystem::path writeGeneratedScan(const std::filesystem::path& folder, notegen::NoteRecipe recipe);

} // namespace kvindo::app::test
