#pragma once

#include "scanner/ScannerDevice.h"
#include "scanner/ScannerError.h"
#include "scanner/ScannerList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kvindo::scanner::test {

// True when SANE offers the virtual device, i.e. the tests run with our
// configuration folder and the pnm and test backends are installed.
inline bool hasVirtualDevice(const std::string& name)
{
    if (!std::getenv("SANE_CONFIG_DIR"))
        return false;
    try {
        for (const DeviceInfo& d : listScanners(true))
            if (d.name == name)
                return true;
    } catch (const ScannerError&) {
    }
    return false;
}

#define KVINDO_REQUIRE_DEVICE(name)                                                                      \
    do {                                                                                                 \
        if (!::kvindo::scanner::test::hasVirtualDevice(name))                                            \
            GTEST_SKIP() << "SANE virtual device " << (name) << " is missing (libsane1, SANE_CONFIG_DIR)"; \
    } while (false)

// A folder under the system's temporary folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device device;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            auto candidate = std::filesystem::temp_directory_path() / ("kvindo-scan-" + std::to_string(device()));
            if (std::filesystem::create_directory(candidate))
                m_path = candidate;
        }
        if (m_path.empty())
            throw std::runtime_error("cannot create a temporary folder");
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Writes a binary PGM (gray) or PPM (colour) file of the image's pixels.
inline void writePnm(const std::string& path, const Image& image, bool colour)
{
    std::ofstream out(path, std::ios::binary);
    out << (colour ? "P6\n" : "P5\n") << image.width() << ' ' << image.height() << "\n255\n";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.pixel(x, y);
            if (colour)
                out << static_cast<char>(redOf(c)) << static_cast<char>(greenOf(c)) << static_cast<char>(blueOf(c));
            else
                out << static_cast<char>(redOf(c));
        }
}

} // namespace kvindo::scanner::test
