// A stand-in module panel for the panels' tests ("Test.<Module>", see
// RegisterFixtureModulePanels): a panel that is the module of its interface
// (IArpeggiator, IPad ...; modules without children), whose kind it takes
// from the interface (ModuleKindOf), and whose editors are its direct
// children named as the parameter model names its parameters' controls
// ("arpMode" for offset 1 of the arpeggiator). Binding gives each editor
// its id, first id + offset; a model value goes to the editor of its
// offset; the ids shown are noted in order (also in a log several panels
// share). Lets a test bind editors, or
// neighbours of the panel it builds, before the program's panel exists.
// Owned by its parent; user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "Panel/UI/PresetEditorCommon/ParamEditor.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <vector>

namespace TQTest {

template <class Interface>
class FixtureModulePanel : public TQ::LPanel, public Interface {
public:
    static constexpr TQ::ModuleKind kKind = TQ::ModuleKindOfV<Interface>;

    FixtureModulePanel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : TQ::LPanel(parent, name), Interface(TQ::GetOwnParamCount(kKind)) {}

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override {
        LParameterizedModule::SetFirstParamID(parent, firstParamID, instanceIndex);
        for (uint32_t offset = 0; offset < this->GetParamCount(); ++offset) {
            if (IParamEditor* editor = GetEditor(offset))
                editor->SetParamDescriptor(TQ::ParamDescriptor(firstParamID + static_cast<int32_t>(offset)));
        }
    }
    int32_t SetParamValueLocal(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                               bool) override {
        m_shown.push_back(descriptor.id);
        if (m_sharedLog)
            m_sharedLog->push_back(descriptor.id);
        const uint32_t offset =
            static_cast<uint32_t>(descriptor.id) - static_cast<uint32_t>(this->GetFirstParamID());
        if (IParamEditor* editor = GetEditor(offset))
            editor->ShowParamValue(value);
        return 0;
    }

    // The editor of the parameter at offset; null when there is none.
    IParamEditor* GetEditor(uint32_t offset) const {
        const TQ::ModuleClassSpec& spec = TQ::GetModuleClass(kKind);
        if (offset >= spec.params.size())
            return nullptr;
        const TQ::RCPtr<TQ::LControl>& child = FindChildByName(TQ::WString(spec.params[offset].controlName));
        return child ? dynamic_cast<IParamEditor*>(child.Get()) : nullptr;
    }
    // The ids of the values shown, in order.
    const std::vector<int32_t>& GetShownIDs() const { return m_shown; }
    void ClearShownIDs() { m_shown.clear(); }
    // Notes the ids shown in log too (null: no more), which several panels
    // may share to see the order across them.
    void SetSharedLog(std::vector<int32_t>* log) { m_sharedLog = log; }

    // Ambiguous between the bases: the control's parent is the tree's.
    using TQ::LControl::GetParent;

private:
    std::vector<int32_t> m_shown;
    std::vector<int32_t>* m_sharedLog = nullptr;
};

// Registers a fixture module panel for each module without children, as
// "Test.ProgramName", "Test.MidiChannelsAndAftertouch", "Test.Keybed",
// "Test.Transport", "Test.Arpeggiator", "Test.NoteRepeat",
// "Test.ControlVoltage", "Test.KeyboardScale", "Test.KeyboardChord",
// "Test.Joystick", "Test.Pad" and "Test.HardwareKnob".
void RegisterFixtureModulePanels(ControlHarness& harness);

} // namespace TQTest
