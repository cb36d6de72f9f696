// The row of a tab control's buttons (its child "buttonHolder"), one stop in
// the window's Tab order as a desktop tab strip is: the focus that comes into
// the row goes to the selected tab's button, Tab and Shift+Tab from a tab
// leave the row at once (Tab for the page shown), and Left and Right select
// the tab before and after the focused one, the keys staying on the tabs.
// Other keys pass over the pages to the tab control's ancestors and the hot
// keys: none reaches a page the user has not moved into. Outside a tab
// control it is a plain panel. Owned by its tab control; user-interface
// thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"

namespace TQ {

class LTabControl;

class LTabButtonHolder : public LPanel {
public:
    LTabButtonHolder(const RCPtr<LControl>& parent, const WString& name);
    ~LTabButtonHolder() override;

    // --- LControl ------------------------------------------------------------------
    // The selected tab's button takes the focus.
    HRESULT SetFocus(bool forward) override;
    // Left and Right from a tab choose the usable tab beside it in tab order
    // (none past either end: 0 all the same); other keys go to the tab
    // control's parent, past the pages.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // Tab, with or without Shift or Ctrl, goes up to the tab control as a
    // key of the row as a whole.
    HRESULT HandleNavigationKey(const RCPtr<LKeyParam>& key) override;

private:
    LTabControl* GetTabControl() const;
};

} // namespace TQ
