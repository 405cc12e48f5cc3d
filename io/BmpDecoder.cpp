/*
 * Turns a BMP file's bytes into an Image in two stages: prepareBmp parses the headers, refuses
 * every layout, size or length it cannot handle with a DecodeError, and allocates the image, then
 * decodeBmp passes the file to the RLE or the row decoder to fill it. Every refusal comes before
 * any pixel is read, so the decoders can count on a supported depth, a size within limits and, for
 * row data, a file long enough to hold every row.
 */
#include "io/BmpDecoder.h"

#include "io/BmpBitFields.h"
#include "io/BmpHeader.h"
#include "io/BmpRle.h"
#include "io/BmpRows.h"
#include "io/DecodeError.h"
#include "io/ImageLimits.h"

#include <string>
#include <utility>
#include <vector>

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
    // Bit fields are taken only from Windows headers: in an OS/2 header compression 3 names
    // Huffman 1D, so it falls to the last branch and is refused by name.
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
    // The mask checks cover 16 and 32-bit files whether bit-field or uncompressed; parseBmpHeader
    // gives uncompressed ones standard masks, which pass. A 16-bit mask such as 0x10000 lies above
    // the pixel's bits and is refused.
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

PreparedBmp prepareBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize)
{
    const std::optional<BmpHeader> parsed = parseBmpHeader(head);
    if (!parsed)
        throw DecodeError(bmpHeaderFault(head));
    const BmpHeader& h = *parsed;
    // parseBmpHeader has already made a top-down height positive; the message restores the stored
    // sign so it shows the header's own value.
    if (h.width <= 0 || h.height <= 0)
        throw DecodeError("damaged BMP header: a size of " + std::to_string(h.width) + " \u00D7 "
                          + std::to_string(h.topDown ? -h.height : h.height) + " pixels");
    checkLayout(h);
    if (!imageSizeAllowed(h.width, h.height))
        throw DecodeError(imageTooLargeReason(h.width, h.height));

    const bool rle = h.compression == BmpRle8 || h.compression == BmpRle4;
    // Row data must hold every row already; RLE data has no length fixed by the header, so only
    // its start is checked here.
    if (rle ? h.dataOffset > fileSize : !bmpPixelDataComplete(h, fileSize))
        throw DecodeError("truncated BMP file: the pixel data ends early");

    // checkLayout() leaves only depths the engine has a format for. Rows
    // write every byte of the image; RLE data may leave pixels out, which
    // must read as index 0.
    const PixelFormat format = bmpPixelFormat(h).value_or(PixelFormat::Rgb32);
    const auto width = static_cast<int>(h.width);
    const auto height = static_cast<int>(h.height);
    std::vector<Colour> table = bmpColourTable(h, head);
    return {h, rle ? Image(format, width, height, std::move(table))
                   : Image::forOverwrite(format, width, height, std::move(table)),
            rle};
}

Image decodeBmp(std::span<const std::uint8_t> file)
{
    PreparedBmp prepared = prepareBmp(file, file.size());
    if (prepared.rle)
        decodeBmpRle(prepared.header, file, prepared.image);
    else
        decodeBmpRows(prepared.header, file, prepared.image);
    return std::move(prepared.image);
}

} // namespace kvindo
