// One open binary file (a POSIX descriptor) with explicit access, creation
// disposition and delete-on-close. Owned by one object and moved, never
// copied; not thread-safe (one thread at a time, or positional I/O only).
// Every operation on a closed handle fails cleanly and touches no descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

enum class FileAccess { Read, Write, ReadWrite };

enum class FileDisposition {
    CreateNew,        // create; fail when the file exists
    CreateAlways,     // create, or truncate an existing file (needs write access)
    OpenExisting,     // open; fail when the file is missing
    OpenAlways,       // open, creating the file when missing
    TruncateExisting, // open and truncate; fail when missing (needs write access)
};

enum class SeekOrigin { Begin, Current, End };

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens path (UTF-8, "/" separators). Fails when a file is already open,
    // when path names a folder (EISDIR) or anything else that is not a regular
    // file (EINVAL: a FIFO or a device, which the open never waits for), or
    // when the disposition truncates without write access. New files get mode
    // 0666 less the umask.
    bool Open(const std::string& path, FileAccess access, FileDisposition disposition,
              bool deleteOnClose = false);
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // At the current position, which they advance. Answer the byte count
    // (0 at the end of the file for Read) or -1. Write writes all or fails.
    int64_t Read(void* buffer, size_t size);
    int64_t Write(const void* data, size_t size);
    // At an explicit position, leaving the current position alone.
    int64_t ReadAt(int64_t position, void* buffer, size_t size);
    int64_t WriteAt(int64_t position, const void* data, size_t size);
    // The new position, or -1.
    int64_t Seek(int64_t offset, SeekOrigin origin);

    // The length in bytes, or -1.
    int64_t Length() const;
    // Truncates or extends (with zeros) to length bytes.
    bool SetLength(int64_t length);
    // Writes the file's data and metadata through to the disk.
    bool Flush();
    // Closes the descriptor (never retried: on Linux it is gone either way)
    // and deletes the file when asked at Open. False when the close or the
    // delete failed, or when nothing was open.
    bool Close();

    // errno and its text for the last failed operation of this handle.
    int32_t LastErrorCode() const { return m_lastError; }
    std::string LastError() const;

private:
    bool Fail(int32_t error) const;
    int64_t FailCount(int32_t error) const;
    bool CheckOpen();
    bool CheckWritable();

    int m_fd = -1;
    FileAccess m_access = FileAccess::Read;
    bool m_deleteOnClose = false;
    std::string m_path;
    mutable int32_t m_lastError = 0;
};

} // namespace Platform
