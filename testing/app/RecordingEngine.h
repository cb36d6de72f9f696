// The program's engine (TQ::LPresetEditorAppEngine) for tests, unchanged but
// for a record of every SetParamValue it was asked for (its id, bytes,
// answer, and whether a whole-program write made it), so a test sees what
// the editors sent and what the engine took. Any thread: the record has a
// lock.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "TQFramework/ObjectBase/Mutex.h"

#include <cstdint>
#include <span>
#include <vector>

namespace TQTest {

class RecordingEngine : public TQ::LPresetEditorAppEngine {
public:
    struct Write {
        int32_t id = 0;
        std::vector<uint8_t> bytes;
        int32_t result = 0;
        // Made by SetParamValueList (a program opened or fetched).
        bool inList = false;
    };

    // A new engine, not initialised; times from clock (it must outlive the engine).
    static TQ::RCPtr<RecordingEngine> Create(Platform::Clock& clock);

    int32_t SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) override;
    int32_t SetParamValueList(std::span<const TQ::ParamValue> values) override;

    // Every write asked for so far, in order.
    std::vector<Write> GetWrites() const;
    // The writes an editor made (not those of a whole-program write).
    std::vector<Write> GetEdits() const;
    void ClearWrites();
    // The bytes the model holds for id now (empty when it answers none).
    std::vector<uint8_t> GetBytes(int32_t id);

private:
    explicit RecordingEngine(Platform::Clock& clock) : TQ::LPresetEditorAppEngine(clock) {}

    mutable TQ::Mutex m_recordLock; // guards m_writes
    std::vector<Write> m_writes;
};

} // namespace TQTest
