#include "Panel/Main/ApplicationControlTypes.h"

#include "Panel/UI/PresetEditorCommon/AboutDlg.h"
#include "Panel/UI/PresetEditorCommon/ArpeggiatorEditPanel.h"
#include "Panel/UI/PresetEditorCommon/CVEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DeviceView.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/DynamicColorLabel.h"
#include "Panel/UI/PresetEditorCommon/EditKeyCurveDialog.h"
#include "Panel/UI/PresetEditorCommon/JoystickAxisPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyChordPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyScalePanel.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeybedEditPanel.h"
#include "Panel/UI/PresetEditorCommon/KnobEditPanel.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/MidiChannelsAndAftertouchPanel.h"
#include "Panel/UI/PresetEditorCommon/MidiNoteSelector.h"
#include "Panel/UI/PresetEditorCommon/NameEditPanel.h"
#include "Panel/UI/PresetEditorCommon/NoteRepeatEditPanel.h"
#include "Panel/UI/PresetEditorCommon/PadBankPanel.h"
#include "Panel/UI/PresetEditorCommon/PadEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ProgramNamePanel.h"
#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "Panel/UI/PresetEditorCommon/TransportPanel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "TQFramework/ObjectBase/Exception.h"

namespace {

struct ApplicationControlType {
    const wchar_t* typeName;
    TQ::ControlCreateFunction create;
};

// The program's control types by their names in the descriptor, sorted by
// name without regard to case.
constexpr ApplicationControlType kApplicationControlTypes[] = {
    {L"ColorSelectorComboView", &TQ::LControl::CreateFromDescriptor<LColorSelectorComboView>},
    {L"ColorSelectorComboView.View", &TQ::LControl::CreateFromDescriptor<LColorPaletteView>},
    {L"DrumSequenceHeader", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"DrumSequenceNote", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"DrumSequencePatternView", &TQ::LControl::CreateFromDescriptor<TQ::LScrollView>},
    {L"DrumSequencer", &TQ::LControl::CreateFromDescriptor<TQ::LDrumSequencerEditView>},
    {L"DrumStepEdit", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"DynamicColorLabel", &TQ::LControl::CreateFromDescriptor<LDynamicColorLabel>},
    {L"KeySequenceHeader", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"keySequenceNote", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"KeySequencePatternView", &TQ::LControl::CreateFromDescriptor<TQ::LScrollView>},
    {L"KeySequencer", &TQ::LControl::CreateFromDescriptor<TQ::LKeySequencerEditView>},
    {L"KeyStepEdit", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.Arpeggiator", &TQ::LControl::CreateFromDescriptor<LArpeggiatorEditPanel>},
    {L"PresetEditor.ControlsView", &TQ::LControl::CreateFromDescriptor<TQ::LScrollView>},
    {L"PresetEditor.CVPanel", &TQ::LControl::CreateFromDescriptor<TQ::LCVEditPanel>},
    {L"PresetEditor.DialogAbout", &TQ::LControl::CreateFromDescriptor<LAboutDlg>},
    {L"PresetEditor.DialogEditKeyCurve", &TQ::LControl::CreateFromDescriptor<LEditKeyCurveDialog>},
    {L"PresetEditor.FavoriteBankPanel", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.FavoriteBankPanel.FavoritePanel", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.FavoritesView", &TQ::LControl::CreateFromDescriptor<TQ::LScrollView>},
    {L"PresetEditor.Graph", &TQ::LControl::CreateFromDescriptor<TQ::LGraph>},
    {L"PresetEditor.Joystick", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.Joystick.Axis", &TQ::LControl::CreateFromDescriptor<LJoystickAxisPanel>},
    {L"PresetEditor.Keyboard", &TQ::LControl::CreateFromDescriptor<LKeybedEditPanel>},
    {L"PresetEditor.KeyChord", &TQ::LControl::CreateFromDescriptor<LKeyChordPanel>},
    {L"PresetEditor.KeyScale", &TQ::LControl::CreateFromDescriptor<LKeyScalePanel>},
    {L"PresetEditor.Knob", &TQ::LControl::CreateFromDescriptor<LKnobEditPanel>},
    {L"PresetEditor.KnobBank", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.MainControl", &TQ::LControl::CreateFromDescriptor<TQ::LMainControl>},
    {L"PresetEditor.MainControl.DeviceView", &TQ::LControl::CreateFromDescriptor<LDeviceView>},
    {L"PresetEditor.MidiChannels", &TQ::LControl::CreateFromDescriptor<LMidiChannelsAndAftertouchPanel>},
    {L"PresetEditor.MidiNoteSelector", &TQ::LControl::CreateFromDescriptor<LMidiNoteSelector>},
    {L"PresetEditor.NameEditPanel", &TQ::LControl::CreateFromDescriptor<LNameEditPanel>},
    {L"PresetEditor.NoteRepeat", &TQ::LControl::CreateFromDescriptor<LNoteRepeatEditPanel>},
    {L"PresetEditor.Pad", &TQ::LControl::CreateFromDescriptor<LPadEditPanel>},
    {L"PresetEditor.Pad.ColorEditPanel", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.Pad.MidiEditPanel", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.PadBank", &TQ::LControl::CreateFromDescriptor<TQ::LPadBankPanel>},
    {L"PresetEditor.PresetName", &TQ::LControl::CreateFromDescriptor<LProgramNamePanel>},
    {L"PresetEditor.SequencerView", &TQ::LControl::CreateFromDescriptor<TQ::LSequencerView>},
    {L"PresetEditor.TabControl", &TQ::LControl::CreateFromDescriptor<TQ::LTabControl>},
    {L"PresetEditor.TabControl.ButtonHolder", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.TabControl.PageHolder", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
    {L"PresetEditor.Transport", &TQ::LControl::CreateFromDescriptor<LTransportPanel>},
};

// The parameter editors: one class under every name that begins with this
// prefix; the editors differ only in their descriptors.
constexpr const wchar_t* kParameterEditorPrefix = L"PresetEditor.ParameterControl.";
constexpr const wchar_t* kParameterEditorNames[] = {
    L"ArpLatch",
    L"ArpMode",
    L"ArpOnOff",
    L"CCValuePanel",
    L"ClockSource",
    L"GlobalPadAftertouchType",
    L"JoystickType",
    L"KeyboardOctave",
    L"KeyboardTranspose",
    L"MaxValuePanel",
    L"MidiChannel",
    L"MidiNote",
    L"MinValuePanel",
    L"Octave",
    L"OnOff.Swing",
    L"Tempo",
    L"TempoTaps",
    L"TimeDivision",
    L"PadType",
    L"PadToggle",
    L"ProgramValue",
    L"Gate",
    L"KeyScaleMode",
    L"KnobMode",
    L"KeyScaleRoot",
    L"KeyScaleType",
    L"KeyChordModeEnabled",
    L"KeyChordModeType",
    L"CVTrigSource",
    L"CVGateMode",
    L"NotePriority",
    L"CVBendRange",
    L"ModSource",
    L"CVClockInDivision",
    L"CVClockOutDivision",
    L"RepeatEnabled",
    L"RepeatMode",
    L"RepeatTimeDivision",
    L"PadColor",
    L"SequencerLength",
    L"SequencerTranspose",
    L"KeyScalePlayMode",
    L"SequencerDestination",
    L"KeyChordModeInversion",
    L"SequencePadMode",
    L"Transport",
};

} // namespace

HRESULT RegisterApplicationControlTypes(TQ::LControlFactory& factory) {
    for (const ApplicationControlType& type : kApplicationControlTypes) {
        if (const HRESULT result =
                factory.RegisterControlCreateFunction(TQ::WString(type.typeName), type.create);
            FAILED(result))
            return result;
    }
    for (const wchar_t* name : kParameterEditorNames) {
        if (const HRESULT result = factory.RegisterControlCreateFunction(
                TQ::WString(kParameterEditorPrefix) + TQ::WString(name),
                &TQ::LControl::CreateFromDescriptor<LVariantBufferSetterParameterPanel>);
            FAILED(result))
            return result;
    }
    return S_OK;
}
