#pragma once

#include <filesystem>
#include <span>

namespace kvindo::cli {

// Whether `file` exists and is one of `files` under any name: the same
// spelling, another spelling of the same path, a hard link or a symbolic
// link to it. Writing to such a file would replace that one. Files that do
// not exist match nothing.
[[nodiscard]] bool isSameFileAsAny(const std::filesystem::path& file, std::span<const std::filesystem::path> files);

} // namespace kvindo::cli
