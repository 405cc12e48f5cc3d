#include "io/BmpDecoder.h"

#include "io/BmpBitFields.h"
#include "io/BmpHeader.h"
#include "io/BmpRle.h"
#include "io/BmpRows.h"
#include "io/DecodeError.h"
#include "io/ImageLimits.h"

#include <string>

namespace kvindo {

namespace {

[[noreturn]] void unsupported(const std::string& what)
{
    throw DecodeError("BMP with " + what + " is not supported");
}

std::string bitsText(const BmpHeader& h)
{
    return std::to_string(h.bitCount) + " bits per pixel";
}

// Refuses the combinations of compression and depth the decoder has no
// reading for, naming what is unsupported.
void checkLayout(const BmpHeader& h)
{
    const bool indexedOrDirect = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16
        || h.bitCount == 24 || h.bitCount == 32;
    const bool bitFields = !h.os2 && (h.compression == BmpBitFields || h.compression == BmpAlphaBitFields);
    const bool rle = h.compression == BmpRle8 || h.compression == BmpRle4;
    if (h.compression == BmpRgb) {
        if (!indexedOrDirect)
            unsupported(bitsText(h));
    } else if (rle) {
        if (h.bitCount != (h.compression == BmpRle8 ? 8 : 4))
            unsupported(bmpCompressionName(h) + " compression and " + bitsText(h));
        if (h.topDown)
            unsupported(bmpCompressionName(h) + " compression stored top down");
    } else if (bitFields) {
        if (h.bitCount != 16 && h.bitCount != 32)
            unsupported(bmpCompressionName(h) + " compression and " + bitsText(h));
    } else {
        unsupported(bmpCompressionName(h) + " compression");
    }
    if (h.bitCount != 16 && h.bitCount != 32)
        return;
    for (const std::uint32_t mask : {h.redMask, h.greenMask, h.blueMask}) {
        if (!bmpMaskContiguous(mask))
            unsupported("a bit-field mask of separate runs of bits");
        if (h.bitCount == 16 && (mask >> 16) != 0)
            unsupported("bit-field masks wider than its 16 bits per pixel");
    }
    if ((h.redMask | h.greenMask | h.blueMask) == 0)
        unsupported("empty bit-field masks");
}

} // namespace

Image decodeBmp(std::span<const std::uint8_t> file)
{
    const std::optional<BmpHeader> parsed = parseBmpHeader(file);
    if (!parsed)
        throw DecodeError(bmpHeaderFault(file));
    const BmpHeader& h = *parsed;
    if (h.width <= 0 || h.height <= 0)
        throw DecodeError("damaged BMP header: a size of " + std::to_string(h.width) + " \u00D7 "
                          + std::to_string(h.topDown ? -h.height : h.height) + " pixels");
    checkLayout(h);
    if (!imageSizeAllowed(h.width, h.height))
        throw DecodeError(imageTooLargeReason(h.width, h.height));

    const bool rle = h.compression == BmpRle8 || h.compression == BmpRle4;
    if (rle ? h.dataOffset > file.size() : !bmpPixelDataComplete(h, file))
        throw DecodeError("truncated BMP file: the pixel data ends early");

    // checkLayout() leaves only depths the engine has a format for.
    const PixelFormat format = bmpPixelFormat(h).value_or(PixelFormat::Rgb32);
    Image image(format, static_cast<int>(h.width), static_cast<int>(h.height), bmpColourTable(h, file));
    if (rle)
        decodeBmpRle(h, file, image);
    else
        decodeBmpRows(h, file, image);
    return image;
}

} // namespace kvindo
