#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <vector>

namespace kvindo::cli {

// Where `--marked OUT` puts the marked images. With one image OUT is the
// file itself (.bmp or .png). With several images, or when OUT is an
// existing folder or ends in a separator, OUT is a folder that receives
// STEM.marked.png per image; a stem met again gets STEM-2.marked.png,
// STEM-3.marked.png and so on, so no image overwrites another. Nor is a
// marked image ever written over one of the run's images: wouldReplaceAnImage
// tells the caller to leave such a file alone.
class MarkedOutput {
public:
    // The images are those of the run, in their order. Throws UsageError
    // when OUT names a single file of another extension.
    MarkedOutput(std::filesystem::path out, std::span<const std::filesystem::path> images);

    [[nodiscard]] bool isFolder() const noexcept { return m_folder; }

    // Creates the folder (and its parents) when it is missing; no-op for a
    // single file. Throws ImageFileError naming the folder.
    void prepare() const;

    // The file that receives the marked copy of `image`.
    [[nodiscard]] std::filesystem::path pathFor(const std::filesystem::path& image);

    // Whether writing to `target` would replace one of the run's images,
    // under whatever name (see isSameFileAsAny), as the files are when
    // it is asked.
    [[nodiscard]] bool wouldReplaceAnImage(const std::filesystem::path& target) const;

private:
    std::filesystem::path m_out;
    std::vector<std::filesystem::path> m_images;
    bool m_folder = false;
    std::set<std::filesystem::path> m_used;
};

} // namespace kvindo::cli
