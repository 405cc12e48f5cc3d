#pragma once

#include "engine/AnalisysResult.h"
#include "engine/FieldOpinion.h"
#include "engine/Image.h"
#include "engine/NoteLocator.h"
#include "engine/RefinedReading.h"

#include <string>
#include <vector>

namespace kvindo {

// The refined readings of every note on a scan, in reading order (top to
// bottom, then left to right): the notes found on it (findNotesOnScan),
// each read where it was found and placed by its mark. A front has its
// serial; a printed note without a mark (a back) comes with its placement
// and no serial; a note that runs off the scan comes as cut, unread. A
// blank card is no note. With one note at most on the scan the reading is
// refineNote's, the faithful stages' localisation first, so that a single
// note reads as AnalyzeNoteRefined reads it; where the faithful localisation
// read a front, that reading stands for the note found there. Empty when no
// note is found.
[[nodiscard]] std::vector<RefinedReading> readPageRefined(const Image& source, const NoteGeometry& geometry,
                                                          const AnalisysResult* faithful, const FieldOpinion* opinion);

// Every note of a scan read the refined way.
struct RefinedPage {
    std::vector<RefinedReading> notes; // in reading order; empty when no note was found
    std::string faithfulError;         // why the faithful stages gave up on the scan, when they did (each note carries it too)
};

// The reading that stands for the whole scan: its first note's, or where
// no note was found that of none, with why the faithful stages gave up.
[[nodiscard]] RefinedReading leadingReading(const RefinedPage& page);

// Runs AnalyzeNote exactly as it runs alone (Analysis and the display-mode
// marking come out the same, as with AnalyzeNoteRefined) and the refined
// reading of every note on the scan (readPageRefined). Where the faithful
// stages give up, nothing is thrown.
void AnalyzeNotesRefined(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                         RefinedPage& Page, const FieldOpinion* opinion = nullptr);

} // namespace kvindo
