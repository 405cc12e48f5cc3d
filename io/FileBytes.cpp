#include "io/FileBytes.h"

#include "io/ImageFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvindo {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MaxFileBytes = std::uint64_t{1} << 30;

std::string systemReason(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Opens without blocking, so that a FIFO named as a scan is refused rather
// than waited on; the flag changes nothing for reading a regular file.
int openForReading(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
        return fd;
    const int error = errno;
    if (error == ENOENT)
        throw ImageFileError(file, "file not found");
    throw ImageFileError(file, systemReason("cannot open", error));
}

std::size_t checkedSize(const fs::path& file, int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw ImageFileError(file, systemReason("cannot access", errno));
    if (S_ISDIR(info.st_mode))
        throw ImageFileError(file, "is a directory, not an image file");
    if (!S_ISREG(info.st_mode))
        throw ImageFileError(file, "not a regular file");
    if (info.st_size == 0)
        throw ImageFileError(file, "empty file");
    if (static_cast<std::uint64_t>(info.st_size) > MaxFileBytes)
        throw ImageFileError(file, "file too large for an image (over 1 GiB)");
    return static_cast<std::size_t>(info.st_size);
}

// The thread's spare read buffer. Programs load file after file; a fresh
// buffer for each would be faulted in page by page every time (the C
// library hands large freed blocks back to the system), which on virtual
// machines made loading an A4 scan cost a hundred times reading its bytes.
// A FileBytes takes the spare while it lives and gives it back, so two at
// once on one thread never share it.
thread_local FileBuffer spareBuffer;

// Buffers up to this size are kept for the next file; larger ones go.
constexpr std::size_t KeptBufferBytes = std::size_t{128} << 20;

FileBuffer takeBuffer(std::size_t size)
{
    FileBuffer buffer = std::move(spareBuffer);
    spareBuffer = {};
    if (buffer.capacity < size) {
        buffer.data.reset(); // freed before the larger one is made
        buffer.data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        buffer.capacity = size;
    }
    return buffer;
}

void giveBackBuffer(FileBuffer buffer) noexcept
{
    if (buffer.capacity <= KeptBufferBytes && buffer.capacity > spareBuffer.capacity)
        spareBuffer = std::move(buffer);
}

} // namespace

ReadableFile::ReadableFile(const fs::path& file) : m_path(file), m_fd(openForReading(file))
{
    try {
        m_size = checkedSize(file, m_fd);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

ReadableFile::~ReadableFile()
{
    ::close(m_fd);
}

std::size_t ReadableFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ImageFileError(m_path, systemReason("cannot read", errno));
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

FileBytes::FileBytes(const fs::path& file) : FileBytes(ReadableFile(file)) {}

FileBytes::FileBytes(const ReadableFile& file)
{
    // Read, not mapped: a mapped file that another program cuts short while
    // it is decoded would kill the program with SIGBUS instead of giving an
    // error.
    m_buffer = takeBuffer(file.size());
    const std::size_t done = file.readAt(0, m_buffer.data.get(), file.size());
    if (done == 0)
        throw ImageFileError(file.path(), "empty file"); // it shrank since it was opened
    m_data = m_buffer.data.get();
    m_size = done;
}

FileBytes::~FileBytes()
{
    giveBackBuffer(std::move(m_buffer));
}

} // namespace kvindo
