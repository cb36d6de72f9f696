/*
 * Implements a file object as a counted reference to one platform handle plus the name, path and
 * flags of the last Open. A set m_descriptor is what marks the file as open, and the other methods
 * test it before they reach the handle. Copies share that handle and so its current position: a
 * seek through one copy moves the others.
 */
#include "TQFramework/Utilities/Storage/File.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

namespace TQ {

namespace {

using Descriptor = LHolder<Platform::FileHandle>;

// kModeExclusive counts only together with kModeCreate: 0x40000 alone gives OpenExisting, 0xC0000
// gives CreateNew.
Platform::FileDisposition DispositionOf(uint32_t flags) {
    if (!(flags & File::kModeCreate))
        return Platform::FileDisposition::OpenExisting;
    return (flags & File::kModeExclusive) ? Platform::FileDisposition::CreateNew
                                          : Platform::FileDisposition::OpenAlways;
}

} // namespace

File::File() = default;

File::File(const WString& folder, const WString& name, uint32_t flags) {
    Open(folder, name, flags);
}

File& File::operator=(const File& other) {
    // Without this test, self-assignment would close the file and then copy the null descriptor.
    if (this != &other) {
        Close();
        m_descriptor = other.m_descriptor;
        m_name = other.m_name;
        m_path = other.m_path;
        m_flags = other.m_flags;
    }
    return *this;
}

File::~File() {
    Close();
}

HRESULT File::Open(const WString& folder, const WString& name, uint32_t flags) {
    if (m_descriptor)
        return S_FALSE;
    if (!name.IsEmpty()) {
        // The separator is added even after a folder that ends with one: the
        // doubled separator names the same file.
        m_name = name;
        m_path = folder + WString(kPathSeparator) + name;
    } else {
        if (folder.IsEmpty())
            TQ_THROW_RUNTIME("invalid pathname");
        m_name.Empty();
        m_path = folder;
    }
    // Name, path and flags are already replaced if the system then refuses, while m_descriptor
    // stays null.
    m_flags = flags;

    RCPtr<Descriptor> descriptor(new Descriptor());
    const Platform::FileAccess access =
        (flags & kModeReadWrite) ? Platform::FileAccess::ReadWrite : Platform::FileAccess::Read;
    if (!descriptor->Get().Open(ToSystemPath(m_path), access, DispositionOf(flags),
                                (flags & kModeDeleteOnClose) != 0))
        return E_FAIL;
    m_descriptor = descriptor;
    return S_OK;
}

HRESULT File::Close() {
    if (!m_descriptor)
        return S_OK;
    bool closed = true;
    // Only the last holder closes the handle, explicitly so that the result can be returned; other
    // holders just drop their reference.
    if (m_descriptor->GetRefCount() == 1)
        closed = Handle().Close();
    m_descriptor = nullptr;
    return closed ? S_OK : E_FAIL;
}

int64_t File::Read(void* buffer, size_t size, int64_t position) {
    if (!m_descriptor)
        TQ_THROW_RUNTIME("file is not open");
    if (position != -1 && Handle().Seek(position, Platform::SeekOrigin::Begin) != position)
        TQ_THROW_RUNTIME("lseek");
    const int64_t count = Handle().Read(buffer, size);
    if (count < 0)
        TQ_THROW_RUNTIME("read");
    return count;
}

int64_t File::Write(const void* data, size_t size, int64_t position) {
    // Tested before the descriptor, so a default-constructed object, whose flags are kModeRead,
    // reports "file is read only".
    if (!(m_flags & kModeReadWrite))
        TQ_THROW_RUNTIME("file is read only");
    if (!m_descriptor)
        TQ_THROW_RUNTIME("file is not open");
    if (position != -1 && Handle().Seek(position, Platform::SeekOrigin::Begin) != position)
        TQ_THROW_RUNTIME("lseek");
    const int64_t count = Handle().Write(data, size);
    if (count < 0)
        TQ_THROW_RUNTIME("write");
    return count;
}

int64_t File::Seek(int64_t offset, int32_t origin) {
    if (!m_descriptor)
        return -1;
    static constexpr Platform::SeekOrigin kOrigins[] = {
        Platform::SeekOrigin::Begin, Platform::SeekOrigin::Current, Platform::SeekOrigin::End};
    // origin indexes kOrigins, whose order must match the kSeek constants (kSeekEnd, 2, picks
    // End), so it is checked first.
    if (origin < kSeekBegin || origin > kSeekEnd)
        return -1;
    return Handle().Seek(offset, kOrigins[origin]);
}

HRESULT File::Trunc(int64_t size) {
    if (!(m_flags & kModeReadWrite))
        TQ_THROW_RUNTIME("file is read only");
    if (!m_descriptor)
        TQ_THROW_RUNTIME("file is not open");
    if (!Handle().SetLength(size))
        TQ_THROW_RUNTIME("ftruncate");
    return S_OK;
}

int64_t File::GetLength() const {
    // A closed file gives 0 just as an empty one does; IsOpen tells them apart.
    if (!m_descriptor)
        return 0;
    const int64_t length = Handle().Length();
    if (length < 0)
        TQ_THROW_RUNTIME("fstat");
    return length;
}

} // namespace TQ
