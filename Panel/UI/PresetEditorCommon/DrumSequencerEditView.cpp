/*
 * Shows a drum pattern as 16 pad rows by 64 step columns and turns clicks and velocity entries
 * into parameter changes. Initialize sets up the rows and the step editor once; BindRow and
 * ReleaseRow then make and close a row's cells on demand, with m_on carrying the lit state in
 * between. Edits leave through SendVelocity, and values come back through SetParamValue, the one
 * place that writes m_on. The index 16 * step + pad links m_on, m_cells and the parameter ids, so
 * all three must keep that order.
 */
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"

#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace TQ {

namespace {

// Each value is the position of its entry in kDrumSequencerChildren and is handed to Bind as the
// row, so a child added or moved there must be added or moved here too.
enum DrumSequencerChild : size_t {
    kDrumPatternViewRow,
    kDrumHeaderRow,
    kDrumStepEditorRow,
    kDrumVelocityFieldRow,
    kDrumHeaderLabelRow,
};
constexpr ChildBinding kDrumSequencerChildren[] = {
    BindChild<LScrollView>(L"drumSequencePatternView", "TQ::LScrollView", BindingNeed::Required),
    BindChild<LPanel>(L"drumSequenceHeader", "TQ::LPanel", BindingNeed::Required, L"drumSequencePatternView"),
    BindChild<LPanel>(L"drumStepEdit", "TQ::LPanel", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"velocityNumericUpDown", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"drumStepEdit"),
    BindChild<LLabel>(L"headerLabel", "TQ::LLabel", BindingNeed::Required, L"drumStepEdit"),
};
enum DrumSequencerText : size_t { kDrumHeaderTextRow };
constexpr TextBinding kDrumSequencerTexts[] = {
    {L"LABEL", TextTable::Control, L"drumStepEdit/headerLabel", "%d%d"},
};
constexpr BindingTable kDrumSequencerBindings("TQ::LDrumSequencerEditView", kDrumSequencerChildren,
                                              kDrumSequencerTexts);

// Positions in kDrumSequencerTemplates, under the same rule: both lists change together, or Bind
// is given the wrong entry.
enum DrumSequencerTemplate : size_t {
    kDrumLabelTemplateRow,
    kDrumRowTemplateRow,
    kDrumRowLabelRow,
    kDrumCellTemplateRow,
};
// These two names are used twice: in the template table, and by BuildGrid to find the label and
// the spare cell inside each copied row.
constexpr const wchar_t* kDrumRowLabelName = L"labelName";
constexpr const wchar_t* kDrumCellTemplateName = L"stepTemplate";
constexpr ChildBinding kDrumSequencerTemplates[] = {
    BindChild<LLabel>(L"labelStepName", "TQ::LLabel", BindingNeed::Required,
                      L"drumSequencePatternView/drumSequenceHeader"),
    BindChild<LPanel>(L"noteTemplate", "TQ::LPanel", BindingNeed::Required, L"drumSequencePatternView"),
    BindChild<LLabel>(kDrumRowLabelName, "TQ::LLabel", BindingNeed::Required,
                      L"drumSequencePatternView/noteTemplate"),
    BindChild<LButton>(kDrumCellTemplateName, "TQ::LButton", BindingNeed::Required,
                       L"drumSequencePatternView/noteTemplate"),
};
constexpr BindingTable kDrumSequencerTemplateBindings("TQ::LDrumSequencerEditView", kDrumSequencerTemplates);

constexpr const wchar_t* kDrumValueChange = L"NID_VALUE_CHANGE";
constexpr const char* kDrumInitialize = "TQ::LDrumSequencerEditView::Initialize";
// The lines the texts of Initialize's errors give: a refused cell
// subscription, a missing velocity field, its refused subscription, a
// missing header label.
constexpr int kCellSubscriptionLine = 151;
constexpr int kMissingVelocityFieldLine = 156;
constexpr int kFieldSubscriptionLine = 157;
constexpr int kMissingHeaderLabelLine = 160;

// Does not return, so BindStepEditor can use a child right after its null check.
[[noreturn]] void ThrowMissingChild(int line) {
    ThrowRuntimeErrorString(ComposeExceptionMessage(ExceptionKind<std::runtime_error>(),
                                                    LDrumSequencerEditView::kMissingChild, kDrumInitialize,
                                                    __FILE__, line));
}

void CheckSubscription(HRESULT result, int line) {
    if (FAILED(result))
        ThrowFailedResult(ComposeExceptionMessage("Failed Result", FormatFailedResult(result),
                                                  kDrumInitialize, __FILE__, line));
}

// "PAD_3": the row of pad p (0 to 15) is named by its number from 1.
WString PadRowName(int32_t pad) {
    return L"PAD_" + WString::FromUInt(static_cast<uint32_t>(pad + 1));
}

// "Pad_3_STEP5_Button" without the step number and the suffix.
WString PadCellPrefix(int32_t pad) {
    // FindCell parses this same pattern back into pad and step, so a change here or to the suffix
    // must be made there as well.
    return L"Pad_" + WString::FromUInt(static_cast<uint32_t>(pad + 1)) + L"_STEP";
}

constexpr const wchar_t* kDrumCellSuffix = L"_Button";

// The number at the front of text (1 to limit, no leading zero), taken off
// text; 0 when there is none.
int32_t TakeNumber(std::wstring_view& text, int32_t limit) {
    int32_t value = 0;
    size_t digits = 0;
    // Stopping once value passes limit keeps the sum small however many digits follow: with limit
    // 64, "6400" stops at 640 and is refused.
    while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9' && value <= limit) {
        value = value * 10 + (text[digits] - L'0');
        ++digits;
    }
    // On failure text is left as it was. The leading-zero rule gives each number a single
    // spelling, so "05" is refused while "5" is taken.
    if (digits == 0 || text[0] == L'0' || value > limit)
        return 0;
    text.remove_prefix(digits);
    return value;
}

// Whether text starts with prefix, which is then taken off.
bool TakePrefix(std::wstring_view& text, std::wstring_view prefix) {
    // substr cuts at the end of a shorter text instead of throwing, so a text shorter than prefix
    // simply compares unequal.
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

const BindingTable& LDrumSequencerEditView::GetBindingTable() {
    return kDrumSequencerBindings;
}

const BindingTable& LDrumSequencerEditView::GetTemplateBindingTable() {
    return kDrumSequencerTemplateBindings;
}

LDrumSequencerEditView::LDrumSequencerEditView(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LDrumSequencerEditView::~LDrumSequencerEditView() = default;

// --- Building --------------------------------------------------------------------------------

HRESULT LDrumSequencerEditView::PrepareHandlerMap() {
    return MakeHandlerMap();
}

HRESULT LDrumSequencerEditView::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    // The map comes before anything that registers a handler. The base class's result is not
    // examined here, only returned at the end.
    if (FAILED(PrepareHandlerMap())) {
        DebugLog("Drum sequencer \"" + GetName().ToStdString() +
                 "\": no handler map could be made; the view shows and edits nothing");
        return result;
    }
    // Until the count is set, GetStep returns null and SetParamValue ignores values, since both
    // look at it.
    TQ_CHECK_RESULT(m_steps.SetCount(kStepCount));
    for (uint32_t step = 0; step < static_cast<uint32_t>(kStepCount); ++step)
        *m_steps.GetAt(step) = LDrumSeqStep::Create();
    m_patternView = kDrumSequencerBindings.Bind<LScrollView>(*this, kDrumPatternViewRow);
    m_header = kDrumSequencerBindings.Bind<LPanel>(*this, kDrumHeaderRow);
    // Needs m_patternView and m_header bound above; without either, no grid is built.
    BuildGrid();
    BindStepEditor();
    if (m_patternView)
        m_patternView->SetAutoClientExtent(LScrollView::kAutoExtentBoth, 0, 0);
    // Comes after the rows and the automatic extent, because the offset is worked out from the
    // scroll range they produce.
    ScrollToFirstPad();
    // m_built also guarantees a non-null m_patternView, which is dereferenced here.
    if (m_built)
        CheckSubscription(StartRowSync(*m_patternView, RCPtr<LControl>(m_header.Get()), m_grid.GetOrigin()),
                          kCellSubscriptionLine);
    return result;
}

void LDrumSequencerEditView::BuildGrid() {
    const RCPtr<LLabel> labelTemplate =
        kDrumSequencerTemplateBindings.Bind<LLabel>(*this, kDrumLabelTemplateRow);
    const RCPtr<LPanel> rowTemplate = kDrumSequencerTemplateBindings.Bind<LPanel>(*this, kDrumRowTemplateRow);
    const RCPtr<LLabel> rowLabel = kDrumSequencerTemplateBindings.Bind<LLabel>(*this, kDrumRowLabelRow);
    const RCPtr<LButton> cellTemplate =
        kDrumSequencerTemplateBindings.Bind<LButton>(*this, kDrumCellTemplateRow);
    // Returning here leaves m_built false, which keeps BindRow, ScrollToFirstPad and the row sync
    // from acting on a missing grid.
    if (!m_patternView || !m_header || !labelTemplate || !rowTemplate || !rowLabel || !cellTemplate) {
        DebugLog("Drum sequencer \"" + GetName().ToStdString() +
                 "\": its descriptor lacks a part of the grid; no step can be shown");
        return;
    }
    m_grid = StepGrid::FromCellTemplate(*cellTemplate);
    // Paired with EndLayoutUpdate below. The loop leaves with break rather than return so that the
    // pair is closed even when a row fails.
    m_patternView->BeginLayoutUpdate();
    m_grid.BuildStepLabels(*labelTemplate);
    // The cells of one column share one descriptor, so the 1,024 cells hold
    // 64 copies of the cell's look list instead of one each.
    m_columns = m_grid.MakeCellDescriptors(*cellTemplate);
    // Pad 16 first, right below the header, each row below the one before,
    // so pad 1 is the bottom row.
    WString above = m_header->GetName();
    for (int32_t pad = kPadCount - 1; pad >= 0; --pad) {
        // above names the control this row is placed under: the header for pad 16, then the row
        // made just before.
        const RCPtr<LPanel> row = StepGrid::BuildRow(*rowTemplate, PadRowName(pad), 0, above);
        if (!row) {
            DebugLog("Drum sequencer \"" + GetName().ToStdString() + "\": the row of pad " +
                     std::to_string(pad + 1) + " could not be made; the grid stops there");
            // The rows made so far stay usable. If pad 4 fails, pads 16 to 5 work, and pads 4 to 1
            // keep null rows, which BindRow refuses.
            break;
        }
        m_rows[static_cast<size_t>(pad)] = row;
        above = row->GetName();
        if (const RCPtr<LControl>& label = row->FindChildByName(kDrumRowLabelName))
            label->SetText(WString::Format(L"PAD #%d", pad + 1));
        // The row's own copy of the cell template is not used; its cells
        // come when it first shows.
        if (const RCPtr<LControl> unused = row->FindChildByName(kDrumCellTemplateName))
            unused->Close();
    }
    // Only after the loop, since every row is copied from this template.
    rowTemplate->RetireTemplate();
    m_patternView->EndLayoutUpdate();
    m_built = true;
}

// Makes all 64 cells of a row or leaves it with none; a row that already has its cells returns at
// once. pad must be 0 to 15, because m_rows is indexed without a check of its own.
bool LDrumSequencerEditView::BindRow(int32_t pad) const {
    if (HasRowCells(pad))
        return true;
    const RCPtr<LPanel>& row = m_rows[static_cast<size_t>(pad)];
    if (!m_built || !row)
        return false;
    // The cells mirror m_on, so a const lookup may make them.
    auto& self = const_cast<LDrumSequencerEditView&>(*this);
    // Counts the cells handed to the callback, so a build that reports success but delivers fewer
    // than 64 still counts as failed.
    int32_t made = 0;
    const HRESULT built = m_grid.BuildCells(
        *row, m_columns, PadCellPrefix(pad), kDrumCellSuffix,
        [&](const RCPtr<LButton>& cell, int32_t step) {
            // Pad 2 at step 4 gives 16 * 4 + 2 = 66, the cell named "Pad_3_STEP5_Button".
            const size_t index = static_cast<size_t>(kPadCount * step + pad);
            m_cells[index] = cell;
            ++made;
            if (m_on[index])
                cell->SetChecked(true);
            return S_OK;
        });
    if (FAILED(built) || made != kStepCount) {
        DebugLog("Drum sequencer \"" + GetName().ToStdString() + "\": the cells of pad " +
                 std::to_string(pad + 1) + " could not be made");
        // Drops a partly made row. HasRowCells looks at the first cell only and would otherwise
        // take it for a complete one.
        self.ReleaseRow(pad);
        return false;
    }
    return true;
}

// Empties the row's slots before closing the controls, so a lookup made while they close finds no
// cell that is going away. m_on is left alone, and BindRow restores the lit cells from it later.
void LDrumSequencerEditView::ReleaseRow(int32_t pad) {
    std::vector<RCPtr<LButton>> cells;
    for (int32_t step = 0; step < kStepCount; ++step) {
        RCPtr<LButton>& cell = m_cells[static_cast<size_t>(kPadCount * step + pad)];
        if (!cell)
            continue;
        cells.push_back(cell);
        cell = RCPtr<LButton>();
    }
    StepGrid::CloseCells(cells);
}

bool LDrumSequencerEditView::HasRowCells(int32_t pad) const {
    // The index pad is the cell at step 0. One cell stands for the row because BindRow and
    // ReleaseRow fill and empty rows whole.
    return pad >= 0 && pad < kPadCount && m_cells[static_cast<size_t>(pad)];
}

bool LDrumSequencerEditView::IsCellOn(int32_t pad, int32_t step) const {
    if (pad < 0 || pad >= kPadCount || step < 0 || step >= kStepCount)
        return false;
    return m_on[static_cast<size_t>(kPadCount * step + pad)];
}

void LDrumSequencerEditView::BindStepEditor() {
    m_stepEditor = kDrumSequencerBindings.Bind<LPanel>(*this, kDrumStepEditorRow);
    // Stays hidden until SetParamValue receives a value for the selected step.
    if (m_stepEditor)
        m_stepEditor->SetVisible(false);
    m_velocityField = kDrumSequencerBindings.Bind<LNumericUpDown>(*this, kDrumVelocityFieldRow);
    if (!m_velocityField)
        ThrowMissingChild(kMissingVelocityFieldLine);
    CheckSubscription(
        RegisterHandler(&LDrumSequencerEditView::OnVelocityChange, m_velocityField.Get(), kDrumValueChange),
        kFieldSubscriptionLine);
    // The handler is already registered, but with no step selected yet OnVelocityChange would send
    // nothing if this raised a change.
    m_velocityField->SetValueRange(0.0, 127.0, 0);
    m_headerLabel = kDrumSequencerBindings.Bind<LLabel>(*this, kDrumHeaderLabelRow);
    if (!m_headerLabel)
        ThrowMissingChild(kMissingHeaderLabelLine);
}

void LDrumSequencerEditView::ScrollToFirstPad() {
    // The rows are built pad 16 first, so the pattern view would open on the
    // highest pads; pad 1, where the user plays, is at the bottom.
    if (!m_built)
        return;
    // The bottom end of the range is y + height; the horizontal offset is kept as it is.
    const RectT<double> range = m_patternView->GetScrollRange();
    m_patternView->SetScrollOffset(
        PointT<double>(m_patternView->GetScrollOffset().x, std::round(range.y + range.height)));
}

// --- The module tree -------------------------------------------------------------------------

RCPtr<IDrumSeqStep> LDrumSequencerEditView::GetStep(int32_t index) {
    // The negative test comes first, as the cast would turn -1 into a huge number. Comparing with
    // the count rather than kStepCount also covers the time before Initialize.
    if (index < 0 || static_cast<uint32_t>(index) >= m_steps.GetCount())
        return RCPtr<IDrumSeqStep>();
    return RCPtr<IDrumSeqStep>(m_steps.GetAt(static_cast<uint32_t>(index))->Get());
}

RCPtr<LPanel> LDrumSequencerEditView::GetRow(int32_t pad) const {
    if (pad < 0 || pad >= kPadCount)
        return RCPtr<LPanel>();
    return m_rows[static_cast<size_t>(pad)];
}

RCPtr<LButton> LDrumSequencerEditView::GetStepButton(int32_t pad, int32_t step) const {
    // BindRow must stay last: the tests before it keep an invalid pad from reaching its array
    // access, and no row is built for an invalid step.
    if (pad < 0 || pad >= kPadCount || step < 0 || step >= kStepCount || !BindRow(pad))
        return RCPtr<LButton>();
    return m_cells[static_cast<size_t>(kPadCount * step + pad)];
}

std::pair<int32_t, int32_t> LDrumSequencerEditView::FindCell(const WString& name) const {
    // "Pad_<pad>_STEP<step>_Button", read back, then checked against the
    // cell made there: the names need no index of their own.
    std::wstring_view text = name.View();
    int32_t pad = 0;
    int32_t step = 0;
    // Each call takes its part off the front, so the order follows the name. "Pad_3_STEP5_Button"
    // yields 3, then 5, and must leave exactly "_Button".
    if (!TakePrefix(text, L"Pad_") || (pad = TakeNumber(text, kPadCount)) == 0 ||
        !TakePrefix(text, L"_STEP") || (step = TakeNumber(text, kStepCount)) == 0 || text != kDrumCellSuffix)
        return std::make_pair(-1, -1);
    // The limits 16 and 64 bound the index: the largest is 16 * 63 + 15 = 1023. For pad 3, step 5
    // it is 66, and the result is (2, 4).
    const RCPtr<LButton>& cell = m_cells[static_cast<size_t>(kPadCount * (step - 1) + pad - 1)];
    // A well-formed name still gives (-1, -1) while its row has no cells.
    if (!cell || cell->GetName() != name)
        return std::make_pair(-1, -1);
    return std::make_pair(pad - 1, step - 1);
}

// --- Showing ---------------------------------------------------------------------------------

int32_t LDrumSequencerEditView::SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool) {
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    // The subtraction is unsigned, so one comparison rejects ids on both sides. With a first id of
    // 709, id 775 gives 66, while 708 wraps to 4294967295 and fails the test against kCellCount.
    const uint32_t offset = static_cast<uint32_t>(descriptor.id) - static_cast<uint32_t>(GetFirstParamID());
    if (m_steps.GetCount() == 0 || bytes == nullptr || size != 1 ||
        offset >= static_cast<uint32_t>(kCellCount))
        return 0;
    // Holds a reference to the view while the calls below run code of other controls.
    const RCPtr<LControl> keep(this);
    // Undoes the index: 66 % 16 is pad 2 and 66 / 16 is step 4.
    const int32_t pad = static_cast<int32_t>(offset % kPadCount);
    const int32_t step = static_cast<int32_t>(offset / kPadCount);
    const int8_t velocity = static_cast<int8_t>(bytes[0]);
    if (descriptor == m_selected)
        ShowInStepEditor(pad, step, velocity);
    const size_t index = static_cast<size_t>(offset);
    // Recorded even when the row has no cells at the moment; BindRow lights them from here when it
    // makes them. A pad without a row keeps false.
    if (m_built && m_rows[static_cast<size_t>(pad)])
        m_on[index] = velocity > 0;
    // Touches only a cell that exists and differs, so a refresh of unchanged values sets nothing.
    if (const RCPtr<LButton>& cell = m_cells[index]; cell && cell->IsOn() != (velocity > 0))
        cell->SetChecked(velocity > 0);
    return 0;
}

void LDrumSequencerEditView::ShowInStepEditor(int32_t pad, int32_t step, int8_t velocity) {
    if (m_stepEditor && !m_stepEditor->IsShowing(false))
        m_stepEditor->SetVisible(true);
    if (m_headerLabel)
        m_headerLabel->SetText(FormatHeader(pad, step));
    if (m_velocityField) {
        // While quiet lives, OnVelocityChange returns early. Without it, showing the model's value
        // would send that value back as if the user had entered it.
        const StepGrid::Quiet quiet(m_quietDepth);
        m_velocityField->SetScaledValue(velocity);
    }
}

WString LDrumSequencerEditView::FormatHeader(int32_t pad, int32_t step) const {
    // The text comes from the skin: only one that takes two numbers goes to
    // the formatter.
    const WString format = kDrumSequencerBindings.GetFormat(*this, kDrumHeaderTextRow, kDefaultHeaderFormat);
    // Pad and step count from 0 inside and from 1 in the text: pad 2, step 4 reads "Edit Pad 3
    // Step 5" with the default format.
    return WString::Format(format.GetString(), pad + 1, step + 1);
}

// --- The user's edits --------------------------------------------------------------------------

HRESULT LDrumSequencerEditView::OnStepButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                                  const RCPtr<LNotification>& notification) {
    // The cast also gives null for a null sender, so one test covers both cases.
    auto* cell = dynamic_cast<LButton*>(sender.Get());
    if (cell == nullptr)
        return 1;
    const auto [pad, step] = FindCell(cell->GetName());
    if (pad < 0) {
        DebugLog("Drum sequencer \"" + GetName().ToStdString() + "\": the clicked cell \"" +
                 cell->GetName().ToStdString() + "\" is not one of its grid");
        return 1;
    }
    const RCPtr<LControl> keep(this);
    // Pad 2 at step 4 becomes 709 + 64 + 2 = 775. Set before the refresh is requested, because
    // SetParamValue fills the step editor only for a descriptor equal to m_selected.
    m_selected = ParamDescriptor(kFirstStepID + kPadCount * step + pad);
    const RCPtr<LRootModuleEngine> engine = LMainControl::GetApplicationEngine();
    if (!engine)
        return 1;
    const auto* click =
        notification ? dynamic_cast<const LMouseButtonParam*>(notification->GetParam().Get()) : nullptr;
    if (click != nullptr && click->isDoubleClick != 0) {
        // The model's value decides, not the cell: the cell follows when the
        // change comes back.
        Variant current;
        uint32_t size = 0;
        const uint8_t* bytes =
            engine->GetParamValue(m_selected, current) >= 0 ? current.GetDataConst(size) : nullptr;
        // A failed read or an empty value counts as 0, so the double click then switches the step
        // on.
        const int8_t velocity = bytes != nullptr && size > 0 ? static_cast<int8_t>(bytes[0]) : 0;
        SendVelocity(velocity == 0 ? kOnVelocity : 0);
        return 1;
    }
    // The model announces the step again, which fills the step editor with
    // this step, on or off.
    ParamDescriptors descriptors;
    // Asks for the selected step alone, not the whole pattern.
    descriptors.SetDescriptors(&m_selected, 1);
    engine->RefreshParams(descriptors);
    return 1;
}

HRESULT LDrumSequencerEditView::OnVelocityChange(const RCPtr<LNotificationDistributor>&,
                                                 const RCPtr<LNotification>&) {
    // Ignores changes the view makes itself, changes before the first click, and a field that is
    // not bound.
    if (m_quietDepth > 0 || m_selected.id == kNoStep || !m_velocityField)
        return 1;
    const RCPtr<LControl> keep(this);
    // The field's value is normalized and is first mapped back to its range; the fraction is then
    // cut off, so 99.7 becomes 99.
    const double velocity = std::trunc(m_velocityField->NormalizedToValue(m_velocityField->GetValue()));
    SendVelocity(static_cast<uint8_t>(static_cast<int32_t>(velocity) & 0xFF));
    return 1;
}

// Changes neither m_on nor a cell; both follow when SetParamValue receives the new value.
void LDrumSequencerEditView::SendVelocity(uint8_t velocity) {
    if (m_selected.id == kNoStep)
        return;
    auto* mainControl = dynamic_cast<LMainControl*>(GetTopLevelControl());
    if (mainControl == nullptr) {
        DebugLog("Drum sequencer \"" + GetName().ToStdString() +
                 "\" is outside the main control's tree; its edit is not sent");
        return;
    }
    // Exactly one byte, the only width SetParamValue accepts when the value returns.
    mainControl->NotifyParamChanged(m_selected, Variant::FromBytes(&velocity, 1), 0);
}

} // namespace TQ
