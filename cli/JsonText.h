#pragma once

#include <string>
#include <string_view>

namespace kvindo::cli {

// The text as a JSON string literal, quotes included. Quotes, backslashes
// and control characters are escaped; bytes that are not valid UTF-8 (a
// file name may hold any bytes) become U+FFFD, so the output is always
// valid JSON in UTF-8.
[[nodiscard]] std::string jsonQuoted(std::string_view text);

// A number in JSON's own notation, whatever the process's locale: an integer
// in decimal, or a real with the given count of decimals and a point ("0.999").
[[nodiscard]] std::string jsonInteger(long long value);
[[nodiscard]] std::string jsonDecimal(double value, int decimals);

} // namespace kvindo::cli
