#include "cli/PageFile.h"

#include "batch/Windows1251.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

namespace kvindo::cli {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& reason)
{
    throw std::runtime_error(file.string() + ": cannot write the page: " + reason);
}

[[noreturn]] void fail(const std::filesystem::path& file, int error)
{
    fail(file, std::generic_category().message(error));
}

} // namespace

void checkPageCanBeWritten(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    const fs::file_status folderStatus = fs::status(folder, error);
    if (!fs::exists(folderStatus))
        fail(file, "the folder \"" + folder.string() + "\" does not exist");
    if (!fs::is_directory(folderStatus))
        fail(file, "\"" + folder.string() + "\" is not a folder");
    const fs::file_status fileStatus = fs::status(file, error);
    if (fs::is_directory(fileStatus))
        fail(file, "it is a folder");
    // The file is replaced where it exists, created in the folder where not.
    const bool exists = fs::exists(fileStatus);
    if (::access((exists ? file : folder).c_str(), W_OK) != 0)
        fail(file, errno);
}

void writePageFile(const std::filesystem::path& file, std::string_view utf8Page)
{
    const std::string bytes = toWindows1251(utf8Page);
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    if (!stream)
        fail(file, errno);
    // A full disk shows only when the buffer goes out, so the flush and the
    // close are checked as well as the write.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
    const int error = errno;
    if (std::fclose(stream) != 0 || !written)
        fail(file, written ? errno : error);
}

} // namespace kvindo::cli
