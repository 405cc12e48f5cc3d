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
        PrepareRefinedReading();
        // One reader for all workers: it is safe to call from several
        // threads, and loading it takes a while.
        m_opinion = makeSecondOpinion();
    }
}

} // namespace kvindo::cli
