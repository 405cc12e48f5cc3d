// A BMP file's bytes decoded and read the refined way, as kvindo analyze
// --refine does it (without the OCR reader): the faithful analysis, the
// plausibility check, the search for the note anew, the number fields and
// the matcher must all take whatever the decoder accepts without fault.
#include "FuzzLimits.h"
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedReading.h"

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<kvindo::Image> image = kvindo::fuzz::decodedPicture(data, size, 1 << 18);
    if (!image)
        return 0;
    static const kvindo::ReferenceGlyphsLoaded glyphs;
    kvindo::AnalisysResult result{};
    kvindo::RefinedReading refined;
    kvindo::AnalyzeNoteRefined(*image, false, nullptr, result, refined);
    return 0;
}
