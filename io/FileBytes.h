#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace kvindo {

// The whole content of a regular file in memory, read with one call (a
// file that shrinks meanwhile gives what is there, never a crash).
//
// Opening does what loading needs checked first, and throws ImageFileError
// naming the file: missing, a folder or other non-regular file, empty, over
// 1 GiB, unreadable. Names that are not valid UTF-8 work: the path goes to
// the system as its bytes.
// A read buffer and how many bytes it holds room for.
struct FileBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
};

class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& file);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept { return {m_data, m_size}; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    FileBuffer m_buffer;
};

} // namespace kvindo
