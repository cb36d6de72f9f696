/*
 * Passes a framework byte array to the span overload, viewing its signed bytes as unsigned without
 * copying them.
 */
#include "Panel/Engine/PresetEditorCommon/MidiCommInterface.h"

namespace TQ {

int32_t LMidiCommInterface::SendBytes(const RCPtr<LRefCountedObject>& port, const Array<int8_t>& bytes) {
    const int8_t* data = bytes.GetDataConst();
    return SendBytes(port,
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), bytes.GetCount()));
}

} // namespace TQ
