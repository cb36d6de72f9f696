/*
 * Gives drop-down fields their toggle, their closing on lost focus and the late creation of the
 * part they open. Pressing an open field closes it through SetFocus, which records that it was
 * open; the button handler turns that record into a skip, and the next left-press condition uses
 * up the skip instead of reopening. Subclasses supply the opening itself, and may hold back a
 * child descriptor until the drop-down is needed.
 */
#include "TQFramework/Controls/Lists/DropDownControl.h"

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace TQ {

LDropDownControl::LDropDownControl(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // A press anywhere on the field, its drop-down's parts included, gives
    // it the focus as one control (and closes an open drop-down).
    TakeFocusAsOneField();
}

LDropDownControl::~LDropDownControl() = default;

HRESULT LDropDownControl::SetFocus(bool forward) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = LControl::SetFocus(forward);
    if (IsDropDownOpen()) {
        // Closing hands the focus back to this control, which comes through
        // here again with the drop-down closed: the mark is set afterwards.
        ShowDropDown(false);
        m_wasOpenAtFocus = true;
    } else {
        m_wasOpenAtFocus = false;
    }
    return result;
}

// The result says whether there was anything to close. No skip is set here, as the press was not
// on the field.
bool LDropDownControl::CloseForPressOutside() {
    if (!IsDropDownOpen())
        return false;
    const RCPtr<LControl> keep(this);
    ShowDropDown(false);
    return true;
}

// Works as a toggle only if NotePress has run before the left-press condition arrives; otherwise
// the drop-down just closed would open again.
HRESULT LDropDownControl::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    if (param && param->TurnedOn(kConditionLeftPressed)) {
        if (m_skipNextOpen)
            m_skipNextOpen = false;
        else
            ShowDropDown(true);
    }
    return S_OK;
}

HRESULT LDropDownControl::OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) {
    const HRESULT result = WithHandlerMap::OnLeftButtonDown(param);
    NotePress();
    return result;
}

HRESULT LDropDownControl::OnMiddleButtonDown(const RCPtr<LMouseButtonParam>& param) {
    const HRESULT result = WithHandlerMap::OnMiddleButtonDown(param);
    NotePress();
    return result;
}

HRESULT LDropDownControl::OnRightButtonDown(const RCPtr<LMouseButtonParam>& param) {
    const HRESULT result = WithHandlerMap::OnRightButtonDown(param);
    NotePress();
    return result;
}

// Closes first because hiding the drop-down can hand the focus back to this control, which must
// happen before the focus is released.
bool LDropDownControl::ReleaseFocus() {
    const RCPtr<LControl> keep(this);
    ShowDropDown(false);
    return LControl::ReleaseFocus();
}

bool LDropDownControl::WaitsToCreate(const RCPtr<LControlDescriptor>& sub) {
    if (sub && IsWaitingDropDown(*sub)) {
        // The newest descriptor is the one the drop-down is made from.
        m_waitingDropDown = sub;
        return true;
    }
    return WithHandlerMap::WaitsToCreate(sub);
}

// Matched by identity: a descriptor that a newer one has replaced goes to the base.
void LDropDownControl::CreateWaitingChild(const RCPtr<LControlDescriptor>& sub) {
    if (sub && sub == m_waitingDropDown) {
        MakeWaitingDropDown();
        return;
    }
    WithHandlerMap::CreateWaitingChild(sub);
}

HRESULT LDropDownControl::ReleaseReferences() {
    m_waitingDropDown = nullptr;
    return WithHandlerMap::ReleaseReferences();
}

// A subclass that answers true here must also override MakeDropDown, or the descriptor waits
// forever.
bool LDropDownControl::IsWaitingDropDown(const LControlDescriptor&) const {
    return false;
}

bool LDropDownControl::MakeDropDown(const RCPtr<LControlDescriptor>&) {
    return false;
}

void LDropDownControl::MakeWaitingDropDown() {
    if (!m_waitingDropDown)
        return;
    const RCPtr<LControl> keep(this);
    // No longer waiting while it is made.
    const RCPtr<LControlDescriptor> descriptor = m_waitingDropDown;
    // Cleared before the call so that a request made during creation finds nothing waiting and
    // cannot create a second one. On failure the descriptor is put back, unless a newer one
    // arrived meanwhile.
    m_waitingDropDown = nullptr;
    if (!MakeDropDown(descriptor) && !m_waitingDropDown)
        m_waitingDropDown = descriptor;
}

// Disabled outranks the rest, and an open drop-down counts as focused wherever the focus is.
// Adding 1 requires each closed look to be followed directly by its focused twin.
uint32_t LDropDownControl::ComputeFieldLook() {
    if (!IsEnabled(true))
        return kLookDisabled;
    const bool hovered = (GetConditions() & kConditionMouseOver) != 0;
    if (IsDropDownOpen())
        return hovered ? kLookOpenHoverFocused : kLookOpenFocused;
    const uint32_t focused = HasOrContainsFocus() ? 1 : 0;
    return (hovered ? kLookClosedHover : kLookClosed) + focused;
}

void LDropDownControl::NotePress() {
    if (m_wasOpenAtFocus)
        m_skipNextOpen = true;
}

} // namespace TQ
