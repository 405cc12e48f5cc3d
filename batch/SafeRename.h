#pragma once

#include "engine/AnalisysResult.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace kvindo {

// The name a renaming run gives a scan, without ".bmp": "Note-", the
// resolution with at least three digits, "-1-", 1 - UpsideDown, "-", the
// face value with at least four digits (-1 gives -0001), "-ХХ" (two Cyrillic
// capitals in the place of the series letters) and zone 1's reading.
[[nodiscard]] std::string newBaseName(const AnalisysResult& result);

// What became of one rename.
struct RenameOutcome {
    // The file's name after the attempt: the new one, or the old one when
    // the rename failed.
    std::string name;
    // Empty when the file was renamed.
    std::error_code error;
};

// Renames folder/oldName to base + ".bmp", or, while that name is taken, to
// base + "_0" + ".bmp", base + "_0_0" + ".bmp" and so on. Any entry counts as
// taken, the file's own current name too, so a file that already has its new
// name gets "_0". The rename never replaces a file: a file that appears under
// the chosen name between the check and the rename stays, and the next "_0"
// name is tried. Each rename is atomic (renameat2 with RENAME_NOREPLACE, or
// link and unlink where the file system has no such rename), so the file
// always has its old name or its new one. Any other failure leaves the file
// as it was and is returned.
[[nodiscard]] RenameOutcome renameToFreeName(const std::filesystem::path& folder, const std::string& oldName,
                                             const std::string& base);

// Called with the chosen target between the check that it is free and the
// rename itself.
using BeforeRenameHook = std::function<void(const std::filesystem::path& target)>;

// renameToFreeName with a hook before every rename attempt, so that a test
// can take the name in that gap.
[[nodiscard]] RenameOutcome renameToFreeName(const std::filesystem::path& folder, const std::string& oldName,
                                             const std::string& base, const BeforeRenameHook& beforeRename);

} // namespace kvindo
