// The current value of every parameter of one program, one slot per id (the
// id minus the first id): a plain value or an ordered tree of sub-addressed
// entries. Made by the engine, held through RCPtr by it and the root module;
// any thread (one lock, taken after the root module's).
#pragma once

#include "TQFramework/ObjectBase/FastLock.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>
#include <memory>

class LParamCache : public virtual TQ::LRefCountedObject {
public:
    // Slots of one program.
    static constexpr int32_t kSlotCount = 1733;

    // Results of the accessors.
    static constexpr int32_t kStored = 0;    // SetValue: stored; GetValue: found
    static constexpr int32_t kUnchanged = 1; // SetValue: nothing to change; GetValue: no such entry
    static constexpr int32_t kFailed = -1;   // slot out of range, bad sub-address, malformed slot

    LParamCache();
    ~LParamCache() override;
    LParamCache(const LParamCache&) = delete;
    LParamCache& operator=(const LParamCache&) = delete;

    // The descriptor's id is the slot index; its sub-address (empty for the
    // slot itself) a single component or a list of components, outermost
    // first. A plain write of an equal value answers kUnchanged. A
    // sub-addressed write of a non-empty value inserts or replaces the entry,
    // one of an empty value removes it; a slot that does not hold entries is
    // replaced by them. A bad sub-address changes nothing. With notify set, a
    // change calls OnValueChanged with the slot's new value.
    virtual int32_t SetValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value, bool notify);
    // Clears out, then reads the slot (kStored) or the addressed entry
    // (kStored, or kUnchanged when there is none); kFailed for a slot out of
    // range, a bad sub-address, or a sub-addressed read of a slot that does
    // not hold entries; a negative list result for a malformed entry.
    virtual int32_t GetValue(const TQ::ParamDescriptor& descriptor, TQ::Variant& out) const;
    // Told once, after the root module has loaded every default; does nothing.
    virtual void OnDefaultsLoaded(int32_t what);
    // Called under the cache's lock for every notified change; must not call
    // the cache. Answers E_NOTIMPL.
    virtual HRESULT OnValueChanged(int32_t slot, const TQ::Variant& value);

    int32_t GetCount() const { return m_count; }

private:
    bool IsSlot(int32_t slot) const { return static_cast<uint32_t>(slot) < static_cast<uint32_t>(m_count); }

    const int32_t m_count = kSlotCount;
    std::unique_ptr<TQ::Variant[]> m_values;
    mutable TQ::FastLock m_lock; // guards m_values
};
