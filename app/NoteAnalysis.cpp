#include "app/NoteAnalysis.h"

#include "app/MessageBoxes.h"
#include "app/SecondReader.h"
#include "app/StatusTexts.h"
#include "engine/AnalyzeNote.h"
#include "engine/Ticks.h"
#include "io/ImageFile.h"

#include <exception>
#include <new>

namespace kvindo::app {

NoteAnalysis analyseScan(Image scan, const SecondReader* refineWith)
{
    NoteAnalysis analysis;
    analysis.height = scan.height();
    analysis.width = scan.width();
    analysis.depth = pixelDepthText(scan.format());
    analysis.scan = std::move(scan);
    Image& source = *analysis.scan;
    const std::uint32_t start = tickCount();
    try {
        if (!refineWith) {
            AnalyzeNote(source, true, &analysis.statistics, analysis.result);
        } else {
            RefinedReading& refined = analysis.refined.emplace();
            AnalyzeNoteRefined(source, true, &analysis.statistics, analysis.result, refined, refineWith->opinion());
            if (!refined.faithfulError.empty() && !refined.front)
                analysis.error = refined.faithfulError;
        }
    } catch (const std::exception& e) {
        analysis.error = e.what();
    } catch (...) {
        analysis.error = UnknownFailureText;
    }
    analysis.elapsed = FormatElapsed(start, tickCount(), 1);
    return analysis;
}

NoteAnalysis analyseFile(const std::filesystem::path& file, const SecondReader* refineWith)
{
    Image scan;
    try {
        scan = loadImage(file);
    } catch (const std::exception& e) {
        NoteAnalysis failed;
        failed.error = e.what();
        return failed;
    }
    return analyseScan(std::move(scan), refineWith);
}

bool foundOnlyAnew(const NoteAnalysis& analysis)
{
    return analysis.error.empty() && analysis.refined && !analysis.refined->faithfulError.empty()
        && analysis.refined->front;
}

std::optional<std::string> analysisStatusLine(const NoteAnalysis& analysis)
{
    if (foundOnlyAnew(analysis))
        return foundAnewStatusLine(analysis.height, analysis.width, analysis.depth, analysis.refined->faithfulError,
                                   analysis.elapsed);
    return imageStatusLine(analysis.height, analysis.width, analysis.depth, analysis.statistics);
}

} // namespace kvindo::app
