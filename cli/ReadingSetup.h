#pragma once

#include "engine/BuiltinEtalon.h"
#include "engine/FieldOpinion.h"

#include <memory>
#include <thread>

namespace kvindo::cli {

// What a command that reads a run of scans sets up before the first one:
// the reference glyphs; the gray table, filled on a thread of its own
// beside the rest and the first scans; the image plugins on this thread;
// and, for the refined reading, its references and the second reader,
// which goes on loading on a thread of its own after the setup.
// Everything lasts while the setup does.
class ReadingSetup {
public:
    explicit ReadingSetup(bool refine);

    // The second reader, or null without the refined reading.
    [[nodiscard]] const FieldOpinion* opinion() const noexcept { return m_opinion.get(); }

private:
    ReferenceGlyphsLoaded m_glyphs;
    std::jthread m_grayTable;
    std::unique_ptr<FieldOpinion> m_opinion;
};

} // namespace kvindo::cli
