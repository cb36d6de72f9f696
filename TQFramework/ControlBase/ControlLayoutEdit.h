// A scoped edit of a control's layout (LControl::LayoutEdit, made by
// LControl::EditLayout): the writes go into a private copy of the record,
// which the control takes when the edit ends (the end of the statement for a
// temporary), as its own setters would take them: the parent's orders and
// counts follow, a new visible, enabled or clip flag goes through SetVisible,
// SetEnabled or SetClip, a tab stop whose sign changed through
// SetNotFocusable, and the control is laid out again (UpdateLayout). What
// changed the record while the edit was open is replaced. The descriptor and
// the other controls that shared the record keep theirs. A scoped value of
// the user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"

namespace TQ {

class LControl;

class LControlLayoutEdit {
public:
    explicit LControlLayoutEdit(LControl& control);
    LControlLayoutEdit(const LControlLayoutEdit&) = delete;
    LControlLayoutEdit& operator=(const LControlLayoutEdit&) = delete;
    // The control takes the record: its layout may throw.
    ~LControlLayoutEdit() noexcept(false);
    LLayoutDescriptor* operator->() const { return m_record.Get(); }
    LLayoutDescriptor& operator*() const { return *m_record; }

private:
    LControl& m_control;
    const RCPtr<LLayoutDescriptor> m_record;
};

} // namespace TQ
