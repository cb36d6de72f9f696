// A manual-reset event that gates threads: green lets every waiter through,
// red holds them. Embedded by value; usable from any thread.
#pragma once

#include "TQFramework/ObjectBase/Event.h"

namespace TQ {

class TrafficLight : public Event {
public:
    TrafficLight() : Event(false) {}
    bool SetGreen() { return Set(); }
    bool SetRed() { return Reset(); }
};

} // namespace TQ
