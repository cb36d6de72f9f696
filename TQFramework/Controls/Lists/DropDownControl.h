// The base of the controls that open something below or above themselves
// when clicked (combo view, combo box, combo menu, combo slider): a left
// press toggles the drop-down open and closed, and the focus leaving the
// control for anywhere outside it and its children closes it. What drops
// down and where it goes is the derived class's business; the base keeps the
// drop-down's child waiting, when the class says it waits, until it first
// opens or someone asks for it. Owned by its parent; user-interface thread
// only.
//
// The press order of the control base makes the toggle work: a press runs
// SetFocus, the class's button handling, "NID_MOUSE_DOWN", then the pressed
// condition. A press while open closes in SetFocus and marks the next open
// as skipped in the base's button handling (a class that overrides it calls
// the base's), so the pressed condition only clears the mark; a press while
// closed opens on the pressed condition.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LDropDownControl : public WithHandlerMap<LDropDownControl, LControl>, public IDropDown {
public:
    // The looks of a drop-down's field (the combo view's and the combo
    // box's), by index.
    enum FieldLook : uint32_t {
        kLookClosed = 0,
        kLookClosedFocused = 1,
        kLookClosedHover = 2,
        kLookClosedHoverFocused = 3,
        kLookOpenFocused = 4,
        kLookOpenHoverFocused = 5,
        kLookDisabled = 6,
    };
    static constexpr uint32_t kFieldLookCount = 7;

    LDropDownControl(const RCPtr<LControl>& parent, const WString& name);
    ~LDropDownControl() override;

    // --- Drop-down ---------------------------------------------------------------------
    // Whether the drop-down part shows.
    bool IsDropDownOpen() override = 0;
    // Places and shows (open) or hides the drop-down part.
    virtual HRESULT ShowDropDown(bool open) = 0;
    // A press outside the control while its drop-down is open closes it and
    // is taken (the root window then delivers it nowhere); false while closed.
    bool CloseForPressOutside() override;

    // --- LControl ------------------------------------------------------------------
    // The base's focus; an open drop-down then closes, and the next press
    // is remembered as the one that closed it.
    HRESULT SetFocus(bool forward) override;
    // A new left press opens the drop-down, unless it is the press that
    // closed it.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // The base's, then a press after a focus that closed the drop-down
    // marks the next open as skipped (any button).
    HRESULT OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnMiddleButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnRightButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    // The focus went outside the control and its children: the drop-down
    // closes first.
    bool ReleaseFocus() override;
    // The drop-down's child waits (IsWaitingDropDown) with the newest of its
    // descriptors kept; other children as the control base has them.
    bool WaitsToCreate(const RCPtr<LControlDescriptor>& sub) override;
    // The waiting drop-down's descriptor makes it (MakeWaitingDropDown).
    void CreateWaitingChild(const RCPtr<LControlDescriptor>& sub) override;
    HRESULT ReleaseReferences() override;

    bool WasOpenAtFocus() const { return m_wasOpenAtFocus; }
    bool SkipsNextOpen() const { return m_skipNextOpen; }

protected:
    // The field look of the state: disabled (also through an ancestor);
    // open, hovered or not; closed, hovered or not, with the focus in the
    // control or not.
    uint32_t ComputeFieldLook();
    // The press under way closed the drop-down: its pressed condition must
    // not open it again.
    void SkipNextOpen() { m_skipNextOpen = true; }

    // Whether sub is the drop-down's child and waits to be made until the
    // drop-down first opens or someone asks for it. None waits in the base.
    virtual bool IsWaitingDropDown(const LControlDescriptor& sub) const;
    // Makes the drop-down's child from the descriptor that waited, and binds
    // it. False when it cannot be made yet: the descriptor waits on.
    virtual bool MakeDropDown(const RCPtr<LControlDescriptor>& descriptor);
    // Whether the drop-down's child is still to be made.
    bool DropDownWaits() const { return static_cast<bool>(m_waitingDropDown); }
    // Makes the drop-down's child that waits, if one does.
    void MakeWaitingDropDown();

private:
    // A press of any button: the one that closed the drop-down in SetFocus
    // must not open it again.
    void NotePress();

    bool m_wasOpenAtFocus = false;
    bool m_skipNextOpen = false;
    // The drop-down child's descriptor while it waits.
    RCPtr<LControlDescriptor> m_waitingDropDown;
};

} // namespace TQ
