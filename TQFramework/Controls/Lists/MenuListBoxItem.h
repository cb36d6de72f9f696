// One entry of a pop-up menu ("Framework.MenuItem"): a checked list's row
// under a type name of its own, so that a skin can give menu entries their
// own descriptor (with a "hotKeyLabel" for the key text and a display-only
// "checkBox" for the check mark). Its data is the entry's descriptor, and it
// takes input only while that entry is enabled. Owned by its pop-up;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"

namespace TQ {

class LMenuItemDescriptor;

class LMenuListBoxItem : public LCheckedListBoxItem {
public:
    LMenuListBoxItem(const RCPtr<LControl>& parent, const WString& name);
    ~LMenuListBoxItem() override;

    // Enabled only while the entry shown is enabled as well.
    HRESULT SetEnabled(bool enabled) override;

    // The entry shown, or null (no entry, or data of another kind).
    LMenuItemDescriptor* GetEntry() const;
};

} // namespace TQ
