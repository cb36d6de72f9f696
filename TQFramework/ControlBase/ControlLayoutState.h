// What a control keeps of the layout record it is placed by: the record
// (shared with its descriptor and the other controls made from it until the
// control changes it) and the flags a layout pass reads instead of it. The
// record is written only through Write (which copies a shared record first)
// and replaced only through Replace; both take the flags again and say what
// changed for the control's parent, which the control passes on. Owned by its
// control; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>

namespace TQ {

class LControlLayoutState {
public:
    // What a write or a replacement changed that the control's parent keeps.
    struct Change {
        // The tab stop, the z order, the clip flag or the docked axes: the
        // parent's draw and tab orders.
        bool orders = false;
        // The clip flag: the ancestors' count of non-clipping controls.
        bool clip = false;
        // IsPlacedByPass: the parent's count of children outside its pass.
        bool placedByPass = false;
    };

    explicit LControlLayoutState(const ConstRCPtr<LLayoutDescriptor>& record) : m_record(record) { TakeFlags(); }
    LControlLayoutState(const LControlLayoutState&) = delete;
    LControlLayoutState& operator=(const LControlLayoutState&) = delete;

    const ConstRCPtr<LLayoutDescriptor>& GetRecord() const { return m_record; }
    const LLayoutDescriptor* operator->() const { return m_record.Get(); }
    const LLayoutDescriptor& operator*() const { return *m_record; }

    // A position or size follows the parent (its client or its look).
    bool DependsOnParent() const { return m_dependsOnParent; }
    // A minimum or maximum size follows the children.
    bool DependsOnChildren() const { return m_dependsOnChildren; }
    // The control comes out the same wherever its parent's pass places it:
    // it follows the parent and no sibling, and is not docked (so that the
    // parent's scrolling cannot move it).
    bool IsPlacedByPass() const { return m_dependsOnParent && !m_followsSiblingsOrDocked; }
    // A minimum or maximum size may change the size the placement gives: a
    // layout pass over plain children reads none of them.
    bool HasSizeLimits() const { return m_hasSizeLimits; }

    // The control is placed by record from now on (shared, never written in place).
    Change Replace(const ConstRCPtr<LLayoutDescriptor>& record);
    // change(LLayoutDescriptor&) writes the control's own record: a copy
    // first while it is shared, so the others keep theirs.
    template <class F>
    Change Write(const F& change);

private:
    // What the parent keeps of the record, to tell what a change touched.
    struct Keys {
        int32_t tabStop = 0;
        int32_t zOrder = 0;
        int32_t dockedAxes = 0;
        bool clip = true;
        bool placedByPass = true;
    };
    Keys KeysNow() const;
    // The flags from the record.
    void TakeFlags();
    // TakeFlags, and what changed since before.
    Change Refresh(const Keys& before);

    ConstRCPtr<LLayoutDescriptor> m_record;
    bool m_dependsOnParent = true;
    bool m_dependsOnChildren = true;
    bool m_followsSiblingsOrDocked = false;
    bool m_hasSizeLimits = false;
};

// -------------------------------------------------------------------------------------------------

template <class F>
LControlLayoutState::Change LControlLayoutState::Write(const F& change) {
    const Keys before = KeysNow();
    // Held by the descriptor (and the other controls made from it) as well.
    if (m_record->GetRefCount() > 1)
        m_record = m_record->Copy();
    change(const_cast<LLayoutDescriptor&>(*m_record));
    return Refresh(before);
}

} // namespace TQ
