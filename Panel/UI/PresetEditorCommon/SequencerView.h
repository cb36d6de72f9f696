// The sequencer page ("PresetEditor.SequencerView"): a row of six
// parameter editors for the sequencer settings above the key sequencer's
// piano roll ("keySequencer") and the drum grid ("drumSequencer"). It is the
// sequencer settings module of the panel tree (ISequencerSettings, bound at
// 191 by the device view), so binding it binds the whole sequencer part of
// the program, ids 191 to 1732:
//
//   offset id   child                           values sent
//   0      191  "sequencerLength"               1 to 64 (a number field of 2 characters)
//   1      192  "sequencerTranspose"            0, 1 (OFF, ON)
//   2      193  "sequencerTimeDivision"         0 to 7
//   3      194  "padSequencerMidiChannel"       0 to 15 (channels 1 to 16)
//   4      195  "keyboardSequencerMidiChannel"  0 to 15
//   5      196  "sequencePadMode"               0, 1 (Live, Step)
//   6..    197  the key sequencer (to 708)
//   518..  709  the drum sequencer (to 1732)
//
// The two channel editors' labels read "KEY SEQ MIDI CHANNEL" and "PAD SEQ
// MIDI CHANNEL". A shown sequence length also goes to the key sequencer,
// whose note rules keep to it; only the user's edit of the length field
// makes the key sequencer end its notes there, never a length the model
// reports (a program opened or fetched stays as it came). The drum grid
// keeps its 64 steps. The
// descriptor's hidden "sequencerDestination" is left alone (no parameter).
// Edits do not pass through the view: each editor and each grid sends its
// own. Owned by the device view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace TQ {

class LDrumSequencerEditView;
class LKeySequencerEditView;

class LSequencerView
    : public LModuleEditPanel<LSequencerView, ISequencerSettings, ISequencerSettings, LScrollView> {
public:
    static constexpr const wchar_t* kTypeName = L"PresetEditor.SequencerView";
    static constexpr size_t kEditorCount = 6;
    // The key sequencer's first id and the drum sequencer's, from the view's.
    static constexpr int32_t kKeySequencerOffset = 6;
    static constexpr int32_t kDrumSequencerOffset = 518;
    static constexpr const char* kMissingChild = "Null Pointer : Child Control Not Found";
    static constexpr const wchar_t* kKeyChannelLabel = L"KEY SEQ MIDI CHANNEL";
    static constexpr const wchar_t* kPadChannelLabel = L"PAD SEQ MIDI CHANNEL";

    // The editors, the two labels the view writes and the two grids.
    static const ModuleMemberTable& GetMemberTable();

    // Out of line, so users need not see the grids' classes.
    LSequencerView(const RCPtr<LControl>& parent, const WString& name);
    ~LSequencerView() override;

    // The editor of member 0 to 5 ("sequencerLength", "sequencerTranspose",
    // "sequencerTimeDivision", "keyboardSequencerMidiChannel",
    // "padSequencerMidiChannel", "sequencePadMode") as Initialize kept it;
    // null before.
    const RCPtr<LVariantBufferSetterParameterPanel>& GetEditor(size_t member) const;
    const RCPtr<LKeySequencerEditView>& GetKeySequencerView() const { return m_keySequencer; }
    const RCPtr<LDrumSequencerEditView>& GetDrumSequencerView() const { return m_drumSequencer; }

    // --- ISequencerSettings ----------------------------------------------------------
    using ISequencerSettings::GetDrumSequencer;
    using ISequencerSettings::GetKeyboardSequencer;
    // The grids Initialize kept; null before (and when it stopped early).
    RCPtr<IKeyboardSequencer> GetKeyboardSequencer() override;
    RCPtr<IDrumSequencer> GetDrumSequencer() override;
    // Stores the three fields, then binds the key sequencer at first + 6,
    // the drum sequencer at first + 518 and the editors at first + their
    // offsets. A view whose Initialize stopped early binds nothing.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;
    // The editor of the id's offset (0 to 5) shows the value; a one-byte
    // length (offset 0) also goes to the key sequencer, which cuts no note
    // for it. Any other id, or a view whose Initialize stopped early,
    // changes nothing. 0.
    int32_t SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                               bool localOnly) override;

    // The module panel's, then the length field's edits are watched.
    HRESULT Initialize() override;
    // The user's edit of the length field (not the field showing the
    // model's value): the key sequencer ends its notes at the new length. 1.
    HRESULT OnLengthEdited(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);

protected:
    // Keeps the editors and the two grids, looked up in the order length,
    // transpose, time division, keyboard channel, pad channel, key grid,
    // drum grid, pad mode; the first one missing, or of another class,
    // throws the runtime error "Null Pointer : Child Control Not Found"
    // naming TQ::LSequencerView::Initialize with a line of its own (37, 38,
    // 40, 41, 42, 44, 45, 47).
    void TakeMembers() override;
    // The editors kept (the table's lookup before Initialize).
    RCPtr<LControl> FindMember(size_t row) const override;

private:
    std::array<RCPtr<LVariantBufferSetterParameterPanel>, kEditorCount> m_editors;
    RCPtr<LKeySequencerEditView> m_keySequencer;
    RCPtr<LDrumSequencerEditView> m_drumSequencer;
    // Initialize kept every member.
    bool m_ready = false;
    // The length field shows the model's value: its change is no edit.
    bool m_showingLength = false;
};

} // namespace TQ
