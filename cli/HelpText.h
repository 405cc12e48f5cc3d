#pragma once

#include <string>

namespace kvindo::cli {

// The text printed by --help: the usage of every command and its options.
[[nodiscard]] std::string helpText();

} // namespace kvindo::cli
