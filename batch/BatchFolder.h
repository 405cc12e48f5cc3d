#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvindo {

// The folder's scans a batch run works through: the names (UTF-8, without
// folder) of its regular files, and links to regular files, whose name ends
// in ".bmp" in any letter case; hidden files (a name starting with ".") and
// folders left out. Sorted by name without regard to letter case (ASCII and
// Cyrillic letters), ties in byte order, so every run takes the same order.
// Throws std::filesystem::filesystem_error naming the folder when it cannot
// be listed.
[[nodiscard]] std::vector<std::string> listBatchFiles(const std::filesystem::path& folder);

} // namespace kvindo
