/*
 * Wraps a POSIX descriptor, with m_fd at -1 meaning closed. Open checks the request and the opened
 * file before it fills the members, so a failed Open leaves the handle closed. The reading,
 * writing and resizing calls first test the open state and the access, then make the system call,
 * repeating it when a signal interrupts it. Failures go through Fail or FailCount, which store an
 * errno value and give the caller its false or -1. Close ends the cycle and carries out a deletion
 * asked for at Open.
 */
#include "Platform/FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {
namespace {

// The open flags a disposition adds to those of the access. truncates is kept apart so that Open
// can refuse read-only access before the system call touches the file.
struct DispositionRow {
    FileDisposition disposition;
    int flags;
    bool truncates;
};

const DispositionRow kDispositions[] = {
    {FileDisposition::CreateNew, O_CREAT | O_EXCL, false},
    {FileDisposition::CreateAlways, O_CREAT | O_TRUNC, true},
    {FileDisposition::OpenExisting, 0, false},
    {FileDisposition::OpenAlways, O_CREAT, false},
    {FileDisposition::TruncateExisting, O_TRUNC, true},
};

const int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR}; // indexed by FileAccess

} // namespace

FileHandle::~FileHandle() {
    if (IsOpen())
        Close();
}

// The source is left with -1 and no pending deletion, so its destructor neither closes the
// descriptor nor removes the file now owned here.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_access(other.m_access),
      m_deleteOnClose(std::exchange(other.m_deleteOnClose, false)), m_path(std::move(other.m_path)),
      m_lastError(other.m_lastError) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-move would close the object's own file, and delete it when that was
    // asked for.
    if (this != &other) {
        if (IsOpen())
            Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_access = other.m_access;
        m_deleteOnClose = std::exchange(other.m_deleteOnClose, false);
        m_path = std::move(other.m_path);
        m_lastError = other.m_lastError;
    }
    return *this;
}

// Answers false so that callers can write "condition || Fail(errno)". Const, through the mutable
// m_lastError, because Length reports failures too.
bool FileHandle::Fail(int32_t error) const {
    m_lastError = error;
    return false;
}

int64_t FileHandle::FailCount(int32_t error) const {
    m_lastError = error;
    return -1;
}

bool FileHandle::CheckOpen() {
    return IsOpen() || Fail(EBADF);
}

bool FileHandle::CheckWritable() {
    return CheckOpen() && (m_access != FileAccess::Read || Fail(EBADF));
}

std::string FileHandle::LastError() const {
    return m_lastError == 0 ? std::string() : strerror(m_lastError);
}

bool FileHandle::Open(const std::string& path, FileAccess access, FileDisposition disposition,
                      bool deleteOnClose) {
    if (IsOpen())
        return Fail(EBUSY);
    if (path.empty())
        return Fail(ENOENT);
    // Stays null for a value outside the enumerators, which ends in EINVAL.
    const DispositionRow* row = nullptr;
    for (const DispositionRow& r : kDispositions) {
        if (r.disposition == disposition)
            row = &r;
    }
    if (row == nullptr)
        return Fail(EINVAL);
    // O_TRUNC on a read-only descriptor is unspecified by POSIX: refuse it.
    if (row->truncates && access == FileAccess::Read)
        return Fail(EINVAL);
    // Opened without blocking, since a FIFO would otherwise wait for ever for
    // its other end; only regular files are taken, and they are then read and
    // written blocking as usual.
    int flags = kAccessFlags[static_cast<int>(access)] | row->flags | O_CLOEXEC | O_NONBLOCK;
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail(errno);
    // The status comes from the descriptor, not the path, so the file checked is the very one
    // opened.
    struct stat info {};
    // Holds the errno of the failed step, since the close below may overwrite errno itself.
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (int mode = fcntl(fd, F_GETFL); mode < 0 || fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        return Fail(error);
    }
    m_fd = fd;
    m_access = access;
    m_deleteOnClose = deleteOnClose;
    m_path = path;
    m_lastError = 0;
    return true;
}

// Makes one successful read at most, so the count may be below size before the end of the file; a
// caller that needs an exact amount must loop.
int64_t FileHandle::Read(void* buffer, size_t size) {
    if (!CheckOpen())
        return -1;
    if (m_access == FileAccess::Write)
        return FailCount(EBADF);
    ssize_t count;
    do {
        count = ::read(m_fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return FailCount(errno);
    return count;
}

int64_t FileHandle::ReadAt(int64_t position, void* buffer, size_t size) {
    if (!CheckOpen())
        return -1;
    if (m_access == FileAccess::Write || position < 0)
        return FailCount(m_access == FileAccess::Write ? EBADF : EINVAL);
    ssize_t count;
    do {
        count = ::pread(m_fd, buffer, size, static_cast<off_t>(position));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return FailCount(errno);
    return count;
}

int64_t FileHandle::Write(const void* data, size_t size) {
    if (!CheckWritable())
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Counts what is already written: if the first call takes 4 of 10 bytes, the next asks for 6
    // from bytes + 4. After a failure the bytes written so far stay in the file, though the answer
    // is -1.
    size_t done = 0;
    while (done < size) {
        ssize_t count = ::write(m_fd, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 sets no errno and could repeat for ever, so it ends the loop as EIO.
        if (count <= 0)
            return FailCount(count < 0 ? errno : EIO);
        done += static_cast<size_t>(count);
    }
    return static_cast<int64_t>(done);
}

int64_t FileHandle::WriteAt(int64_t position, const void* data, size_t size) {
    if (!CheckWritable())
        return -1;
    if (position < 0)
        return FailCount(EINVAL);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        // Each pass moves the target along with the source: position 100 with 4 bytes done
        // continues at 104.
        ssize_t count = ::pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(position + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return FailCount(count < 0 ? errno : EIO);
        done += static_cast<size_t>(count);
    }
    return static_cast<int64_t>(done);
}

int64_t FileHandle::Seek(int64_t offset, SeekOrigin origin) {
    if (!CheckOpen())
        return -1;
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END}; // indexed by SeekOrigin
    off_t position = ::lseek(m_fd, static_cast<off_t>(offset), kWhence[static_cast<int>(origin)]);
    if (position < 0)
        return FailCount(errno);
    return position;
}

int64_t FileHandle::Length() const {
    // Tested directly because CheckOpen is not const.
    if (!IsOpen())
        return FailCount(EBADF);
    struct stat info {};
    if (fstat(m_fd, &info) != 0)
        return FailCount(errno);
    return info.st_size;
}

bool FileHandle::SetLength(int64_t length) {
    if (!CheckWritable())
        return false;
    if (length < 0)
        return Fail(EINVAL);
    int result;
    do {
        result = ::ftruncate(m_fd, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0 || Fail(errno);
}

bool FileHandle::Flush() {
    if (!CheckOpen())
        return false;
    return ::fsync(m_fd) == 0 || Fail(errno);
}

bool FileHandle::Close() {
    if (!CheckOpen())
        return false;
    // Cleared before the close, so the handle counts as closed whatever the outcome, and a second
    // Close fails with EBADF.
    int fd = std::exchange(m_fd, -1);
    bool ok = ::close(fd) == 0 || Fail(errno);
    // Runs even when the close failed; if both fail, the delete's error is the one kept. The
    // exchange stands first so that the flag is cleared in either case.
    if (std::exchange(m_deleteOnClose, false) && ::unlink(m_path.c_str()) != 0)
        ok = Fail(errno);
    return ok;
}

} // namespace Platform
