/*
 * Copies menu entries and merges refreshed states into them. A clone takes texts and flags one by
 * one and its sub-menu through the inherited list copy, while ApplyState writes only what differs,
 * so its result tells the caller whether anything changed.
 */
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"

namespace TQ {

LMenuItemDescriptor::LMenuItemDescriptor(const WString& label_, const WString& notificationId_, bool enabled_,
                                         bool checked_, bool separator_)
    : label(label_), notificationId(notificationId_), enabled(enabled_), checked(checked_),
      separator(separator_) {}

LMenuItemDescriptor::~LMenuItemDescriptor() = default;

WString LMenuItemDescriptor::ToString() const {
    return label;
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Clone() const {
    RCPtr<LMenuItemDescriptor> copy(new LMenuItemDescriptor(WString(), WString(), false, false, false));
    // The constructor takes neither fixed nor the help and key texts, so a field added to the
    // class must be copied below too.
    CloneItemsInto(*copy);
    copy->label = label;
    copy->notificationId = notificationId;
    copy->enabled = enabled;
    copy->checked = checked;
    copy->separator = separator;
    copy->fixed = fixed;
    copy->helpText = helpText;
    copy->hotKeyText = hotKeyText;
    return copy;
}

HRESULT LMenuItemDescriptor::ApplyState(const ItemState& state) {
    bool changed = false;
    if (!fixed && enabled != state.enabled) {
        enabled = state.enabled;
        changed = true;
    }
    if (!fixed && !HasSubItems() && checked != state.checked) {
        checked = state.checked;
        changed = true;
    }
    if (label != state.label) {
        label = state.label;
        changed = true;
    }
    return changed ? S_OK : S_FALSE;
}

} // namespace TQ
