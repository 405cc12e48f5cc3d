#pragma once

#include "engine/AnalisysResult.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace kvindo {

// The name a renaming run gives a scan, without ".bmp": "Note-", the
// resolution with at least three digits, "-1-", 1 - UpsideDown, "-", the
// face value with at least four digits (-1 gives -0001), "-", the series
// (by default "ХХ": two Cyrillic capitals in the place of the series letters
// where they were not read) and zone 1's reading.
[[nodiscard]] std::string newBaseName(const AnalisysResult& result, std::string_view series = "ХХ");

// The extension a renamed file gets: ".bmp" for a ".bmp" file in any letter
// case; a file of another format keeps its own extension (".png", or none).
[[nodiscard]] std::string renamedExtension(std::string_view oldName);

// What became of a file's name.
enum class RenameStatus {
    Renamed,      // it has its new name
    AlreadyNamed, // it had its new name already (or it followed by "_0"s) and kept it
    UnreadDigit,  // the new name holds a '*' (an unread digit): the file kept its name
    Failed,       // the rename failed: the file kept its name
    SeveralNotes, // the scan holds several notes, so no one serial names it: the file kept its name
};

struct RenameOutcome {
    RenameStatus status = RenameStatus::Failed;
    // The file's name after the attempt: the new one, or the old one.
    std::string name;
    // Why the rename failed; empty unless the status is Failed.
    std::error_code error;
};

// Renames folder/oldName to base + extension (renamedExtension), or, while
// that name is taken, to base + "_0" + extension, base + "_0_0" + extension
// and so on. Any entry but the file itself counts as taken. A file whose name
// already is one of these names (base + extension, or base with "_0"s
// before the extension) keeps it, so a second renaming run over a renamed
// folder changes nothing. A base holding '*' (a digit not read) is not used:
// the file keeps its name, since '*' would make a name that a file name
// pattern in a shell matches at random. The rename never replaces a file: a
// file that appears under the chosen name between the check and the rename
// stays, and the next "_0" name is tried. Each rename is atomic (renameat2
// with RENAME_NOREPLACE, or link and unlink where the file system has no
// such rename), so the file always has its old name or its new one. Any
// other failure leaves the file as it was and is returned.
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
