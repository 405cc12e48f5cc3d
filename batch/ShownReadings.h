#pragma once

#include "engine/AnalisysResult.h"
#include "engine/RefinedReading.h"

#include <string>

namespace kvindo {

// The readings a person is shown with the refined reading on: the faithful
// record with each zone's refined reading in place of its faithful one
// ("#######" where it read none; '*' for a digit it is not sure of), and,
// where the reading found a front the faithful stages did not place (a
// note found anew), the face value, orientation and resolution it read
// there.
[[nodiscard]] AnalisysResult refinedView(const AnalisysResult& faithful, const RefinedReading& refined);

// The serial a person is shown: the refined serial, or "#######" without one.
[[nodiscard]] std::string shownSerial(const RefinedReading& refined);

// The name a renaming run with the refined reading on gives a scan, without
// its extension: newBaseName of the refined view, with the refined serial
// for the number where it has no '*' and the faithful zone 1 otherwise (so a
// '*' there still keeps the file's name), and the series read where both
// its letters were read ("ХХ" otherwise).
[[nodiscard]] std::string refinedBaseName(const AnalisysResult& faithful, const RefinedReading& refined);

} // namespace kvindo
