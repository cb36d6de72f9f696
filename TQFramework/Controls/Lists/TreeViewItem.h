// One row of a tree view ("Framework.TreeViewItem"): a checked list's row
// whose check box is the node's expander, shifted right by its depth. Owned
// by its tree view; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"

#include <cstdint>

namespace TQ {

class LTreeViewItem : public LCheckedListBoxItem {
public:
    LTreeViewItem(const RCPtr<LControl>& parent, const WString& name);
    ~LTreeViewItem() override;

    // The row's horizontal position keeps its anchor, reference, relative
    // offset, docking and size; its absolute offset becomes level times the
    // expander's current width (0 without an expander). SetPlacement's result.
    HRESULT SetIndentLevel(uint32_t level);
};

} // namespace TQ
