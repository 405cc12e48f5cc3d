#pragma once

#include "engine/RefinedReading.h"
#include "tools/notegen/Manifest.h"

namespace kvindo::accuracy {

// Why a refined reading of a scan is not right, judged from its own fields
// against the manifest: the earliest cause that explains it.
enum class RefinedFailure {
    None,                  // the front's number, or no serial on a back
    BackReadAsFront,       // a back given a serial
    NoFront,               // a front without a serial: no mark found, or no number in either field
    ZoneNotFound,          // one zone's digits not found, the other zone not read right
    SureButWrong,          // seven digits, not the number; the matcher was sure, no second reader asked
    WrongOpinionAgreed,    // the same after the second reader was asked and left the matcher's serial
    WrongOpinionChanged,   // the second reader changed the matcher's serial into a wrong one
    UnsureNoOpinion,       // a '*' where the matcher was unsure and no second reader was asked
    UnsureOpinionSilent,   // a '*'; the second reader read no seven digits in either field
    UnsureOpinionSplit,    // a '*'; the second reader read the two fields differently
    UnsureOpinionRejected, // a '*'; the second reader's digit was not taken against the matcher
};

[[nodiscard]] RefinedFailure refinedFailureOf(const notegen::ManifestRow& row, const RefinedReading& reading);

// A short description for the tables.
[[nodiscard]] const char* refinedFailureName(RefinedFailure failure) noexcept;

// The serial is seven digits without '*' and not the number: the reading
// that would be trusted and is wrong.
[[nodiscard]] bool confidentlyWrong(const std::string& serial, const std::string& truth) noexcept;

} // namespace kvindo::accuracy
