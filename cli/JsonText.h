#pragma once

#include <string>
#include <string_view>

namespace kvindo::cli {

// The text as a JSON string literal, quotes included. Quotes, backslashes
// and control characters are escaped; bytes that are not valid UTF-8 (a
// file name may hold any bytes) become U+FFFD, so the output is always
// valid JSON in UTF-8.
[[nodiscard]] std::string jsonQuoted(std::string_view text);

} // namespace kvindo::cli
