/*
 * Runs one scan through the note analysis away from the window's thread and turns the outcome into
 * what the window shows. analyseFile loads the image and hands it to analyseScan, which runs the
 * faithful stages alone or, with a reader, the refined reading too, and turns every exception into
 * the error text. The predicates and analysisStatusLine read only the finished NoteAnalysis, so
 * they are called after the analysis returns.
 */
#include "app/NoteAnalysis.h"

#include "app/MessageBoxes.h"
#include "app/SecondReader.h"
#include "app/StatusTexts.h"
#include "engine/AnalyzeNote.h"
#include "engine/GrayConversion.h"
#include "engine/RefinedPage.h"
#include "engine/Ticks.h"
#include "io/ImageFile.h"

#include <algorithm>
#include <exception>
#include <new>

namespace kvindo::app {

NoteAnalysis analyseScan(Image scan, const SecondReader* refineWith)
{
    NoteAnalysis analysis;
    // Taken before the scan is moved in and before the stages mark it, so the status line gives
    // the image as received.
    analysis.height = scan.height();
    analysis.width = scan.width();
    analysis.depth = pixelDepthText(scan.format());
    analysis.scan = std::move(scan);
    Image& source = *analysis.scan;
    // The timer starts after the scan is stored, so elapsed counts the analysis and the copy of
    // the unmarked scan.
    const std::uint32_t start = tickCount();
    try {
        if (!refineWith) {
            AnalyzeNote(source, true, &analysis.statistics, analysis.result);
        } else {
            // The faithful stages place one note at most: on a scan of
            // several their marks stand for none of them, and the picture is
            // the scan unmarked, in the gray the marked one shows.
            const Image unmarked = source;
            RefinedPage page;
            AnalyzeNotesRefined(source, true, &analysis.statistics, analysis.result, page, refineWith->opinion());
            analysis.refined = leadingReading(page);
            analysis.notes = std::move(page.notes);
            if (severalNotes(analysis))
                source = GrayCopy(unmarked);
            const bool anyFront = std::any_of(analysis.notes.begin(), analysis.notes.end(),
                                              [](const RefinedReading& note) { return note.front; });
            // Example: the faithful stages fail and the only note read is a back, so there is no
            // front and one note, and the faithful reason becomes the error.
            if (!page.faithfulError.empty() && !anyFront && !severalNotes(analysis))
                analysis.error = page.faithfulError;
        }
    } catch (const std::exception& e) {
        analysis.error = e.what();
    } catch (...) {
        analysis.error = UnknownFailureText;
    }
    // Set on the failure paths too, so a failed analysis still reports its time.
    analysis.elapsed = FormatElapsed(start, tickCount(), 1);
    return analysis;
}

NoteAnalysis analyseFile(const std::filesystem::path& file, const SecondReader* refineWith)
{
    Image scan;
    try {
        scan = loadImage(file);
    } catch (const std::exception& e) {
        // A file that cannot be read leaves no scan, zero size and an empty elapsed.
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

bool severalNotes(const NoteAnalysis& analysis)
{
    return analysis.notes.size() > 1;
}

std::optional<std::string> analysisStatusLine(const NoteAnalysis& analysis)
{
    // Several notes take precedence over a single note found anew.
    if (severalNotes(analysis))
        return severalNotesStatusLine(analysis.height, analysis.width, analysis.depth, analysis.notes.size(),
                                      analysis.elapsed);
    if (foundOnlyAnew(analysis))
        return foundAnewStatusLine(analysis.height, analysis.width, analysis.depth, analysis.refined->faithfulError,
                                   analysis.elapsed);
    return imageStatusLine(analysis.height, analysis.width, analysis.depth, analysis.statistics);
}

} // namespace kvindo::app
