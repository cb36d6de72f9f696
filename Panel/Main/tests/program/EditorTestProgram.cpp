// The editor over the test skin, with no MIDI device unless CORDA_MIDI_LOOPBACK
// names a socket: what the tests that run the editor as a process start. Its
// arguments are the editor's.
#include "Panel/Main/EditorEntry.h"
#include "Panel/Main/tests/TestDescriptor.h"
#include "Platform/MidiLoopbackBackend.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class TestProgramApplication : public LApplication {
public:
    using LApplication::LApplication;

    HRESULT RunApplicationStartup() override {
        const HRESULT result = LApplication::RunApplicationStartup();
        if (SUCCEEDED(result))
            AppTesting::RegisterTestControlClass(*GetControlFactory());
        return result;
    }
};

} // namespace

int main(int argc, char** argv) {
    const AppTesting::EmbeddedTestDescriptor descriptor;
    TQ::EditorServices services;
    const char* loopback = std::getenv(TQ::kMidiLoopbackVariable);
    if (!loopback || loopback[0] == '\0')
        services.services.midiPorts =
            std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
    services.makeApplication = [](const LApplication::Services& given) {
        return std::make_unique<TestProgramApplication>(given);
    };
    return TQ::RunEditor(argc, argv, services);
}
