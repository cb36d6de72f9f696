/*
 * Keeps a row of buttons and a set of pages in step, storing only the selected tab's name and
 * working out its index on demand. A click passes through OnTabButtonClick to ChooseTab, which
 * calls SelectTab and then brings the button and the focus in line with the outcome. SelectTab
 * asks listeners first, then hides the other pages, stores the name and shows the page. Both
 * holders must be bound by Initialize before a selection can succeed. Indexes follow insertion
 * order, except in SelectTabAt, which counts in tab order.
 */
#include "TQFramework/Controls/Containers/TabControl.h"

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/Controls/Basic/Button.h"

namespace TQ {

namespace {

constexpr const wchar_t* kButtonHolderName = L"buttonHolder";
constexpr const wchar_t* kPageHolderName = L"pageHolder";

// Counts a redirect for a scope.
class RedirectScope {
public:
    explicit RedirectScope(int32_t& count) : m_count(count) { ++m_count; }
    ~RedirectScope() { --m_count; }
    // A copy would lower the count twice for one increment.
    RedirectScope(const RedirectScope&) = delete;
    RedirectScope& operator=(const RedirectScope&) = delete;

private:
    int32_t& m_count;
};

} // namespace

LTabControl::LTabControl(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LTabControl::~LTabControl() = default;

// --- LControl ------------------------------------------------------------------------------

HRESULT LTabControl::Initialize() {
    if (FAILED(LPanel::Initialize()))
        return E_FAIL;
    m_buttonHolder = FindChildByName(WString(kButtonHolderName));
    m_pageHolder = FindChildByName(WString(kPageHolderName));
    // Fails when the button holder is missing, so the uses of m_buttonHolder below need no check
    // of their own.
    const HRESULT selected = SelectTabAt(0);
    if (FAILED(selected))
        return selected;
    MakeHandlerMap();
    const ChildControlList& buttons = m_buttonHolder->GetChildren();
    for (uint32_t i = 0; i < buttons.GetCount(); ++i) {
        if (auto* button = dynamic_cast<LButton*>(buttons.GetAt(i).Get()))
            RegisterHandler(&LTabControl::OnTabButtonClick, button, L"NID_LEFT_CLICK");
    }
    return selected;
}

HRESULT LTabControl::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    if (param && param->TurnedOn(kConditionShowing) && !GetParent() && GetRootWindow()) {
        const int32_t selected = GetSelectedIndex();
        if (selected >= 0) {
            if (const RCPtr<LControl> page = GetPageAt(selected))
                page->SetFocus(true);
        }
    }
    return LPanel::OnConditionsChanged(param);
}

HRESULT LTabControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    // Read before the base call, to tell a later descriptor from the first one, where selecting is
    // left to Initialize.
    const bool reapply = IsCreated();
    const HRESULT result = LPanel::ApplyDescriptor(descriptor);
    if (reapply) {
        // The copy keeps the argument apart from the member SelectTab assigns. As this tab is
        // already current, listeners are not asked again, but NID_TAB_SELECTED is sent.
        const WString selected = m_selectedName;
        SelectTab(selected);
    }
    return result;
}

// --- Tabs ----------------------------------------------------------------------------------

int32_t LTabControl::GetTabCount() const {
    return m_buttonHolder ? static_cast<int32_t>(m_buttonHolder->GetChildren().GetCount()) : 0;
}

int32_t LTabControl::FindTab(const WString& name) const {
    if (!m_buttonHolder)
        return -1;
    const ChildControlList& buttons = m_buttonHolder->GetChildren();
    // The test comes before the decrement, so the unsigned i ends properly at 0 and an empty row
    // is not read. Of two buttons with one name, the later wins.
    for (uint32_t i = buttons.GetCount(); i-- > 0;) {
        if (buttons.GetAt(i)->GetName() == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

WString LTabControl::GetTabName(int32_t index) const {
    if (index < 0 || index >= GetTabCount())
        return WString();
    return m_buttonHolder->GetChildren().GetAt(static_cast<uint32_t>(index))->GetName();
}

int32_t LTabControl::GetSelectedIndex() const {
    return FindTab(m_selectedName);
}

RCPtr<LControl> LTabControl::GetSelectedPage() const {
    const int32_t index = GetSelectedIndex();
    // Picks by position and creates nothing, unlike GetPage, so the pages must stand in the same
    // order as the buttons.
    if (!m_pageHolder || index < 0 || static_cast<uint32_t>(index) >= m_pageHolder->GetChildren().GetCount())
        return nullptr;
    return m_pageHolder->GetChildren().GetAt(static_cast<uint32_t>(index));
}

RCPtr<LControl> LTabControl::GetPage(const WString& name) {
    // Checked first, so that no page is made for a name without a tab.
    if (FindTab(name) < 0 || !m_pageHolder)
        return nullptr;
    return m_pageHolder->GetOrCreateChild(name);
}

RCPtr<LControl> LTabControl::GetPageAt(int32_t index) {
    return GetPage(GetTabName(index));
}

RCPtr<LControl> LTabControl::GetTabButton(const WString& name) const {
    const int32_t index = FindTab(name);
    return index < 0 ? nullptr : m_buttonHolder->GetChildren().GetAt(static_cast<uint32_t>(index));
}

RCPtr<LControl> LTabControl::GetTabButtonAt(int32_t index) const {
    if (index < 0 || index >= GetTabCount())
        return nullptr;
    return m_buttonHolder->GetChildren().GetAt(static_cast<uint32_t>(index));
}

HRESULT LTabControl::SelectTab(const WString& name) {
    AssertUIThread();
    if (!m_buttonHolder || !m_pageHolder)
        return E_FAIL;
    const int32_t wanted = FindTab(name);
    // A name no button carries selects nothing: every page stays as it is.
    if (wanted < 0)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t current = GetSelectedIndex();
    if (current >= 0 && current != wanted) {
        const RCPtr<LTabBecomingUnselectedParams> change(new LTabBecomingUnselectedParams(current, wanted));
        SendNotification(L"NID_TAB_BECOMING_UNSELECTED", change);
        if (change->newIndex != wanted) {
            // Listeners that redirect every change would never let one through.
            if (m_redirects >= GetTabCount())
                return E_FAIL;
            // Nested SelectTab calls see the raised count, and it drops again on return. With
            // three tabs, three nested redirects pass and a fourth gets E_FAIL, the stored name
            // still unchanged.
            const RedirectScope redirecting(m_redirects);
            return SelectTabAt(change->newIndex);
        }
    }
    // GetPageAt creates what is missing, so even the pages being hidden exist after this loop.
    for (int32_t i = GetTabCount() - 1; i >= 0; --i) {
        if (i == wanted)
            continue;
        if (const RCPtr<LControl> page = GetPageAt(i))
            page->SetVisible(false);
    }
    // Stored before OnTabSelected, so an override already reads the new selection there, before
    // the page is made visible.
    m_selectedName = name;
    OnTabSelected(wanted);
    if (const RCPtr<LControl> page = GetPageAt(wanted))
        page->SetVisible(true);
    SendNotification(L"NID_TAB_SELECTED", GetSelectedPage());
    return S_OK;
}

HRESULT LTabControl::SelectTabAt(int32_t index) {
    if (!m_buttonHolder || index < 0 ||
        static_cast<uint32_t>(index) >= m_buttonHolder->GetChildren().GetCount())
        return E_FAIL;
    // Tab order may differ from insertion order: if A was inserted before B but B comes first in
    // tab order, index 0 selects B, and GetSelectedIndex then gives 1.
    const RCPtr<LControl>& child =
        m_buttonHolder->GetChildren().GetAt(static_cast<uint32_t>(index), kTabOrder);
    if (!dynamic_cast<LButton*>(child.Get()))
        return E_FAIL;
    // Held by value, so the name stays fixed whatever listeners do to the button during SelectTab.
    const WString name = child->GetName();
    return SelectTab(name);
}

HRESULT LTabControl::OnTabSelected(int32_t) {
    return S_OK;
}

HRESULT LTabControl::ChooseTab(const RCPtr<LControl>& button) {
    if (!button)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const WString name = button->GetName();
    if (FindTab(name) < 0)
        return S_FALSE;
    SendNotification(L"NID_TAB_BUTTON_CLICKED", button);
    SelectTab(name);
    // Read afresh, as SelectTab's result is not used. If B is clicked and a listener keeps A, this
    // is A's button, set back to 1 if its value fell below 0.5.
    const RCPtr<LControl> selected = GetTabButtonAt(GetSelectedIndex());
    if (!selected)
        return S_FALSE;
    // Refused, redirected or chosen by a key: the buttons show the tab that
    // is selected.
    if (selected->GetValue() < 0.5)
        selected->SetValue(1.0);
    // The keys stay on the tab, its page showing: a key meant for the tabs
    // must not reach the page's first field, where Enter or an arrow key
    // would edit a parameter or send a program.
    if (selected->IsFocusable())
        selected->SetFocus(true);
    return S_OK;
}

HRESULT LTabControl::OnTabButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>&) {
    // A sender that is no control gives null here and chooses nothing.
    const RCPtr<LControl> clickedButton(dynamic_cast<LControl*>(sender.Get()));
    if (clickedButton)
        ChooseTab(clickedButton);
    return S_FALSE;
}

} // namespace TQ
