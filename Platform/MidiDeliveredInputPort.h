// The part of an input port both MIDI back ends share: start, stop and close
// go through the port's MidiInputDelivery, and the first Close tells the back
// end, once, to forget the port. Owned by whoever opened the port; any thread.
#pragma once

#include "Platform/MidiInputDelivery.h"
#include "Platform/MidiPortService.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Platform {

class MidiDeliveredInputPort : public MidiInputPort {
public:
    int32_t Start() override;
    int32_t Stop() override;
    // A derived port's destructor calls Close, so Unregister still reaches it.
    void Close() override;

protected:
    explicit MidiDeliveredInputPort(std::shared_ptr<MidiInputDelivery> delivery);

    MidiInputDelivery& Delivery() const { return *m_delivery; }
    // Called by the first Close, once the delivery is closed: the back end
    // stops feeding this port.
    virtual void Unregister() = 0;

private:
    std::shared_ptr<MidiInputDelivery> m_delivery;
    std::atomic<bool> m_unregistered{false};
};

} // namespace Platform
