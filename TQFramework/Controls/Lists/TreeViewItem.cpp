#include "TQFramework/Controls/Lists/TreeViewItem.h"

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"

namespace TQ {

LTreeViewItem::LTreeViewItem(const RCPtr<LControl>& parent, const WString& name)
    : LCheckedListBoxItem(parent, name) {}

LTreeViewItem::~LTreeViewItem() = default;

HRESULT LTreeViewItem::SetIndentLevel(uint32_t level) {
    PositionSpec position;
    SizeSpec size;
    GetPlacement(0, position, size);
    const RCPtr<LButton> expander = GetCheckBox();
    const double indent = expander ? static_cast<double>(level) * expander->GetBounds().width : 0.0;
    // Rows are refreshed on every scroll step: an unchanged indent lays
    // nothing out again.
    if (position.absOffset == indent)
        return S_OK;
    position.absOffset = indent;
    return SetPlacement(0, position, size);
}

} // namespace TQ
