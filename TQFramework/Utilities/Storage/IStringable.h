// Interface of values that render themselves as readable text (tagged values,
// debugging output). Implemented by value types; used on the owner's thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class IStringable {
public:
    virtual ~IStringable() = default;
    virtual WString ToString() const = 0;
};

} // namespace TQ
