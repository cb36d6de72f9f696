// The children of one control: the only owner of its children. Names are
// unique among them, and an index of the names is kept with the list, so
// that adding a child or finding one by name does not visit the others.
// Insertion order is the list itself, and each child knows its place in
// it; draw and tab order are index arrays over it (with each child's
// place in them), sorted again when a change made them stale. Keeps the
// owner's and its ancestors' count of non-clipping descendants. Held by its
// owner (as LControl::ChildControlList); user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TQ {

class LControl;

class LChildControlList {
public:
    // Order selectors of the positional access (also LControl's).
    static constexpr int32_t kInsertionOrder = 0;
    static constexpr int32_t kDrawOrder = 1;
    static constexpr int32_t kTabOrder = 2;

    // Out of line: a constructor's clean-up destroys the members, whose
    // children need LControl whole.
    explicit LChildControlList(LControl* owner);
    LChildControlList(const LChildControlList&) = delete;
    LChildControlList& operator=(const LChildControlList&) = delete;
    virtual ~LChildControlList();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
    // The child at index in order (kInsertionOrder, kDrawOrder,
    // kTabOrder). Throws a runtime error for an index at or past the
    // count or another order.
    RCPtr<LControl>& GetAt(uint32_t index, int32_t order = kInsertionOrder);
    const RCPtr<LControl>& GetAt(uint32_t index, int32_t order = kInsertionOrder) const;
    // Appends child and makes the owner its parent. E_INVALIDARG for
    // null, E_FAIL (nothing changed, child not held) when a child has
    // its name.
    HRESULT Add(LControl* child);
    // The removed child's former insertion index, or -1.
    int32_t Remove(const LControl* child);
    // Removes every child, last first. S_FALSE when there was none.
    HRESULT RemoveAll();
    // S_FALSE when newName is child's name; E_FAIL when a child has
    // newName; E_INVALIDARG when child is not here. Later siblings'
    // placement references to the old name follow the new one.
    HRESULT RenameChild(LControl* child, const WString& newName);
    // The position of child in order, or -1.
    int32_t IndexOf(const LControl* child, int32_t order) const;
    // The child named exactly name, or the shared null pointer.
    const RCPtr<LControl>& Find(const WString& name) const;
    // Marks the orders stale (a child's clip, dock, tab or z-order changed).
    void MarkChanged() { ++m_changeCount; }
    int32_t GetChangeCount() const { return m_changeCount; }

private:
    void Sort() const;
    void RemoveAt(uint32_t index);
    [[noreturn]] static void ThrowBadAccess();

    std::vector<RCPtr<LControl>> m_items;
    std::unordered_map<WString, LControl*> m_byName;
    mutable std::vector<uint32_t> m_tabOrder;
    mutable std::vector<uint32_t> m_drawOrder;
    // By insertion index: the place in tab and draw order.
    mutable std::vector<uint32_t> m_tabPosition;
    mutable std::vector<uint32_t> m_drawPosition;
    int32_t m_changeCount = 1;
    mutable int32_t m_sortedAt = 0;
    LControl* const m_owner; // not counted: the owner holds this list
};

} // namespace TQ
