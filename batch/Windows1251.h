#pragma once

#include <string>
#include <string_view>

namespace kvindo {

// A UTF-8 page as the bytes of a file in windows-1251, the charset its META
// tag declares. Characters the code page lacks become numeric character
// references ("&#8364;"), which a browser shows as the character; a byte
// that is not well-formed UTF-8 becomes "?".
[[nodiscard]] std::string toWindows1251(std::string_view utf8);

} // namespace kvindo
