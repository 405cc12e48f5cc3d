#include "batch/SafeRename.h"

#include "batch/BatchFolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvindo {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Whether any entry has the name; a failure other than "no such entry" is
// returned in error.
bool isTaken(const std::filesystem::path& path, std::error_code& error)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0)
        return true;
    if (errno != ENOENT)
        error = lastError();
    return false;
}

// Renames without ever replacing: the target's existence gives EEXIST.
std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // The file system cannot rename without replacing. A hard link under the
    // new name fails when the name is taken; the old name goes once the new
    // one is there, so the file is never without a name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return lastError();
    if (::unlink(from.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}

// Whether name is base, then any number of "_0", then extension.
bool isBaseWithZeros(std::string_view name, std::string_view base, std::string_view extension)
{
    if (!name.starts_with(base) || !name.ends_with(extension) || name.size() < base.size() + extension.size())
        return false;
    std::string_view zeros = name.substr(base.size(), name.size() - base.size() - extension.size());
    while (zeros.starts_with("_0"))
        zeros.remove_prefix(2);
    return zeros.empty();
}

} // namespace

std::string renamedExtension(std::string_view oldName)
{
    const std::size_t dot = oldName.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return smallExtension(oldName) == "bmp" ? ".bmp" : std::string(oldName.substr(dot));
}

std::string newBaseName(const AnalisysResult& result, std::string_view series)
{
    char head[64];
    std::snprintf(head, sizeof head, "Note-%.3d-1-%d-%.4d-", static_cast<int>(result.Resolution),
                  1 - static_cast<int>(result.UpsideDown), static_cast<int>(result.Denomination));
    return head + std::string(series) + result.Zone1Number;
}

RenameOutcome renameToFreeName(const std::filesystem::path& folder, const std::string& oldName,
                               const std::string& base)
{
    return renameToFreeName(folder, oldName, base, {});
}

RenameOutcome renameToFreeName(const std::filesystem::path& folder, const std::string& oldName,
                               const std::string& base, const BeforeRenameHook& beforeRename)
{
    if (base.find('*') != std::string::npos)
        return {RenameStatus::UnreadDigit, oldName, {}};
    const std::string extension = renamedExtension(oldName);
    if (isBaseWithZeros(oldName, base, extension))
        return {RenameStatus::AlreadyNamed, oldName, {}};
    const std::filesystem::path source = folder / oldName;
    std::string stem = base;
    for (;;) {
        std::error_code error;
        while (isTaken(folder / (stem + extension), error))
            stem += "_0";
        if (error)
            return {RenameStatus::Failed, oldName, error};
        const std::string newName = stem + extension;
        const std::filesystem::path target = folder / newName;
        if (beforeRename)
            beforeRename(target);
        error = renameNoReplace(source, target);
        if (!error)
            return {RenameStatus::Renamed, newName, {}};
        if (error != std::errc::file_exists)
            return {RenameStatus::Failed, oldName, error};
        // Taken since the check: on to the next free name.
        stem += "_0";
    }
}

} // namespace kvindo
