// The looks each skin's look list named when the skins were last read from
// their files: what a look edit set back by hand finds again, after an
// export too, in the same run. The skin editor's record, written in one
// place (Remember), when the control factory has loaded the skins (the
// skin-editor hook skinsLoaded that InstallSkinEditor sets); each look is
// held until the next load or Forget. Process-wide; user-interface thread
// (and the thread that loads the skins at start, while no other uses them).
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <vector>

namespace TQ {

class LLookDescriptorBase;
class LSkinIdentifier;

class LooksAsLoaded {
public:
    // The looks of every registered skin descriptor's look list, by its
    // skin identifier (the first descriptor of an identifier counts; an
    // empty slot is held as null), in place of what was recorded before.
    static void Remember();
    // The looks skin's list named at the last Remember; none for a skin
    // made since, or before any.
    static const std::vector<RCPtr<LLookDescriptorBase>>& Of(const LSkinIdentifier* skin);
    // Lets go of the record (the end of a test that loaded skins).
    static void Forget();
};

} // namespace TQ
