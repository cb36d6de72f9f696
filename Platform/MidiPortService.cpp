/*
 * Writes log lines to a sink, or to stderr when none is set, and opens ports by their position in
 * a listing.
 */
#include "Platform/MidiPortService.h"

#include <cstdio>

namespace Platform {

void MidiLog(const MidiLogSink& sink, const std::string& line) {
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

int32_t MidiPortService::OpenInputAt(size_t index, MidiInputCallback callback,
                                     std::unique_ptr<MidiInputPort>& port) {
    port.reset();
    // The index counts in a listing taken now, so it may mean another device than in an earlier
    // one. Past the end, port stays empty.
    const std::vector<MidiDeviceInfo> devices = ListInputs();
    if (index >= devices.size()) {
        return kMidiFail;
    }
    return OpenInput(devices[index], std::move(callback), port);
}

int32_t MidiPortService::OpenOutputAt(size_t index, std::unique_ptr<MidiOutputPort>& port) {
    port.reset();
    const std::vector<MidiDeviceInfo> devices = ListOutputs();
    if (index >= devices.size()) {
        return kMidiFail;
    }
    return OpenOutput(devices[index], port);
}

} // namespace Platform
