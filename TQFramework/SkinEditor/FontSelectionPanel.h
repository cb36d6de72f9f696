// The editor's font panel ("Framework.ControlEditorDialog.LayoutEditPanel.
// FontEditPanel"): edits one font descriptor property by property. Family,
// style, size and the two text overflows are each either overridden (its
// override button on, its field enabled) or inherited (shown greyed with the
// inherited value), and the inherited values come from the parent control's
// font ("buttonFromParent") or the application's ("buttonFromApp", a radio
// pair). The application edit dialog, the control edit dialog and the look
// editor show one.
//
// The owner shows a font with SetFontDescriptor (which sends nothing), hears
// every user change as the panel's "NID_VALUE_CHANGE" (a reaction that
// changes another child sends one more, before it) and reads the font back
// with GetFontDescriptor. A family that the list does not hold (a skin that
// names a font this machine lacks) is shown as the combo box's text with no
// item chosen, and kept while its override stays on. A missing child fails
// Initialize with E_FAIL. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <span>

namespace TQ {

class LButton;
class LComboBox;
class LNumericUpDown;

class LFontSelectionPanel : public WithHandlerMap<LFontSelectionPanel, LPanel> {
public:
    // The children it binds (all required).
    enum Child : size_t {
        kOverrideFamilyButton,
        kOverrideStyleButton,
        kOverrideSizeButton,
        kFromParentButton,
        kFromAppButton,
        kRelativeSizeButton,
        kFamilyCombo,
        kStyleCombo,
        kXOverflowCombo,
        kYOverflowCombo,
        kOverrideXOverflowButton,
        kOverrideYOverflowButton,
        kSizeField,
        kChildCount,
    };
    // The texts of the three override buttons inside the application edit dialog.
    enum Text : size_t {
        kAppFamilyText,
        kAppStyleText,
        kAppSizeText,
    };
    static const BindingTable& GetBindingTable();
    // The parent under which the override buttons take the application texts.
    static constexpr const wchar_t* kAppEditorName = L"dialogAppSkinEditor";
    // The size field's range, decimal places and step.
    static constexpr double kSizeMinimum = -10.0;
    static constexpr double kSizeMaximum = 40.0;
    static constexpr int32_t kSizeDecimals = 2;
    static constexpr double kSizeStep = 0.5;

    // The sixteen style names, by style value (bits: 1 bold, 2 italic, 4
    // underline, 8 strike-out).
    static std::span<const wchar_t* const> GetStyleNames();

    LFontSelectionPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LFontSelectionPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds the
    // children (E_FAIL, with a debug line each, when one is missing), fills
    // the overflow, family and style lists, sets the size field's range and
    // routes the children's changes; the application texts under
    // kAppEditorName. 0.
    HRESULT Initialize() override;

    // --- Font panel ----------------------------------------------------------------
    // Shows edited (not null) with the values it leaves unset taken from
    // parentFont (when inheritsFromParent and given) or fallback (the
    // application's font); either may be null, and a record not given keeps
    // what it held. Sends nothing. 0; E_INVALIDARG for a null edited font or
    // before Initialize bound the children.
    HRESULT SetFontDescriptor(const RCPtr<LFontDescriptor>& edited, const RCPtr<LFontDescriptor>& fallback,
                              const RCPtr<LFontDescriptor>& parentFont, bool inheritsFromParent);
    // A new descriptor of the overridden values into font, and whether the
    // values are inherited from the parent. 0; E_FAIL before Initialize
    // bound the children (font and the flag as they were).
    HRESULT GetFontDescriptor(RCPtr<LFontDescriptor>& font, bool& inheritsFromParent) const;
    // ListFontFamilies (FontFamilyList.h) over the machine's fonts: the
    // installed built-in families, then the machine's own. S_OK, E_FAIL
    // when the list is empty.
    HRESULT FillFontFamilyList(StringArray& list);
    // Appends the overflow names of axis 0 ("Clip", "Expand", "Wrap") or 1
    // ("Clip", "Expand"): S_OK; E_FAIL and nothing for another axis.
    HRESULT FillTextOverflowList(int32_t axis, StringArray& list);

private:
    // The values shown while a property is inherited.
    struct InheritedFont {
        WString family;
        float size = 0.0f;
        int32_t style = 0;
        int32_t xOverflow = 0;
        int32_t yOverflow = 0;
    };

    // Every subscribed child's change: the reaction of the table below,
    // then the panel's own notice unless it is updating itself. 1.
    HRESULT OnControlValueChanged(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    // The record the greyed family, style and size come from now.
    const InheritedFont& Inherited() const;
    // Chooses family's item (exact text); a family the list lacks is shown
    // as the text with nothing chosen.
    void ShowFamily(const WString& family);
    void ShowSize(double size);
    static void Fill(LComboBox& combo, const StringArray& texts);
    bool IsBound() const;
    // Lets go of every child (a panel missing one works with none).
    void DropChildren();

    RCPtr<LButton> m_overrideFamily;
    RCPtr<LButton> m_overrideStyle;
    RCPtr<LButton> m_overrideSize;
    RCPtr<LButton> m_fromParent;
    RCPtr<LButton> m_fromApp;
    RCPtr<LButton> m_relativeSize;
    RCPtr<LComboBox> m_familyCombo;
    RCPtr<LComboBox> m_styleCombo;
    RCPtr<LComboBox> m_xOverflowCombo;
    RCPtr<LComboBox> m_yOverflowCombo;
    RCPtr<LButton> m_overrideXOverflow;
    RCPtr<LButton> m_overrideYOverflow;
    RCPtr<LNumericUpDown> m_sizeField;
    InheritedFont m_appFont;
    InheritedFont m_parentFont;
    bool m_updating = false;
    RCPtr<LFontDescriptor> m_parentDescriptor;
};

} // namespace TQ
