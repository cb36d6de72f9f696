// A client's choice of captured MIDI messages: Accept says whether the client
// registered with it wants a message. Installed per client with
// LMidiCommInterface::SetMidiFilter; called on the MIDI layer's worker thread.
#pragma once

#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>

namespace TQ {

class LIMidiFilter : public virtual LRefCountedObject {
public:
    // bytes: the complete message, status byte first; count: its length.
    virtual bool Accept(const uint8_t* bytes, uint32_t count) = 0;
};

} // namespace TQ
