// A BMP file's bytes decoded and analysed as the file command does it: in
// display mode, with statistics. Malformed files are refused by the decoder;
// whatever it accepts the engine must analyse without fault.
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "io/BmpDecoder.h"
#include "io/DecodeError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvindo::Image image;
    try {
        image = kvindo::decodeBmp({data, size});
    } catch (const kvindo::DecodeError&) {
        return 0;
    }
    // Huge pictures only slow the search down; their decoding is covered.
    if (static_cast<std::int64_t>(image.width()) * image.height() > 4'000'000)
        return 0;
    // The reference glyphs the zone reader matches against, loaded once.
    static const kvindo::ReferenceGlyphsLoaded glyphs;
    kvindo::StatisticsList statistics;
    kvindo::AnalisysResult result{};
    kvindo::AnalyzeNote(image, true, &statistics, result);
    return 0;
}
