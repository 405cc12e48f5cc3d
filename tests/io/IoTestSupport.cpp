/*
 * Helpers for the loader tests: raw file input and output, in-memory encoding through Qt, a BMP
 * builder, field patchers and an image comparer. buildBmp lays a BmpFixture out as file header,
 * info header, masks, colour table, gap and pixels. It derives the pixel offset from those same
 * sizes, so every part sits where the header says. patch16 and patch32 then overwrite single
 * fields of the returned bytes to make files whose headers disagree with their content.
 * imageDifference reports format, size and table mismatches before it looks at any pixel.
 */
#include "IoTestSupport.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kvindo::test {

namespace fs = std::filesystem;

void writeBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open also fails the write, so this one check after writing covers
    // both failures.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

Bytes readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes toBytes(const QByteArray& data)
{
    return Bytes(data.cbegin(), data.cend());
}

Bytes encodeWithQt(const QImage& image, const char* format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw std::runtime_error("Qt cannot write " + std::string(format));
    return toBytes(out);
}

namespace {

// Appends the lowest `bytes` bytes of v, least significant first, as BMP fields are little-endian.
// With bytes = 2 the upper half is dropped: 0x12345 gives 0x45, 0x23.
void put(Bytes& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

Bytes buildBmp(const BmpFixture& f)
{
    // A 12-byte header is the core form, with 16-bit width and height and three-byte table
    // entries.
    const bool core = f.headerSize == 12;
    const std::size_t entryBytes = core ? 3 : 4;
    // Masks follow the header only for a 40-byte header. Longer headers hold them inside their own
    // size, so there they add nothing to the offset.
    const std::size_t masksAfterHeader = f.headerSize == 40 ? f.masks.size() * 4 : 0;
    // For a 40-byte header, no masks, a 16-entry table and no gap, this gives 14 + 40 + 64 = 118.
    const std::size_t offset = 14 + f.headerSize + masksAfterHeader + f.table.size() * entryBytes + f.gap;

    Bytes pixels = f.rle;
    if (f.rle.empty()) {
        // Rows are padded to a multiple of four bytes. For example, 11 pixels at 24 bits take 33
        // bytes and become (264 + 31) / 32 * 4 = 36.
        const std::size_t rowBytes = (static_cast<std::size_t>(f.width) * f.bitCount + 31) / 32 * 4;
        for (int i = 0; i < f.height; ++i) {
            // Bottom-up files store the last fixture row first, so with height 3, i = 0 takes
            // rows[2]. at() throws when fewer rows than the height are given.
            const Bytes& row = f.rows.at(static_cast<std::size_t>(f.topDown ? i : f.height - 1 - i));
            Bytes padded = row;
            padded.resize(rowBytes, 0);
            pixels.insert(pixels.end(), padded.begin(), padded.end());
        }
    }

    Bytes b{'B', 'M'};
    put(b, static_cast<std::uint32_t>(offset + pixels.size()), 4);
    put(b, 0, 4);
    put(b, static_cast<std::uint32_t>(offset), 4);
    put(b, f.headerSize, 4);
    if (core) {
        put(b, static_cast<std::uint32_t>(f.width), 2);
        put(b, static_cast<std::uint32_t>(f.height), 2);
        put(b, 1, 2);
        put(b, f.bitCount, 2);
    } else {
        put(b, static_cast<std::uint32_t>(f.width), 4);
        // A negative height marks a top-down file, and the cast stores its two's complement.
        put(b, static_cast<std::uint32_t>(f.topDown ? -f.height : f.height), 4);
        put(b, 1, 2);
        put(b, f.bitCount, 2);
        put(b, f.compression, 4);
        put(b, static_cast<std::uint32_t>(pixels.size()), 4);
        put(b, 2835, 4);
        put(b, 2835, 4);
        // Setting coloursUsed lets a file claim a different table size than the entries actually
        // written.
        put(b, f.coloursUsed.value_or(static_cast<std::uint32_t>(f.table.size())), 4);
        put(b, 0, 4);
        for (std::uint32_t m : f.masks)
            put(b, m, 4);
        // Zero-fills a longer header up to its declared size after any masks written inside it.
        // For example, 108 leaves 40 written bytes plus 12 of masks and adds 56 zeros. For a
        // 40-byte header the size already reached makes this a no-op.
        b.resize(14 + std::max<std::size_t>(f.headerSize, 40 + masksAfterHeader), 0);
    }
    for (std::uint32_t c : f.table)
        put(b, c, static_cast<int>(entryBytes)); // blue, green, red (and a zero byte)
    b.resize(b.size() + f.gap, 0xA5);             // not zero, so that reading the gap as pixels shows
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

void patch16(Bytes& file, std::size_t at, std::uint16_t value)
{
    // Little-endian: the low byte goes at `at` and the high byte after it. at() throws if the
    // field would reach past the end.
    file.at(at) = static_cast<std::uint8_t>(value);
    file.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void patch32(Bytes& file, std::size_t at, std::uint32_t value)
{
    // The low half goes first, so the four bytes come out little-endian.
    patch16(file, at, static_cast<std::uint16_t>(value));
    patch16(file, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string imageDifference(const Image& actual, const Image& expected)
{
    std::ostringstream out;
    if (actual.format() != expected.format())
        out << "format " << actual.bitDepth() << " bits, expected " << expected.bitDepth() << "; ";
    if (actual.width() != expected.width() || actual.height() != expected.height())
        out << "size " << actual.width() << "x" << actual.height() << ", expected " << expected.width() << "x"
            << expected.height() << "; ";
    if (actual.colourTable() != expected.colourTable())
        out << "colour table of " << actual.colourTable().size() << " entries differs (expected "
            << expected.colourTable().size() << "); ";
    // Pixels are compared only between images that agree on format, size and table.
    if (!out.str().empty())
        return out.str();
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                out << "first difference at (" << x << ", " << y << "): 0x" << std::hex << actual.pixel(x, y)
                    << ", expected 0x" << expected.pixel(x, y);
                return out.str();
            }
    // Width times bytes per pixel covers the stored pixel values of a row, so images whose colours
    // match but whose stored values differ are still told apart.
    const auto rowBytes = static_cast<std::size_t>(expected.width()) * expected.bytesPerPixel();
    for (int y = 0; y < expected.height(); ++y)
        if (!std::equal(actual.row(y), actual.row(y) + rowBytes, expected.row(y)))
            return "row " + std::to_string(y) + " shows the same colours from different stored values";
    return {};
}

} // namespace kvindo::test
