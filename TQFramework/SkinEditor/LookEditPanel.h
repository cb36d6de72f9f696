// The skin editor's editor of one look ("Framework.LookEditorPanel" and
// "Framework.ControlEditorDialog.LookEditorPanel", laid out as
// "lookEditPanel" and "controlEditorLookEditPanel" in the editor skin): the
// client area (a visual part docked on all four edges at four offsets, in a
// hosted part panel), the non-client list (a hosted list panel) and the
// label text (its box as relative and absolute edges, its alignment, colour
// and font).
//
// Two modes. Base mode edits a look's own values: GetLook gives a look
// entry over the registered look definition of the values shown. Override
// mode edits one control's overrides of its look: SetLook shows what the
// look inherits where it overrides nothing, with the override toggles off,
// and StoreOverrides writes the overrides into a look entry. A text override
// switched off ("buttonIsEnabled") is the shared no-text marker in override
// mode (recognised by identity) and no text in base mode.
//
// Every edit, and each of the three toggles, rebuilds the components at
// once and sends "NID_VALUE_CHANGE"; the copy button ("buttonCopyToAllOther
// Looks", the one optional child) sends "NID_COPY_TEXT_DESCRIPTOR_REQ".
// SetLook sends nothing and changes none of the shared objects it shows.
// Offsets and absolute edges are whole pixels, truncated toward zero.
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LColorizerColorSelectorPanel;
class LFontSelectionPanel;
class LNonClientListEditPanel;
class LNumericUpDown;
class LPartEditPanel;
class LVisualPartDescriptor;
struct RGBAColor;

class LLookEditPanel : public WithHandlerMap<LLookEditPanel, LPanel> {
public:
    // The children it binds; all but the copy button are required, and a
    // missing one fails Initialize.
    enum Child : size_t {
        kClientSection,
        kClientHeader,
        kClientPosition,
        kPartPanel,
        kListPanel,
        kTextSection,
        kPartHeader,
        kPartCaption,
        kClientOverrideToggle,
        kEditPosition,
        kOffsetBottom,
        kOffsetLeft,
        kOffsetRight,
        kOffsetTop,
        kTextHeader,
        kTextShownToggle,
        kCopyButton,
        kTextOverrideToggle,
        kTextEditor,
        kColorSelector,
        kFontPanel,
        kEdgeBottom,
        kEdgeLeft,
        kEdgeRight,
        kEdgeTop,
        kTopAbsolute,
        kTopRelative,
        kLeftAbsolute,
        kLeftRelative,
        kBottomAbsolute,
        kBottomRelative,
        kRightAbsolute,
        kRightRelative,
        kHAlignment,
        kVAlignment,
        kChildCount,
    };
    // The part panel's caption.
    enum Text : size_t { kClientAreaCaption };
    static const BindingTable& GetBindingTable();

    static constexpr double kLimit = 9999.0;
    static constexpr int32_t kRelativeDecimals = 4;
    static constexpr int32_t kAlignmentDecimals = 3;
    static constexpr double kAlignmentStep = 0.005;
    // The size of the text's colour part where the look shown had none.
    static constexpr int32_t kColorPartSide = 4;
    static constexpr const wchar_t* kCopyRequest = L"NID_COPY_TEXT_DESCRIPTOR_REQ";

    LLookEditPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LLookEditPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds the
    // children, sets the ranges, routes the changes and captions the part
    // panel. 0; E_FAIL for a missing child or any error on the way.
    HRESULT Initialize() override;

    // --- Look ----------------------------------------------------------------------
    // Shows look (may be null) in base or override mode; defaultFont is the
    // font panel's fallback. A look without text shows the default text box
    // (left 0 / 2, top 0 / 2, right 1 / -2, bottom 1 / -2, alignments 0)
    // and an empty font. Sends nothing. 0.
    HRESULT SetLook(const RCPtr<LLookDescriptor>& look, bool overrideMode,
                    const RCPtr<LFontDescriptor>& defaultFont);
    // Base mode: a new look entry over the registered definition of the
    // values shown (null without a client part): while they are the values
    // of the look SetLook showed, its definition, though another of the same
    // values (under a name of its own) may come first in the registry.
    // E_INVALIDARG in override mode, out untouched.
    HRESULT GetLook(RCPtr<LLookDescriptor>& out) const;
    // Override mode: the overrides shown into look (none where a toggle is
    // off). E_INVALIDARG for null or in base mode, nothing changed.
    HRESULT StoreOverrides(const RCPtr<LLookDescriptor>& look) const;
    // The sections follow the toggles; a toggle's change rebuilds. 1.
    HRESULT UpdateControlStates(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);
    // Rebuilds the three components from the controls and sends
    // "NID_VALUE_CHANGE", unless SetLook is writing. 1.
    HRESULT OnEditorValueChanged(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    // Sends kCopyRequest; 0, so the click goes on to the panel's own handling.
    HRESULT OnCopyToAllOtherLooks(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);

    bool IsOverrideMode() const { return m_overrideMode; }
    // The definition of the look SetLook showed in base mode (null otherwise).
    const RCPtr<LLookDescriptorBase>& GetShownBase() const { return m_shownBase; }
    const RCPtr<LDockedPart>& GetClientPart() const { return m_clientPart; }
    const RCPtr<LNonClientList>& GetNonClientList() const { return m_nonClientList; }
    const RCPtr<LLookTextDescriptor>& GetTextDescriptor() const { return m_text; }

private:
    HRESULT BindAndSetUp();
    void ShowPlacement(const LLookTextDescriptor::Placement& placement);
    LLookTextDescriptor::Placement ReadPlacement() const;
    // The text's colour part for color: the part of the text SetLook showed
    // while color is its colour; else a stretched part of color the size of
    // that part (each density of a skin has colour parts of its own size),
    // kColorPartSide square without one.
    RCPtr<LVisualPartDescriptor> ColourPartFor(const RGBAColor& color) const;

    RCPtr<LControl> m_clientSection;
    RCPtr<LControl> m_clientPosition;
    RCPtr<LPartEditPanel> m_partPanel;
    RCPtr<LNonClientListEditPanel> m_listPanel;
    RCPtr<LButton> m_clientOverride;
    // Left, top, right, bottom.
    RCPtr<LNumericUpDown> m_offsets[4];
    RCPtr<LButton> m_textShown;
    RCPtr<LButton> m_copyButton;
    RCPtr<LButton> m_textOverride;
    RCPtr<LPanel> m_textEditor;
    RCPtr<LColorizerColorSelectorPanel> m_colorSelector;
    RCPtr<LFontSelectionPanel> m_fontPanel;
    // Left, top, right, bottom: relative, then absolute.
    RCPtr<LNumericUpDown> m_relative[4];
    RCPtr<LNumericUpDown> m_absolute[4];
    RCPtr<LNumericUpDown> m_hAlignment;
    RCPtr<LNumericUpDown> m_vAlignment;

    // The definition of the look SetLook showed in base mode.
    RCPtr<LLookDescriptorBase> m_shownBase;
    // The colour part of the text SetLook showed (null without one).
    RCPtr<LVisualPartDescriptor> m_shownTextPart;
    RCPtr<LDockedPart> m_clientPart;
    RCPtr<LNonClientList> m_nonClientList;
    RCPtr<LLookTextDescriptor> m_text;
    bool m_overrideMode = false;
    bool m_updating = false;
    bool m_bound = false;
};

} // namespace TQ
