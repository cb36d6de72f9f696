// The top-level controls page of the application edit dialog
// ("Framework.AppChildrenPanel"): one row per root control descriptor of
// one application skin, in the skin's order, with its class and control
// name. Add makes a new top-level control, edit changes the selected one's
// class, name and skin where it stands in the list, remove takes
// the control of the selected row's name away (the last of that name,
// names compared exactly). The list's context menu (the panel's one
// "CONTEXT_MENU" menu) opens the control edit dialog on the selected
// control: "NID_MENU_GOTO_CHILD" on its descriptor, "NID_MENU_GOTO_CONTROL"
// on a live instance of it.
//
// The panel changes the skin in place and tells its host "NID_VALUE_CHANGE"
// (no parameter), once per change, when the change is complete. A control
// never ends without a skin descriptor: a chosen skin that cannot be copied
// leaves an edited control its own and gives a new control one of its own.
// An edited control keeps its own skin descriptor, looks and overrides while
// its class and skin stay (LControlEditStringPropertyPanel::EditedChildSkin),
// and its open control edit dialog follows it. Cancelled dialogs, OK on an
// unchanged control and a No change nothing and send nothing.
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LMultiColumnListBox;

class LAppChildrenPanel : public WithHandlerMap<LAppChildrenPanel, LPanel> {
public:
    enum Child : size_t { kList, kAddButton, kEditButton, kRemoveButton };
    enum Column : uint32_t { kClassColumn, kNameColumn };
    static const BindingTable& GetBindingTable();

    LAppChildrenPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LAppChildrenPanel() override;

    // The panel's own (a negative result at once), then the children bound,
    // their notices routed and the context menu made when the string table
    // gives exactly one; E_FAIL when that throws or a command cannot be
    // routed. 0.
    HRESULT Initialize() override;

    // Shows skin's top-level controls (the first row selected when none is);
    // E_INVALIDARG, nothing changed, for null. 0.
    HRESULT SetAppSkin(const RCPtr<LAppSkin>& skin);
    const RCPtr<LAppSkin>& GetAppSkin() const { return m_skin; }
    // A new top-level descriptor of className named controlName in skin.
    static RCPtr<LControlDescriptor>
    CreateChildDescriptor(const WString& className, const WString& controlName, const RCPtr<LAppSkin>& skin);

    const RCPtr<LMultiColumnListBox>& GetList() const { return m_list; }

private:
    HRESULT OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnSelectionChanged(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    HRESULT OnItemRightClick(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    HRESULT OnContextMenuCommand(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    void RouteMenuCommands(const LMenuDescriptor& menu);
    void AskAndRemoveSelected();
    void AddOrEdit(bool add);
    void UpdateButtons();
    void SendValueChange();

    RCPtr<LMultiColumnListBox> m_list;
    RCPtr<LButton> m_addButton;
    RCPtr<LButton> m_editButton;
    RCPtr<LButton> m_removeButton;
    RCPtr<LAppSkin> m_skin;
};

} // namespace TQ
