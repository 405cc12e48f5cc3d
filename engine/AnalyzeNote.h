#pragma once

#include "engine/AnalisysResult.h"
#include "engine/Image.h"
#include "engine/NoteLocator.h"
#include "engine/NoteZones.h"
#include "engine/Rounding.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kvindo {

// Analyses one scan of a banknote on a near-black background and fills the
// record: resolution estimate, and the denomination, orientation and both
// serial numbers when a denomination mark is found ("#######", "#######", -1
// otherwise). Source is only read, except in display mode: then it is
// switched to 24 bits per pixel and overwritten by the engine's gray working
// copy with the note outline (and, with a mark, the tinted and outlined
// regions) drawn on it, and the note size, elapsed time and tilt texts are
// appended to Statistics when one is given. Arithmetic faults throw
// EngineError; the record then holds what was written before.
void AnalyzeNote(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis);

// Works out ahead of the first scan what every true-colour scan reads:
// the gray level of every colour, otherwise worked out as scans first meet
// the colours. Call it once at start-up, on a thread of its own where the
// first scan should not wait for it; analyses may run meanwhile, and later
// calls return at once.
void PrepareAnalysis();

// The zone-reading stage as AnalyzeNote calls it (ReadNoteZones), replaceable
// so that the whole pipeline, marking of a found mark included, can run with
// another reader.
using NoteZoneReader
    = std::function<bool(const GrayView& WorkImage, const NoteGeometry& geometry, bool DisplayMode,
                         AnalisysResult& Analysis, ZoneOutlines* outlines)>;

void AnalyzeNote(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                 const NoteZoneReader& readZones);

// The span between two millisecond tick readings, taken in unsigned 32-bit
// arithmetic so that a wrap of the counter in between still gives the right
// span. Mode 1: seconds and milliseconds, "SS,mmm сек"; any other mode:
// "MM:SS:mmm (мин:сек:мсек)". Whole minutes (short form) and whole hours
// (long form) are dropped. UTF-8.
[[nodiscard]] std::string FormatElapsed(std::uint32_t StartTicks, std::uint32_t EndTicks, int Mode);

// The tilt of the top edge in degrees with two decimals ("%2.2f"), the
// decimal separator being that of the process's numeric locale. Positive
// when the top edge descends to the right.
[[nodiscard]] std::string FormatTilt(Real TopSlope);

// The note size in pixels, short side first: "390x900".
[[nodiscard]] std::string FormatNoteSize(const NoteGeometry& geometry);

} // namespace kvindo
