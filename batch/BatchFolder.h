#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvindo {

// Which of a folder's files a batch run works through.
enum class BatchFiles {
    Bmp,       // the ".bmp" files, as the run has always taken them
    AllImages, // every image file the loader reads: BMP, PNG, JPEG and TIFF
};

// A folder's scans for a batch run, and what was left out.
struct BatchListing {
    // The names (UTF-8, without folder) of the regular files, and links to
    // regular files, that the selection takes, sorted by name without regard
    // to letter case (ASCII and Cyrillic letters), ties in byte order, so
    // every run takes the same order. Hidden files (a name starting with
    // ".") and folders are left out.
    std::vector<std::string> names;
    // Image files the selection left out: PNG, JPEG and TIFF files (by their
    // extension) when only ".bmp" files are taken.
    int otherImages = 0;
};

// A file name's extension after its last ".", ASCII letters made small
// ("BMP" gives "bmp"); empty when there is none.
[[nodiscard]] std::string smallExtension(std::string_view name);

// Lists the folder for a batch run. Extensions are compared without regard
// to letter case. Throws std::filesystem::filesystem_error naming the folder
// when it cannot be listed.
[[nodiscard]] BatchListing listBatchFolder(const std::filesystem::path& folder, BatchFiles files);

// The names of the folder's ".bmp" files (listBatchFolder with
// BatchFiles::Bmp).
[[nodiscard]] std::vector<std::string> listBatchFiles(const std::filesystem::path& folder);

} // namespace kvindo
