// One entry of a menu: label, the key text shown at its right edge, the help
// text for the status bar, the notification it sends, and its enabled,
// checked, separator and fixed flags. Its own entries (the inherited list) are
// its sub-menu. Counted; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Input/MenuDescriptor.h"

namespace TQ {

class LMenuItemDescriptor : public LMenuDescriptor {
public:
    // Empty hot-key and help texts; not fixed.
    LMenuItemDescriptor(const WString& label, const WString& notificationId, bool enabled, bool checked,
                        bool separator);
    ~LMenuItemDescriptor() override;

    // The label.
    WString ToString() const override;

    // A new entry with this one's texts and flags and clones of its sub-menu
    // entries; no parent.
    RCPtr<LMenuItemDescriptor> Clone() const;

    // Applies a refreshed state as a pop-up does before it opens: enabled
    // and checked stay as they are on a fixed entry, checked also on an
    // entry with sub-entries; the label is replaced when it differs.
    // S_OK when something changed, else S_FALSE.
    HRESULT ApplyState(const ItemState& state);

    bool HasSubItems() const { return GetItemCount() > 0; }

    WString label;
    // The key text shown at the right edge ("Ctrl+C").
    WString hotKeyText;
    WString helpText;
    WString notificationId;
    bool enabled = false;
    bool checked = false;
    bool separator = false;
    // A pop-up's refresh leaves enabled and checked alone.
    bool fixed = false;
};

} // namespace TQ
