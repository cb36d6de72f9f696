// Whether the skin model holds edits its files do not: a count of the
// model's edits and the count its files were last read or written at. Every
// operation that changes what a save would write (a descriptor's edits
// copied to its instances, a class, skin or shared item renamed, the
// application descriptor edited) advances the count; the control factory
// marks the model saved when it loads it and when a save succeeds.
// Listeners hear each change of either. Process-wide; user-interface thread
// (and the thread that loads the model at start, while no other uses it).
#pragma once

#include <cstdint>
#include <functional>

namespace TQ {

class SkinModelRevision {
public:
    using Listener = std::function<void()>;

    // The count of edits now; starts at 0 with the process.
    static uint64_t Current();
    // The model changed: the count goes up by one and the listeners hear it.
    static void Advance();
    // The model as it stands is what its files hold (it was just read from
    // them, or written to them); the listeners hear it.
    static void MarkSaved();
    // Whether the model changed since it was last marked saved.
    static bool HasUnsavedEdits();
    // listener hears every change until removed by the token given. A
    // listener that comes or goes while others are told hears the next
    // change, or no more.
    static uint64_t AddListener(Listener listener);
    // Nothing happens for a token that listens no more.
    static void RemoveListener(uint64_t token);
};

} // namespace TQ
