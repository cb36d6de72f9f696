// A bank of eight pads on screen ("PresetEditor.PadBank"): its caption
// "label", the page selector "radioButtonPanel" (its first button in tab
// order, "showMIDIButton", shows every pad's MIDI page; the other, or none
// on, the colour page) and "pad1" ... "pad8". It does no parameter work:
// the device view binds each pad itself. Every child is required; a missing
// one ends creation with the runtime error "Null Pointer : Child Control Not
// Found" (the debug line before it names the child). Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>
#include <vector>

class LPadEditPanel;

namespace TQ {

class LLabel;
class LRadioButtonPanel;

class LPadBankPanel : public WithHandlerMap<LPadBankPanel, LPanel> {
public:
    static constexpr uint32_t kPadCount = 8;
    static constexpr const wchar_t* kSelectionChange = L"NID_SELECTION_CHANGE";

    // "label", "radioButtonPanel", "pad1" ... "pad8", all required.
    static const BindingTable& GetBindingTable();

    LPadBankPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LPadBankPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's (a negative result returned at once), then binds the
    // children in their order, throwing at the first missing one, and
    // follows the page selector (a refused subscription leaves the pages
    // as they are). 0.
    HRESULT Initialize() override;

    // --- Bank ----------------------------------------------------------------------
    // The page selector's choice: the first button shows each pad's MIDI
    // page, any other choice (none included) its colour page. 0, so the
    // notice goes on to the panel's levels.
    HRESULT OnPageSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);

    const RCPtr<LLabel>& GetLabel() const { return m_label; }
    const RCPtr<LRadioButtonPanel>& GetRadioButtonPanel() const { return m_radioButtonPanel; }
    const std::vector<RCPtr<LPadEditPanel>>& GetPads() const { return m_pads; }

private:
    RCPtr<LLabel> m_label;
    RCPtr<LRadioButtonPanel> m_radioButtonPanel;
    std::vector<RCPtr<LPadEditPanel>> m_pads;
};

} // namespace TQ
