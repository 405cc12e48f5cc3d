#pragma once

#include "engine/Image.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kvindo::test {

// Writes a binary PGM (gray: the red channel) or PPM (colour) file of the
// image's pixels, the picture files SANE's pnm device scans.
inline void writePnm(const std::filesystem::path& path, const Image& image, bool colour)
{
    std::string bytes = (colour ? "P6\n" : "P5\n") + std::to_string(image.width()) + ' '
                        + std::to_string(image.height()) + "\n255\n";
    bytes.reserve(bytes.size() + static_cast<std::size_t>(image.width()) * image.height() * (colour ? 3 : 1));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.pixel(x, y);
            bytes += static_cast<char>(redOf(c));
            if (colour) {
                bytes += static_cast<char>(greenOf(c));
                bytes += static_cast<char>(blueOf(c));
            }
        }
    std::ofstream out(path, std::ios::binary);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace kvindo::test
