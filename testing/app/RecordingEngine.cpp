/*
 * Passes each parameter write to the base engine, then records it with the answer.
 * SetParamValueList raises a per-thread depth around the base call, SetParamValue reads it to mark
 * writes made inside, and GetEdits filters on that mark.
 */
#include "testing/app/RecordingEngine.h"

namespace TQTest {

namespace {

// Above 0 while this thread runs a whole-program write.
thread_local int32_t t_listDepth = 0;

std::vector<uint8_t> BytesOf(const TQ::Variant& value) {
    uint32_t size = 0;
    const uint8_t* data = value.GetDataConst(size);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

} // namespace

TQ::RCPtr<RecordingEngine> RecordingEngine::Create(Platform::Clock& clock) {
    return TQ::RCPtr<RecordingEngine>(new RecordingEngine(clock));
}

int32_t RecordingEngine::SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) {
    const int32_t result = TQ::LPresetEditorAppEngine::SetParamValue(descriptor, value);
    // Taken only after the base call, so it is not held while the engine works; a write nested in
    // that call is recorded before the outer one.
    TQ::CAutoLock hold(m_recordLock);
    m_writes.push_back({descriptor.id, BytesOf(value), result, t_listDepth > 0});
    return result;
}

int32_t RecordingEngine::SetParamValueList(std::span<const TQ::ParamValue> values) {
    // A count, not a flag: when a nested list ends, 2 falls to 1 and the outer list's remaining
    // writes stay marked.
    ++t_listDepth;
    const int32_t refused = TQ::LPresetEditorAppEngine::SetParamValueList(values);
    --t_listDepth;
    return refused;
}

std::vector<RecordingEngine::Write> RecordingEngine::GetWrites() const {
    TQ::CAutoLock hold(m_recordLock);
    return m_writes;
}

std::vector<RecordingEngine::Write> RecordingEngine::GetEdits() const {
    std::vector<Write> edits;
    // Walks a copy, so the lock is already released here.
    for (const Write& write : GetWrites()) {
        if (!write.inList)
            edits.push_back(write);
    }
    return edits;
}

void RecordingEngine::ClearWrites() {
    TQ::CAutoLock hold(m_recordLock);
    m_writes.clear();
}

std::vector<uint8_t> RecordingEngine::GetBytes(int32_t id) {
    TQ::Variant value;
    GetParamValue(TQ::ParamDescriptor(id), value);
    return BytesOf(value);
}

} // namespace TQTest
