// A dropper carrying a text, a file's path ("Framework.FileDropper"): a
// left press makes it follow the pointer at once, and when that drag ends it
// leaves its parent. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Decor/Dropper.h"

namespace TQ {

class LFileDropper : public LDropperOf<WString> {
public:
    using LDropperOf::LDropperOf;
};

} // namespace TQ
