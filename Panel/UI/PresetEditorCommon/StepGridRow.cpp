#include "Panel/UI/PresetEditorCommon/StepGridRow.h"

#include "Panel/UI/PresetEditorCommon/StepGridView.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"

namespace TQ {

LStepGridRow::LStepGridRow(const RCPtr<LControl>& parent, const WString& name) : LPanel(parent, name) {}

RCPtr<LStepGridRow> LStepGridRow::Create(LControl& parent, const RCPtr<LControlDescriptor>& descriptor,
                                         const WString& name) {
    if (!descriptor)
        return nullptr;
    // Constructed first and attached after, as the factory's controls are.
    RCPtr<LStepGridRow> row(new LStepGridRow(RCPtr<LControl>(), name));
    row->JoinParent(RCPtr<LControl>(&parent));
    row->FinishCreation(descriptor);
    return row;
}

LStepGridView* LStepGridRow::FindGridView() const {
    for (LControl* above = GetParent().Get(); above != nullptr; above = above->GetParent().Get()) {
        if (auto* view = dynamic_cast<LStepGridView*>(above))
            return view;
    }
    return nullptr;
}

bool LStepGridRow::ContainsFocusableChild() {
    if (LPanel::ContainsFocusableChild())
        return true;
    // No cells now: the grid view makes them when the focus comes.
    return !IsNotFocusable(false) && IsUsable() && FindGridView() != nullptr;
}

HRESULT LStepGridRow::SetFocus(bool forward) {
    const RCPtr<LControl> keep(this);
    LStepGridView* view = FindGridView();
    if (view == nullptr)
        return LPanel::SetFocus(forward);
    const RCPtr<LStepGridView> keepView(view);
    if (!view->MakeCellsOf(*this))
        return E_FAIL;
    const HRESULT result = LPanel::SetFocus(forward);
    // The keyboard brought the focus here (Tab into the grid or on from the
    // row before): the cell comes into view. A window giving its tree the
    // focus scrolls nothing.
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (window && window->IsDispatchingKey())
        view->RevealFocusedCell();
    return result;
}

HRESULT LStepGridRow::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = LPanel::HandleNavigationKey(key);
    // The row may have left the tree on the way (its cells closed with a
    // scroll): the grid is found again.
    if (LStepGridView* view = FindGridView()) {
        const RCPtr<LStepGridView> keepView(view);
        view->RevealFocusedCell();
    }
    return result;
}

} // namespace TQ
