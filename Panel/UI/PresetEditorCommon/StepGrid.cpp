#include "Panel/UI/PresetEditorCommon/StepGrid.h"

#include "Panel/UI/PresetEditorCommon/StepGridCell.h"
#include "Panel/UI/PresetEditorCommon/StepGridRow.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/InvalidationHold.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/Panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace TQ {

namespace {

// A copy of template's layout, placed by its own anchors at 0 on both axes
// and not docked: the callers set what differs.
RCPtr<LLayoutDescriptor> UndockedCopy(const LControl& source) {
    RCPtr<LLayoutDescriptor> layout = source.GetLayout()->Copy();
    layout->xPosition.docked = false;
    layout->yPosition.docked = false;
    layout->xPosition.anchor = 0.0f;
    layout->yPosition.anchor = 0.0f;
    return layout;
}

// The control made from source's descriptor under source's parent, named
// name, with layout.
RCPtr<LControl> CopyOf(const LControl& source, const RCPtr<LLayoutDescriptor>& layout, const WString& name) {
    const RCPtr<LControlDescriptor> descriptor =
        LControlFactory::CreateDescriptorFromTemplate(source.GetDescriptor(), layout, name);
    RCPtr<LControl> made = LControlFactory::CreateWithCurrentFactory(descriptor, source.GetParent().Get());
    // The skin does not name the copy: a live re-skin of the parent keeps it.
    if (made)
        made->SetKeptOnReapply(true);
    return made;
}

// Appends number (positive) in decimal.
void AppendNumber(std::wstring& text, int32_t number) {
    wchar_t digits[12];
    int32_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + number % 10);
        number /= 10;
    } while (number > 0 && count < 12);
    while (count > 0)
        text += digits[--count];
}

} // namespace

StepGrid StepGrid::FromCellTemplate(const LControl& cellTemplate) {
    PositionSpec position;
    SizeSpec size;
    cellTemplate.GetPlacement(0, position, size);
    return StepGrid(position.absOffset, size.absOffset);
}

HRESULT StepGrid::BuildStepLabels(LControl& labelTemplate) const {
    const RCPtr<LControl> keep(&labelTemplate);
    HRESULT result = S_OK;
    for (int32_t step = 0; step < kStepCount; ++step) {
        RCPtr<LLayoutDescriptor> layout = UndockedCopy(labelTemplate);
        layout->tabStop = -1;
        layout->xPosition.absOffset = ColumnX(step);
        const WString number = WString::FromUInt(static_cast<uint32_t>(step + 1));
        const RCPtr<LControl> made = CopyOf(labelTemplate, layout, L"STEP#" + number + L"Label");
        auto* label = dynamic_cast<LLabel*>(made.Get());
        if (label == nullptr) {
            result = E_FAIL;
            break;
        }
        label->SetText(number);
        label->SetVisible(true);
    }
    labelTemplate.RetireTemplate();
    return result;
}

RCPtr<LPanel> StepGrid::BuildRow(LControl& rowTemplate, const WString& name, int32_t tabStop,
                                 const WString& above) {
    RCPtr<LLayoutDescriptor> layout = UndockedCopy(rowTemplate);
    layout->tabStop = tabStop;
    layout->xPosition.relOffset = 0.0f;
    layout->xPosition.absOffset = 0.0;
    // Each row hangs below the one before: the top edge on the bottom edge
    // of the sibling above. The height stays the template's own ("self")
    // size, which the skin gives at each density.
    layout->yPosition.reference = PositionReference::Named;
    layout->yPosition.referenceName = above;
    layout->yPosition.relOffset = 1.0f;
    layout->yPosition.absOffset = 0.0;
    LControl* parent = rowTemplate.GetParent().Get();
    if (parent == nullptr)
        return RCPtr<LPanel>();
    // A row of the grid's own class: it makes its cells when the keyboard
    // comes to it.
    const RCPtr<LStepGridRow> row = LStepGridRow::Create(
        *parent, LControlFactory::CreateDescriptorFromTemplate(rowTemplate.GetDescriptor(), layout, name),
        name);
    if (!row || row->GetParent().Get() != parent)
        return RCPtr<LPanel>();
    // The skin does not name the copy: a live re-skin of the parent keeps it.
    row->SetKeptOnReapply(true);
    row->SetVisible(true);
    return RCPtr<LPanel>(row.Get());
}

std::vector<RCPtr<LControlDescriptor>> StepGrid::MakeCellDescriptors(const LControl& cellTemplate) const {
    std::vector<RCPtr<LControlDescriptor>> columns;
    for (int32_t step = 0; step < kStepCount; ++step) {
        RCPtr<LLayoutDescriptor> layout = UndockedCopy(cellTemplate);
        layout->tabStop = step;
        layout->xPosition.relOffset = 0.0f;
        layout->xPosition.absOffset = ColumnX(step);
        layout->yPosition.relOffset = 0.0f;
        columns.push_back(LControlFactory::CreateDescriptorFromTemplate(
            cellTemplate.GetDescriptor(), layout,
            L"STEP" + WString::FromUInt(static_cast<uint32_t>(step + 1))));
    }
    return columns;
}

HRESULT
StepGrid::BuildCells(LControl& row, const std::vector<RCPtr<LControlDescriptor>>& columns,
                     const WString& prefix, const WString& suffix,
                     const std::function<HRESULT(const RCPtr<LButton>& cell, int32_t step)>& made) const {
    // The row repaints once, when its cells are made.
    const LInvalidationHold repaint(&row);
    // The names are put together in one buffer: a row names 64 cells.
    std::wstring name(prefix.View());
    const size_t numberAt = name.size();
    HRESULT result = S_OK;
    for (int32_t step = 0; step < static_cast<int32_t>(columns.size()) && SUCCEEDED(result); ++step) {
        name.resize(numberAt);
        AppendNumber(name, step + 1);
        name += suffix.View();
        // Made with its name: a cell renamed after joining its row would
        // change the row's name index twice.
        const RCPtr<LStepGridCell> cell =
            LStepGridCell::Create(row, columns[static_cast<size_t>(step)], WString(std::wstring_view(name)));
        if (!cell || cell->GetParent().Get() != &row)
            return E_FAIL;
        cell->SetVisible(true);
        cell->SetKeptOnReapply(true);
        if (made)
            result = made(RCPtr<LButton>(cell.Get()), step);
    }
    return result;
}

void StepGrid::CloseCells(std::vector<RCPtr<LButton>>& cells) {
    LControl* row = !cells.empty() && cells.front() ? cells.front()->GetParent().Get() : nullptr;
    // The row repaints once, when its cells are closed.
    const LInvalidationHold repaint(row);
    // Last first, so each close takes the row's last child away.
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        if (*cell)
            (*cell)->Close();
    }
    cells.clear();
}

void StepGrid::SyncRows(LScrollView& view, const RCPtr<LPanel>* rows, int32_t count, double topBand,
                        const std::function<bool(int32_t)>& hasCells, const std::function<void(int32_t)>& bind,
                        const std::function<void(int32_t)>& release) {
    const double keepMargin = view.GetViewportRect().height;
    for (int32_t index = 0; index < count; ++index) {
        const RCPtr<LPanel>& row = rows[index];
        if (!row)
            continue;
        if (RowNearView(view, *row, 0.0, topBand))
            bind(index);
        else if (hasCells(index) && !RowNearView(view, *row, keepMargin) && !row->HasOrContainsFocus())
            release(index);
    }
}

bool StepGrid::RowNearView(LScrollView& view, const LControl& row, double margin, double topBand) {
    const RectT<double> viewport = view.GetViewportRect();
    if (viewport.height <= 0.0 || viewport.width <= 0.0)
        return false;
    const double top = view.GetScrollOffset().y + std::clamp(topBand, 0.0, viewport.height) - margin;
    const double bottom = view.GetScrollOffset().y + viewport.height + margin;
    const RectT<double>& bounds = row.GetBounds();
    return bounds.y + bounds.height > top && bounds.y < bottom;
}

double StepGrid::TopBandOf(const LControl* header) {
    if (header == nullptr || !header->IsShowing(false) || !header->GetLayout()->yPosition.docked)
        return 0.0;
    return header->GetBounds().height;
}

void StepGrid::SetCellSpan(LControl& cell, int32_t steps) const {
    PositionSpec position;
    SizeSpec size;
    cell.GetPlacement(0, position, size);
    const double width = SpanWidth(steps);
    if (size.absOffset == width)
        return;
    size.absOffset = width;
    cell.SetPlacement(0, position, size);
}

void StepGrid::ScrollRowIntoView(LScrollView& view, const LControl& row, double topBand) {
    const RectT<double> viewport = view.GetViewportRect();
    const RectT<double> range = view.GetScrollRange();
    const RectT<double>& bounds = row.GetBounds();
    const double shown = std::max(0.0, viewport.height - topBand);
    double y = bounds.y - topBand - (shown - bounds.height) / 2.0;
    y = std::clamp(y, range.y, range.y + range.height);
    view.SetScrollOffset(PointT<double>(view.GetScrollOffset().x, std::round(y)));
}

} // namespace TQ
