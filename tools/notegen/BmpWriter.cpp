/*
 * Writes files whole for the note generator: writeBmp encodes the image with io's encodeBmp and
 * hands the bytes to writeFileBytes, which throws naming the file.
 */
#include "tools/notegen/BmpWriter.h"

#include "io/BmpWriter.h"

#include <fstream>
#include <stdexcept>

namespace kvindo::notegen {

void writeFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (!stream)
        throw std::runtime_error("cannot create " + file.string());
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    // The stream is checked again after close, so a failed write or flush is reported and not only
    // a failed open.
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

void writeBmp(const Image& image, const std::filesystem::path& file, int dotsPerInch)
{
    writeFileBytes(file, kvindo::encodeBmp(image, dotsPerInch));
}

} // namespace kvindo::notegen
