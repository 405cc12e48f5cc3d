#include "engine/GrayConversion.h"

#include "engine/GrayView.h"
#include "engine/HalftoneGrays.h"
#include "engine/HalftoneLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kvindo {

using namespace halftone;

namespace {

std::array<Colour, 256> buildPalette()
{
    std::array<Colour, 256> p{};
    for (int r = 0; r < CubeLevels; ++r)
        for (int g = 0; g < CubeLevels; ++g)
            for (int b = 0; b < CubeLevels; ++b)
                p[static_cast<std::size_t>(36 * r + 6 * g + b)] = makeColour(
                    static_cast<std::uint32_t>(r * CubeStep), static_cast<std::uint32_t>(g * CubeStep),
                    static_cast<std::uint32_t>(b * CubeStep));
    for (int i = 0; i < VgaCount; ++i)
        p[static_cast<std::size_t>(VgaFirst + i)] = VgaExtras[i];
    for (int k = 0; k < GrayCount; ++k)
        p[static_cast<std::size_t>(GrayFirst + k)] = grayColour(fillGray(k));
    return p;
}

} // namespace

const std::array<Colour, 256>& HalftonePalette()
{
    static const std::array<Colour, 256> palette = buildPalette();
    return palette;
}

std::uint8_t nearestHalftoneIndex(Colour c) noexcept
{
    const auto& palette = HalftonePalette();
    std::uint8_t best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const Colour p = palette[static_cast<std::size_t>(i)];
        const int d = sq(static_cast<int>(redOf(c)) - static_cast<int>(redOf(p)))
            + sq(static_cast<int>(greenOf(c)) - static_cast<int>(greenOf(p)))
            + sq(static_cast<int>(blueOf(c)) - static_cast<int>(blueOf(p)));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

std::uint8_t halftoneGray(Colour c) noexcept
{
    return HalftoneGrays::shared().gray(redOf(c), greenOf(c), blueOf(c));
}

void ToGrayPalette(Image& image)
{
    if (image.isGray())
        return;
    image = GrayCopy(image);
}

Image GrayCopy(const Image& image)
{
    if (image.isGray())
        return image;
    Image out = Image::gray(image.width(), image.height());
    if (image.format() == PixelFormat::Rgb24) {
        const HalftoneGrays& grays = HalftoneGrays::shared();
        // Rows are packed in both images, so the pixels are one flat run.
        // Four bytes are read at once while a fourth byte still lies inside
        // the buffer: the table index R << 16 | G << 8 | B is then the byte
        // swap of the word, shifted. The very last pixel is read byte by byte.
        const std::size_t count = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
        if (count == 0)
            return out;
        const std::uint8_t* in = image.data();
        std::uint8_t* o = out.data();
        for (std::size_t i = 0; i + 1 < count; ++i, in += 3) {
            std::uint32_t word;
            std::memcpy(&word, in, sizeof word);
            o[i] = grays.grayOfIndex(__builtin_bswap32(word) >> 8);
        }
        o[count - 1] = grays.gray(in[0], in[1], in[2]);
        return out;
    }
    // Every other format through the view's reader for it, which gives each
    // pixel the same level.
    GrayView(image).withReader([&](const auto& grayAt) {
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* o = out.row(y);
            for (int x = 0; x < image.width(); ++x)
                o[x] = grayAt(x, y);
        }
    });
    return out;
}

} // namespace kvindo
