#include "engine/GrayView.h"

#include "engine/GrayConversion.h"

namespace kvindo {

GrayView::GrayView(const Image& source) : m_source(source)
{
    switch (source.format()) {
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8: {
        // As ToGrayPalette: an 8-bit table goes straight to the nearest
        // gray, a 1- or 4-bit table through the halftone palette first.
        const auto& table = source.colourTable();
        for (std::size_t i = 0; i < m_indexGray.size(); ++i) {
            const Colour c = i < table.size() ? table[i] : Black;
            m_indexGray[i] = source.format() == PixelFormat::Indexed8 ? GrayLevel(c) : halftoneGray(c);
        }
        m_kind = Kind::Indexed;
        break;
    }
    case PixelFormat::Rgb24:
    case PixelFormat::Rgb32:
        // Both store red, green and blue as the first three bytes.
        m_grays = &HalftoneGrays::shared();
        m_kind = Kind::Rgb;
        break;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: {
        const bool is565 = source.format() == PixelFormat::Rgb565;
        m_packedGray.resize(65536);
        for (std::uint32_t v = 0; v < 65536; ++v) {
            const Colour c = is565 ? makeColour(expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31))
                                   : makeColour(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
            m_packedGray[v] = halftoneGray(c);
        }
        m_kind = Kind::Packed;
        break;
    }
    }
}

} // namespace kvindo
