// A BMP file's bytes decoded and analysed as the file command does it: in
// display mode, with statistics. Malformed files are refused by the decoder;
// whatever it accepts the engine must analyse without fault. The engine's
// own arithmetic faults (a division by zero on a degenerate picture) come as
// EngineError, which the programs report as the file's failure.
#include "FuzzLimits.h"
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "engine/EngineError.h"

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<kvindo::Image> image = kvindo::fuzz::decodedPicture(data, size, 1 << 18);
    if (!image)
        return 0;
    // The reference glyphs the zone reader matches against, loaded once.
    static const kvindo::ReferenceGlyphsLoaded glyphs;
    kvindo::StatisticsList statistics;
    kvindo::AnalisysResult result{};
    try {
        kvindo::AnalyzeNote(*image, true, &statistics, result);
    } catch (const kvindo::EngineError&) {
    }
    return 0;
}
