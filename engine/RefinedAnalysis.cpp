#include "engine/RefinedReading.h"

#include "engine/AnalyzeNote.h"
#include "engine/DigitClassifier.h"
#include "engine/EngineError.h"
#include "engine/LetterClassifier.h"
#include "engine/NoteZones.h"

#include <functional>
#include <string>

namespace kvindo {

void PrepareRefinedReading()
{
    (void)DigitClassifier::builtin();
    (void)LetterClassifier::builtin();
}

void analyzeWithRefinement(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                           const std::function<void(const NoteGeometry&, const AnalisysResult*)>& refine,
                           std::string& faithfulError)
{
    faithfulError.clear();
    bool refined = false;
    // The refined reading runs inside the zone-reading stage, where Source
    // still holds the scan (display mode overwrites it afterwards).
    try {
        AnalyzeNote(Source, DisplayMode, Statistics, Analysis,
                    [&](const GrayView& work, const NoteGeometry& geometry, bool display, AnalisysResult& analysis,
                        ZoneOutlines* outlines) {
                        const bool found = ReadNoteZones(work, geometry, display, analysis, outlines);
                        refine(geometry, found ? &analysis : nullptr);
                        refined = true;
                        return found;
                    });
    } catch (const EngineError& e) {
        // The faithful stages gave up on this scan (a localisation through
        // a single column, say); it reads as a scan without a note there,
        // and the refined reading finds the note itself.
        Analysis.Zone1Number = "#######";
        Analysis.Zone2Number = "#######";
        Analysis.Denomination = -1;
        Analysis.UpsideDown = 0;
        if (!refined)
            refine(NoteGeometry{}, nullptr);
        faithfulError = e.what();
    }
}

void AnalyzeNoteRefined(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                        RefinedReading& Refined, const FieldOpinion* opinion)
{
    Refined = RefinedReading{};
    std::string faithfulError;
    analyzeWithRefinement(
        Source, DisplayMode, Statistics, Analysis,
        [&](const NoteGeometry& geometry, const AnalisysResult* faithful) {
            Refined = refineNote(Source, geometry, faithful, opinion);
        },
        faithfulError);
    Refined.faithfulError = std::move(faithfulError);
}

} // namespace kvindo
