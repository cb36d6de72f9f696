// The skins page of the application edit dialog
// ("Framework.DiaplogAppSkinEditor.SkinsPanel", so spelled by the skins):
// one row per skin of the edited application descriptor, in the
// descriptor's order (a row index is a skin index), with the skin's name and
// its suffixes (".hd.dark"); the row of the skin in use is drawn with the
// list's alternate looks. Four buttons: add a skin as a copy of the selected
// one, edit the selected skin's name and suffixes, remove it, and switch the
// running program to it ("Load").
//
// Protected: the skin named exactly "Framework.Skinning" (the editor's own,
// shown only for a workspace that holds it) can be neither edited, removed
// nor loaded; the skin in use can be loaded again but neither edited nor
// removed. The panel changes the descriptor in place and tells its host by
// "NID_VALUE_CHANGE" (the added or edited skin as parameter, none after a
// removal) and "NID_SELECTION_CHANGE" (a selection the user made, and a
// load, which edits no skin). Add copies the selected skin whole
// (LAppSkin::CopyAs): the new skin shares no control definition with it.
// Cancelled dialogs and a No change nothing and send nothing.
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LMultiColumnListBox;

class LAppSkinsPanel : public WithHandlerMap<LAppSkinsPanel, LPanel> {
public:
    enum Child : size_t { kList, kAddButton, kEditButton, kRemoveButton, kLoadButton };
    enum Column : uint32_t { kNameColumn, kSuffixColumn };
    static const BindingTable& GetBindingTable();

    LAppSkinsPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LAppSkinsPanel() override;

    // The panel's own (a negative result at once), then the children bound
    // and their notices routed; E_FAIL when that throws. 0.
    HRESULT Initialize() override;

    // Binds descriptor (kept and edited, null: no rows) and fills the rows;
    // the skin in use is selected without telling the host.
    void SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor);
    const RCPtr<LApplicationDescriptor>& GetApplicationDescriptor() const { return m_descriptor; }
    // The selected row's skin (null without one), its index (-1 without
    // one) and its name (an empty name without one).
    RCPtr<LAppSkin> GetSelectedSkin() const;
    int32_t GetSelectedSkinIndex() const;
    const AppSkinName& GetSelectedSkinName() const;
    // Removes skin index and its row, selects the row above it (row 0 for
    // the first) and keeps the skin in use: when it moves down by one, the
    // factory's index and "CurrentSkinIndex" of the user settings follow.
    // "NID_VALUE_CHANGE" then; 0. E_FAIL, nothing changed, for an index out
    // of range, the last skin, or the skin in use (the program would be left
    // on a skin that is no longer listed).
    HRESULT RemoveSkin(uint32_t index);

    const RCPtr<LMultiColumnListBox>& GetList() const { return m_list; }

private:
    HRESULT OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnSelectionChanged(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    void LoadSelected();
    void AskAndRemoveSelected();
    void AddOrEdit(bool add);
    // The buttons' states for the selection (edit, remove and load off without one).
    void UpdateButtons();
    void SendValueChange(const RCPtr<LAppSkin>& skin);
    static int32_t CurrentSkinIndex();

    bool m_updating = false;
    RCPtr<LMultiColumnListBox> m_list;
    RCPtr<LButton> m_addButton;
    RCPtr<LButton> m_editButton;
    RCPtr<LButton> m_removeButton;
    RCPtr<LButton> m_loadButton;
    RCPtr<LApplicationDescriptor> m_descriptor;
};

} // namespace TQ
