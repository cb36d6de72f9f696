// The framework's binary file: opened by folder and name or by full path with
// mode flags, read and written at explicit 64-bit positions, truncated and
// measured. Copies share the open file; the last holder closes it. Failed
// system calls throw runtime errors. One thread at a time per file object.
#pragma once

#include "Platform/FileHandle.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstddef>
#include <cstdint>

namespace TQ {

class File {
public:
    // Mode flags of Open.
    static constexpr uint32_t kModeRead = 0x10000;
    static constexpr uint32_t kModeReadWrite = 0x20000;
    // With kModeCreate: the file must not exist yet.
    static constexpr uint32_t kModeExclusive = 0x40000;
    static constexpr uint32_t kModeCreate = 0x80000;
    static constexpr uint32_t kModeDeleteOnClose = 0x100000;

    // Seek origins.
    static constexpr int32_t kSeekBegin = 0;
    static constexpr int32_t kSeekCurrent = 1;
    static constexpr int32_t kSeekEnd = 2;

    // Closed, with empty name and path and the read flag.
    File();
    // The same, then Open(folder, name, flags); whether it opened is told by IsOpen.
    File(const WString& folder, const WString& name, uint32_t flags);
    // Copies share the open file.
    File(const File& other) = default;
    File& operator=(const File& other);
    virtual ~File();

    // S_FALSE when already open (nothing changes), S_OK when opened, E_FAIL when
    // the system refused. The path is folder + separator + name, or folder
    // alone when name is empty; both empty throws "invalid pathname".
    virtual HRESULT Open(const WString& folder, const WString& name, uint32_t flags);
    // Drops this object's hold on the file; the last holder closes it (and
    // deletes it with kModeDeleteOnClose). E_FAIL when that close or delete
    // failed, else S_OK (also when nothing was open).
    virtual HRESULT Close();
    // Reads up to size bytes at position (-1: at the current position) and
    // answers the count, 0 at the end of the file. Throws on a failed seek or
    // read, and when the file is not open.
    virtual int64_t Read(void* buffer, size_t size, int64_t position = -1);
    // Writes size bytes at position (-1: at the current position) and answers
    // the count. Throws "file is read only" before touching a file opened
    // without kModeReadWrite; throws on a failed seek or write, and when the
    // file is not open.
    virtual int64_t Write(const void* data, size_t size, int64_t position = -1);
    // The new position, or -1 (also when the file is not open or the origin is
    // unknown). Never throws.
    virtual int64_t Seek(int64_t offset, int32_t origin);

    // Sets the file's length; S_OK. Throws "file is read only" without
    // kModeReadWrite, and on failure.
    HRESULT Trunc(int64_t size);
    // The length in bytes; 0 when the file is not open. Throws when the system
    // cannot tell it.
    int64_t GetLength() const;

    bool IsOpen() const { return static_cast<bool>(m_descriptor); }
    // The name given to Open (empty when a full path was given).
    const WString& GetName() const { return m_name; }
    // The full path that was opened.
    const WString& GetPath() const { return m_path; }
    uint32_t GetFlags() const { return m_flags; }

private:
    Platform::FileHandle& Handle() const { return m_descriptor->Get(); }

    RCPtr<LHolder<Platform::FileHandle>> m_descriptor;
    WString m_name;
    WString m_path;
    uint32_t m_flags = kModeRead;
};

} // namespace TQ
