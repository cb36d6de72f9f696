/*
 * Implements the life cycle of counted objects. AddRef and Release move one atomic count, and the
 * object deletes itself when that reaches 0. When only one outside reference is left, Release
 * first lets the object drop the references it holds on itself.
 */
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <typeinfo>

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

StringT<wchar_t, char> LRefCountedObject::ToString() const
{
    return StringT<wchar_t, char>("LRefCountedObject::ToString() not overridden. Returning TypeName: ") +
           StringT<wchar_t, char>(ClassTypeName(typeid(*this)).c_str());
}

void LRefCountedObject::Undo() { TQ_THROW_LOGIC("Undo() not implemented for RefCountedObject"); }

int32_t LRefCountedObject::AddRef() const { return m_refCount.fetch_add(1) + 1; }

bool LRefCountedObject::TryAddRef() const
{
    int32_t count = m_refCount.load();
    // A failed exchange reloads count, so a fall to 0 is noticed before the next try.
    while (count > 0)
        if (m_refCount.compare_exchange_weak(count, count + 1)) return true;
    return false;
}

int32_t LRefCountedObject::Release() const
{
    const int32_t count = m_refCount.load();
    const int32_t selfHeld = m_selfHeld.load();
    // With count 3 and 2 self-held, this is the last outside reference. ReleaseReferences brings
    // the count to 1, and the decrement below then deletes the object. The guard keeps the nested
    // Release calls from starting this again.
    if (count - selfHeld == 1) {
        uint32_t expected = 0;
        if (m_releaseGuard.compare_exchange_strong(expected, 1)) {
            if (selfHeld > 0) const_cast<LRefCountedObject *>(this)->ReleaseReferences();
            // Other references remain, so the guard is reopened for a later Release.
            if (m_refCount.load() != 1) {
                expected = 1;
                m_releaseGuard.compare_exchange_strong(expected, 0);
            }
        }
    }
    const int32_t left = m_refCount.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

HRESULT LRefCountedObject::BaseReleaseReferencesResult() const
{
    return (m_selfHeld.load() == 0 && m_refCount.load() == 1) ? S_OK : E_FAIL;
}

HRESULT LRefCountedObject::ReleaseReferences() { return BaseReleaseReferencesResult(); }

RCPtr<LRefCountedObject> &LRefCountedObject::CreateCopy(RCPtr<LRefCountedObject> &) const
{
    TQ_THROW_LOGIC("CreateCopy() not implemented for RefCountedObject");
}

void LRefCountedObject::SetUnshareable(bool unshareable)
{
    if (unshareable && m_refCount.load() > 1) TQ_THROW_RUNTIME("");
    m_shareable.store(!unshareable, std::memory_order_relaxed);
}

} // namespace TQ
