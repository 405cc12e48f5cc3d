/*
 * Turns the raw lines of SANE frames into one engine image. frameBytes checks a layout and sizes a
 * frame. addFrame checks each frame against the image built so far, converts every sample to 8
 * bits and marks in m_channels which colours have arrived. A gray or RGB frame marks all three at
 * once. Single-colour frames must share one size and come once each, in any order.
 */
#include "scanner/FrameAssembler.h"

#include <cstring>
#include <limits>

namespace kvindo::scanner {

namespace {

// Three samples per pixel for interleaved RGB; one for gray and for each single-colour frame.
int samplesPerPixel(FrameKind kind)
{
    return kind == FrameKind::Rgb ? 3 : 1;
}

// Sample `index` of a line, scaled to 8 bits.
std::uint8_t sample(const std::uint8_t* line, std::size_t index, int depth)
{
    // Depth 1 packs eight samples per byte, the first in the highest bit: index 10 is bit 5 of
    // byte 1. Depth 16 keeps the upper byte, so 0x1234 gives 0x12.
    switch (depth) {
    case 1:
        return (line[index / 8] >> (7 - index % 8)) & 1u ? 255 : 0;
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, line + index * 2, sizeof v);
        return static_cast<std::uint8_t>(v >> 8);
    }
    default:
        return line[index];
    }
}

// Where a single-colour frame's samples go in each Rgb24 pixel; -1 for gray and RGB frames.
int channelOf(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Red:
        return 0;
    case FrameKind::Green:
        return 1;
    case FrameKind::Blue:
        return 2;
    default:
        return -1;
    }
}

} // namespace

std::optional<std::size_t> frameBytes(const FrameLayout& layout, int lines)
{
    if (layout.depth != 1 && layout.depth != 8 && layout.depth != 16)
        return std::nullopt;
    if (layout.pixelsPerLine <= 0 || layout.bytesPerLine <= 0 || lines < 0)
        return std::nullopt;
    const std::size_t bits = static_cast<std::size_t>(layout.pixelsPerLine)
        * static_cast<std::size_t>(samplesPerPixel(layout.kind)) * static_cast<std::size_t>(layout.depth);
    // The packed samples, rounded up to whole bytes, must fit in a line: 10 one-bit gray pixels
    // need 2 bytes, 100 sixteen-bit RGB pixels need 600; padding beyond that is allowed.
    if ((bits + 7) / 8 > static_cast<std::size_t>(layout.bytesPerLine))
        return std::nullopt;
    const auto bpl = static_cast<std::size_t>(layout.bytesPerLine);
    // Refuses a total that would overflow size_t; zero lines give zero bytes, which checks only
    // the line layout.
    if (lines > 0 && bpl > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(lines))
        return std::nullopt;
    return bpl * static_cast<std::size_t>(lines);
}

std::string FrameAssembler::addFrame(const FrameLayout& layout, std::span<const std::uint8_t> data)
{
    const std::optional<std::size_t> needed = frameBytes(layout, layout.lines);
    if (!needed)
        return "unsupported frame: depth " + std::to_string(layout.depth) + ", "
            + std::to_string(layout.pixelsPerLine) + " pixels in " + std::to_string(layout.bytesPerLine)
            + " bytes per line";
    if (data.size() < *needed)
        return "incomplete frame: " + std::to_string(data.size()) + " of " + std::to_string(*needed) + " bytes";
    // Once all three channel bits are set, any further frame is refused, whatever its kind.
    if (complete())
        return "more frames than the image needs";

    const int width = layout.pixelsPerLine;
    const int height = layout.lines;
    const int channel = channelOf(layout.kind);
    const bool fresh = m_channels == 0;
    // The first frame decides the format: gray only for a gray frame, otherwise an Rgb24 image
    // whose missing channels later single-colour frames fill.
    if (fresh) {
        m_gray = layout.kind == FrameKind::Gray;
        m_image = m_gray ? Image::gray(width, height) : Image(PixelFormat::Rgb24, width, height);
    } else if (channel < 0 || m_gray) {
        return "a frame of another kind follows a complete image";
    } else if (m_image.width() != width || m_image.height() != height) {
        return "colour frames of different sizes";
    } else if (m_channels & (1u << channel)) {
        return "a colour channel came twice";
    }

    const auto bpl = static_cast<std::size_t>(layout.bytesPerLine);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = data.data() + static_cast<std::size_t>(y) * bpl;
        std::uint8_t* out = m_image.row(y);
        if (layout.kind == FrameKind::Gray) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t v = sample(in, static_cast<std::size_t>(x), layout.depth);
                // In line art a set bit is black.
                out[x] = layout.depth == 1 ? static_cast<std::uint8_t>(255 - v) : v;
            }
        } else if (layout.kind == FrameKind::Rgb) {
            const std::size_t n = static_cast<std::size_t>(width) * 3;
            for (std::size_t i = 0; i < n; ++i)
                out[i] = sample(in, i, layout.depth);
        } else {
            // Writes only this frame's channel; the others keep what earlier frames wrote.
            for (int x = 0; x < width; ++x)
                out[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(channel)]
                    = sample(in, static_cast<std::size_t>(x), layout.depth);
        }
    }
    // Gray and RGB frames fill every channel, so they set all three bits.
    m_channels |= channel < 0 ? 7u : (1u << channel);
    return {};
}

bool FrameAssembler::complete() const noexcept
{
    return m_channels == 7u;
}

} // namespace kvindo::scanner
