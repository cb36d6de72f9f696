// Base of every shared framework object: an intrusive atomic reference count,
// a count of the references the object holds on itself (released together when
// only those remain), and a shareable flag used by copy-on-write holders.
// Inherited virtually; objects may be acquired and released on any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

template <class C, class O>
class StringT;
template <class T>
class RCPtr;

class LRefCountedObject {
public:
    LRefCountedObject() = default;
    // A copy is a new object: it starts unheld and shareable.
    LRefCountedObject(const LRefCountedObject &) {}
    LRefCountedObject &operator=(const LRefCountedObject &) { return *this; }
    virtual ~LRefCountedObject() = default;

    // A text describing the object; the base names the most derived class.
    virtual StringT<wchar_t, char> ToString() const;
    // Reverts the last edit; no class provides it, the base throws.
    virtual void Undo();
    virtual int32_t AddRef() const;
    // Takes a reference only while the object is held (count above 0): a
    // thread reaching the object through a plain pointer uses it so that it
    // never revives an object whose last release is already destroying it.
    bool TryAddRef() const;
    // Drops one reference; destroys the object when it was the last.
    virtual int32_t Release() const;
    // Drops the references the object holds on itself. S_OK when only one
    // outside reference is left and nothing is self-held, else E_FAIL.
    virtual HRESULT ReleaseReferences();
    // Makes a new object equal to this one into out; the base throws.
    virtual RCPtr<LRefCountedObject> &CreateCopy(RCPtr<LRefCountedObject> &out) const;

    // Marks the object unshareable (being written in place) or shareable again.
    // Throws a runtime error when marking it unshareable while others hold it.
    void SetUnshareable(bool unshareable);

    int32_t GetRefCount() const { return m_refCount.load(); }
    int32_t GetSelfHeldCount() const { return m_selfHeld.load(); }
    bool IsShareable() const { return m_shareable.load(std::memory_order_relaxed); }

protected:
    // Called by a class after one of its members took a reference back on it,
    // and by its ReleaseReferences for each such reference dropped.
    void AddSelfHeldReference() { m_selfHeld.fetch_add(1); }
    void RemoveSelfHeldReference() { m_selfHeld.fetch_sub(1); }
    // The base result of ReleaseReferences, for overrides to return.
    HRESULT BaseReleaseReferencesResult() const;

private:
    mutable std::atomic<int32_t> m_refCount{0};
    std::atomic<int32_t> m_selfHeld{0};
    mutable std::atomic<uint32_t> m_releaseGuard{0};
    std::atomic<bool> m_shareable{true};
};

} // namespace TQ
