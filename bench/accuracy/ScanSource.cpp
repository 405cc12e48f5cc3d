/*
 * Lists every scan and its manifest rows when constructed, and loads or renders each scan's image
 * only when scan() asks for it. Rows come from a folder's manifest, from planned single notes, or
 * from planned pages of several notes. m_firstRows holds the index in m_rows where each scan's
 * rows begin, so scan i's rows run up to the next scan's first row or to the end.
 */
#include "bench/accuracy/ScanSource.h"

#include "io/ImageFile.h"
#include "tools/notegen/NoteGenerator.h"

#include <stdexcept>
#include <string>

namespace kvindo::accuracy {

ScanSource::ScanSource(const notegen::GeneratorOptions& generator, const std::filesystem::path& folder)
    : m_folder(folder)
{
    if (!folder.empty()) {
        m_rows = notegen::readManifest(folder / "manifest.csv");
        // The index advances by the notes count of each scan's first row. For rows a.png 1 of 2
        // and a.png 2 of 2, one scan starts at 0 and the next at 2.
        for (std::size_t i = 0; i < m_rows.size(); i += static_cast<std::size_t>(m_rows[i].notes)) {
            const notegen::ManifestRow& first = m_rows[i];
            const auto notes = static_cast<std::size_t>(first.notes);
            // Every row of the scan must share the file and the notes count and carry note numbers
            // 1, 2, … in turn, or the constructor throws.
            for (std::size_t k = 0; k < notes; ++k)
                if (i + k >= m_rows.size() || m_rows[i + k].file != first.file
                    || m_rows[i + k].note != static_cast<int>(k) + 1 || m_rows[i + k].notes != first.notes)
                    throw std::runtime_error((folder / "manifest.csv").string() + ": the rows of " + first.file
                                             + " are not notes 1 to " + std::to_string(notes) + " in turn");
            m_firstRows.push_back(i);
        }
        return;
    }
    notegen::validate(generator);
    m_studio = std::make_unique<notegen::NoteStudio>(notegen::serialFontsOf(generator));
    // With one note to a scan, each recipe gives exactly one row and one scan.
    if (generator.notes == 1) {
        m_notes = notegen::planNotes(generator, notegen::fontChoicesOf(*m_studio));
        for (const notegen::NoteRecipe& recipe : m_notes) {
            m_firstRows.push_back(m_rows.size());
            m_rows.push_back(notegen::manifestRowOf(recipe));
        }
        return;
    }
    m_pages = notegen::planPages(generator, notegen::fontChoicesOf(*m_studio));
    for (const notegen::PlannedPage& page : m_pages) {
        m_firstRows.push_back(m_rows.size());
        const std::vector<notegen::ManifestRow> rows = notegen::manifestRowsOf(page);
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }
}

Scan ScanSource::scan(std::size_t i) const
{
    const std::size_t first = firstRow(i);
    // The last scan's rows end at the end of all rows.
    const std::size_t end = i + 1 < scans() ? firstRow(i + 1) : m_rows.size();
    Scan scan;
    scan.rows.assign(m_rows.begin() + static_cast<std::ptrdiff_t>(first), m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    if (!m_folder.empty()) {
        // A scan read from a folder has no generator truth; only the image is loaded, from the
        // first row's file.
        scan.image = loadImage(m_folder / scan.rows.front().file);
    } else if (m_pages.empty()) {
        // The wear is only known once the note is drawn, so it is copied onto the row here.
        notegen::RenderedNote note = m_studio->render(m_notes[i]);
        scan.image = std::move(note.image);
        scan.truth = note.truth;
        scan.rows.front().wear = note.wear;
    } else {
        notegen::RenderedPage page = m_studio->renderPage(m_pages[i].recipe);
        scan.image = std::move(page.image);
        scan.truths = std::move(page.truths);
        // The wear is copied only as far as both the page's wear list and the rows reach.
        for (std::size_t k = 0; k < page.wear.size() && k < scan.rows.size(); ++k)
            scan.rows[k].wear = page.wear[k];
    }
    return scan;
}

} // namespace kvindo::accuracy
