/*
 * Keeps a number field, the selector's own value and two name labels in step for one MIDI note. A
 * value set from outside goes through the field first, and the field's change notice leads back
 * into SetValue, so both routes end in the same state. The labels are then filled from their
 * string tables, the note's remainder by 12 choosing the name and its quotient the octave.
 * Initialize binds the children and sets the ranges before it subscribes to the field.
 */
#include "Panel/UI/PresetEditorCommon/MidiNoteSelector.h"

#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/StringTable.h"

using namespace TQ;

namespace {

// These values index kNoteSelectorChildren and must follow its row order.
enum NoteSelectorChild : size_t { kNoteNameLabel, kOctaveNameLabel, kNoteField };

constexpr ChildBinding kNoteSelectorChildren[] = {
    BindChild<LLabel>(L"noteNameLabel", "TQ::LLabel", BindingNeed::Required),
    BindChild<LLabel>(L"octaveNameLabel", "TQ::LLabel", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDown", "TQ::LNumericUpDown", BindingNeed::Required),
};
// Twelve names and the eleven octaves notes 0..127 reach.
constexpr TextBinding kNoteSelectorTexts[] = {
    {L"ITEM.00", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.01", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.02", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.03", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.04", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.05", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.06", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.07", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.08", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.09", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.10", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.11", TextTable::Control, L"noteNameLabel", ""},
    {L"ITEM.00", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.01", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.02", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.03", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.04", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.05", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.06", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.07", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.08", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.09", TextTable::Control, L"octaveNameLabel", ""},
    {L"ITEM.10", TextTable::Control, L"octaveNameLabel", ""},
};
// The two digits matter for the key order: as text, "ITEM.10" would sort before "ITEM.2".
constexpr const wchar_t* kItemPrefix = L"ITEM.";
constexpr BindingTable kNoteSelectorBindings("LMidiNoteSelector", kNoteSelectorChildren, kNoteSelectorTexts);

} // namespace

const BindingTable& LMidiNoteSelector::GetBindingTable() {
    return kNoteSelectorBindings;
}

LMidiNoteSelector::LMidiNoteSelector(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LMidiNoteSelector::~LMidiNoteSelector() = default;

double LMidiNoteSelector::SetValue(double normalised) {
    // Setting the value runs change handlers, so a reference is held until the result has been
    // read.
    const RCPtr<LControl> keep(this);
    // The field's handler calls this method again with the value the field already holds. The
    // nesting ends because that value is no change, so the field must stay silent when set to what
    // it has.
    if (const RCPtr<LNumericUpDown> field = m_numericUpDown) {
        // The field's change notice usually sets the selector already
        // (OnNumericValueChange); then nothing is sent twice.
        WithHandlerMap::SetValue(field->SetValue(normalised));
        return GetValue();
    }
    // Without a field no change notice arrives to rename the labels, so they are updated here.
    WithHandlerMap::SetValue(normalised);
    UpdateNoteLabels();
    return GetValue();
}

HRESULT LMidiNoteSelector::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    m_noteNameLabel = kNoteSelectorBindings.Bind<LLabel>(*this, kNoteNameLabel);
    m_octaveNameLabel = kNoteSelectorBindings.Bind<LLabel>(*this, kOctaveNameLabel);
    m_numericUpDown = kNoteSelectorBindings.Bind<LNumericUpDown>(*this, kNoteField);
    if (m_numericUpDown)
        m_numericUpDown->SetValueRange(0.0, kHighestNote, 0);
    // Field and selector get the same range, so a normalised value means the same note in both.
    SetValueRange(0.0, kHighestNote, 0);
    // Names the starting note now, as the handler that would do so is registered only below. The
    // range set on the field above therefore does not call back into a half-prepared selector.
    UpdateNoteLabels();
    if (m_numericUpDown) {
        const HRESULT subscribed = RegisterHandler(&LMidiNoteSelector::OnNumericValueChange,
                                                   m_numericUpDown.Get(), L"NID_VALUE_CHANGE");
        if (FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
    }
    return S_OK;
}

HRESULT LMidiNoteSelector::OnNumericValueChange(const RCPtr<LNotificationDistributor>&,
                                                const RCPtr<LNotification>& notification) {
    // Notices without a value parameter are ignored. The parameter serves only as this test; the
    // value itself is read from the field.
    if (!notification || !dynamic_cast<const LValueParam*>(notification->GetParam().Get()))
        return 1;
    const RCPtr<LNumericUpDown> field = m_numericUpDown;
    if (!field)
        return 1;
    const RCPtr<LControl> keep(this);
    // Converts to note units by the field's range and back by the selector's, so the note carries
    // over and not the bare fraction.
    const double note = field->NormalizedToValue(field->GetValue());
    SetValue(ValueToNormalized(note));
    // SetValue does not touch the labels when there is a field, so they are renamed here, after
    // the selector has taken the note.
    UpdateNoteLabels();
    return 1;
}

uint32_t LMidiNoteSelector::GetNote() const {
    return static_cast<uint32_t>(TruncateToWhole(NormalizedToValue(GetValue())));
}

void LMidiNoteSelector::UpdateNoteLabels() {
    // Note 60 takes entry 0 of the names and entry 5 of the octaves; the highest, 127, takes
    // entries 7 and 10, which is why the octave table needs eleven items.
    const uint32_t note = GetNote();
    if (m_noteNameLabel)
        SetLabelFromStringTable(m_noteNameLabel->GetStringTable(), note % kNotesPerOctave, m_noteNameLabel);
    if (m_octaveNameLabel)
        SetLabelFromStringTable(m_octaveNameLabel->GetStringTable(), note / kNotesPerOctave,
                                m_octaveNameLabel);
}

HRESULT LMidiNoteSelector::SetLabelFromStringTable(const RCPtr<LStringTable>& table, uint32_t index,
                                                   const RCPtr<LLabel>& label) {
    if (!table || !label)
        return E_INVALIDARG;
    // Only the items count: another entry of the label's table (its
    // "LABEL", a tool tip) must not move the names.
    StringPairArray entries;
    // The index counts positions among the entries found, not the digits in the key: were
    // "ITEM.03" absent, index 3 would show the text of "ITEM.04".
    const HRESULT result = table->GetEntriesWithPrefix(WString(kItemPrefix), entries);
    if (SUCCEEDED(result) && index < entries.GetCount())
        label->SetText(entries.GetAt(index)->second);
    // This is the table's result alone, so success does not mean that the label changed: an index
    // past the end also returns it.
    return result;
}
