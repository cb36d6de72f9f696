/*
 * Holds the entries of a menu and builds whole menu trees from string-table lines. An entry is
 * itself a menu, so a sub-menu is an entry with entries of its own, and InsertItem and ClearItems
 * keep the parent links in step with the entry arrays. CreateFromStringTable first sorts the lines
 * into one top list and a list for each named sub-menu; FillEntries then turns these into entries,
 * going down into a sub-menu where an entry refers to one.
 */
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"

#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

namespace TQ {

namespace {

// The parts of a string-table menu key between its dots: empty parts between
// two dots count, a dot at the very end adds none.
std::vector<std::wstring_view> SplitMenuKey(std::wstring_view key) {
    // The parts are views into key and last only as long as its characters do.
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    while (start < key.size()) {
        const size_t dot = key.find(L'.', start);
        if (dot == std::wstring_view::npos) {
            parts.push_back(key.substr(start));
            return parts;
        }
        parts.push_back(key.substr(start, dot - start));
        start = dot + 1;
    }
    if (key.empty())
        parts.emplace_back();
    return parts;
}

// The number a key part begins with, as the C library reads it; 0 when it
// begins with none.
long LeadingMenuNumber(std::wstring_view part) {
    // wcstol needs a terminating null, which a view into a longer key does not have, hence the
    // copy.
    const std::wstring text(part);
    return std::wcstol(text.c_str(), nullptr, 10);
}

bool IsDecimalDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

} // namespace

LMenuDescriptor::LMenuDescriptor() = default;

LMenuDescriptor::~LMenuDescriptor() = default;

// Also leaves the parent, without taking this menu out of the parent's entries.
HRESULT LMenuDescriptor::Clear() {
    ClearItems();
    SetParent(nullptr);
    return S_OK;
}

void LMenuDescriptor::ClearItems() {
    for (uint32_t i = m_items.GetCount(); i-- > 0;) {
        RCPtr<LMenuItemDescriptor> item;
        m_items.RemoveItem(i, item);
        // An entry that has meanwhile been inserted into another menu keeps that parent.
        if (item && item->m_parent.Get() == this)
            item->SetParent(nullptr);
    }
}

HRESULT LMenuDescriptor::GetItem(int32_t index, ItemState& state) const {
    // Reset first, so a refused index leaves default values instead of those of an earlier call.
    state = ItemState();
    if (index < 0 || static_cast<uint32_t>(index) >= m_items.GetCount())
        return E_INVALIDARG;
    const RCPtr<LMenuItemDescriptor>& item = *m_items.GetAt(static_cast<uint32_t>(index));
    if (!item)
        return E_INVALIDARG;
    state.enabled = item->enabled;
    state.checked = item->checked;
    state.label = item->label;
    return S_OK;
}

int32_t LMenuDescriptor::InsertItem(uint32_t index, const RCPtr<LMenuItemDescriptor>& item) {
    const int32_t result = m_items.InsertAt(index, item);
    if (result >= 0 && item)
        item->SetParent(this);
    return result;
}

int32_t LMenuDescriptor::AddItem(uint32_t index, const WString& label, const WString& notificationId,
                                 bool enabled, bool checked) {
    return InsertItem(index, RCPtr<LMenuItemDescriptor>(
                                 new LMenuItemDescriptor(label, notificationId, enabled, checked, false)));
}

void LMenuDescriptor::SetParent(LMenuDescriptor* parent) {
    if (m_parent.Get() == parent)
        return;
    // The link is counted but held on the parent's own behalf, so parent and
    // entry never keep each other alive.
    if (m_parent)
        m_parent->RemoveSelfHeldReference();
    m_parent = RCPtr<LMenuDescriptor>(parent);
    if (m_parent)
        m_parent->AddSelfHeldReference();
}

uint32_t LMenuDescriptor::GetItemCount() const {
    return m_items.GetCount();
}

RCPtr<LMenuItemDescriptor> LMenuDescriptor::GetItemAt(uint32_t index) const {
    if (index >= m_items.GetCount())
        return RCPtr<LMenuItemDescriptor>();
    return *m_items.GetAt(index);
}

void LMenuDescriptor::CloneItemsInto(LMenuDescriptor& target) const {
    for (uint32_t i = 0; i < m_items.GetCount(); ++i) {
        const RCPtr<LMenuItemDescriptor>& item = *m_items.GetAt(i);
        // Null entries are left out, so later ones move up in the copy.
        if (item)
            target.InsertItem(target.GetItemCount(), item->Clone());
    }
}

RCPtr<LMenuDescriptor> LMenuDescriptor::Clone() const {
    RCPtr<LMenuDescriptor> copy(new LMenuDescriptor());
    CloneItemsInto(*copy);
    return copy;
}

RCPtr<LMenuDescriptor> LMenuDescriptor::CreateFromStringTable(const StringPairArray& pairs) {
    ItemPairs top;
    SubMenuTable table;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const Pair<WString, WString>& pair = *pairs.GetAt(i);
        const std::wstring_view key = pair.first.View();
        const std::vector<std::wstring_view> parts = SplitMenuKey(key);
        if (parts.size() < 2 || parts[0].empty())
            continue;
        ItemPairs* list = nullptr;
        long index = 0;
        std::wstring_view id;
        bool hasId = false;
        // A leading digit marks an entry of the top menu, anything else names a sub-menu.
        // "0.NID_A" is top entry 0 with id "NID_A"; "EDIT.0.NID_B" is entry 0 of "EDIT". "1.EDIT."
        // splits into "1" and "EDIT", and its closing dot is put back below, so that FillEntries
        // sees "EDIT." and opens the list "EDIT".
        if (IsDecimalDigit(parts[0][0])) {
            list = &top;
            index = LeadingMenuNumber(parts[0]);
            id = parts[1];
            hasId = true;
        } else {
            // The list is created here even if the line is dropped below, so a reference to the
            // name then finds an empty sub-menu.
            list = &table[WString(parts[0])];
            index = LeadingMenuNumber(parts[1]);
            if (parts.size() > 2) {
                id = parts[2];
                hasId = true;
            }
        }
        std::wstring notification(id);
        if (hasId && key.back() == L'.')
            notification += L'.';
        // Lines arrive in key order; an entry whose number is not the next
        // one of its menu is dropped.
        if (index != static_cast<long>(list->GetCount()))
            continue;
        // Growing the list sets the next number accepted: after entries 0 and 1 a 3 is dropped,
        // and so is a following 4, as the count stays at 2.
        list->Add(Pair<WString, WString>{WString(notification), pair.second});
    }
    RCPtr<LMenuDescriptor> menu;
    FillFromItemPairs(top, table, menu);
    return menu;
}

HRESULT LMenuDescriptor::FillFromItemPairs(const ItemPairs& pairs, const SubMenuTable& table,
                                           RCPtr<LMenuDescriptor>& menu) {
    if (!menu) {
        menu = RCPtr<LMenuDescriptor>(new LMenuDescriptor());
    } else {
        // Only the entries go: a menu filled in place stays where it is.
        menu->ClearItems();
    }
    FillState state;
    FillEntries(pairs, table, *menu, state);
    return S_OK;
}

void LMenuDescriptor::FillEntries(const ItemPairs& pairs, const SubMenuTable& table, LMenuDescriptor& menu,
                                  FillState& state) {
    std::vector<WString>& path = state.path;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        // The count runs over the whole tree and includes skipped entries, since a sub-menu is
        // filled anew for each reference to it and nested references can multiply.
        if (state.entries >= kMaxFilledEntries) {
            // Outer levels can meet the limit too as the recursion unwinds; the flag keeps the
            // message to one.
            if (!std::exchange(state.capped, true))
                DebugLog(L"Menu: more than " + std::to_wstring(kMaxFilledEntries) +
                         L" entries; the rest of the menu is left out");
            return;
        }
        ++state.entries;
        const Pair<WString, WString>& pair = *pairs.GetAt(i);
        const std::wstring_view id = pair.first.View();
        const std::wstring_view text = pair.second.View();
        // Only the first bar splits: "Copy|Copies a|b" gives the label "Copy" and the help text
        // "Copies a|b". Without a bar the whole text is the label.
        const size_t bar = text.find(L'|');
        const WString label(text.substr(0, bar));
        const WString help(bar == std::wstring_view::npos ? std::wstring_view() : text.substr(bar + 1));
        if (!id.empty() && id.back() == L'.') {
            const WString name(id.substr(0, id.find_last_not_of(L'.') + 1));
            const auto found = table.find(name);
            if (found == table.end())
                continue;
            // Only names on the way down to this entry are refused, so two entries side by side
            // may open the same sub-menu.
            if (std::find(path.begin(), path.end(), name) != path.end()) {
                DebugLog(L"Menu: sub-menu \"" + name.ToStdWString() +
                         L"\" refers to a menu it is inside of; entry skipped");
                continue;
            }
            RCPtr<LMenuItemDescriptor> entry(new LMenuItemDescriptor(label, WString(), true, false, false));
            entry->helpText = help;
            menu.InsertItem(menu.GetItemCount(), entry);
            path.push_back(name);
            FillEntries(found->second, table, *entry, state);
            path.pop_back();
        } else if (id == L"-") {
            menu.InsertItem(menu.GetItemCount(), RCPtr<LMenuItemDescriptor>(new LMenuItemDescriptor(
                                                     WString(), WString(), true, false, true)));
        } else {
            RCPtr<LMenuItemDescriptor> entry(new LMenuItemDescriptor(label, WString(id), true, false, false));
            entry->helpText = help;
            menu.InsertItem(menu.GetItemCount(), entry);
        }
    }
}

HRESULT LMenuDescriptor::ReleaseReferences() {
    Clear();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
