#pragma once

#include "engine/Image.h"
#include "io/ImageFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kvindo::bench {

// An image saved as a BMP file in the temporary folder for the benchmarks to
// load, removed when the object goes. The process id in the name keeps runs
// side by side apart.
class BenchScanFile {
public:
    BenchScanFile(const std::string& name, const Image& image)
        : m_path(std::filesystem::temp_directory_path()
                 / ("kvindo-bench-" + std::to_string(::getpid()) + "-" + name + ".bmp"))
    {
        saveImage(image, m_path);
        m_size = static_cast<std::int64_t>(std::filesystem::file_size(m_path));
    }
    ~BenchScanFile()
    {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    BenchScanFile(const BenchScanFile&) = delete;
    BenchScanFile& operator=(const BenchScanFile&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }
    [[nodiscard]] std::int64_t size() const noexcept { return m_size; }

private:
    std::filesystem::path m_path;
    std::int64_t m_size = 0;
};

} // namespace kvindo::bench
