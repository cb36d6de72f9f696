/*
 * Builds and maintains a row of drop-down menu entries, some fixed by the descriptor and some
 * added at run time. The bar keeps no list of its own: BarEntriesOf reads the children afresh, and
 * m_fixedMenuCount splits them into the fixed entries in front and the added ones behind.
 * AttachSubControl picks a template descriptor, Initialize counts the fixed entries, and only then
 * do the string table's menus go through InsertMenu, InsertMenuBefore and AddMenu. A new entry is
 * created at the far end; a place further left is reached by shifting contents between neighbours.
 */
#include "TQFramework/Controls/Lists/MainMenu.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TQ {

namespace {

// The entries of the bar in child order.
std::vector<RCPtr<LComboMenu>> BarEntriesOf(const LControl& bar) {
    // Other kinds of children are skipped, so an index into the result is not a child index. The
    // result holds counted references of its own, so a caller can rename, close or add children
    // while it loops.
    std::vector<RCPtr<LComboMenu>> entries;
    const LControl::ChildControlList& children = bar.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        if (auto* entry = dynamic_cast<LComboMenu*>(children.GetAt(i).Get()))
            entries.emplace_back(entry);
    }
    return entries;
}

} // namespace

LMainMenu::LMainMenu(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

LMainMenu::~LMainMenu() = default;

// --- LControl ------------------------------------------------------------------------------

LControl* LMainMenu::GetEditTarget() {
    if (m_focusBeforeMenu && m_focusBeforeMenu->SupportsEdit())
        return m_focusBeforeMenu.Get();
    return GetParent() ? GetParent()->GetEditTarget() : nullptr;
}

HRESULT LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    if (param && param->TurnedOn(kConditionContainsFocus)) {
        // The focus has just left that control for the menu.
        if (const RCPtr<LRootWindow>& window = GetRootWindow())
            m_focusBeforeMenu = window->GetLastFocusControl();
    }
    return LControl::OnConditionsChanged(param);
}

HRESULT LMainMenu::OnMouseActivate(LControl*) {
    return S_OK;
}

HRESULT LMainMenu::RegisterWindowNotifications() {
    if (const RCPtr<LRootWindow>& window = GetRootWindow()) {
        const RCPtr<LNotificationReceiver> receiver(window->GetPostingReceiver().Get());
        const std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
        for (size_t i = entries.size(); i-- > 0;) {
            // A pop-up that has a receiver keeps it.
            if (const RCPtr<LPopupMenu>& popup = entries[i]->GetPopupMenu())
                popup->SetTargetReceiver(receiver);
        }
    }
    return LControl::RegisterWindowNotifications();
}

HRESULT LMainMenu::GetCommandState(LMenuDescriptor* menu, int32_t item, const WString& command,
                                   LMenuDescriptor::ItemState& state) {
    if (!m_menuItemUpdater)
        return S_FALSE;
    const RCPtr<LControl> control = m_menuItemUpdater->GetControl();
    if (!control)
        return E_FAIL;
    return control->GetCommandState(menu, item, command, state);
}

HRESULT LMainMenu::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    // Holds the bar alive for the whole call, since rebuilding children runs code that could drop
    // the last outside reference.
    const RCPtr<LControl> keep(this);
    struct SavedEntry {
        WString name;
        WString text;
        RCPtr<LMenuDescriptor> menu;
    };
    std::vector<SavedEntry> saved;
    if (IsCreated()) {
        const std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
        // Fixed entries are left out, because the new descriptor brings its own; with 2 fixed and
        // 3 added entries, indices 2 to 4 are saved. The menu is held by reference, so it outlives
        // the entry it came from.
        for (size_t i = static_cast<size_t>(std::max(m_fixedMenuCount, 0)); i < entries.size(); ++i)
            saved.push_back({entries[i]->GetName(), entries[i]->GetText(), entries[i]->GetMenuDescriptor()});
    }
    // Cleared before the base call, during which AttachSubControl can pick the template of the new
    // descriptor; it takes a first entry only while this is null.
    m_templateDescriptor = nullptr;
    const HRESULT result = LControl::ApplyDescriptor(descriptor);
    if (!IsCreated())
        return result;
    // AddMenu refuses a name that is taken, so nothing is made twice; the loop below then finds
    // the existing child by that name and gives it the saved menu and text.
    for (const SavedEntry& entry : saved)
        AddMenu(entry.name);
    for (const SavedEntry& entry : saved) {
        const RCPtr<LComboMenu> restored(dynamic_cast<LComboMenu*>(FindChildByName(entry.name).Get()));
        if (!restored)
            continue;
        if (entry.menu && restored->GetPopupMenu())
            restored->GetPopupMenu()->SetMenuDescriptor(entry.menu);
        restored->SetText(entry.text);
    }
    return result;
}

HRESULT LMainMenu::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    const RCPtr<LControl> keep(this);
    if (child == nullptr && descriptor && descriptor->GetName() == WString(kTemplateMenuName)) {
        // Only a template: new entries are made from it.
        m_templateDescriptor = descriptor;
        m_hasTemplate = true;
        return S_OK;
    }
    const HRESULT result = LControl::AttachSubControl(child, descriptor);
    // The first entry wins because the pointer is set from then on. A templateMenu that comes
    // later still replaces it, since the branch above assigns without asking.
    if (!m_templateDescriptor && descriptor) {
        const LControl* made = child != nullptr ? child : FindChildByName(descriptor->GetName()).Get();
        if (made != nullptr && made->GetParent().Get() == this && dynamic_cast<const LComboMenu*>(made))
            m_templateDescriptor = made->GetDescriptor();
    }
    return result;
}

HRESULT LMainMenu::Initialize() {
    const HRESULT result = LControl::Initialize();
    const RCPtr<LControl> keep(this);
    SetNotFocusable(true);
    const std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
    for (size_t i = entries.size(); i-- > 0;) {
        const RCPtr<LComboMenu>& entry = entries[i];
        if (entry->GetName() == WString(kTemplateMenuName)) {
            m_templateDescriptor = entry->GetDescriptor();
            m_hasTemplate = true;
            entry->Close();
            continue;
        }
        PrepareEntry(*entry);
        ++m_fixedMenuCount;
        if (!m_templateDescriptor)
            m_templateDescriptor = entry->GetDescriptor();
    }
    // Has to come last: InsertMenu turns its relative index into a place with m_fixedMenuCount,
    // and AddMenu needs the template descriptor.
    AddStringTableMenus();
    return result;
}

HRESULT LMainMenu::ReleaseReferences() {
    const HRESULT result = LControl::ReleaseReferences();
    m_focusBeforeMenu = nullptr;
    m_templateDescriptor = nullptr;
    m_menuItemUpdater = nullptr;
    return result;
}

// Pairs labels and menus by number: label n belongs to menu n. Nothing is added unless both counts
// agree, because a gap on either side would put labels over the wrong menus.
void LMainMenu::AddStringTableMenus() {
    const RCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return;
    StringPairArray labelEntries;
    table->GetEntriesWithPrefix(WString(kMenuLabelPrefix), labelEntries);
    const auto prefixLength = static_cast<size_t>(WString(kMenuLabelPrefix).GetLength());
    // One slot per key to begin with, widened below for higher numbers. Keys numbered 0, 1 and 3
    // start with 3 slots and end with 4, slot 2 staying empty, so 4 menus are needed.
    std::vector<WString> labels(labelEntries.GetCount());
    for (uint32_t i = 0; i < labelEntries.GetCount(); ++i) {
        const Pair<WString, WString>& entry = *labelEntries.GetAt(i);
        const int32_t number = NumberText::ReadInteger(entry.first.View().substr(prefixLength));
        if (number < 0 || number > kMaxMenuLabel) {
            DebugLog(L"Menu bar \"" + GetName().ToStdWString() + L"\": label key \"" +
                     entry.first.ToStdWString() + L"\" names no entry the bar can hold; left out");
            continue;
        }
        if (static_cast<size_t>(number) >= labels.size())
            labels.resize(static_cast<size_t>(number) + 1);
        labels[static_cast<size_t>(number)] = entry.second;
    }
    RCPtrArray<LMenuDescriptor> menus;
    CreateMenuFromStringTable(menus);
    if (menus.GetCount() != labels.size()) {
        DebugLog(L"Menu bar \"" + GetName().ToStdWString() + L"\": " + std::to_wstring(labels.size()) +
                 L" labels for " + std::to_wstring(menus.GetCount()) +
                 L" menus in the string table; no entry is added");
        return;
    }
    uint32_t failed = 0;
    for (uint32_t t = 0; t < menus.GetCount(); ++t) {
        // The label serves as both name and text, so a repeated label fails on the taken name.
        // Subtracting the failures keeps the index at the count of entries added so far: if menu 1
        // fails, menu 2 goes in at index 1.
        if (InsertMenu(t - failed, labels[t], labels[t], *menus.GetAt(t)) < 0)
            ++failed;
    }
}

void LMainMenu::PrepareEntry(LComboMenu& entry) {
    // The bar itself is not focusable, and without this the entries would inherit that.
    entry.SetStopsNotFocusableInheritance(true);
    // This is the updater inherited from LControl, not the owner's in m_menuItemUpdater.
    // GetCommandState looks up the owner's when asked, so the owner can set another one without
    // the entries being touched.
    entry.SetMenuItemUpdater(GetMenuItemUpdater());
}

// --- Bar entries ---------------------------------------------------------------------------

uint32_t LMainMenu::GetMenuCount() const {
    return static_cast<uint32_t>(BarEntriesOf(*this).size());
}

RCPtr<LComboMenu> LMainMenu::GetMenuAt(uint32_t index) const {
    const std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
    return index < entries.size() ? entries[index] : RCPtr<LComboMenu>();
}

WString LMainMenu::GetMenuName(uint32_t index) const {
    const RCPtr<LComboMenu> entry = GetMenuAt(static_cast<uint32_t>(m_fixedMenuCount) + index);
    return entry ? entry->GetName() : WString();
}

RCPtr<LMenuDescriptor> LMainMenu::GetMenuDescriptor(uint32_t index) const {
    const RCPtr<LComboMenu> entry = GetMenuAt(index);
    return entry ? entry->GetMenuDescriptor() : RCPtr<LMenuDescriptor>();
}

HRESULT LMainMenu::SetMenuDescriptor(uint32_t index, const RCPtr<LMenuDescriptor>& menu) {
    const RCPtr<LComboMenu> entry = GetMenuAt(index);
    if (!entry)
        return E_INVALIDARG;
    const RCPtr<LPopupMenu>& popup = entry->GetPopupMenu();
    return popup ? popup->SetMenuDescriptor(menu) : E_FAIL;
}

bool LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater) {
    if (m_menuItemUpdater.Get() == updater.Get())
        return true;
    m_menuItemUpdater = updater;
    return false;
}

HRESULT LMainMenu::AddMenu(const WString& name) {
    AssertUIThread();
    if (FindChildByName(name))
        return E_INVALIDARG;
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (!m_templateDescriptor || factory == nullptr)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
    const RCPtr<LLayoutDescriptor>& templateLayout = m_templateDescriptor->GetLayout();
    const RCPtr<LLayoutDescriptor> layout =
        templateLayout ? templateLayout->Copy() : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    // The template's own position is kept for the first added entry. Later entries, and entries
    // copied from a fixed one, would otherwise land on an existing entry, so they are tied to the
    // last one instead.
    const bool firstOfTemplate = m_hasTemplate && entries.size() == static_cast<size_t>(m_fixedMenuCount);
    if (!firstOfTemplate && !entries.empty()) {
        // After the last entry, at its far edge.
        PositionSpec& x = layout->xPosition;
        x.reference = PositionReference::Named;
        x.referenceName = entries.back()->GetName();
        x.relOffset = 1.0f;
        x.absOffset = 0.0;
        x.anchor = 0.0f;
    }
    const RCPtr<LControl> control = factory->CreateControl(
        LControlFactory::CreateDescriptorFromTemplate(m_templateDescriptor, layout, name), this);
    const RCPtr<LComboMenu> entry(dynamic_cast<LComboMenu*>(control.Get()));
    // A control of another type may already be attached to the bar; it is closed so that a failed
    // call leaves no stray child.
    if (!entry || entry->GetParent().Get() != this) {
        if (control && control->GetParent().Get() == this)
            control->Close();
        return E_FAIL;
    }
    PrepareEntry(*entry);
    // RegisterWindowNotifications reaches only the entries present when it runs, so an entry added
    // later gets its receiver here.
    if (const RCPtr<LRootWindow>& window = GetRootWindow()) {
        if (const RCPtr<LPopupMenu>& popup = entry->GetPopupMenu())
            popup->SetTargetReceiver(RCPtr<LNotificationReceiver>(window->GetPostingReceiver().Get()));
    }
    return S_OK;
}

HRESULT LMainMenu::InsertMenu(uint32_t index, const WString& name, const WString& label,
                              const RCPtr<LMenuDescriptor>& menu) {
    const std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
    const size_t fixed = static_cast<size_t>(std::max(m_fixedMenuCount, 0));
    const size_t added = entries.size() > fixed ? entries.size() - fixed : 0;
    if (index > added)
        return E_INVALIDARG;
    // Counts past the fixed entries: with 2 fixed and 3 added, index 1 names the entry at 3, index
    // 3 gives the empty name that means append, and index 4 has been refused.
    const WString before = index == added ? WString() : entries[fixed + index]->GetName();
    return InsertMenuBefore(before, name, label, menu);
}

HRESULT LMainMenu::InsertMenuBefore(const WString& before, const WString& name, const WString& label,
                                    const RCPtr<LMenuDescriptor>& menu) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    const size_t fixed = static_cast<size_t>(std::max(m_fixedMenuCount, 0));
    std::vector<RCPtr<LComboMenu>> entries = BarEntriesOf(*this);
    size_t position = entries.size();
    if (!before.IsEmpty()) {
        size_t found = entries.size();
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i]->GetName() == before) {
                found = i;
                break;
            }
        }
        if (found == entries.size() || found < fixed)
            return E_INVALIDARG;
        position = found;
    }
    // A name already in the bar makes no new entry, and nothing moves.
    const HRESULT added = AddMenu(name);
    if (FAILED(added))
        return added;
    entries = BarEntriesOf(*this);
    // Works from the right so that each entry is read before it is overwritten. With F fixed and
    // A, B added, putting X before A starts from F, A, B, X; B moves to the last place, A to the
    // one before, and X is written where A was: F, X, A, B.
    for (size_t k = entries.size() - 1; k > position; --k)
        MoveEntryContents(*entries[k - 1], *entries[k]);
    LComboMenu& entry = *entries[position];
    entry.SetText(label);
    if (menu && entry.GetPopupMenu())
        entry.GetPopupMenu()->SetMenuDescriptor(menu);
    // After a shift this place carries the put-aside name from MoveEntryContents, and name is free
    // again because the last entry has taken another.
    entry.SetName(name);
    return static_cast<HRESULT>(position - fixed);
}

void LMainMenu::MoveEntryContents(LComboMenu& from, LComboMenu& to) {
    const RCPtr<LMenuDescriptor> menu = from.GetMenuDescriptor();
    // An empty menu is set where from has none; otherwise to would go on showing its former menu.
    if (to.GetPopupMenu())
        to.GetPopupMenu()->SetMenuDescriptor(menu ? menu : RCPtr<LMenuDescriptor>(new LMenuDescriptor()));
    to.SetText(from.GetText());
    // Two siblings never share a name: the one given away goes out of the way.
    const WString name = from.GetName();
    WString aside = name + WString(L"_");
    while (FindChildByName(aside))
        aside += WString(L"_");
    from.SetName(aside);
    to.SetName(name);
}

} // namespace TQ
