#pragma once

#include <filesystem>
#include <istream>
#include <vector>

namespace kvindo::cli {

// The paths of a --files-from list: one a line, or with nulSeparated one
// before each NUL byte (for names that hold line breaks, as `find -print0`
// writes them). The bytes of a path are taken as they stand; empty entries
// are skipped.
[[nodiscard]] std::vector<std::filesystem::path> readFileList(std::istream& in, bool nulSeparated);

// The list in `file`, or in standardInput for "-". Throws
// std::runtime_error naming the file and the reason when it cannot be read.
[[nodiscard]] std::vector<std::filesystem::path> readFileList(const std::filesystem::path& file, bool nulSeparated,
                                                              std::istream& standardInput);

} // namespace kvindo::cli
