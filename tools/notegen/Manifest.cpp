/*
 * Writes and reads manifest.csv, with one comma-separated line for each note of each generated
 * scan. formatManifest chooses the plain or the worn header by whether any row carries wear, and
 * writeManifest stores that text. readManifest recognises the header, which fixes how many fields
 * every row must have. Columns absent under an older header keep their ManifestRow defaults.
 * Fields are split on every comma without quoting, so no field may contain one. Any malformed line
 * throws std::runtime_error naming the file and the line.
 */
#include "tools/notegen/Manifest.h"

#include "tools/notegen/GlyphFont.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

// The headers a manifest may have, by the number of fields of its rows:
// those written before the canvas, the background and the note columns,
// today's without wear and with it.
struct KnownHeader {
    const char* text;
    // How many comma-separated fields each row must have under this header.
    std::size_t fields;
};
// A header is recognised only when the whole first line matches one of these texts exactly.
constexpr KnownHeader KnownHeaders[] = {
    {"file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth", 10},
    {"file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth,canvas", 11},
    {"file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth,canvas,background", 12},
    {ManifestHeader, 14},
    {WornManifestHeader, 17},
};

std::size_t fieldsOfHeader(const std::string& line)
{
    for (const KnownHeader& header : KnownHeaders)
        if (line == header.text)
            return header.fields;
    // 0 marks an unknown header, which readManifest rejects.
    return 0;
}

std::string formatTilt(double tilt)
{
    char buffer[32];
    // Fixed notation with two decimals, so 1.234 becomes "1.23" and -0.004 becomes "-0.00", which
    // the next line turns into "0.00" so that a tilt never shows as negative zero.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, tilt, std::chars_format::fixed, 2);
    std::string s(buffer, result.ptr);
    return s == "-0.00" ? "0.00" : s;
}

std::string formatLevel(double level)
{
    char buffer[32];
    // Shortest form that reads back the same value: 0.5 is written as "0.5" and 0.1 as "0.1", not
    // as 17 digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, level);
    return std::string(buffer, result.ptr);
}

WearKinds wearKinds(const std::string& text, const std::string& where)
{
    const std::optional<WearKinds> kinds = parseWearKinds(text);
    if (!kinds)
        throw std::runtime_error(where + ": not a list of wear kinds: " + text);
    return *kinds;
}

// Every comma ends a field, so "a,,b" gives {"a", "", "b"}, a trailing comma gives an empty last
// field, and an empty line gives one empty field.
std::vector<std::string> splitLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    fields.push_back(field);
    return fields;
}

template <typename T>
T number(const std::string& text, const std::string& where)
{
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12x", " 12" and "" are rejected; from_chars also
    // refuses a leading '+'.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::runtime_error(where + ": not a number: " + text);
    return value;
}

bool flag(const std::string& text, const std::string& where)
{
    // Only the exact texts "0" and "1" are accepted, matching what formatManifest writes.
    if (text != "0" && text != "1")
        throw std::runtime_error(where + ": expected 0 or 1, got " + text);
    return text == "1";
}

} // namespace

ManifestRow manifestRowOf(const NoteRecipe& recipe)
{
    // The row describes a single-note scan, note 1 of 1. Only the wear level is known here; the
    // applied kinds and the kinds on number fields stay empty until rendering fills them.
    return {formatNoteFileName(nameOf(recipe)), recipe.dpi, recipe.front, recipe.upright, recipe.denomination, recipe.series,
            recipe.serial, recipe.tilt, recipe.font.stem().string(), bitDepthOf(recipe.storage), recipe.canvas,
            recipe.background, 1, 1, {recipe.wear, {}, {}}};
}

std::string formatManifest(const std::vector<ManifestRow>& rows)
{
    bool worn = false;
    // Once any row differs from an empty WearRecord, every row gets the three wear columns,
    // including unworn rows, so all lines keep the same field count.
    for (const auto& r : rows)
        worn = worn || r.wear != WearRecord{};
    std::string out = std::string(worn ? WornManifestHeader : ManifestHeader) + "\n";
    for (const auto& r : rows) {
        out += r.file + "," + std::to_string(r.dpi) + "," + (r.front ? "1" : "0") + "," + (r.upright ? "1" : "0") + ","
            + std::to_string(r.denomination) + "," + encodeUtf8(r.series) + "," + r.serial + "," + formatTilt(r.tilt)
            + "," + r.font + "," + std::to_string(r.bitDepth) + "," + canvasName(r.canvas) + ","
            + backgroundName(r.background) + "," + std::to_string(r.note) + "," + std::to_string(r.notes);
        if (worn) {
            for (const std::string& field :
                 {formatLevel(r.wear.level), formatWearKinds(r.wear.applied), formatWearKinds(r.wear.onFields)}) {
                out += ',';
                out += field;
            }
        }
        out += '\n';
    }
    return out;
}

void writeManifest(const std::filesystem::path& file, const std::vector<ManifestRow>& rows)
{
    // Binary mode keeps '\n' as written on every platform; trunc replaces any earlier manifest.
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    const std::string text = formatManifest(rows);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.close();
    // Checking after close also catches a file that failed to open and a failed flush, since the
    // write and the close leave the stream failed in those cases.
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

std::vector<ManifestRow> readManifest(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + file.string());
    std::string line;
    // An empty file fails the getline and counts as an unknown header.
    const std::size_t fields = std::getline(stream, line) ? fieldsOfHeader(line) : 0;
    if (fields == 0)
        throw std::runtime_error(file.string() + ": not a note manifest (header differs)");
    std::vector<ManifestRow> rows;
    int lineNumber = 1;
    while (std::getline(stream, line)) {
        ++lineNumber;
        // Blank lines are skipped wherever they appear.
        if (line.empty())
            continue;
        const std::string where = file.string() + ":" + std::to_string(lineNumber);
        const auto f = splitLine(line);
        if (f.size() != fields)
            throw std::runtime_error(where + ": expected " + std::to_string(fields) + " fields");
        ManifestRow r;
        r.file = f[0];
        r.dpi = number<int>(f[1], where);
        r.front = flag(f[2], where);
        r.upright = flag(f[3], where);
        r.denomination = number<int>(f[4], where);
        r.series = decodeUtf8(f[5]);
        r.serial = f[6];
        r.tilt = number<double>(f[7], where);
        r.font = f[8];
        r.bitDepth = number<int>(f[9], where);
        // Each group of columns is read only when the header has it; rows under a 10-field header
        // keep the note canvas, the black background, note 1 of 1 and no wear.
        if (fields >= 11) {
            const std::optional<Canvas> canvas = parseCanvas(f[10]);
            if (!canvas)
                throw std::runtime_error(where + ": not a canvas: " + f[10]);
            r.canvas = *canvas;
        }
        if (fields >= 12) {
            const std::optional<Background> background = parseBackground(f[11]);
            if (!background)
                throw std::runtime_error(where + ": not a background: " + f[11]);
            r.background = *background;
        }
        if (fields >= 14) {
            r.note = number<int>(f[12], where);
            r.notes = number<int>(f[13], where);
            // A note must lie between 1 and notes, so "3 of 2" or "0 of 1" is rejected.
            if (r.notes < 1 || r.note < 1 || r.note > r.notes)
                throw std::runtime_error(where + ": note " + f[12] + " of " + f[13] + " is none");
        }
        if (fields >= 17) {
            r.wear.level = number<double>(f[14], where);
            // The negated range test also rejects a "nan" that from_chars accepts.
            if (!(r.wear.level >= 0.0 && r.wear.level <= 1.0))
                throw std::runtime_error(where + ": wear " + f[14] + " is not between 0 and 1");
            r.wear.applied = wearKinds(f[15], where);
            r.wear.onFields = wearKinds(f[16], where);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace kvindo::notegen
