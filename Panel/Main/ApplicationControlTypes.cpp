/*
 * Tells the control factory which C++ class to create for the type names a skin descriptor uses,
 * and which children, top-level controls and child classes the program's code will look up. A
 * constant table pairs type names with classes, and its rows carry function pointers, so the
 * classes' binding tables are read only while registration runs. RegisterApplicationControlTypes
 * walks that table, then the parameter editor names, then the top-level names.
 * RegisterLookedUpClasses comes last because it asks the factory which names a create function
 * serves. Nothing is kept here between calls; the results live in the factory.
 */
#include "Panel/Main/ApplicationControlTypes.h"

#include "Panel/Main/Application.h"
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
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabButtonHolder.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <algorithm>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// One row of the type table. The lookups and bindings are functions, not ready lists, which lets
// the table be constexpr: a filled std::vector could not be stored in it.
struct ApplicationControlType {
    const wchar_t* typeName;
    // Also serves as the key by which RegisterLookedUpClasses asks the factory for names. Rows of
    // the same class hold the same pointer.
    TQ::ControlCreateFunction create;
    // The paths of the children the class's code must find by name.
    std::vector<std::wstring> (*lookups)();
    // The children the class's code binds, and the class the type makes
    // (a binding of that class expects the same).
    std::span<const TQ::ChildBinding> (*bindings)();
    // A pointer because a type_info cannot be copied. Compare the objects, not the addresses,
    // since equal types need not share one address. The match is exact: a derived class does not
    // equal its base.
    const std::type_info* type;
};

// The children T binds (none without a table).
template <class T>
std::span<const TQ::ChildBinding> BindingsOf() {
    // The test is whether the call compiles for T, so a class without the function needs no stub,
    // and a table inherited from a base counts as T's own. The span only views the children and
    // must not outlive them.
    if constexpr (requires { T::GetBindingTable(); })
        return T::GetBindingTable().GetChildren();
    else
        return {};
}

// The children T's binding table requires (none without a table).
template <class T>
std::vector<std::wstring> RequiredChildrenOf() {
    // Paths keep the order of the binding table. An empty result means that the class has no table
    // or that its table requires no child.
    std::vector<std::wstring> paths;
    if constexpr (requires { T::GetBindingTable(); }) {
        for (const TQ::ChildBinding& child : T::GetBindingTable().GetChildren())
            if (child.need == TQ::BindingNeed::Required)
                paths.push_back(TQ::BindingTable::PathOf(child));
    }
    return paths;
}

// Fills a whole row from the single class T, so the create function, the children and the
// type_info cannot disagree. The name is kept as a bare pointer and must be a literal or otherwise
// live as long as the table.
template <class T>
constexpr ApplicationControlType Type(const wchar_t* typeName) {
    return {typeName, &TQ::LControl::CreateFromDescriptor<T>, &RequiredChildrenOf<T>, &BindingsOf<T>,
            &typeid(T)};
}

// The program's control types by their names in the descriptor, sorted by
// name without regard to case.
constexpr ApplicationControlType kApplicationControlTypes[] = {
    Type<LColorSelectorComboView>(L"ColorSelectorComboView"),
    Type<LColorPaletteView>(L"ColorSelectorComboView.View"),
    Type<TQ::LPanel>(L"DrumSequenceHeader"),
    Type<TQ::LPanel>(L"DrumSequenceNote"),
    Type<TQ::LScrollView>(L"DrumSequencePatternView"),
    Type<TQ::LDrumSequencerEditView>(L"DrumSequencer"),
    Type<TQ::LPanel>(L"DrumStepEdit"),
    Type<LDynamicColorLabel>(L"DynamicColorLabel"),
    Type<TQ::LPanel>(L"KeySequenceHeader"),
    Type<TQ::LPanel>(L"keySequenceNote"),
    Type<TQ::LScrollView>(L"KeySequencePatternView"),
    Type<TQ::LKeySequencerEditView>(L"KeySequencer"),
    Type<TQ::LPanel>(L"KeyStepEdit"),
    Type<LArpeggiatorEditPanel>(L"PresetEditor.Arpeggiator"),
    Type<TQ::LScrollView>(L"PresetEditor.ControlsView"),
    Type<TQ::LCVEditPanel>(L"PresetEditor.CVPanel"),
    Type<LAboutDlg>(L"PresetEditor.DialogAbout"),
    Type<LEditKeyCurveDialog>(L"PresetEditor.DialogEditKeyCurve"),
    Type<TQ::LPanel>(L"PresetEditor.FavoriteBankPanel"),
    Type<TQ::LPanel>(L"PresetEditor.FavoriteBankPanel.FavoritePanel"),
    Type<TQ::LScrollView>(L"PresetEditor.FavoritesView"),
    Type<TQ::LGraph>(L"PresetEditor.Graph"),
    Type<TQ::LPanel>(L"PresetEditor.Joystick"),
    Type<LJoystickAxisPanel>(L"PresetEditor.Joystick.Axis"),
    Type<LKeybedEditPanel>(L"PresetEditor.Keyboard"),
    Type<LKeyChordPanel>(L"PresetEditor.KeyChord"),
    Type<LKeyScalePanel>(L"PresetEditor.KeyScale"),
    Type<LKnobEditPanel>(L"PresetEditor.Knob"),
    Type<TQ::LPanel>(L"PresetEditor.KnobBank"),
    Type<TQ::LMainControl>(L"PresetEditor.MainControl"),
    Type<LDeviceView>(L"PresetEditor.MainControl.DeviceView"),
    Type<LMidiChannelsAndAftertouchPanel>(L"PresetEditor.MidiChannels"),
    Type<LMidiNoteSelector>(L"PresetEditor.MidiNoteSelector"),
    Type<LNameEditPanel>(L"PresetEditor.NameEditPanel"),
    Type<LNoteRepeatEditPanel>(L"PresetEditor.NoteRepeat"),
    Type<LPadEditPanel>(L"PresetEditor.Pad"),
    Type<TQ::LPanel>(L"PresetEditor.Pad.ColorEditPanel"),
    Type<TQ::LPanel>(L"PresetEditor.Pad.MidiEditPanel"),
    Type<TQ::LPadBankPanel>(L"PresetEditor.PadBank"),
    Type<LProgramNamePanel>(L"PresetEditor.PresetName"),
    Type<TQ::LSequencerView>(L"PresetEditor.SequencerView"),
    Type<TQ::LTabControl>(L"PresetEditor.TabControl"),
    Type<TQ::LTabButtonHolder>(L"PresetEditor.TabControl.ButtonHolder"),
    Type<TQ::LPanel>(L"PresetEditor.TabControl.PageHolder"),
    Type<LTransportPanel>(L"PresetEditor.Transport"),
};

// The parameter editors: one class under every name that begins with this
// prefix; the editors differ only in their descriptors.
constexpr const wchar_t* kParameterEditorPrefix = L"PresetEditor.ParameterControl.";
// Only the part after the prefix: "OnOff.Swing" becomes
// "PresetEditor.ParameterControl.OnOff.Swing". These names have no rows in the type table, so
// RegisterLookedUpClasses neither walks their bindings nor finds a class for a child bound as
// LVariantBufferSetterParameterPanel.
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

// The top-level controls the program opens by name: its main window's and
// its dialogs'.
constexpr const wchar_t* kTopLevelLookups[] = {
    LApplication::kMainControlName,
    LDeviceView::kAboutDialogName,
    LDeviceView::kKeyCurveDialogName,
};

// The class a required child must be, where the code takes it as a class
// that one registered type alone makes ("keySequencer" a "KeySequencer");
// a child taken as a class many types make (a panel) may be any of them.
void RegisterLookedUpClasses(TQ::LControlFactory& factory) {
    for (const ApplicationControlType& type : kApplicationControlTypes) {
        for (const TQ::ChildBinding& child : type.bindings()) {
            if (child.need != TQ::BindingNeed::Required)
                continue;
            // The distinct type names that make the expected class. The factory is asked, instead
            // of taking the row's own name, so a further name registered for the same create
            // function counts too. Four rows make LScrollView, for example, so its names come back
            // four times and are kept once.
            std::vector<TQ::WString> classes;
            for (const ApplicationControlType& made : kApplicationControlTypes)
                if (*made.type == *child.expectedType)
                    for (const TQ::WString& name : factory.GetClassesMadeBy(made.create))
                        if (std::find(classes.begin(), classes.end(), name) == classes.end())
                            classes.push_back(name);
            // With several names the child may be any of them, so nothing is recorded. The list is
            // empty when no row makes exactly the expected class, as for a child bound as plain
            // LControl, and then nothing is recorded either.
            if (classes.size() == 1)
                factory.RegisterLookedUpClass(TQ::WString(type.typeName), TQ::BindingTable::PathOf(child),
                                              classes.front());
        }
    }
}

} // namespace

// Application start-up calls this after the base start-up and before it makes the engine, and ends
// if the result is negative. The first failed registration returns at once, and what was
// registered before it is not taken back. Success codes other than S_OK are not passed on.
HRESULT RegisterApplicationControlTypes(TQ::LControlFactory& factory) {
    for (const ApplicationControlType& type : kApplicationControlTypes) {
        if (const HRESULT result =
                factory.RegisterControlCreateFunction(TQ::WString(type.typeName), type.create);
            FAILED(result))
            return result;
        // Recorded per type name, not per class, so two names of one class each get their own
        // list.
        factory.RegisterLookedUpPaths(TQ::WString(type.typeName), type.lookups());
    }
    for (const wchar_t* name : kParameterEditorNames) {
        const TQ::WString typeName = TQ::WString(kParameterEditorPrefix) + TQ::WString(name);
        if (const HRESULT result = factory.RegisterControlCreateFunction(
                typeName, &TQ::LControl::CreateFromDescriptor<LVariantBufferSetterParameterPanel>);
            FAILED(result))
            return result;
        factory.RegisterLookedUpPaths(typeName, RequiredChildrenOf<LVariantBufferSetterParameterPanel>());
    }
    // These are names of controls, not of types: the main window's control is "mainControl", while
    // its type is "PresetEditor.MainControl".
    for (const wchar_t* name : kTopLevelLookups)
        factory.RegisterLookedUpRoot(TQ::WString(name));
    // Must follow both loops. Asked earlier, the factory would not yet know all the names, and a
    // class with several could look as if it had just one.
    RegisterLookedUpClasses(factory);
    return S_OK;
}
