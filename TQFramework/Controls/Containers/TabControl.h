// The framework's tab control ("Framework.TabControl"): a panel holding one
// button per tab in its child "buttonHolder" and one page per tab in
// "pageHolder", a tab's button and page carrying the same name. Clicking a
// button selects its tab: listeners may refuse or redirect the change
// ("NID_TAB_BECOMING_UNSELECTED"), the other pages hide, the page shows, the
// keys stay on the selected tab's button, and "NID_TAB_SELECTED" tells of it.
// The selection is kept as the tab's name. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

namespace TQ {

// The parameter of "NID_TAB_BECOMING_UNSELECTED": the tab being left and the
// one about to be selected, which a receiver may change (to the current one
// to refuse, to another to redirect). User-interface thread.
class LTabBecomingUnselectedParams : public virtual LRefCountedObject {
public:
    LTabBecomingUnselectedParams(int32_t current, int32_t next) : currentIndex(current), newIndex(next) {}

    int32_t currentIndex;
    int32_t newIndex;
};

class LTabControl : public WithHandlerMap<LTabControl, LPanel> {
public:
    LTabControl(const RCPtr<LControl>& parent, const WString& name);
    ~LTabControl() override;

    // --- LControl ------------------------------------------------------------------
    // Binds the holders, selects the first tab in tab order (its failure is
    // the answer, nothing more is done) and routes the clicks of the buttons.
    HRESULT Initialize() override;
    // A root control that becomes visible gives the focus to its page.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // A change of skin selects the same tab again.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;

    // --- Tab control ---------------------------------------------------------------
    // Tabs count the button holder's children in insertion order.
    virtual int32_t GetTabCount() const;
    // The index of the button named name (searched from the last); -1.
    virtual int32_t FindTab(const WString& name) const;
    // The name of the button at index; empty without one.
    virtual WString GetTabName(int32_t index) const;
    virtual int32_t GetSelectedIndex() const;
    // The page holder's child at the selected index (insertion order); null.
    virtual RCPtr<LControl> GetSelectedPage() const;
    virtual const WString& GetSelectedTabName() const { return m_selectedName; }
    // The page named name, made from the page holder's descriptor when it is
    // not there yet; null when no tab has that name.
    virtual RCPtr<LControl> GetPage(const WString& name);
    virtual RCPtr<LControl> GetPageAt(int32_t index);
    virtual RCPtr<LControl> GetTabButton(const WString& name) const;
    virtual RCPtr<LControl> GetTabButtonAt(int32_t index) const;
    // Selects the tab named name: E_FAIL without both holders, E_INVALIDARG
    // (nothing changed, nothing sent) when no tab has that name; else the
    // listeners' redirect's answer, or 0 once the page shows.
    virtual HRESULT SelectTab(const WString& name);
    // Selects the tab whose button is at index in tab order; E_FAIL for an
    // index out of range or a child that is no button.
    virtual HRESULT SelectTabAt(int32_t index);
    // Called while a tab is selected, after the other pages hid.
    virtual HRESULT OnTabSelected(int32_t index);
    // Chooses the tab of button as a click on it does: "NID_TAB_BUTTON_CLICKED",
    // the selection, the buttons put to the tab really selected, and the
    // focus to that tab's button (the user moves into the page by Tab or a
    // click). S_FALSE when button is no tab here or nothing is selected.
    HRESULT ChooseTab(const RCPtr<LControl>& button);

    const RCPtr<LControl>& GetButtonHolder() const { return m_buttonHolder; }
    const RCPtr<LControl>& GetPageHolder() const { return m_pageHolder; }

protected:
    // A tab button's "NID_LEFT_CLICK": ChooseTab. 1: the notice ends here.
    HRESULT OnTabButtonClick(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);

private:
    RCPtr<LControl> m_buttonHolder;
    RCPtr<LControl> m_pageHolder;
    WString m_selectedName;
    // Redirects under way: listeners that keep redirecting are cut off.
    int32_t m_redirects = 0;
};

} // namespace TQ
