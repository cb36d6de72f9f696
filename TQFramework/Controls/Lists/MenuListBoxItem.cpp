#include "TQFramework/Controls/Lists/MenuListBoxItem.h"

#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"

namespace TQ {

LMenuListBoxItem::LMenuListBoxItem(const RCPtr<LControl>& parent, const WString& name)
    : LCheckedListBoxItem(parent, name) {}

LMenuListBoxItem::~LMenuListBoxItem() = default;

HRESULT LMenuListBoxItem::SetEnabled(bool enabled) {
    // The row's own rule enables every row with data; a disabled entry is
    // data too.
    const LMenuItemDescriptor* entry = GetEntry();
    return LCheckedListBoxItem::SetEnabled(enabled && (entry == nullptr || entry->enabled));
}

LMenuItemDescriptor* LMenuListBoxItem::GetEntry() const {
    return dynamic_cast<LMenuItemDescriptor*>(GetRecord().data.Get());
}

} // namespace TQ
