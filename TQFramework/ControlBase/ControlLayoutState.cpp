/*
 * Caches flags derived from the layout record and reports what a change touched, by comparing the
 * keys taken before it with those taken after the flags are renewed.
 */
#include "TQFramework/ControlBase/ControlLayoutState.h"

namespace TQ {

namespace {

template <class Reference>
bool FollowsParent(Reference reference) {
    return reference == Reference::Parent || reference == Reference::Client;
}

// An offset of 0.0 without toControl counts as no limit.
bool Limits(const SizeLimitSpec& spec) {
    return spec.toControl || spec.absOffset != 0.0;
}

} // namespace

LControlLayoutState::Keys LControlLayoutState::KeysNow() const {
    const LLayoutDescriptor& record = *m_record;
    return {record.tabStop, record.zOrder, record.GetDockedAxisCount(), record.clip, IsPlacedByPass()};
}

void LControlLayoutState::TakeFlags() {
    const LLayoutDescriptor& layout = *m_record;
    m_dependsOnParent = FollowsParent(layout.xPosition.reference) || FollowsParent(layout.yPosition.reference) ||
                        FollowsParent(layout.xSize.reference) || FollowsParent(layout.ySize.reference);
    m_dependsOnChildren = layout.xMinSize.toControl || layout.yMinSize.toControl || layout.xMaxSize.toControl ||
                          layout.yMaxSize.toControl;
    m_followsSiblingsOrDocked = layout.FollowsSiblings() || layout.GetDockedAxisCount() != 0;
    m_hasSizeLimits =
        Limits(layout.xMinSize) || Limits(layout.yMinSize) || Limits(layout.xMaxSize) || Limits(layout.yMaxSize);
}

LControlLayoutState::Change LControlLayoutState::Replace(const ConstRCPtr<LLayoutDescriptor>& record) {
    // Must precede the assignment: the keys are read from the old record and its flags.
    const Keys before = KeysNow();
    m_record = record;
    return Refresh(before);
}

LControlLayoutState::Change LControlLayoutState::Refresh(const Keys& before) {
    // Comes before KeysNow, whose placedByPass is computed from these flags; stale ones would hide
    // a change.
    TakeFlags();
    const Keys now = KeysNow();
    Change change;
    change.clip = now.clip != before.clip;
    // Docking one axis of a control that follows its parent and no sibling takes dockedAxes from 0
    // to 1, which sets orders here and placedByPass below.
    change.orders = change.clip || now.tabStop != before.tabStop || now.zOrder != before.zOrder ||
                    now.dockedAxes != before.dockedAxes;
    change.placedByPass = now.placedByPass != before.placedByPass;
    return change;
}

} // namespace TQ
