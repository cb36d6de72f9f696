// One captured MIDI message, the parameter of "NID_MIDI_DATA_CAPTURED": its
// bytes, its time stamp and the tag of the port that received it. Made from a
// locked pool on the port service's thread and not changed afterwards, so any
// thread may hold and read it.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/Utilities/Storage/ArrayBuffer.h"
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <span>

namespace TQ {

// A capture port's tag: holds the product name of the device the port opened.
// A new tag is made for every opening, so a tag names one port and one opening
// of its device; messages hold it counted and never reach the port itself.
using LMidiPortTag = LWrapperStringable<StringT<wchar_t, char>>;

class LMidiCaptureNotificationData
    : public virtual LRefCountedObject,
      public PooledObject<LMidiCaptureNotificationData, 16, PoolLocking::Locked> {
public:
    // A message of `bytes` (status byte first; a SysEx message with its F0 and
    // F7) received by the port of `portTag` (may be null). timeStamp: the
    // milliseconds since the input was started for a short message, else 0.
    static RCPtr<LMidiCaptureNotificationData> Create(const RCPtr<LMidiPortTag>& portTag,
                                                      std::span<const uint8_t> bytes, uint32_t timeStamp);

    std::span<const uint8_t> GetBytes() const { return {GetData(), GetCount()}; }
    const uint8_t* GetData() const { return m_bytes.GetDataConst(); }
    uint32_t GetCount() const { return m_bytes.GetCount(); }
    uint32_t GetTimeStamp() const { return m_timeStamp; }
    const RCPtr<LMidiPortTag>& GetPortTag() const { return m_portTag; }
    // The product name of the receiving port's device; empty without a tag.
    StringT<wchar_t, char> GetPortName() const;
    // True when the message came through the opening that `portTag` names.
    bool IsFromPort(const LMidiPortTag* portTag) const { return portTag && m_portTag.Get() == portTag; }

    // Short messages (up to 4 bytes) stay inside the object.
    static constexpr uint32_t kInlineBytes = 4;

private:
    LMidiCaptureNotificationData(const RCPtr<LMidiPortTag>& portTag, std::span<const uint8_t> bytes,
                                 uint32_t timeStamp);

    ArrayBufferM<uint8_t, kInlineBytes> m_bytes;
    uint32_t m_timeStamp = 0;
    RCPtr<LMidiPortTag> m_portTag;
};

} // namespace TQ
