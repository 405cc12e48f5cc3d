#include "batch/NoteFileName.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kvindo {
namespace {

// Byte offsets at which the characters of a UTF-8 text start, plus the
// text's length as a last entry. A byte that does not begin a well-formed
// sequence counts as one character of its own, so any byte string splits
// into characters and nothing is thrown.
std::vector<std::size_t> characterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        bool wellFormed = i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        i += wellFormed ? length : 1;
    }
    starts.push_back(text.size());
    return starts;
}

// Characters first to last (1-based, inclusive) of the text whose character
// starts are given; fewer when the text is shorter.
std::string_view characters(std::string_view text, const std::vector<std::size_t>& starts, std::size_t first,
                            std::size_t last)
{
    const std::size_t count = starts.size() - 1;
    if (first > count)
        return {};
    const std::size_t end = last < count ? last : count;
    return text.substr(starts[first - 1], starts[end] - starts[first - 1]);
}

// A decimal integer as a proper name writes it ("0100"), with the leading
// blanks and sign that a string-to-integer conversion also takes. Anything
// else, an empty field included, is no integer. At most four characters
// reach here, so the value cannot overflow.
std::optional<std::int32_t> parseInteger(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i == field.size())
        return std::nullopt;
    std::int32_t value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

bool isDigit(std::string_view character) { return character.size() == 1 && character[0] >= '0' && character[0] <= '9'; }

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Latin letter, or a Cyrillic one (U+0400 to U+04FF, two bytes in UTF-8
// with the lead byte D0 to D3).
bool isLetter(std::string_view character)
{
    if (character.size() == 1) {
        const char c = character[0];
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    const auto lead = static_cast<unsigned char>(character[0]);
    return character.size() == 2 && lead >= 0xD0 && lead <= 0xD3;
}

} // namespace

bool followsNameTemplate(std::string_view name)
{
    const std::vector<std::size_t> starts = characterStarts(name);
    if (starts.size() - 1 < 28)
        return false;
    const auto at = [&](std::size_t first, std::size_t last) { return characters(name, starts, first, last); };
    const auto isSideOrOrientation = [](std::string_view c) { return c == "0" || c == "1"; };
    return at(1, 5) == "Note-" && allDigits(at(6, 8)) && at(9, 9) == "-" && isSideOrOrientation(at(10, 10))
        && at(11, 11) == "-" && isSideOrOrientation(at(12, 12)) && at(13, 13) == "-" && allDigits(at(14, 17))
        && at(18, 18) == "-" && isLetter(at(19, 19)) && isLetter(at(20, 20)) && allDigits(at(21, 27))
        && !isDigit(at(28, 28));
}

int ScoreFileName(std::string_view name, std::string_view Zone1, std::string_view Zone2, std::int32_t Denomination)
{
    const std::vector<std::size_t> starts = characterStarts(name);
    // A name too short to hold the side digit, or without an integer where
    // the face value belongs, does not follow the template: it is scored as
    // no match in every field rather than stopping the run.
    if (starts.size() - 1 < 10)
        return 0;
    const std::optional<std::int32_t> written = parseInteger(characters(name, starts, 14, 17));
    if (!written)
        return 0;

    std::string_view expectedNumber = characters(name, starts, 21, 27);
    std::int32_t expectedDenomination = *written;
    if (characters(name, starts, 10, 10) == "0") {
        // The side without serial numbers: the engine's texts for nothing read.
        expectedNumber = "#######";
        expectedDenomination = -1;
    }

    int flags = 0;
    if (expectedNumber == Zone1)
        flags |= Zone1Right;
    if (expectedNumber == Zone2)
        flags |= Zone2Right;
    if (expectedDenomination == Denomination)
        flags |= DenominationRight;
    return flags;
}

bool serialMatchesName(std::string_view name, std::string_view serial)
{
    const std::string_view shown = serial.empty() ? std::string_view("#######") : serial;
    return (ScoreFileName(name, shown, shown, 0) & Zone1Right) != 0;
}

bool seriesMatchesName(std::string_view name, std::string_view series)
{
    if (!followsNameTemplate(name))
        return false;
    const std::vector<std::size_t> starts = characterStarts(name);
    if (characters(name, starts, 10, 10) == "0")
        return series.empty();
    return !series.empty() && characters(name, starts, 19, 20) == series;
}

} // namespace kvindo
