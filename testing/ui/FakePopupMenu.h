// A pop-up menu for the tests of controls that open context menus, until the
// real one is there: made by the control base under its owner from the
// "contextMenu" descriptor, it asks the owner for each entry's state as a
// pop-up does before it shows (GetCommandState), keeps what it was given,
// and chooses an entry as a user would, sending the entry's notification
// with its activation record to the owner's notification target or the
// owner. Register it as the class of the skin's "contextMenu" root control.
// Header-only; the test's thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/Notification/Notification.h"

#include <cstdint>
#include <vector>

namespace TQTest {

class FakePopupMenu : public TQ::LControl, public TQ::IPopupMenu {
public:
    FakePopupMenu(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name) : LControl(parent, name) {}

    HRESULT SetMenuDescriptor(const TQ::RCPtr<TQ::LMenuDescriptor>& menu) override {
        if (!menu)
            return E_INVALIDARG;
        shown = menu->Clone();
        states.clear();
        const TQ::RCPtr<TQ::LControl> owner = GetParent();
        for (uint32_t i = 0; i < shown->GetItemCount(); ++i) {
            TQ::LMenuDescriptor::ItemState state;
            shown->GetItem(static_cast<int32_t>(i), state);
            if (owner)
                owner->GetCommandState(shown.Get(), static_cast<int32_t>(i),
                                       shown->GetItemAt(i)->notificationId, state);
            states.push_back(state);
        }
        return S_OK;
    }
    HRESULT PlaceAndShow() override {
        SetVisible(true);
        return S_OK;
    }
    // It never holds the focus, so no press is offered to it.
    bool CloseForPressOutside(const TQ::LControl&) override { return false; }
    // The menu leaves the focus where it was.
    HRESULT OnCreated() override { return SetNotFocusable(true); }

    // The entry whose label is label, or -1.
    int32_t IndexOf(const TQ::WString& label) const {
        for (uint32_t i = 0; shown && i < shown->GetItemCount(); ++i)
            if (shown->GetItemAt(i)->label.IsEqual(label))
                return static_cast<int32_t>(i);
        return -1;
    }
    // Chooses the entry at index: its notification, with the activation
    // record, to the notification target or else to the owner; then the menu
    // closes.
    void Choose(int32_t index) {
        TQ::RCPtr<TQ::LMenuActivationParam> param;
        TQ::LMenuActivationParam::Create(param, shown, index);
        const TQ::RCPtr<TQ::LNotification> notification = TQ::LNotification::Create(
            shown->GetItemAt(static_cast<uint32_t>(index))->notificationId.GetString(),
            TQ::RCPtr<TQ::LRefCountedObject>(param.Get()));
        const TQ::RCPtr<TQ::LControl> keep(this);
        if (GetNotificationTarget())
            GetNotificationTarget()->ReceiveNotification(nullptr, notification);
        else if (const TQ::RCPtr<TQ::LControl> owner = GetParent())
            owner->ReceiveNotification(nullptr, notification);
        Close();
    }

    TQ::RCPtr<TQ::LMenuDescriptor> shown;
    // The states the owner gave the entries, in entry order.
    std::vector<TQ::LMenuDescriptor::ItemState> states;
};

} // namespace TQTest
