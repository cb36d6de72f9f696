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
#include "TQFramework/System/DebugOutput.h"

#include <string>

namespace {

// The create function of every class of the program: the control is made
// whatever its initialisation answers, so one control that cannot start
// leaves the rest of its window usable; a failed one is said in one line.
template <class T>
TQ::RCPtr<TQ::LControl>& CreateApplicationControl(TQ::RCPtr<TQ::LControl>& out, TQ::LControl* parent,
                                                  const TQ::RCPtr<TQ::LControlDescriptor>& descriptor) {
    HRESULT initialized = S_OK;
    TQ::LControl::CreateFromDescriptor<T>(out, parent, descriptor, initialized);
    if (FAILED(initialized)) {
        const std::wstring typeName = descriptor ? descriptor->GetClassName().ToStdWString() : std::wstring();
        const std::wstring name = out ? out->GetName().ToStdWString() : std::wstring();
        TQ::DebugLog(L"The control \"" + name + L"\" of class \"" + typeName + L"\" did not initialise (" +
                     TQ::WString(TQ::FormatFailedResult(initialized)).ToStdWString() +
                     L"); it stays in its window without what it could not set up.");
    }
    return out;
}

struct ApplicationControlType {
    const wchar_t* typeName;
    TQ::ControlCreateFunction create;
};

// The program's control types by their names in the descriptor, sorted by
// name without regard to case.
constexpr ApplicationControlType kApplicationControlTypes[] = {
    {L"ColorSelectorComboView", &CreateApplicationControl<LColorSelectorComboView>},
    {L"ColorSelectorComboView.View", &CreateApplicationControl<LColorPaletteView>},
    {L"DrumSequenceHeader", &CreateApplicationControl<TQ::LPanel>},
    {L"DrumSequenceNote", &CreateApplicationControl<TQ::LPanel>},
    {L"DrumSequencePatternView", &CreateApplicationControl<TQ::LScrollView>},
    {L"DrumSequencer", &CreateApplicationControl<TQ::LDrumSequencerEditView>},
    {L"DrumStepEdit", &CreateApplicationControl<TQ::LPanel>},
    {L"DynamicColorLabel", &CreateApplicationControl<LDynamicColorLabel>},
    {L"KeySequenceHeader", &CreateApplicationControl<TQ::LPanel>},
    {L"keySequenceNote", &CreateApplicationControl<TQ::LPanel>},
    {L"KeySequencePatternView", &CreateApplicationControl<TQ::LScrollView>},
    {L"KeySequencer", &CreateApplicationControl<TQ::LKeySequencerEditView>},
    {L"KeyStepEdit", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.Arpeggiator", &CreateApplicationControl<LArpeggiatorEditPanel>},
    {L"PresetEditor.ControlsView", &CreateApplicationControl<TQ::LScrollView>},
    {L"PresetEditor.CVPanel", &CreateApplicationControl<TQ::LCVEditPanel>},
    {L"PresetEditor.DialogAbout", &CreateApplicationControl<LAboutDlg>},
    {L"PresetEditor.DialogEditKeyCurve", &CreateApplicationControl<LEditKeyCurveDialog>},
    {L"PresetEditor.FavoriteBankPanel", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.FavoriteBankPanel.FavoritePanel", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.FavoritesView", &CreateApplicationControl<TQ::LScrollView>},
    {L"PresetEditor.Graph", &CreateApplicationControl<TQ::LGraph>},
    {L"PresetEditor.Joystick", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.Joystick.Axis", &CreateApplicationControl<LJoystickAxisPanel>},
    {L"PresetEditor.Keyboard", &CreateApplicationControl<LKeybedEditPanel>},
    {L"PresetEditor.KeyChord", &CreateApplicationControl<LKeyChordPanel>},
    {L"PresetEditor.KeyScale", &CreateApplicationControl<LKeyScalePanel>},
    {L"PresetEditor.Knob", &CreateApplicationControl<LKnobEditPanel>},
    {L"PresetEditor.KnobBank", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.MainControl", &CreateApplicationControl<TQ::LMainControl>},
    {L"PresetEditor.MainControl.DeviceView", &CreateApplicationControl<LDeviceView>},
    {L"PresetEditor.MidiChannels", &CreateApplicationControl<LMidiChannelsAndAftertouchPanel>},
    {L"PresetEditor.MidiNoteSelector", &CreateApplicationControl<LMidiNoteSelector>},
    {L"PresetEditor.NameEditPanel", &CreateApplicationControl<LNameEditPanel>},
    {L"PresetEditor.NoteRepeat", &CreateApplicationControl<LNoteRepeatEditPanel>},
    {L"PresetEditor.Pad", &CreateApplicationControl<LPadEditPanel>},
    {L"PresetEditor.Pad.ColorEditPanel", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.Pad.MidiEditPanel", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.PadBank", &CreateApplicationControl<TQ::LPadBankPanel>},
    {L"PresetEditor.PresetName", &CreateApplicationControl<LProgramNamePanel>},
    {L"PresetEditor.SequencerView", &CreateApplicationControl<TQ::LSequencerView>},
    {L"PresetEditor.TabControl", &CreateApplicationControl<TQ::LTabControl>},
    {L"PresetEditor.TabControl.ButtonHolder", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.TabControl.PageHolder", &CreateApplicationControl<TQ::LPanel>},
    {L"PresetEditor.Transport", &CreateApplicationControl<LTransportPanel>},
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
                &CreateApplicationControl<LVariantBufferSetterParameterPanel>);
            FAILED(result))
            return result;
    }
    return S_OK;
}
