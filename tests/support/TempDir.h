#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvindo::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Standard C++ only, so every test suite can
// use it.
class TempDir {
public:
    TempDir()
    {
        std::random_device device;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate
                = std::filesystem::temp_directory_path() / ("kvindo-test-" + std::to_string(device()));
            if (std::filesystem::create_directory(candidate)) {
                m_path = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }
    [[nodiscard]] std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace kvindo::test
