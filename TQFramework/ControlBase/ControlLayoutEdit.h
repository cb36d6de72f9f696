// A scoped edit of a control's layout (LControl::LayoutEdit, made by
// LControl::EditLayout): the writes go into a private copy of the record,
// which the control takes when the edit ends (the end of the statement for a
// temporary), as its own setters would take them: the parent's orders and
// counts follow, a new visible, enabled or clip flag goes through SetVisible,
// SetEnabled or SetClip, a tab stop whose sign changed through
// SetNotFocusable, and the control is laid out again (UpdateLayout). What
// changed the record while the edit was open is replaced. The descriptor and
// the other controls that shared the record keep theirs. The edit holds the
// control, so a control closed and let go inside the scope lives until the
// edit ends. A scope left by an exception drops the edit unapplied, and a
// failure while the control takes it goes to the debug output: the end of an
// edit never throws. A scoped value of the user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"

namespace TQ {

class LControl;

class LControlLayoutEdit {
public:
    // Throws a logic error for a control nobody holds yet (still being made):
    // the edit could not hold it without destroying it at its end.
    explicit LControlLayoutEdit(LControl& control);
    LControlLayoutEdit(const LControlLayoutEdit&) = delete;
    LControlLayoutEdit& operator=(const LControlLayoutEdit&) = delete;
    ~LControlLayoutEdit();
    LLayoutDescriptor* operator->() const { return m_record.Get(); }
    LLayoutDescriptor& operator*() const { return *m_record; }

private:
    const RCPtr<LControl> m_control;
    const RCPtr<LLayoutDescriptor> m_record;
    // The exceptions in flight when the edit began: more at its end means
    // the scope is being left by one.
    const int m_uncaughtAtStart;
};

} // namespace TQ
