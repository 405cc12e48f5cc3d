#pragma once

#include <filesystem>
#include <string_view>

namespace kvindo::cli {

// Writes a page (UTF-8) to a file in windows-1251, the charset its META tag
// declares, replacing what the file held. Throws std::runtime_error naming
// the file and the reason ("out/report.html: cannot write the page: No
// space left on device") when the file cannot be opened or written to its
// end.
void writePageFile(const std::filesystem::path& file, std::string_view utf8Page);

// Checks, before any work, that a page can be written to the file: its
// folder exists and may be written to, and the file, if there is one, is not
// a folder and may be replaced. Throws std::runtime_error naming the file
// and the reason ("out/report.html: cannot write the page: the folder
// \"out\" does not exist").
void checkPageCanBeWritten(const std::filesystem::path& file);

} // namespace kvindo::cli
