// A stand-in for the sequencer page of the panels' tests, until the
// program's sequencer view exists ("Test.SequencerSettings"): a panel that
// is the sequencer settings module (ISequencerSettings) and answers its two
// sequencers with its children "keySequencer" and "drumSequencer" (null when
// missing or of another kind). Its own six values are only noted. Put it as
// "sequencer" in the fixture device view, and the main control binds the
// sequencers below it with the program's ids. Owned by its parent;
// user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "TQFramework/Controls/Containers/Panel.h"

#include <cstdint>
#include <vector>

namespace TQTest {

class ControlHarness;

class FixtureSequencerSettings : public TQ::LPanel, public ISequencerSettings {
public:
    static constexpr const wchar_t* kTypeName = L"Test.SequencerSettings";
    static constexpr const wchar_t* kKeySequencerName = L"keySequencer";
    static constexpr const wchar_t* kDrumSequencerName = L"drumSequencer";

    FixtureSequencerSettings(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~FixtureSequencerSettings() override;

    // Registers the class with harness under kTypeName.
    static void Register(ControlHarness& harness);

    using ISequencerSettings::GetDrumSequencer;
    using ISequencerSettings::GetKeyboardSequencer;
    TQ::RCPtr<IKeyboardSequencer> GetKeyboardSequencer() override;
    TQ::RCPtr<IDrumSequencer> GetDrumSequencer() override;
    // Notes the id. 0.
    int32_t SetParamValueLocal(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                               bool localOnly) override;
    // The ids of the page's own values shown, in order.
    const std::vector<int32_t>& GetShownIDs() const { return m_shown; }

    // Ambiguous between the bases: the control's parent is the tree's.
    using TQ::LControl::GetParent;

private:
    std::vector<int32_t> m_shown;
};

} // namespace TQTest
