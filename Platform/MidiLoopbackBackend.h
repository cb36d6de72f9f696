// The in-process MIDI back end for tests: the program's ports connect to
// virtual devices whose other side is a MidiLoopbackPeer. It behaves like the
// ALSA back end in threading: input callbacks run on its own input thread,
// the peer runs on its own device thread. Owned by the test; thread-safe.
#pragma once

#include "Platform/MidiLoopbackDevice.h"
#include "Platform/MidiLoopbackPeer.h"
#include "Platform/MidiPortService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class MidiLoopbackCore;

class MidiLoopbackBackend : public MidiPortService {
public:
    explicit MidiLoopbackBackend(MidiLogSink log = {});
    ~MidiLoopbackBackend() override;

    // Adds a plugged device with one input and one output, listed after the
    // devices added before it, under `name` (UTF-8, duplicates allowed).
    std::shared_ptr<MidiLoopbackDevice> AddDevice(const std::string& name,
                                                  std::shared_ptr<MidiLoopbackPeer> peer);

    std::vector<MidiDeviceInfo> ListInputs() override;
    std::vector<MidiDeviceInfo> ListOutputs() override;
    int32_t OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                      std::unique_ptr<MidiInputPort>& port) override;
    int32_t OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port) override;
    uint64_t DeviceChangeCount() override;

    // How often the devices were asked about so far (listings, an open port's
    // presence, the change count): what a check costs, for tests.
    uint64_t QueryCount() const;

private:
    std::shared_ptr<MidiLoopbackCore> m_core;
};

} // namespace Platform
