/*
 * Counts edits to the skin model and remembers the count at the last load or save. The model has
 * unsaved edits while the two differ. Both numbers are updated before the listeners run, so a
 * listener that asks for the state gets the new one.
 */
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"

#include "TQFramework/Application/FrameworkApp.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace TQ {

namespace {

struct ModelRevision {
    uint64_t count = 0;
    uint64_t saved = 0;
    // The last token given out. It is raised before use, so the first listener gets 1, and
    // removing a listener does not free its token for another.
    uint64_t lastToken = 0;
    std::vector<std::pair<uint64_t, SkinModelRevision::Listener>> listeners;
};

ModelRevision& RevisionState() {
    static ModelRevision revision;
    return revision;
}

void TellRevisionListeners() {
    ModelRevision& state = RevisionState();
    // A copy: a listener may add or remove listeners.
    const std::vector<std::pair<uint64_t, SkinModelRevision::Listener>> listeners = state.listeners;
    for (const auto& entry : listeners) {
        const uint64_t token = entry.first;
        // Looks the token up in the live list, since an earlier listener may have removed this
        // one. If A removes B, B is still in the copy but is not called; a listener A adds is
        // missing from the copy and waits for the next change.
        const bool listening = std::any_of(state.listeners.begin(), state.listeners.end(),
                                           [token](const auto& other) { return other.first == token; });
        if (listening && entry.second)
            entry.second();
    }
}

} // namespace

uint64_t SkinModelRevision::Current() {
    return RevisionState().count;
}

void SkinModelRevision::Advance() {
    AssertUIThread();
    ++RevisionState().count;
    TellRevisionListeners();
}

void SkinModelRevision::MarkSaved() {
    // No thread check: the program's start loads the model on a thread of
    // its own while no other thread touches it (DescriptorPreload).
    RevisionState().saved = RevisionState().count;
    TellRevisionListeners();
}

bool SkinModelRevision::HasUnsavedEdits() {
    return RevisionState().count != RevisionState().saved;
}

uint64_t SkinModelRevision::AddListener(Listener listener) {
    AssertUIThread();
    ModelRevision& state = RevisionState();
    state.listeners.emplace_back(++state.lastToken, std::move(listener));
    return state.lastToken;
}

void SkinModelRevision::RemoveListener(uint64_t token) {
    AssertUIThread();
    std::erase_if(RevisionState().listeners, [token](const auto& entry) { return entry.first == token; });
}

} // namespace TQ
