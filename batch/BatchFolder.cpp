#include "batch/BatchFolder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace kvindo {
namespace {

// The extensions of the image files the loader reads besides BMP.
bool isOtherImageExtension(std::string_view extension)
{
    constexpr std::array<std::string_view, 6> Others = {"png", "jpg", "jpeg", "jpe", "tif", "tiff"};
    return std::find(Others.begin(), Others.end(), extension) != Others.end();
}

// The name with ASCII and Cyrillic capitals made small, for a comparison
// without regard to letter case. In UTF-8, А-П (U+0410-U+041F) are D0 90-9F
// and their small letters D0 B0-BF; Р-Я (U+0420-U+042F) are D0 A0-AF with the
// small letters at D1 80-8F; Ё (U+0401, D0 81) goes to ё (U+0451, D1 91). The
// folded text is still UTF-8, so its byte order is the order of the
// characters' code points.
std::string foldedCase(const std::string& name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto c = static_cast<unsigned char>(name[k]);
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        if (c == 0xD0 && k + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[k + 1]);
            if (next >= 0x90 && next <= 0x9F) {
                folded += '\xD0';
                folded += static_cast<char>(next + 0x20);
                ++k;
                continue;
            }
            if (next >= 0xA0 && next <= 0xAF) {
                folded += '\xD1';
                folded += static_cast<char>(next - 0x20);
                ++k;
                continue;
            }
            if (next == 0x81) {
                folded += "\xD1\x91";
                ++k;
                continue;
            }
        }
        folded += static_cast<char>(c);
    }
    return folded;
}

} // namespace

BatchListing listBatchFolder(const std::filesystem::path& folder, BatchFiles files)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        throw fs::filesystem_error("cannot list the folder", folder, ec);

    struct Entry {
        std::string folded;
        std::string name;
    };
    BatchListing listing;
    std::vector<Entry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        const std::string extension = smallExtension(name);
        const bool bmp = extension == "bmp";
        const bool otherImage = isOtherImageExtension(extension);
        if (!bmp && !otherImage)
            continue;
        // Follows links: a link to a regular file counts, a dangling link or
        // a link to a folder does not.
        std::error_code statusError;
        if (!it->is_regular_file(statusError))
            continue;
        if (otherImage && files == BatchFiles::Bmp) {
            ++listing.otherImages;
            continue;
        }
        entries.push_back({foldedCase(name), std::move(name)});
    }
    if (ec)
        throw fs::filesystem_error("cannot list the folder", folder, ec);

    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folded != b.folded)
            return a.folded < b.folded;
        return a.name < b.name;
    });
    listing.names.reserve(entries.size());
    for (Entry& entry : entries)
        listing.names.push_back(std::move(entry.name));
    return listing;
}

std::string smallExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::vector<std::string> listBatchFiles(const std::filesystem::path& folder)
{
    return listBatchFolder(folder, BatchFiles::Bmp).names;
}

} // namespace kvindo
