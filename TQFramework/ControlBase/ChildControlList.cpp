/*
 * Adds, removes, renames and finds the children of a control, keeping the vector in insertion
 * order, the name map and each child's own sibling index in step. Adding and removing also settle
 * the owner's side: its non-clipping count, its count of children off the layout pass and its held
 * references. Both raise a change count, and the draw and tab orders are rebuilt at the first use
 * that finds them older than that count.
 */
#include "TQFramework/ControlBase/ChildControlList.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace TQ {

namespace {

// The descendants a child brings into the owner's non-clipping count.
int32_t NonClippingWeight(const LControl& child) {
    // A child that does not clip and has three non-clipping descendants weighs 4. The weight is
    // worked out afresh at removal, so a change of it in between has to reach the owner's count by
    // another way.
    return child.GetNonClippingCount() + (child.GetLayout()->clip ? 0 : 1);
}

void RenameReference(WString& reference, const WString& oldName, const WString& newName) {
    if (reference == oldName)
        reference = newName;
}

} // namespace

LChildControlList::LChildControlList(LControl* owner) : m_owner(owner) {}

LChildControlList::~LChildControlList() = default;

// Being noreturn, it lets GetAt end in its default case without a value to return.
void LChildControlList::ThrowBadAccess() {
    TQ_THROW_AT(std::runtime_error, "", "TQ::LControl::ChildControlList::GetAt");
}

// The reference is to the slot in m_items itself, so it must not be kept across an add or a
// removal.
RCPtr<LControl>& LChildControlList::GetAt(uint32_t index, int32_t order) {
    return const_cast<RCPtr<LControl>&>(static_cast<const LChildControlList*>(this)->GetAt(index, order));
}

const RCPtr<LControl>& LChildControlList::GetAt(uint32_t index, int32_t order) const {
    if (index >= m_items.size())
        ThrowBadAccess();
    switch (order) {
    case kInsertionOrder:
        return m_items[index];
    case kDrawOrder:
    case kTabOrder:
        // The counts start at 1 and 0, so the first sorted access always sorts.
        if (m_sortedAt != m_changeCount)
            Sort();
        return m_items[order == kDrawOrder ? m_drawOrder[index] : m_tabOrder[index]];
    default:
        ThrowBadAccess();
    }
}

HRESULT LChildControlList::Add(LControl* child) {
    AssertUIThread();
    // A child that still has a parent is refused; it must be removed there first.
    if (child == nullptr || child->m_parent)
        return E_INVALIDARG;
    // Tests for the name and claims it in one lookup; a taken name leaves the map as it was.
    const auto [named, added] = m_byName.try_emplace(child->m_name, child);
    if (!added)
        return E_FAIL;
    try {
        m_items.emplace_back(child);
    } catch (...) {
        // Without this the name would stay taken by a child that is not in the list.
        m_byName.erase(named);
        throw;
    }
    child->m_siblingIndex = static_cast<uint32_t>(m_items.size() - 1);
    m_owner->AddNonClippingCount(NonClippingWeight(*child));
    if (!child->m_layout.IsPlacedByPass())
        ++m_owner->m_childrenOffPass;
    // The child's reference to its parent is one the tree holds on itself,
    // so it never keeps the tree alive.
    child->m_parent = m_owner;
    m_owner->TakeHeldReference();
    ++m_changeCount;
    return S_OK;
}

void LChildControlList::RemoveAt(uint32_t index) {
    // Keeps the child alive to the end of the method, as the list may hold the last reference to
    // it.
    RCPtr<LControl> child = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    // Closes the gap: with index 1 of four removed, the former 2 and 3 become 1 and 2.
    for (uint32_t i = index; i < m_items.size(); ++i)
        m_items[i]->m_siblingIndex = i;
    m_byName.erase(child->m_name);
    m_owner->AddNonClippingCount(-NonClippingWeight(*child));
    if (!child->m_layout.IsPlacedByPass())
        --m_owner->m_childrenOffPass;
    // Held count first: dropping the parent reference must not look like the
    // owner's last outside reference going.
    m_owner->DropHeldReference();
    child->m_parent = nullptr;
    ++m_changeCount;
    // Called once the list, the names and the counts agree again, with the index the child had
    // before.
    m_owner->OnChildRemoved(child.Get(), static_cast<int32_t>(index));
    // A pass over the children may be placing this one: it is let go of
    // when the pass ends.
    if (m_owner->m_layoutPass != nullptr)
        m_owner->m_layoutPass->left.push_back(std::move(child));
}

int32_t LChildControlList::Remove(const LControl* child) {
    AssertUIThread();
    const int32_t index = IndexOf(child, kInsertionOrder);
    if (index >= 0)
        RemoveAt(static_cast<uint32_t>(index));
    return index;
}

HRESULT LChildControlList::RemoveAll() {
    AssertUIThread();
    if (m_items.empty())
        return S_FALSE;
    // Taking the last child each time leaves no later siblings to renumber.
    while (!m_items.empty())
        RemoveAt(static_cast<uint32_t>(m_items.size() - 1));
    return S_OK;
}

HRESULT LChildControlList::RenameChild(LControl* child, const WString& newName) {
    AssertUIThread();
    if (child == nullptr)
        return E_INVALIDARG;
    if (child->m_name == newName)
        return S_FALSE;
    if (m_byName.contains(newName))
        return E_FAIL;
    const int32_t index = IndexOf(child, kInsertionOrder);
    if (index < 0)
        return E_INVALIDARG;
    // The new name goes in before the old one goes out, so a failed insertion leaves the child
    // findable under its old name.
    m_byName.emplace(newName, child);
    m_byName.erase(child->m_name);
    // A copy, because the next line overwrites the name that the siblings' references are compared
    // with.
    const WString oldName = child->m_name;
    child->m_name = newName;
    // Placements may refer to earlier siblings by name.
    for (uint32_t i = static_cast<uint32_t>(index) + 1; i < m_items.size(); ++i) {
        LControl& sibling = *m_items[i];
        const LLayoutDescriptor& shared = *sibling.m_layout;
        if (shared.xPosition.referenceName != oldName && shared.yPosition.referenceName != oldName &&
            shared.xSize.referenceName != oldName && shared.ySize.referenceName != oldName)
            continue;
        sibling.ChangeLayout([&oldName, &newName](LLayoutDescriptor& layout) {
            RenameReference(layout.xPosition.referenceName, oldName, newName);
            RenameReference(layout.yPosition.referenceName, oldName, newName);
            RenameReference(layout.xSize.referenceName, oldName, newName);
            RenameReference(layout.ySize.referenceName, oldName, newName);
        });
    }
    // The change count stays as it is, since neither order depends on names.
    return S_OK;
}

int32_t LChildControlList::IndexOf(const LControl* child, int32_t order) const {
    if (order != kInsertionOrder && order != kDrawOrder && order != kTabOrder)
        ThrowBadAccess();
    // The parent check turns away controls of other lists before their sibling index, which counts
    // in another list, is used.
    if (child == nullptr || child->m_parent.Get() != m_owner)
        return -1;
    const uint32_t index = child->m_siblingIndex;
    if (index >= m_items.size() || m_items[index].Get() != child)
        return -1;
    if (order == kInsertionOrder)
        return static_cast<int32_t>(index);
    if (m_sortedAt != m_changeCount)
        Sort();
    // Sort also fills the inverse arrays, so a position is read directly instead of searched for.
    return static_cast<int32_t>(order == kDrawOrder ? m_drawPosition[index] : m_tabPosition[index]);
}

const RCPtr<LControl>& LChildControlList::Find(const WString& name) const {
    const auto found = m_byName.find(name);
    // The map holds plain pointers; the sibling index leads to the counted pointer in the list,
    // which a reference can be returned to.
    return found == m_byName.end() ? RCPtr<LControl>::Null() : m_items[found->second->m_siblingIndex];
}

void LChildControlList::Sort() const {
    const uint32_t n = static_cast<uint32_t>(m_items.size());
    const auto layoutOf = [this](uint32_t i) -> const LLayoutDescriptor& { return *m_items[i]->m_layout; };

    m_tabOrder.resize(n);
    std::iota(m_tabOrder.begin(), m_tabOrder.end(), 0u);
    std::sort(m_tabOrder.begin(), m_tabOrder.end(), [&](uint32_t a, uint32_t b) {
        const int32_t ta = layoutOf(a).tabStop, tb = layoutOf(b).tabStop;
        // Equal tab stops fall back to insertion order. std::sort is not stable, so the tie must
        // be broken here: tab stops 5, 1, 1 give the order 1, 2, 0.
        return ta != tb ? ta < tb : a < b;
    });

    // Clipping children first, then by docked axes (fewer first), z-order,
    // insertion.
    m_drawOrder.resize(n);
    std::iota(m_drawOrder.begin(), m_drawOrder.end(), 0u);
    std::sort(m_drawOrder.begin(), m_drawOrder.end(), [&](uint32_t a, uint32_t b) {
        const LLayoutDescriptor& la = layoutOf(a);
        const LLayoutDescriptor& lb = layoutOf(b);
        // Clipping outranks the rest: a clipping child with z-order 9 still comes before a
        // non-clipping one with z-order 0.
        if (la.clip != lb.clip)
            return la.clip;
        const int32_t da = la.GetDockedAxisCount(), db = lb.GetDockedAxisCount();
        if (da != db)
            return da < db;
        if (la.zOrder != lb.zOrder)
            return la.zOrder < lb.zOrder;
        return a < b;
    });
    m_tabPosition.resize(n);
    m_drawPosition.resize(n);
    // Inverts both orders: tab order 1, 2, 0 gives the positions 2, 0, 1 by insertion index.
    for (uint32_t position = 0; position < n; ++position) {
        m_tabPosition[m_tabOrder[position]] = position;
        m_drawPosition[m_drawOrder[position]] = position;
    }
    // Set last, so that if a resize throws, the orders still count as stale.
    m_sortedAt = m_changeCount;
}

} // namespace TQ
