// The BMP decoder on any bytes: it either gives an image of the size the
// headers state or throws DecodeError, and never reads or writes out of
// bounds.
#include "FuzzLimits.h"
#include "io/BmpDecoder.h"
#include "io/DecodeError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (kvindo::fuzz::announcesMoreThan(data, size, 1 << 20))
        return 0;
    try {
        const kvindo::Image image = kvindo::decodeBmp({data, size});
        if (image.width() <= 0 || image.height() <= 0)
            __builtin_trap();
    } catch (const kvindo::DecodeError&) {
    }
    return 0;
}
