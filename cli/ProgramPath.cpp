/*
 * Takes the /proc/self/exe link when it reads as an absolute path; otherwise makes the started
 * name absolute against the current directory, keeping it as given if that fails.
 */
#include "cli/ProgramPath.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kvindo::cli {

std::string runningProgramPath()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error && exe.is_absolute())
        return exe.string();
    // glibc keeps argv[0] for the program's life.
    const fs::path started = program_invocation_name;
    const fs::path absolute = fs::absolute(started, error);
    return (error ? started : absolute).lexically_normal().string();
}

} // namespace kvindo::cli
