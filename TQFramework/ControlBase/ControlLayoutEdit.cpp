#include "TQFramework/ControlBase/ControlLayoutEdit.h"

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

LControlLayoutEdit::LControlLayoutEdit(LControl& control)
    : m_control(control), m_record(control.GetLayout()->Copy()) {}

LControlLayoutEdit::~LControlLayoutEdit() noexcept(false) {
    m_control.TakeLayoutEdit(m_record);
}

} // namespace TQ
