/*
 * Builds a captured message by copying the caller's bytes, so the message does not depend on the
 * capture buffer after Create returns.
 */
#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"

#include <cstring>

namespace TQ {

RCPtr<LMidiCaptureNotificationData> LMidiCaptureNotificationData::Create(const RCPtr<LMidiPortTag>& portTag,
                                                                         std::span<const uint8_t> bytes,
                                                                         uint32_t timeStamp) {
    return RCPtr<LMidiCaptureNotificationData>(new LMidiCaptureNotificationData(portTag, bytes, timeStamp));
}

LMidiCaptureNotificationData::LMidiCaptureNotificationData(const RCPtr<LMidiPortTag>& portTag,
                                                           std::span<const uint8_t> bytes, uint32_t timeStamp)
    : m_timeStamp(timeStamp), m_portTag(portTag) {
    const uint32_t count = static_cast<uint32_t>(bytes.size());
    m_bytes.SetCount(count);
    // An empty span may have a null data pointer, which memcpy must not be given even for a length
    // of zero.
    if (count != 0)
        std::memcpy(m_bytes.GetData(), bytes.data(), count);
}

StringT<wchar_t, char> LMidiCaptureNotificationData::GetPortName() const {
    // A message without a tag gives an empty name, so callers need no null check.
    return m_portTag ? m_portTag->GetValue() : StringT<wchar_t, char>();
}

} // namespace TQ
