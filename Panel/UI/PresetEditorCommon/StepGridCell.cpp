/*
 * Makes the buttons that serve as a grid's cells and routes their clicks. A click first gets the
 * button's own handling and then goes to the nearest grid view among the cell's ancestors, so a
 * cell stores no pointer to its view.
 */
#include "Panel/UI/PresetEditorCommon/StepGridCell.h"

#include "Panel/UI/PresetEditorCommon/StepGridView.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace TQ {

LStepGridCell::LStepGridCell(const RCPtr<LControl>& parent, const WString& name) : LButton(parent, name) {}

RCPtr<LStepGridCell> LStepGridCell::Create(LControl& row, const RCPtr<LControlDescriptor>& descriptor,
                                           const WString& name) {
    if (!descriptor)
        return nullptr;
    // Constructed first and attached after, as the factory's controls are.
    RCPtr<LStepGridCell> cell(new LStepGridCell(RCPtr<LControl>(), name));
    cell->JoinParent(RCPtr<LControl>(&row));
    cell->FinishCreation(descriptor);
    return cell;
}

HRESULT LStepGridCell::OnLeftClick(const RCPtr<LMouseButtonParam>& param) {
    // Handling the click may close this cell, so the reference keeps it alive until the result is
    // returned.
    const RCPtr<LControl> keep(this);
    const HRESULT result = LButton::OnLeftClick(param);
    if (FAILED(result))
        return result;
    for (LControl* above = GetParent().Get(); above != nullptr; above = above->GetParent().Get()) {
        if (auto* view = dynamic_cast<LStepGridView*>(above)) {
            const RCPtr<LStepGridView> keepView(view);
            view->OnCellClick(*this, param);
            // Only the nearest grid view gets the click.
            break;
        }
    }
    return result;
}

} // namespace TQ
