#pragma once

#include "engine/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kvindo::scanner {

// What a frame's samples mean, as SANE's frame formats name them.
enum class FrameKind { Gray, Rgb, Red, Green, Blue };

// The layout of one frame, taken from sane_get_parameters.
struct FrameLayout {
    FrameKind kind = FrameKind::Gray;
    int depth = 8;              // bits per sample: 1, 8 or 16
    int pixelsPerLine = 0;
    int lines = 0;              // -1: not known until the data ends
    int bytesPerLine = 0;
};

// Bytes a frame of this layout needs for `lines` lines, or nothing when the
// layout is unusable (unsupported depth, lines too short for the pixels).
[[nodiscard]] std::optional<std::size_t> frameBytes(const FrameLayout& layout, int lines);

// Builds one engine image from the frames of a scan: a gray frame gives an
// 8-bit gray image, an RGB frame or the three single-colour frames of a
// three-pass scan give a 24-bit image. 16-bit samples (host byte order) keep
// their high byte; 1-bit gray samples are 1 for black.
class FrameAssembler {
public:
    // Adds a frame of `layout.lines` complete lines (the caller has settled
    // an unknown count). Returns an error text, empty on success. May throw
    // std::bad_alloc for the image.
    [[nodiscard]] std::string addFrame(const FrameLayout& layout, std::span<const std::uint8_t> data);

    // True when every channel of the image has arrived.
    [[nodiscard]] bool complete() const noexcept;

    [[nodiscard]] Image take() { return std::move(m_image); }

private:
    Image m_image;
    bool m_gray = false;
    unsigned m_channels = 0; // bit 0 red, 1 green, 2 blue
};

} // namespace kvindo::scanner
