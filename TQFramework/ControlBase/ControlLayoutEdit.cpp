/*
 * Copies the layout record when an edit opens and hands the copy to the control's TakeLayoutEdit
 * when it closes, unless an exception is ending the scope.
 */
#include "TQFramework/ControlBase/ControlLayoutEdit.h"

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <string>

namespace TQ {

namespace {

RCPtr<LControl> HeldForEdit(LControl& control) {
    RCPtr<LControl> held = KeepAlive(&control);
    if (!held)
        TQ_THROW_LOGIC("a layout edit of a control nobody holds");
    return held;
}

} // namespace

// The count is a baseline: an edit opened during unwinding starts at 1, ends at 1 and is still
// applied.
LControlLayoutEdit::LControlLayoutEdit(LControl& control)
    : m_control(HeldForEdit(control)), m_record(control.GetLayout()->Copy()),
      m_uncaughtAtStart(std::uncaught_exceptions()) {}

LControlLayoutEdit::~LControlLayoutEdit() {
    // The scope did not finish its writes: a half-made record would place
    // the control where nobody asked.
    if (std::uncaught_exceptions() > m_uncaughtAtStart)
        return;
    // Destructors are noexcept by default, so an exception escaping here would terminate the
    // program.
    try {
        m_control->TakeLayoutEdit(m_record);
    } catch (const std::exception& error) {
        DebugLog(std::string("Applying a layout edit failed: ") + error.what());
    } catch (...) {
        DebugLog(std::string_view("Applying a layout edit failed."));
    }
}

} // namespace TQ
