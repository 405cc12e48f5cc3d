/*
 * Reads the --files-from list, from a named file or, for "-", from the given standard input, and
 * splits it into paths. Read failures become runtime_errors that name the list.
 */
#include "cli/FileList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kvindo::cli {

std::vector<std::filesystem::path> readFileList(std::istream& in, bool nulSeparated)
{
    std::vector<std::filesystem::path> paths;
    std::string entry;
    // getline also returns a last entry that has no terminator, and empty entries are dropped:
    // "a\n\nb" gives a and b.
    while (std::getline(in, entry, nulSeparated ? '\0' : '\n'))
        if (!entry.empty())
            paths.emplace_back(entry);
    return paths;
}

std::vector<std::filesystem::path> readFileList(const std::filesystem::path& file, bool nulSeparated,
                                                std::istream& standardInput)
{
    const std::string name = file == "-" ? std::string("standard input") : file.string();
    const auto failed = [&](const char* reason) {
        return std::runtime_error(name + ": cannot read the file list: " + reason);
    };
    if (file == "-") {
        std::vector<std::filesystem::path> paths = readFileList(standardInput, nulSeparated);
        // Only bad() counts; the eof and fail states are how the read loop ends.
        if (standardInput.bad())
            throw failed("read error");
        return paths;
    }
    std::error_code error;
    // The error_code form gives false for a missing file instead of throwing, so the open below
    // reports the reason.
    if (std::filesystem::is_directory(file, error))
        throw failed("it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw failed(std::strerror(errno));
    std::vector<std::filesystem::path> paths = readFileList(in, nulSeparated);
    if (in.bad())
        throw failed("read error");
    return paths;
}

} // namespace kvindo::cli
