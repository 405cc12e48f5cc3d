/*
 * Reads one scan from an open SANE device into an image. Each pass of the outer loop starts a
 * frame, reads its layout, pulls its data in 64 KiB reads until end of file and hands it to a
 * FrameAssembler. A gray or RGB frame finishes the image; a three-pass scan runs the loop once per
 * colour. The cancel flag is checked around the SANE calls, and progress counts bytes across all
 * frames.
 */
#include "scanner/FrameAssembler.h"
#include "scanner/ScannerDevice.h"

#include <sane/sane.h>

#include <array>
#include <vector>

namespace kvindo::scanner {

namespace {

std::optional<FrameKind> kindOf(SANE_Frame frame)
{
    switch (frame) {
    case SANE_FRAME_GRAY:
        return FrameKind::Gray;
    case SANE_FRAME_RGB:
        return FrameKind::Rgb;
    case SANE_FRAME_RED:
        return FrameKind::Red;
    case SANE_FRAME_GREEN:
        return FrameKind::Green;
    case SANE_FRAME_BLUE:
        return FrameKind::Blue;
    }
    // Format values other than these five give nothing, and the scan fails naming the value.
    return std::nullopt;
}

ScanResult failed(std::string text)
{
    return {ScanOutcome::Failed, {}, std::move(text)};
}

} // namespace

ScanResult ScannerDevice::acquire(const ScanProgress& progress)
{
    const auto handle = static_cast<SANE_Handle>(m_handle);
    const ScanResult cancelled{ScanOutcome::Cancelled, {}, {}};
    FrameAssembler assembler;
    std::uint64_t readBefore = 0; // bytes of the frames already done
    std::array<SANE_Byte, 64 * 1024> buffer{};

    for (int frameIndex = 0;; ++frameIndex) {
        if (m_cancelled)
            return cancelled;
        SANE_Status status = sane_start(handle);
        // Checked again after sane_start, since cancel() may have run while it was waiting on the
        // device.
        if (m_cancelled || status == SANE_STATUS_CANCELLED)
            return cancelled;
        if (status != SANE_STATUS_GOOD)
            return failed(failure(status));

        SANE_Parameters params{};
        status = sane_get_parameters(handle, &params);
        if (status != SANE_STATUS_GOOD)
            return failed(failure(status));
        const std::optional<FrameKind> kind = kindOf(params.format);
        if (!kind)
            return failed(m_name + ": unsupported frame format " + std::to_string(params.format));
        FrameLayout layout{*kind, params.depth, params.pixels_per_line, params.lines, params.bytes_per_line};
        // Negative lines mean the length is known only when the data ends; frameBytes is then
        // given zero lines and checks only the line layout.
        const bool unknownLength = layout.lines < 0;
        const std::optional<std::size_t> expected = frameBytes(layout, unknownLength ? 0 : layout.lines);
        if (!expected)
            return failed(m_name + ": unsupported frame: depth " + std::to_string(layout.depth) + ", "
                          + std::to_string(layout.pixelsPerLine) + " pixels, "
                          + std::to_string(layout.bytesPerLine) + " bytes per line");
        // A three-pass scan expects three frames of this size, so 1 MB per colour gives 3 MB for
        // progress; zero means unknown.
        const std::uint64_t frames = (*kind == FrameKind::Gray || *kind == FrameKind::Rgb) ? 1 : 3;
        const std::uint64_t expectedAll = unknownLength ? 0 : *expected * frames;

        std::vector<std::uint8_t> data;
        if (!unknownLength)
            data.reserve(*expected);
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
            if (m_cancelled)
                return cancelled;
            if (status == SANE_STATUS_EOF)
                break;
            if (status == SANE_STATUS_CANCELLED)
                return cancelled;
            if (status != SANE_STATUS_GOOD)
                return failed(failure(status));
            // A length outside the buffer would make the insert below read past it.
            if (length < 0 || static_cast<std::size_t>(length) > buffer.size())
                return failed(m_name + ": the device returned a bad read length");
            // A device that sends more than it announced: keep what fits.
            const std::size_t room = unknownLength ? static_cast<std::size_t>(length)
                                                   : std::min<std::size_t>(length, *expected - data.size());
            data.insert(data.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(room));
            if (progress)
                progress(readBefore + data.size(), expectedAll);
        }
        // Carried over so the next frame's progress continues where this one ended.
        readBefore += data.size();

        if (unknownLength) {
            // The length of a hand scan is what arrived, in whole lines.
            layout.lines = static_cast<int>(data.size() / static_cast<std::size_t>(layout.bytesPerLine));
            if (layout.lines == 0)
                return failed(m_name + ": the scan is empty");
        }
        const std::string problem = assembler.addFrame(layout, data);
        if (!problem.empty())
            return failed(m_name + ": " + problem);
        // last_frame before all colours have arrived means the device stopped early; complete()
        // alone also ends a three-pass scan whose device does not flag its last frame.
        if (params.last_frame || assembler.complete()) {
            if (!assembler.complete())
                return failed(m_name + ": the scan ended before all colour frames arrived");
            return {ScanOutcome::Scanned, assembler.take(), {}};
        }
        // frameIndex counts from zero, so a third frame that still leaves the image incomplete
        // ends the scan.
        if (frameIndex >= 2)
            return failed(m_name + ": more frames than the image needs");
    }
}

} // namespace kvindo::scanner
