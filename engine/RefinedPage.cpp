#include "engine/RefinedPage.h"

#include "engine/NoteFinder.h"
#include "engine/NoteRelocator.h"
#include "engine/ReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvindo {

namespace {

bool sameNote(const NoteFrame& a, const NoteFrame& b) { return a.covers(b.centre()) && b.covers(a.centre()); }

// A note found where nothing was read: a back, or one cut off by the scan's edge.
RefinedReading unreadNote(const NoteFrame& frame, bool cut)
{
    RefinedReading reading;
    reading.placement = frame;
    reading.cut = cut;
    if (!cut)
        reading.resolution = ResolutionFromWidth(std::hypot(frame.alongMm.x, frame.alongMm.y) * NominalNoteLengthMm);
    return reading;
}

// Whether the scan has room beside the note of the frame for another: a
// strip between the note's bounding box and the scan's border that holds a
// note at the same scale. A scan cropped around one note has none, however
// the note is tilted.
bool roomBesideNote(const Image& source, const NoteFrame& frame)
{
    double left = source.width();
    double top = source.height();
    double right = 0;
    double bottom = 0;
    for (const Vec2 corner : {frame.at(0, 0), frame.at(NominalNoteLengthMm, 0),
                              frame.at(NominalNoteLengthMm, NominalNoteBreadthMm), frame.at(0, NominalNoteBreadthMm)}) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    const double scale = std::hypot(frame.alongMm.x, frame.alongMm.y);
    const double length = NominalNoteLengthMm * scale;
    const double breadth = NominalNoteBreadthMm * scale;
    const double width = source.width();
    const double height = source.height();
    const auto holdsNote = [&](double w, double h) {
        return std::min(w, h) >= breadth && std::max(w, h) >= length;
    };
    return holdsNote(left, height) || holdsNote(width - right, height) || holdsNote(width, top)
        || holdsNote(width, height - bottom);
}

// The readings of the notes found on a scan, each kept with its frame, so
// that a note asked for again (the refined reading tries the notes found
// before the page reads each) is read once.
class FoundNoteReadings {
public:
    FoundNoteReadings(const Image& source, const FieldOpinion* opinion) : m_source(source), m_opinion(opinion) {}

    std::optional<RefinedReading> read(const NoteFrame& frame)
    {
        for (const auto& [seen, reading] : m_read)
            if (identical(seen, frame))
                return reading;
        m_read.emplace_back(frame, readFoundNote(m_source, frame, m_opinion));
        return m_read.back().second;
    }

private:
    const Image& m_source;
    const FieldOpinion* m_opinion;
    std::vector<std::pair<NoteFrame, std::optional<RefinedReading>>> m_read;
};

} // namespace

std::vector<RefinedReading> readPageRefined(const Image& source, const NoteGeometry& geometry,
                                            const AnalisysResult* faithful, const FieldOpinion* opinion)
{
    // A front read where the faithful stages put it, on a scan with no
    // room for another note, is all there is: no need to look for more.
    if (faithful != nullptr && plausibleGeometry(geometry) && !roomBesideNote(source, frameOfGeometry(geometry)))
        if (std::optional<RefinedReading> single = readWhereFaithfulPut(source, geometry, faithful, opinion))
            return {std::move(*single)};
    const std::vector<FoundNote> found = findNotesOnScan(source);
    std::vector<NoteFrame> wholes;
    std::vector<const FoundNote*> wholeNotes;
    for (const FoundNote& note : found)
        if (!note.cut) {
            wholes.push_back(note.frame);
            wholeNotes.push_back(&note);
        }
    FoundNoteReadings readings(source, opinion);
    RefinedReading single = refineNote(source, geometry, faithful, opinion, &wholes,
                                       [&](const NoteFrame& frame) { return readings.read(frame); });

    std::vector<RefinedReading> notes;
    if (wholes.size() <= 1) {
        if (single.front)
            notes.push_back(std::move(single));
        else if (wholes.size() == 1 && wholeNotes[0]->printed)
            notes.push_back(unreadNote(wholes[0], false));
    } else {
        bool singleTaken = !single.front;
        for (const FoundNote* note : wholeNotes) {
            if (!singleTaken && sameNote(single.placement, note->frame)) {
                notes.push_back(single);
                singleTaken = true;
                continue;
            }
            std::optional<RefinedReading> reading = readings.read(note->frame);
            if (reading && (reading->front || note->printed))
                notes.push_back(std::move(*reading));
            else if (note->printed)
                notes.push_back(unreadNote(note->frame, false));
        }
        // A front read where the faithful stages put it stands even where
        // the finder saw no note.
        if (!singleTaken
            && std::none_of(notes.begin(), notes.end(),
                            [&](const RefinedReading& r) { return sameNote(r.placement, single.placement); }))
            notes.push_back(std::move(single));
    }
    for (const FoundNote& note : found)
        if (note.cut
            && std::none_of(notes.begin(), notes.end(),
                            [&](const RefinedReading& r) { return r.placement.covers(note.frame.centre()); }))
            notes.push_back(unreadNote(note.frame, true));

    std::vector<NoteFrame> placements;
    for (const RefinedReading& r : notes)
        placements.push_back(r.placement);
    std::vector<RefinedReading> ordered;
    ordered.reserve(notes.size());
    for (const std::size_t k : readingOrder(placements))
        ordered.push_back(std::move(notes[k]));
    return ordered;
}

RefinedReading leadingReading(const RefinedPage& page)
{
    if (!page.notes.empty())
        return page.notes.front();
    RefinedReading none;
    none.faithfulError = page.faithfulError;
    return none;
}

void AnalyzeNotesRefined(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                         RefinedPage& Page, const FieldOpinion* opinion)
{
    Page = RefinedPage{};
    analyzeWithRefinement(
        Source, DisplayMode, Statistics, Analysis,
        [&](const NoteGeometry& geometry, const AnalisysResult* faithful) {
            Page.notes = readPageRefined(Source, geometry, faithful, opinion);
        },
        Page.faithfulError);
    for (RefinedReading& note : Page.notes)
        note.faithfulError = Page.faithfulError;
}

} // namespace kvindo
