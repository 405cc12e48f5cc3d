#pragma once

#include "engine/AnalisysResult.h"
#include "engine/FieldOpinion.h"
#include "engine/Image.h"
#include "engine/NoteFrame.h"
#include "engine/NumberFieldReader.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvindo {

// One zone as the refined reading saw it.
struct RefinedZone {
    std::string number;                  // seven characters, digits or '*'; empty when not read
    std::array<double, 7> confidence{};  // per digit, 0 to 1
    FieldReading matcher;                // what the engine's matcher made of it
    std::optional<FieldText> opinion;    // what the second reader made of it, when asked
    std::string series;                  // the two series letters (UTF-8) or '*' each; empty when not read
    std::array<double, 2> seriesConfidence{}; // per letter, 0 to 1
};

// The refined reading of a note's serial number.
struct RefinedReading {
    bool front = false;                  // a mark was found, so the numbers were looked for
    std::string serial;                  // seven characters, digits or '*'; empty without a front
    double serialConfidence = 0;         // 0 to 1: the least sure digit's confidence
    std::array<double, 7> digitConfidence{};
    std::string series;                  // the two series letters (UTF-8), '*' for an unsure one; empty without a front
    double seriesConfidence = 0;         // 0 to 1: the less sure letter's confidence
    std::string matcherSerial;           // the same from the engine's matcher alone
    RefinedZone zone1;
    RefinedZone zone2;
    bool opinionConsulted = false;       // the second reader was asked
    bool opinionChanged = false;         // and the serial differs from the matcher's alone
    bool relocated = false;              // read where the note was found anew, not where the faithful stages put it
    std::int32_t denomination = -1;      // the face value of the mark the reading went by; -1 without one
    NoteFrame placement;                 // the note as read, turned to read upright; with a front only
    std::uint8_t upsideDown = 0;         // 1 when the note's top edge is its lower one in the scan; with a front only
    std::int32_t resolution = 0;         // the scan's resolution from the note's size as placed, in steps of 10 dpi
    std::string faithfulError;           // why the faithful stages gave up on the scan, when they did
    bool cut = false;                    // only part of a note lies inside the scan: placement spans that part, nothing is read
};

// Where a front's two number fields are: the note's frame, turned so that
// the note reads upright, and the face value of its mark.
struct FrontPlacement {
    NoteFrame frame;
    std::int32_t denomination = -1;
};

// The part of the note a number field's reading samples: the zone with a
// margin on every side, so that a localisation a little off still holds the
// whole number. Its digit cells are given in its pixels at FieldPixelsPerMm.
[[nodiscard]] NoteRegion sampledNumberField(const NoteRegion& zone);

// The placement of a note in a frame by its mark, read from the scan in
// both mark regions as the faithful stages read them; empty without a mark.
[[nodiscard]] std::optional<FrontPlacement> placeByMark(const Image& source, const NoteFrame& frame);

// Reads both number fields of a front from the scan at the given placement:
// each field sampled upright at a fixed scale, its ink separated in the
// channel that shows it best, its seven digits found and matched; the two
// zones combined digit by digit; the second reader, when given and
// available, asked about both fields where the matcher is unsure or the
// zones disagree.
[[nodiscard]] RefinedReading readFrontRefined(const Image& source, const FrontPlacement& placement,
                                              const FieldOpinion* opinion);

// The refined reading of a note found anew in the frame, placed by its
// mark; empty without one.
[[nodiscard]] std::optional<RefinedReading> readFoundNote(const Image& source, const NoteFrame& frame,
                                                          const FieldOpinion* opinion);

// The refined reading of a front where the faithful stages put the note
// (faithful: their result with a mark, or null), when that is plausible;
// empty otherwise or when no front is read there.
[[nodiscard]] std::optional<RefinedReading> readWhereFaithfulPut(const Image& source, const NoteGeometry& geometry,
                                                                 const AnalisysResult* faithful,
                                                                 const FieldOpinion* opinion);

// Reads a note found in a frame as readFoundNote reads it.
using FoundNoteReader = std::function<std::optional<RefinedReading>(const NoteFrame&)>;

// The refined reading where the faithful stages put the note when that is
// plausible (faithful: their result with a mark, or null), else, or when no
// front was read there, where the note is found anew: the largest light
// region, then the whole notes found on the scan (wholeNotes, when given;
// else findNotes), the first with a mark. Found notes are read with
// readFound, when given (one that keeps what it read, say), else with
// readFoundNote.
[[nodiscard]] RefinedReading refineNote(const Image& source, const NoteGeometry& geometry,
                                        const AnalisysResult* faithful, const FieldOpinion* opinion,
                                        const std::vector<NoteFrame>* wholeNotes = nullptr,
                                        const FoundNoteReader& readFound = {});

// Builds what the refined reading works with and would otherwise build on
// its first use (the matcher's references), so that a program can pay for
// it at start-up rather than in its first analysis. Thread-safe; later calls
// cost nothing.
void PrepareRefinedReading();

// Runs AnalyzeNote exactly as it runs alone and calls refine with the
// localisation and the faithful result (null without a mark) while Source
// still holds the scan. Where the faithful stages give up with EngineError
// nothing is thrown: Analysis reads as a scan without a mark ("#######",
// -1), faithfulError says why, and refine is called all the same (with an
// empty localisation, when it had not been), Source left as it was.
void analyzeWithRefinement(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                           const std::function<void(const NoteGeometry&, const AnalisysResult*)>& refine,
                           std::string& faithfulError);

// Runs AnalyzeNote exactly as it runs alone (Analysis and the display-mode
// marking come out the same) and the refined reading of the front it found.
// Where its localisation is implausible, or it found no front, the note is
// found anew (locateLightRectangle) and placed by its mark. Without a
// readable front anywhere Refined says no front.
//
// Where the faithful stages give up with EngineError (AnalyzeNote would
// throw), nothing is thrown: Analysis reads as a scan without a mark
// ("#######", -1), Refined.faithfulError says why, and the refined reading
// is made all the same. In display mode the image is then left as it was.
void AnalyzeNoteRefined(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                        RefinedReading& Refined, const FieldOpinion* opinion = nullptr);

} // namespace kvindo
