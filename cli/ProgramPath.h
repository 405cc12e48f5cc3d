#pragma once

#include <string>

namespace kvindo::cli {

// The absolute path of the running program's executable, which the report
// pages name for their background stripe: the target of /proc/self/exe, or,
// where that cannot be read, the name the program was started by, made
// absolute.
[[nodiscard]] std::string runningProgramPath();

} // namespace kvindo::cli
