#pragma once

#include "engine/Image.h"
#include "tools/notegen/Manifest.h"
#include "tools/notegen/NotePlan.h"
#include "tools/notegen/NoteStudio.h"
#include "tools/notegen/NoteTruth.h"
#include "tools/notegen/PagePlan.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kvindo::accuracy {

// One scan to analyse: its manifest rows, one per note in reading order
// (a generated scan's with the wear its notes show once drawn), and for a
// generated scan of one note the generator's truth of where it lies.
struct Scan {
    Image image;
    std::vector<notegen::ManifestRow> rows;
    std::optional<notegen::NoteTruth> truth;
    // For a generated scan of several notes, where each lies, in the rows'
    // order.
    std::vector<notegen::NoteTruth> truths;
};

// The scans of a run: generated as kvindo-notegen makes them with the
// options (in memory, one at a time on demand), or read from a folder by its
// manifest.csv, a scan for each file, its rows in the manifest's order.
// scan() may run on several threads at once.
class ScanSource {
public:
    // Generates when folder is empty. Needs a GuiSession on the calling
    // thread when generating; throws on bad options or a manifest whose
    // rows of a scan are not numbered 1 to their count in turn.
    ScanSource(const notegen::GeneratorOptions& generator, const std::filesystem::path& folder);

    [[nodiscard]] std::size_t scans() const noexcept { return m_firstRows.size(); }
    [[nodiscard]] std::size_t rows() const noexcept { return m_rows.size(); }
    // The index of scan i's first row among all rows.
    [[nodiscard]] std::size_t firstRow(std::size_t i) const { return m_firstRows.at(i); }

    [[nodiscard]] Scan scan(std::size_t i) const;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<notegen::NoteStudio> m_studio;
    std::vector<notegen::NoteRecipe> m_notes;  // generated, one note to a scan
    std::vector<notegen::PlannedPage> m_pages; // generated, several
    std::vector<notegen::ManifestRow> m_rows;
    std::vector<std::size_t> m_firstRows;
};

} // namespace kvindo::accuracy
