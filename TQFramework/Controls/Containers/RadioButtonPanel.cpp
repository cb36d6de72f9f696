/*
 * Turns the buttons among a panel's children into one exclusive group and reports which of them is
 * on. Initialize gathers them in tab order into m_buttons, listens to their value notices and
 * switches the first on. Later, a button that goes on reaches OnButtonValueChange, which takes the
 * index from GetSelectedIndex and sends it on.
 */
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"

#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/ObjectBase/Holder.h"

namespace TQ {

LRadioButtonPanel::LRadioButtonPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LRadioButtonPanel::~LRadioButtonPanel() = default;

HRESULT LRadioButtonPanel::Initialize() {
    LPanel::Initialize();
    MakeHandlerMap();
    m_buttons.clear();
    const ChildControlList& children = GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const RCPtr<LButton> button(dynamic_cast<LButton*>(children.GetAt(i, kTabOrder).Get()));
        if (!button)
            continue;
        button->SetRadio(true);
        button->SetAutoValueSet(true);
        m_buttons.push_back(button);
        RegisterHandler(&LRadioButtonPanel::OnButtonValueChange, button.Get(), L"NID_VALUE_CHANGE");
    }
    if (!m_buttons.empty()) {
        // A value notice raised by SetChecked already has its handler here; the flag makes
        // OnButtonValueChange drop it.
        m_initializing = true;
        const RCPtr<LButton> first = m_buttons.front();
        first->SetChecked(true);
        m_initializing = false;
    }
    return S_OK;
}

int32_t LRadioButtonPanel::GetSelectedIndex() const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->GetValue() >= 0.5)
            return static_cast<int32_t>(i);
    }
    return -1;
}

HRESULT LRadioButtonPanel::OnButtonValueChange(const RCPtr<LNotificationDistributor>& sender,
                                               const RCPtr<LNotification>&) {
    const auto* button = dynamic_cast<const LButton*>(sender.Get());
    // A button going off ends here, so moving the choice from one button to another is reported
    // only by the one going on.
    if (m_initializing || button == nullptr || button->GetValue() < 0.5)
        return S_OK;
    // No button on is sent as the unsigned form of -1.
    const auto index = static_cast<unsigned int>(GetSelectedIndex());
    const RCPtr<LControl> keep(this);
    SendNotification(L"NID_SELECTION_CHANGE", LHolder<unsigned int>::Create(index));
    return S_OK;
}

} // namespace TQ
