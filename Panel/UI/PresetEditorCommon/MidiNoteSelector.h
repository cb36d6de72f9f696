// The MIDI note selector ("PresetEditor.MidiNoteSelector"), the working
// control of a pad's note editor: a number field "numericUpDown" for the
// note 0..127, whose value the selector always mirrors, and two labels that
// name it, "noteNameLabel" and "octaveNameLabel". The names are the items
// of the labels' own string tables in key order: note n shows item n mod 12
// of the first and item n / 12 of the second (the descriptor's tables make
// note 60 read "C" "4"; the key sequencer's grid names the same note
// "C (3)": the program shows both conventions). The selector knows no
// parameters. A missing child
// is logged once and its part left out. Owned by its editor; user-interface
// thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {
class LLabel;
class LNumericUpDown;
class LStringTable;
} // namespace TQ

class LMidiNoteSelector : public TQ::WithHandlerMap<LMidiNoteSelector, TQ::LPanel> {
public:
    static constexpr double kHighestNote = 127.0;
    static constexpr uint32_t kNotesPerOctave = 12;

    // The number field and the two labels, all required; the names the
    // labels' tables must hold ("ITEM.00" ... in key order).
    static const TQ::BindingTable& GetBindingTable();

    LMidiNoteSelector(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LMidiNoteSelector() override;

    // --- LControl ------------------------------------------------------------------
    // The number field takes the value first; the value it then holds (after
    // its clamping) becomes the selector's, announced when it changed. The
    // selector's stored value. Without a number field the selector keeps the
    // value itself and names it.
    double SetValue(double normalised) override;
    // The panel's (a negative result returned at once), then binds the three
    // children, gives field and selector the range 0..127, names the note
    // and follows the field's changes. A refused subscription throws the
    // failed result. 0.
    HRESULT Initialize() override;

    // --- Note selector -------------------------------------------------------------
    // label shows the text of item index of table, the items ("ITEM." and
    // two digits) in key order: the table's answer; E_INVALIDARG without a table or label. An index past
    // the end leaves the label as it is.
    virtual HRESULT SetLabelFromStringTable(const TQ::RCPtr<TQ::LStringTable>& table, uint32_t index,
                                            const TQ::RCPtr<TQ::LLabel>& label);
    // The field's value change (typed, stepped or set): the selector follows
    // it and the labels name the note. 1.
    HRESULT OnNumericValueChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                 const TQ::RCPtr<TQ::LNotification>& notification);
    // Both labels name the note of the selector's value.
    void UpdateNoteLabels();
    // The note of the value: its range units, truncated.
    uint32_t GetNote() const;

    const TQ::RCPtr<TQ::LNumericUpDown>& GetNumericUpDown() const { return m_numericUpDown; }
    const TQ::RCPtr<TQ::LLabel>& GetNoteNameLabel() const { return m_noteNameLabel; }
    const TQ::RCPtr<TQ::LLabel>& GetOctaveNameLabel() const { return m_octaveNameLabel; }

private:
    TQ::RCPtr<TQ::LLabel> m_noteNameLabel;
    TQ::RCPtr<TQ::LLabel> m_octaveNameLabel;
    TQ::RCPtr<TQ::LNumericUpDown> m_numericUpDown;
};
