#pragma once

#include <string>
#include <string_view>

namespace kvindo {

// The address of the pages' background stripe that the desktop program's
// views resolve inside the program itself: "res://" + the program's path +
// "/RT_RCDATA/bgimg".
[[nodiscard]] std::string resourceStripeAddress(std::string_view programPath);

// The stripe itself as a "data:image/jpeg;base64,..." address, for pages
// written to files: a browser shows them with their background, without
// the program, and they name no path of it.
[[nodiscard]] const std::string& embeddedStripeAddress();

// The bytes as base64 (RFC 4648, with padding).
[[nodiscard]] std::string base64(std::string_view bytes);

} // namespace kvindo
