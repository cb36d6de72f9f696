// The framework's radio button panel ("Framework.RadioButtonPanel"): a panel
// whose button children form one group of exclusive choices. It makes each
// button a self-setting radio button, switches the first on, and reports the
// index of the button switched on with "NID_SELECTION_CHANGE" (an
// LHolder<unsigned int>). The buttons count in tab order; other children do
// not count. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <vector>

namespace TQ {

class LButton;

class LRadioButtonPanel : public WithHandlerMap<LRadioButtonPanel, LPanel> {
public:
    LRadioButtonPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LRadioButtonPanel() override;

    // --- LControl ------------------------------------------------------------------
    // Gathers the buttons, makes them radio buttons and switches the first on
    // without reporting it. 0.
    HRESULT Initialize() override;

    // --- Radio button panel --------------------------------------------------------
    // The index among the buttons of the first that is on; -1 for none.
    int32_t GetSelectedIndex() const;
    const std::vector<RCPtr<LButton>>& GetButtons() const { return m_buttons; }

protected:
    // A button's "NID_VALUE_CHANGE": a button switched on sends
    // "NID_SELECTION_CHANGE". 0: the notice goes on to the other levels.
    HRESULT OnButtonValueChange(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);

private:
    std::vector<RCPtr<LButton>> m_buttons;
    bool m_initializing = false;
};

} // namespace TQ
