/*
 * Sorts a refined reading of one scan into a failure class by checking its fields against the
 * manifest row. The checks go from the coarsest cause (a back given a serial, no front, a zone not
 * found) to the finer cases. A serial without '*' is judged by whether the second reader was asked
 * and changed it. A serial with '*' is judged by what that reader offered for each field.
 */
#include "bench/accuracy/RefinedFailure.h"

#include <optional>

namespace kvindo::accuracy {
namespace {

// The second reader's digits for a field when it read a number the refined
// reading can use: seven digits, or eight (a figure read as two).
std::optional<std::string> usableOpinion(const RefinedZone& zone)
{
    // An eight-digit opinion is kept too. Any other length, or no opinion, counts as the reader
    // having said nothing usable.
    if (!zone.opinion || (zone.opinion->digits.size() != 7 && zone.opinion->digits.size() != 8))
        return std::nullopt;
    return zone.opinion->digits;
}

} // namespace

bool confidentlyWrong(const std::string& serial, const std::string& truth) noexcept
{
    // "4725309" against "4725308" is confidently wrong, while "47253*8" or an empty serial is not,
    // because the size and '*' checks come first.
    return serial.size() == 7 && serial.find('*') == std::string::npos && serial != truth;
}

RefinedFailure refinedFailureOf(const notegen::ManifestRow& row, const RefinedReading& reading)
{
    // On a back, any serial at all is the failure; an empty serial is right.
    if (!row.front)
        return reading.serial.empty() ? RefinedFailure::None : RefinedFailure::BackReadAsFront;
    if (reading.serial == row.serial)
        return RefinedFailure::None;
    // This has to come before the zone check, because a missing front or empty serial says nothing
    // about the zones' matchers.
    if (!reading.front || reading.serial.empty())
        return RefinedFailure::NoFront;
    if (!reading.zone1.matcher.found || !reading.zone2.matcher.found)
        return RefinedFailure::ZoneNotFound;
    // No '*' means the matcher's serial was taken as sure. The serial differs from the truth here,
    // because the match returned earlier.
    if (reading.serial.find('*') == std::string::npos) {
        if (!reading.opinionConsulted)
            return RefinedFailure::SureButWrong;
        return reading.opinionChanged ? RefinedFailure::WrongOpinionChanged : RefinedFailure::WrongOpinionAgreed;
    }
    if (!reading.opinionConsulted)
        return RefinedFailure::UnsureNoOpinion;
    const std::optional<std::string> first = usableOpinion(reading.zone1);
    const std::optional<std::string> second = usableOpinion(reading.zone2);
    if (!first && !second)
        return RefinedFailure::UnsureOpinionSilent;
    // The split is reported only when both fields gave usable digits that differ. One usable
    // field, or two that agree, means the reader's digits were not taken.
    if (first && second && *first != *second)
        return RefinedFailure::UnsureOpinionSplit;
    return RefinedFailure::UnsureOpinionRejected;
}

const char* refinedFailureName(RefinedFailure failure) noexcept
{
    switch (failure) {
    case RefinedFailure::None: return "right";
    case RefinedFailure::BackReadAsFront: return "back given a serial";
    case RefinedFailure::NoFront: return "no front read (no mark, or no number in either field)";
    case RefinedFailure::ZoneNotFound: return "a zone's digits not found, the other zone not read right";
    case RefinedFailure::SureButWrong: return "confidently wrong: the matcher sure, no second reader asked";
    case RefinedFailure::WrongOpinionAgreed: return "confidently wrong: the second reader asked, the matcher's serial kept";
    case RefinedFailure::WrongOpinionChanged: return "confidently wrong: the second reader changed the serial";
    case RefinedFailure::UnsureNoOpinion: return "'*': the matcher unsure, no second reader asked";
    case RefinedFailure::UnsureOpinionSilent: return "'*': the second reader read no seven digits";
    case RefinedFailure::UnsureOpinionSplit: return "'*': the second reader read the two zones differently";
    case RefinedFailure::UnsureOpinionRejected: return "'*': the second reader's digit not taken against the matcher";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace kvindo::accuracy
