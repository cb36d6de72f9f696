// The editor's panel of one placement spec of one axis of a control's layout
// ("Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel",
// "...SizeToControlPanel", "...MinMaxSizeToControlPanel"): the reference in a
// combo box, the relative and absolute offsets in two number fields (inside
// "relativeAbsolutePanel"), and for a position its anchor and docked switch.
// The control edit dialog shows eight, one per spec of each axis.
//
// Its children decide what it edits: with "comboBoxPositionToControl" a
// position (mode 0); otherwise a size (mode 1), which becomes a minimum or
// maximum size (mode 2) with SetMinMaxSizeSpec and a size again with
// SetSizeSpec. A setter or getter of another mode is refused with E_FAIL and
// changes nothing.
//
// The reference entries: a position offers "PARENT", "CLIENT", then the
// names the owner passes (its siblings); a size "PARENT", "CLIENT", "SELF",
// then the names; a top-level control (no siblings) "SCREEN",
// "ACTIVE_WINDOW", and "MOUSE_POSITION" for a position or "SELF" for a size;
// a minimum or maximum "SELF", "Children". A named reference that is not
// among the offered names (a sibling laid out later, say) gets an entry of
// its own after them, so reading the spec back keeps it: the owner reads
// every panel on every change, and would otherwise move the control onto its
// parent. Offsets outside a field's range are shown and read back clamped.
//
// The setters send nothing; each user change of the reference, an offset,
// the anchor or the docked switch sends the panel's "NID_VALUE_CHANGE". A
// missing child fails Initialize with E_FAIL and leaves the panel refusing
// every spec. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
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

class LSizeOrPositionPanel : public WithHandlerMap<LSizeOrPositionPanel, LPanel> {
public:
    enum Mode : int32_t {
        kUnbound = -1, // Initialize found not every child
        kPosition = 0,
        kSize = 1,
        kMinMaxSize = 2,
    };
    // The children a position panel binds (all required).
    enum PositionChild : size_t {
        kPositionCombo,
        kDockedButton,
        kAnchorField,
        kPositionAbsoluteField,
        kPositionRelativeField,
    };
    // The children a size panel binds (all required).
    enum SizeChild : size_t {
        kSizeCombo,
        kSizeAbsoluteField,
        kSizeRelativeField,
    };
    static const BindingTable& GetPositionBindingTable();
    static const BindingTable& GetSizeBindingTable();

    // The fields' ranges, decimal places and steps.
    static constexpr double kAbsoluteLimit = 9999.0;
    static constexpr double kAbsoluteStep = 1.0;
    static constexpr double kRelativeLimit = 9.9999;
    static constexpr int32_t kRelativeDecimals = 4;
    static constexpr double kRelativeStep = 0.05;
    static constexpr int32_t kAnchorDecimals = 4;
    static constexpr double kAnchorStep = 0.05;

    LSizeOrPositionPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LSizeOrPositionPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds
    // the children of its kind (E_FAIL, with a debug line each, when one is
    // missing), sets the fields' ranges and routes their changes. 0.
    HRESULT Initialize() override;

    // --- Placement panel -----------------------------------------------------------
    // Show spec with the reference entries of the mode; names are the
    // controls that may serve as a reference. 0, or E_FAIL in another mode.
    HRESULT SetPositionSpec(const PositionSpec& spec, const StringArray& names, bool topLevel);
    // Also turns a minimum or maximum panel into a size panel.
    HRESULT SetSizeSpec(const SizeSpec& spec, const StringArray& names, bool topLevel);
    // Turns a size panel into a minimum or maximum panel.
    HRESULT SetMinMaxSizeSpec(const SizeLimitSpec& spec);
    // The shown spec into spec. 0, or E_FAIL (spec as it was) in another mode.
    HRESULT GetPositionSpec(PositionSpec& spec) const;
    HRESULT GetSizeSpec(SizeSpec& spec) const;
    HRESULT GetMinMaxSizeSpec(SizeLimitSpec& spec) const;

    Mode GetMode() const { return m_mode; }
    // How many entries at the top of the reference list are not names.
    int32_t GetFixedEntryCount() const { return m_fixedEntryCount; }

private:
    // A subscribed child changed: the panel's notice unless a setter runs. 1.
    HRESULT OnControlValueChanged(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    // Initialize's work once the base and the handler map stand: binds and
    // sets up the children, logging what a broken skin throws.
    HRESULT BindAndSetUp();
    // Bind the children of a position or of a size; whether all are there.
    bool BindPosition();
    bool BindSize();
    // Lets go of every child and refuses every spec from then on.
    void DropChildren();
    void ShowOffsets(double absOffset, float relOffset);
    // The fixed entries, then names.
    void ShowEntries(std::span<const wchar_t* const> fixed, const StringArray& names);
    // The entry of name after the fixed ones (the last of that text),
    // appended when there is none; entry 0 for an empty name.
    void SelectName(const WString& name);
    // The fixed entry index (entry 0 for an index outside them).
    void SelectFixed(int32_t index);
    // The selected entry, 0 when there is none.
    int32_t SelectedEntry() const;

    Mode m_mode = kUnbound;
    RCPtr<LComboBox> m_referenceCombo;
    RCPtr<LNumericUpDown> m_absoluteField;
    RCPtr<LNumericUpDown> m_relativeField;
    RCPtr<LButton> m_dockedButton;
    RCPtr<LNumericUpDown> m_anchorField;
    bool m_updating = false;
    int32_t m_fixedEntryCount = 0;
};

} // namespace TQ
