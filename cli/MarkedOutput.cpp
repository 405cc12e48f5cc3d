/*
 * Decides once, in the constructor, whether OUT is a file or a folder; pathFor then hands out
 * names, recording each in m_used so that a repeated stem gets the next free number.
 */
#include "cli/MarkedOutput.h"

#include "cli/CommandLine.h"
#include "cli/SameFile.h"
#include "io/ImageFile.h"

#include <string>
#include <system_error>
#include <utility>

namespace kvindo::cli {

namespace fs = std::filesystem;

namespace {

bool endsWithSeparator(const fs::path& p)
{
    const std::string s = p.string();
    return !s.empty() && s.back() == fs::path::preferred_separator;
}

} // namespace

MarkedOutput::MarkedOutput(fs::path out, std::span<const fs::path> images)
    : m_out(std::move(out)), m_images(images.begin(), images.end())
{
    std::error_code ec;
    // A failed is_directory check counts as not a folder, which leaves the extension check to
    // decide.
    m_folder = m_images.size() > 1 || endsWithSeparator(m_out) || fs::is_directory(m_out, ec);
    if (!m_folder && !isImageFileToWrite(m_out))
        throw UsageError("--marked " + m_out.string() + ": the marked image must be a .bmp or .png file");
}

void MarkedOutput::prepare() const
{
    if (!m_folder)
        return;
    std::error_code ec;
    fs::create_directories(m_out, ec);
    if (ec)
        throw ImageFileError(m_out, "cannot create the folder for marked images: " + ec.message());
}

fs::path MarkedOutput::pathFor(const fs::path& image)
{
    if (!m_folder)
        return m_out;
    std::string stem = image.stem().string();
    if (stem.empty())
        stem = "image";
    fs::path candidate = m_out / (stem + ".marked.png");
    // Numbering follows only the call order and the names already handed out, not the files on
    // disk: scan.png then scan.jpg get scan.marked.png and scan-2.marked.png.
    for (int n = 2; m_used.contains(candidate); ++n)
        candidate = m_out / (stem + "-" + std::to_string(n) + ".marked.png");
    m_used.insert(candidate);
    return candidate;
}

bool MarkedOutput::wouldReplaceAnImage(const fs::path& target) const { return isSameFileAsAny(target, m_images); }

} // namespace kvindo::cli
