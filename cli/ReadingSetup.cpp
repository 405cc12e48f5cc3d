#include "cli/ReadingSetup.h"

#include "cli/SecondOpinion.h"
#include "engine/AnalyzeNote.h"
#include "engine/RefinedReading.h"
#include "io/ImagePlugins.h"

namespace kvindo::cli {

ReadingSetup::ReadingSetup(bool refine)
    : m_grayTable(PrepareAnalysis)
{
    loadImagePluginsOnThisThread();
    if (refine) {
        // One reader for all workers: it is safe to call from several
        // threads. It takes longer to load than the rest of the setup, and
        // most scans never consult it, so the run starts without waiting.
        m_opinion = loadSecondOpinionAside();
        PrepareRefinedReading();
    }
    // The first scan starts on a full table: filling it beside that scan
    // costs the scan several times its own time in lock waits.
    m_grayTable.join();
}

} // namespace kvindo::cli
