#pragma once

#include "bench/accuracy/ZoneTrace.h"
#include "engine/AnalisysResult.h"
#include "engine/Image.h"
#include "engine/NoteLocator.h"
#include "engine/ReferenceGlyphs.h"
#include "tools/notegen/Manifest.h"
#include "tools/notegen/NoteTruth.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvindo::accuracy {

// Everything the diagnosis of one note found.
struct NoteDiagnosis {
    FailureStage stage = FailureStage::None;
    std::string summary;
    NoteGeometry geometry;
    std::optional<double> cornerErrorMm;   // largest corner distance to the truth
    std::optional<double> scaleErrorShare; // ScaleX against the true pixels per millimetre
    std::int32_t markCode1 = 0;
    std::int32_t markCode2 = 0;
    ZoneTrace zone1;
    ZoneTrace zone2;
    bool traceAgrees = true;               // the rebuilt readings equal the engine's
};

// The region images of a diagnosed note, as the readers get them (zones
// turned upright, before their contrast step), for looking at.
struct DiagnosisImages {
    Image mark1;
    Image mark2;
    Image zone1;
    Image zone2;
};

// Mark codes a note should give: region 1 and region 2 for the side and
// orientation the manifest states.
struct ExpectedCodes {
    std::int32_t code1 = 0; // > 0 for an upright front
    std::int32_t code2 = 0; // > 0 for a front upside down
};
[[nodiscard]] ExpectedCodes expectedCodesOf(const notegen::ManifestRow& row) noexcept;

// Replays the analysis of a scan stage by stage (gray copy, localisation,
// mark codes, zone cut-out and the zone readers' steps), compares what each
// stage found with the truth where the truth is known, and names the
// earliest stage that explains the failed fields. Result is the engine's
// own result for the scan; the replay is checked against it.
// The region images go to *images when it is given.
[[nodiscard]] NoteDiagnosis diagnoseNote(const Image& scan, const notegen::ManifestRow& row,
                                         const std::optional<notegen::NoteTruth>& truth, const AnalisysResult& result,
                                         const ReferenceGlyphs& glyphs, const SingleDigitGlyphs& single,
                                         DiagnosisImages* images = nullptr);

} // namespace kvindo::accuracy
