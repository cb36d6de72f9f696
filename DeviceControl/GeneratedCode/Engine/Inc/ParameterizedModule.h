// Base of every module of the device parameter tree and of every editor panel
// that stands for a module: a contiguous range of parameter ids, default routes
// of reads and writes up through the parent to the root, and tree notices.
// Owned through RCPtrs by the parent (the root owns the device). No locks: the
// root module serialises every route through the tree.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>
#include <utility>

// Module-level ids address a module as a whole rather than one parameter.
inline constexpr int32_t kFirstModuleLevelID = -256;
inline constexpr int32_t kLastModuleLevelID = -129;

inline constexpr bool IsModuleLevelID(int32_t id) {
    return id >= kFirstModuleLevelID && id <= kLastModuleLevelID;
}

// The top of a module tree that can send module-level writes to the device
// (the root module, through its device communication). A module finds it at
// the top of its parent chain with a dynamic cast.
class IDeviceWriteRoute {
public:
    virtual ~IDeviceWriteRoute() = default;
    // Hands a module-level write to the device; the result is not used.
    virtual int32_t SendModuleLevelValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) = 0;
};

class LParameterizedModule : public virtual TQ::LRefCountedObject {
public:
    // Stores the parent, the first id and the instance index.
    virtual void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex);
    // GetParamModule as a const pointer.
    virtual TQ::ConstRCPtr<LParameterizedModule> GetConstParamModule(int32_t id) const;
    // The module that owns the id. The base answers this module whatever the id.
    virtual TQ::RCPtr<LParameterizedModule> GetParamModule(int32_t id);
    // A write addressed to this module. The base allows only module-level ids
    // on a module without parameters and passes the write to the parent.
    virtual int32_t SetParamValueLocal(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                                       bool localOnly);
    // A read addressed to this module; the base as SetParamValueLocal.
    virtual TQ::Variant GetParamValueLocal(const TQ::ParamDescriptor& descriptor) const;
    // Pass a write or read to the parent; -1 or an empty value without one.
    virtual int32_t SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                                  bool localOnly);
    virtual TQ::Variant GetParamValue(const TQ::ParamDescriptor& descriptor) const;
    // The default value of one of the module's own parameters; the base answers empty.
    virtual TQ::Variant GetParamValueDefault(int32_t id) const;
    // Notices passed from the root down the whole tree; the base does nothing.
    virtual void BroadcastTreeA();
    virtual void BroadcastTreeB();
    // Answers 1 whatever the argument.
    virtual int32_t IsSupported(int32_t what) const;
    // Both pass their arguments to the parent's ForwardToParent2, so a call
    // walks up to the top of the tree and ends there without effect.
    virtual void ForwardToParent(int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void ForwardToParent2(int32_t a, int32_t b, int32_t c, int32_t d);
    // Cache routes: to the parent; E_FAIL or an empty value without one.
    virtual int32_t SetCachedParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value);
    virtual TQ::Variant GetCachedParamValue(const TQ::ParamDescriptor& descriptor) const;

    // The top of the parent chain (this module when it has no parent).
    TQ::RCPtr<LParameterizedModule> FindRootModule();
    // The same without taking a reference.
    const LParameterizedModule* FindTopModule() const;
    LParameterizedModule* FindTopModule() {
        return const_cast<LParameterizedModule*>(std::as_const(*this).FindTopModule());
    }

    LParameterizedModule* GetParent() const { return m_parent; }
    uint32_t GetParamCount() const { return m_paramCount; }
    int32_t GetFirstParamID() const { return m_firstParamID; }
    int32_t GetInstanceIndex() const { return m_instanceIndex; }

    // True when the id lies in the module's own parameters: the offset from the
    // first id, taken as unsigned, is below the count, so ids below the first
    // id (and module-level ids) are far out of range.
    bool OwnsParam(int32_t id) const {
        return static_cast<uint32_t>(id) - static_cast<uint32_t>(m_firstParamID) < m_paramCount;
    }

    // A module is one block of one tree: it is shared, never copied.
    LParameterizedModule(const LParameterizedModule&) = delete;
    LParameterizedModule& operator=(const LParameterizedModule&) = delete;

protected:
    explicit LParameterizedModule(uint32_t paramCount = 0) : m_paramCount(paramCount) {}

private:
    LParameterizedModule* m_parent = nullptr; // not owning: parents own their children
    uint32_t m_paramCount;
    int32_t m_firstParamID = 0;
    int32_t m_instanceIndex = 0;
};
