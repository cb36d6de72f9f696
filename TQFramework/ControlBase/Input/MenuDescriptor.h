// A menu: the ordered entries of a menu bar menu, a context menu or a sub-menu.
// Entries are menu item descriptors, themselves menus (an entry with entries is
// a sub-menu). Menus are plain data built in code or from string-table lines
// (a control's "CONTEXT_MENU" entries) and read by the pop-up menus. An entry's
// link to its menu is a reference the menu holds on itself, so releasing the
// last outside reference to the top menu frees the whole tree.
// User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TQ {

class LMenuItemDescriptor;

class LMenuDescriptor : public LTaggableObject {
public:
    // What a menu shows of one entry, and what the owner of the menu may
    // change before it opens.
    struct ItemState {
        bool enabled = false;
        bool checked = false;
        WString label;
    };

    // (notification id, text) pairs of one menu, in entry order; an id that
    // ends with "." names a sub-menu.
    using ItemPairs = Array<Pair<WString, WString>>;
    // The pair lists of the named sub-menus of one string-table menu.
    using SubMenuTable = std::map<WString, ItemPairs, StringIdLess>;

    LMenuDescriptor();
    ~LMenuDescriptor() override;
    LMenuDescriptor(const LMenuDescriptor&) = delete;
    LMenuDescriptor& operator=(const LMenuDescriptor&) = delete;

    // Unlinks and removes every entry, last first, then drops the link to the
    // parent menu. 0.
    HRESULT Clear();
    // Resets state to (false, false, empty), then copies the entry's
    // enabled, checked and label. E_INVALIDARG past the entry count.
    HRESULT GetItem(int32_t index, ItemState& state) const;
    // Inserts item before index and makes this menu its parent: the index,
    // or the array's error (the item then stays unlinked).
    int32_t InsertItem(uint32_t index, const RCPtr<LMenuItemDescriptor>& item);
    // A new entry (not a separator, not fixed) inserted as InsertItem does.
    int32_t AddItem(uint32_t index, const WString& label, const WString& notificationId, bool enabled,
                    bool checked);
    // Replaces the link to the menu whose entries hold this one (null: none).
    void SetParent(LMenuDescriptor* parent);
    LMenuDescriptor* GetParent() const { return m_parent.Get(); }

    uint32_t GetItemCount() const;
    // The entry at index, or null past the count.
    RCPtr<LMenuItemDescriptor> GetItemAt(uint32_t index) const;

    // A new menu holding clones of the entries (each linked to the copy);
    // the copy has no parent. Changes to the copy never reach this menu.
    RCPtr<LMenuDescriptor> Clone() const;

    // Builds a menu from string-table lines: (key, text) pairs in key order,
    // keys "nn.NID", "nn.-", "nn.NAME." and "NAME.n.NID", texts
    // "label|help". Never null; empty when no line qualifies.
    static RCPtr<LMenuDescriptor> CreateFromStringTable(const StringPairArray& pairs);
    // Fills menu (a new one when it is null, else cleared first) with the
    // entries of pairs, the sub-menus coming from table. 0.
    static HRESULT FillFromItemPairs(const ItemPairs& pairs, const SubMenuTable& table,
                                     RCPtr<LMenuDescriptor>& menu);

    // Clears the entries, which breaks the links of the tree.
    HRESULT ReleaseReferences() override;

protected:
    // The entry list itself, for the clones of entries.
    void CloneItemsInto(LMenuDescriptor& target) const;

private:
    // Unlinks and removes every entry, last first; the parent link stays.
    void ClearItems();
    // What one fill has done so far: the names of the sub-menus being filled
    // on the way down (a line naming one of them again is skipped, so a
    // string table whose sub-menus refer to each other still gives a finite
    // menu) and the entries made, which are capped, since sub-menus that name
    // the same next one several times multiply at every level.
    struct FillState {
        std::vector<WString> path;
        uint32_t entries = 0;
        bool capped = false;
    };
    // No real menu comes near this many entries.
    static constexpr uint32_t kMaxFilledEntries = 10000;
    static void FillEntries(const ItemPairs& pairs, const SubMenuTable& table, LMenuDescriptor& menu,
                            FillState& state);

    RCPtrArray<LMenuItemDescriptor> m_items;
    RCPtr<LMenuDescriptor> m_parent;
};

} // namespace TQ

// Entries are held in counted arrays; code that copies or releases a menu needs
// the entry class complete, so it comes with the menu.
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
