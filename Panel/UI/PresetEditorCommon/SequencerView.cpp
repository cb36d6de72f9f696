/*
 * Ties the sequencer page's six setting editors and two grids to the program's parameters. A
 * compile-time table describes the children; TakeMembers looks them up through it, keeps them, and
 * sets m_ready once none is missing. Binding, showing values and watching the length field all
 * depend on that flag. A length from the model reaches the key sequencer through
 * SetParamValueLocal, one the user enters through OnLengthEdited; m_showingLength tells the two
 * apart, because both change the same field.
 */
#include "Panel/UI/PresetEditorCommon/SequencerView.h"

#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <array>
#include <cmath>
#include <utility>

namespace TQ {

namespace {

// The editors first (members 0 to 5, in the order the view keeps them),
// then the two labels it writes.
constexpr ModuleMember kSequencerMembers[] = {
    {.name = L"sequencerLength",
     .offset = 0,
     .kind = MemberKind::Number,
     .minimum = 1,
     .maximum = 64,
     .textLength = 2},
    {.name = L"sequencerTranspose", .offset = 1, .kind = MemberKind::List},
    {.name = L"sequencerTimeDivision", .offset = 2, .kind = MemberKind::List},
    {.name = L"keyboardSequencerMidiChannel", .offset = 4, .kind = MemberKind::List},
    {.name = L"padSequencerMidiChannel", .offset = 3, .kind = MemberKind::List},
    {.name = L"sequencePadMode", .offset = 5, .kind = MemberKind::List},
    {.name = L"label",
     .under = L"keyboardSequencerMidiChannel",
     .kind = MemberKind::Label,
     .text = LSequencerView::kKeyChannelLabel},
    {.name = L"label",
     .under = L"padSequencerMidiChannel",
     .kind = MemberKind::Label,
     .text = LSequencerView::kPadChannelLabel},
};
// Six editors and two labels make 8 rows, so the grids take rows 8 and 9. Rows are not parameter
// offsets: row 3, the keyboard channel, has offset 4, and row 4, the pad channel, has offset 3.
constexpr size_t kSequencerMemberCount = std::size(kSequencerMembers);
constexpr size_t kKeySequencerRow = kSequencerMemberCount;
constexpr size_t kDrumSequencerRow = kSequencerMemberCount + 1;

// The members' rows and the two grids.
constexpr std::array<ChildBinding, kSequencerMemberCount + 2> SequencerChildren() {
    std::array<ChildBinding, kSequencerMemberCount + 2> children{};
    const auto members = ModuleMemberTable::ChildrenOf(kSequencerMembers);
    // Members keep their own index here and the grids come after them, so one row number serves
    // both the member list and the table's children.
    for (size_t row = 0; row < members.size(); ++row)
        children[row] = members[row];
    children[kKeySequencerRow] =
        BindChild<LKeySequencerEditView>(L"keySequencer", "TQ::LKeySequencerEditView", BindingNeed::Required);
    children[kDrumSequencerRow] = BindChild<LDrumSequencerEditView>(
        L"drumSequencer", "TQ::LDrumSequencerEditView", BindingNeed::Required);
    return children;
}
constexpr auto kSequencerChildren = SequencerChildren();
// The length field's change.
constexpr const wchar_t* kLengthEdit = L"NID_VALUE_CHANGE";

constexpr ModuleMemberTable kSequencerTable("TQ::LSequencerView", kSequencerMembers, kSequencerChildren);

// Editor rows index m_editors directly, so the last editor has to be at row 5. A row inserted
// before it without raising kEditorCount stops the build here.
static_assert(ModuleMemberTable::RowOf(kSequencerMembers, L"sequencePadMode") ==
              LSequencerView::kEditorCount - 1);

// The order Initialize looks its children up in, with the line each one's
// error text gives.
struct SequencerLookup {
    size_t row;
    int line;
};
// The order decides which error is reported when several children are missing: without both the
// drum grid and the pad mode editor (row 5), the drum grid's 45 is given, not 47.
constexpr SequencerLookup kSequencerLookups[] = {
    {0, 37}, {1, 38}, {2, 40}, {3, 41}, {4, 42}, {kKeySequencerRow, 44}, {kDrumSequencerRow, 45}, {5, 47},
};

} // namespace

const ModuleMemberTable& LSequencerView::GetMemberTable() {
    return kSequencerTable;
}

LSequencerView::LSequencerView(const RCPtr<LControl>& parent, const WString& name)
    : LModuleEditPanel(parent, name) {}

LSequencerView::~LSequencerView() = default;

const RCPtr<LVariantBufferSetterParameterPanel>& LSequencerView::GetEditor(size_t member) const {
    // The function returns a reference, so the null result for a member out of range needs an
    // object that outlives the call.
    static const RCPtr<LVariantBufferSetterParameterPanel> none;
    return member < kEditorCount ? m_editors[member] : none;
}

void LSequencerView::TakeMembers() {
    for (const SequencerLookup& lookup : kSequencerLookups) {
        const RCPtr<LControl> found = kSequencerTable.Find(*this, lookup.row);
        bool kept = false;
        if (lookup.row == kKeySequencerRow) {
            // The cast gives null both for a child that was not found and for one of another
            // class, so the single test of kept below covers both.
            m_keySequencer = RCPtr<LKeySequencerEditView>(dynamic_cast<LKeySequencerEditView*>(found.Get()));
            kept = static_cast<bool>(m_keySequencer);
        } else if (lookup.row == kDrumSequencerRow) {
            m_drumSequencer =
                RCPtr<LDrumSequencerEditView>(dynamic_cast<LDrumSequencerEditView*>(found.Get()));
            kept = static_cast<bool>(m_drumSequencer);
        } else {
            m_editors[lookup.row] = RCPtr<LVariantBufferSetterParameterPanel>(
                dynamic_cast<LVariantBufferSetterParameterPanel*>(found.Get()));
            kept = static_cast<bool>(m_editors[lookup.row]);
        }
        if (!kept)
            ThrowRuntimeErrorString(ComposeExceptionMessage(ExceptionKind<std::runtime_error>(),
                                                            kMissingChild, "TQ::LSequencerView::Initialize",
                                                            __FILE__, lookup.line));
    }
    // Reached only when no lookup threw. After a throw the children found so far stay in their
    // fields, so m_ready, not a non-null field, tells that the set is complete.
    m_ready = true;
}

RCPtr<LControl> LSequencerView::FindMember(size_t row) const {
    // The labels and grids (rows 6 to 9), and an editor not kept yet, go to the base class's
    // lookup.
    if (row < kEditorCount && m_editors[row])
        return m_editors[row];
    return LModuleEditPanel::FindMember(row);
}

RCPtr<IKeyboardSequencer> LSequencerView::GetKeyboardSequencer() {
    return RCPtr<IKeyboardSequencer>(m_keySequencer.Get());
}

RCPtr<IDrumSequencer> LSequencerView::GetDrumSequencer() {
    return RCPtr<IDrumSequencer>(m_drumSequencer.Get());
}

void LSequencerView::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                     int32_t instanceIndex) {
    if (!m_ready) {
        // Initialize stopped before it kept the editors and the grids: there
        // is nothing to bind.
        ISequencerSettings::SetFirstParamID(parent, firstParamID, instanceIndex);
        return;
    }
    // The generated binding numbers the two grids (first + 6, first + 518),
    // then the editors get their ids.
    LModuleEditPanel::SetFirstParamID(parent, firstParamID, instanceIndex);
}

int32_t LSequencerView::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                           bool localOnly) {
    if (!m_ready)
        return 0;
    const RCPtr<LControl> keep(this);
    const bool length = descriptor.id == GetFirstParamID();
    {
        // The flag is only ever raised here and then put back to what it was, not to false: a call
        // for another id made while a length is being shown leaves it true, so OnLengthEdited
        // still ignores the field's change.
        const bool wasShowing = std::exchange(m_showingLength, m_showingLength || length);
        LModuleEditPanel::SetParamValueLocal(descriptor, value, localOnly);
        m_showingLength = wasShowing;
    }
    if (!length || !m_keySequencer)
        return 0;
    // The key sequencer's rules keep to the sequence's length; a value the
    // length field does not show (another width) is no length either.
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    // ShowSequenceLength, unlike the SetSequenceLength used for an edit, leaves the notes as they
    // are, so opening a program with a shorter length cuts none.
    if (bytes != nullptr && size == 1)
        m_keySequencer->ShowSequenceLength(bytes[0]);
    return 0;
}

HRESULT LSequencerView::Initialize() {
    const HRESULT result = LModuleEditPanel::Initialize();
    // Without a complete set of children or a handler map there is nothing to subscribe with, and
    // the base's result is passed on unchanged.
    if (FAILED(result) || !m_ready || !HasHandlerMap())
        return result;
    // Watched once the field is configured, so its range is no edit.
    if (const RCPtr<LControl> field = m_editors[0] ? m_editors[0]->GetParameterControl() : nullptr) {
        const HRESULT subscribed = RegisterHandler(&LSequencerView::OnLengthEdited, field.Get(), kLengthEdit);
        if (FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
    }
    return result;
}

HRESULT LSequencerView::OnLengthEdited(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // Holds the view until the handler returns, even if something the new length sets off drops
    // the last other reference.
    const RCPtr<LControl> keep(this);
    if (m_showingLength || !m_keySequencer || !m_editors[0])
        return 1;
    const RCPtr<LControl>& field = m_editors[0]->GetParameterControl();
    if (!field)
        return 1;
    // The value the field's editor sends, rounded as it rounds it.
    const double shown = field->NormalizedToValue(field->GetValue()) + m_editors[0]->GetValueOffset();
    const long long length = std::llround(shown);
    // The range is tested before the cast to a byte, since 257 would otherwise wrap to 1. A shown
    // value of 15.6 has already been rounded to 16; 0 is ignored.
    if (length >= 1 && length <= LKeySequencerEditView::kStepCount)
        m_keySequencer->SetSequenceLength(static_cast<uint8_t>(length));
    return 1;
}

} // namespace TQ
