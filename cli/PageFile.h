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

} // namespace kvindo::cli
