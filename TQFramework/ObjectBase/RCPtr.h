// Intrusive smart pointers to LRefCountedObject classes. ConstRCPtr gives const
// access, RCPtr non-const access; both take a reference when they take hold of
// an object and unshare (copy) an unshareable object that others also hold.
// A pointer is a value: one pointer is used by one thread at a time.
#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

namespace TQ {

template <class T>
class ConstRCPtr {
public:
    ConstRCPtr() = default;
    ConstRCPtr(std::nullptr_t) {}
    ConstRCPtr(const T *p) : m_p(const_cast<T *>(p)) { AcquireInConstructor(); }
    ConstRCPtr(const ConstRCPtr &other) : m_p(other.m_p) { AcquireInConstructor(); }
    ConstRCPtr(ConstRCPtr &&other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    ConstRCPtr(const ConstRCPtr<U> &other) : m_p(const_cast<U *>(other.Get()))
    {
        AcquireInConstructor();
    }
    ~ConstRCPtr()
    {
        if (m_p) m_p->Release();
    }

    ConstRCPtr &operator=(const ConstRCPtr &other) { return Assign(other.m_p); }
    ConstRCPtr &operator=(ConstRCPtr &&other) noexcept
    {
        if (this != &other) {
            T *old = std::exchange(m_p, std::exchange(other.m_p, nullptr));
            if (old) old->Release();
        }
        return *this;
    }
    ConstRCPtr &operator=(std::nullptr_t) { return Assign(nullptr); }

    const T *Get() const { return m_p; }
    const T *operator->() const { return m_p; }
    const T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool IsNull() const { return m_p == nullptr; }

    // Lets go of the object without releasing it: the caller takes the reference.
    T *Detach() { return std::exchange(m_p, nullptr); }
    // Takes over a reference the caller already holds (no AddRef).
    void Attach(T *p)
    {
        T *old = std::exchange(m_p, p);
        if (old) old->Release();
    }

    // Replaces a shared object by a private copy (see RCPtr's class comment).
    void Unshare();

    // The one empty pointer of this type, handed out when there is nothing to give.
    static const ConstRCPtr &Null()
    {
        static const ConstRCPtr null;
        return null;
    }

    friend bool operator==(const ConstRCPtr &a, const ConstRCPtr &b) { return a.m_p == b.m_p; }
    friend bool operator==(const ConstRCPtr &a, std::nullptr_t) { return a.m_p == nullptr; }
    friend bool operator<(const ConstRCPtr &a, const ConstRCPtr &b) { return a.m_p < b.m_p; }

protected:
    ConstRCPtr &Assign(T *p)
    {
        if (p == m_p) return *this;
        T *old = m_p;
        m_p = p;
        try {
            Acquire();
        } catch (...) {
            // Give back what the acquire step took and keep the old object,
            // whose reference this pointer still holds.
            if (T *held = std::exchange(m_p, old)) held->Release();
            throw;
        }
        if (old) old->Release();
        return *this;
    }
    // A constructor that throws leaves no pointer behind to release the
    // reference its acquire step took: give it back before the throw goes on.
    void AcquireInConstructor()
    {
        try {
            Acquire();
        } catch (...) {
            if (T *held = std::exchange(m_p, nullptr)) held->Release();
            throw;
        }
    }
    void Acquire()
    {
        if (!m_p) return;
        m_p->AddRef();
        if (!m_p->IsShareable()) Unshare();
    }

    T *m_p = nullptr;
};

template <class T>
class RCPtr : public ConstRCPtr<T> {
    using Base = ConstRCPtr<T>;

public:
    RCPtr() = default;
    RCPtr(std::nullptr_t) {}
    RCPtr(T *p) : Base(p) {}
    RCPtr(const RCPtr &other) : Base(other) {}
    RCPtr(RCPtr &&other) noexcept : Base(std::move(other)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    RCPtr(const RCPtr<U> &other) : Base(other.Get())
    {
    }

    RCPtr &operator=(const RCPtr &other)
    {
        Base::Assign(other.m_p);
        return *this;
    }
    RCPtr &operator=(RCPtr &&other) noexcept
    {
        Base::operator=(std::move(other));
        return *this;
    }
    RCPtr &operator=(std::nullptr_t)
    {
        Base::Assign(nullptr);
        return *this;
    }

    T *Get() const { return this->m_p; }
    T *operator->() const { return this->m_p; }
    T &operator*() const { return *this->m_p; }

    static const RCPtr &Null()
    {
        static const RCPtr null;
        return null;
    }
};

// Makes a new T held by an RCPtr.
template <class T, class... Args>
RCPtr<T> MakeRC(Args &&...args)
{
    return RCPtr<T>(new T(std::forward<Args>(args)...));
}

// ---------------------------------------------------------------------------

template <class T>
void ConstRCPtr<T>::Unshare()
{
    if (!m_p || m_p->GetRefCount() <= 1) return;
    const T *shared = m_p;
    RCPtr<LRefCountedObject> copy;
    shared->CreateCopy(copy);
    {
        ConstRCPtr<T> mine(dynamic_cast<T *>(copy.Get()));
        Assign(mine.m_p);
    }
    copy = nullptr;
    if (!m_p) {
        const std::string type = ClassTypeName(typeid(T));
        const std::string function = "TQ::ConstRCPtr<" + type + "," + type + " *>::Unshare";
        TQ_THROW_AT(std::logic_error, type, function);
    }
}

} // namespace TQ
