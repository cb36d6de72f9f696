/*
 * Acts as a sequencer settings module that stores no values: its two sequencers are looked up
 * among its children at each request, and writes to its own parameters leave only their ids
 * behind.
 */
#include "testing/app/FixtureSequencerSettings.h"

#include "testing/ui/ControlHarness.h"

namespace TQTest {

FixtureSequencerSettings::FixtureSequencerSettings(const TQ::RCPtr<TQ::LControl>& parent,
                                                   const TQ::WString& name)
    : TQ::LPanel(parent, name), ISequencerSettings(TQ::GetOwnParamCount(TQ::ModuleKind::SequencerSettings)) {}

FixtureSequencerSettings::~FixtureSequencerSettings() = default;

void FixtureSequencerSettings::Register(ControlHarness& harness) {
    harness.Register<FixtureSequencerSettings>(kTypeName);
}

TQ::RCPtr<IKeyboardSequencer> FixtureSequencerSettings::GetKeyboardSequencer() {
    const TQ::RCPtr<TQ::LControl>& child = FindChildByName(kKeySequencerName);
    // The child is known only as a control, so the cast checks its real class; a missing child or
    // one of another class gives null.
    return TQ::RCPtr<IKeyboardSequencer>(child ? dynamic_cast<IKeyboardSequencer*>(child.Get()) : nullptr);
}

TQ::RCPtr<IDrumSequencer> FixtureSequencerSettings::GetDrumSequencer() {
    const TQ::RCPtr<TQ::LControl>& child = FindChildByName(kDrumSequencerName);
    return TQ::RCPtr<IDrumSequencer>(child ? dynamic_cast<IDrumSequencer*>(child.Get()) : nullptr);
}

int32_t FixtureSequencerSettings::SetParamValueLocal(const TQ::ParamDescriptor& descriptor,
                                                     const TQ::Variant&, bool) {
    // The value is dropped, and an id shown twice is noted twice.
    m_shown.push_back(descriptor.id);
    return 0;
}

} // namespace TQTest
