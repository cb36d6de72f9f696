// What the MIDI manager needs of the running application object: its engine,
// which the manager asks for at initialisation and for every transfer. The
// application shell implements it; tests give their own. Called on the thread
// that calls the manager.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

class LRootModuleEngine;

namespace TQ {

class IMidiManagerHost {
public:
    virtual ~IMidiManagerHost() = default;

    // The application's engine (initialised); null when there is none.
    virtual RCPtr<LRootModuleEngine> GetEngine() = 0;
};

} // namespace TQ
