// The program's own control types (the main control, the device view, the
// edit panels and views): their type names in the application descriptor
// and the classes that make them, registered with the control factory at
// start-up. One table; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"

namespace TQ {
class LControlFactory;
}

// Registers every control type of the program with factory. S_OK, or the
// first failed registration's result.
HRESULT RegisterApplicationControlTypes(TQ::LControlFactory& factory);
