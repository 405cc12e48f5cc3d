#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace kvindo {

// A regular file open for reading, closed when the object goes.
//
// Opening does what loading needs checked first, and throws ImageFileError
// naming the file: missing, a folder or other non-regular file, empty, over
// 1 GiB, unreadable. Names that are not valid UTF-8 work: the path goes to
// the system as its bytes.
class ReadableFile {
public:
    explicit ReadableFile(const std::filesystem::path& file);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }
    // The size when it was opened.
    [[nodiscard]] std::size_t size() const noexcept { return m_size; }

    // Reads up to `count` bytes from `offset` on into `into` and says how
    // many it read: fewer only where the file ends (it may have shrunk
    // since it was opened). Throws ImageFileError when reading fails.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const;

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    std::size_t m_size = 0;
};

// A read buffer and how many bytes it holds room for.
struct FileBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
};

// The whole content of a regular file in memory, read with one call (a
// file that shrinks meanwhile gives what is there, never a crash).
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& file);
    explicit FileBytes(const ReadableFile& file);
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
