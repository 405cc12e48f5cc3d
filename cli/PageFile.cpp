#include "cli/PageFile.h"

#include "batch/Windows1251.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvindo::cli {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, int error)
{
    throw std::runtime_error(file.string() + ": cannot write the page: " + std::generic_category().message(error));
}

} // namespace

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
