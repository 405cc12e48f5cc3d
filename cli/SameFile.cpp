#include "cli/SameFile.h"

#include <algorithm>
#include <system_error>

namespace kvindo::cli {

namespace fs = std::filesystem;

bool isSameFileAsAny(const fs::path& file, std::span<const fs::path> files)
{
    std::error_code error;
    if (!fs::exists(file, error))
        return false;
    // equivalent() compares device and inode, so it sees through spellings
    // and links; a file of the list that is missing gives an error and false.
    return std::any_of(files.begin(), files.end(),
                       [&](const fs::path& other) { return fs::equivalent(file, other, error); });
}

} // namespace kvindo::cli
