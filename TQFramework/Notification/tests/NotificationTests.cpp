/*
 * Checks how notifications are created, reused through the pool and tied to their parameter, and
 * how KeepAlive turns a plain pointer into a counted reference. Reuse and release are judged by
 * addresses, pool counts, reference counts and a count of living parameter objects. Pooling is a
 * process-wide switch, so tests that depend on it set it themselves and the fixture turns it off
 * afterwards.
 */
#include "NotificationTestSupport.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/ObjectBase/Holder.h"

#include <gtest/gtest.h>

namespace {

using TQ::LNotification;
using TQ::RCPtr;

// Counts its instances, to see when a parameter object is let go.
struct Param : TQ::LRefCountedObject {
    Param() { ++alive; }
    ~Param() override { --alive; }
    static inline int alive = 0;
};

class NotificationPool : public TQTest::NotificationStateTest {};

TEST_F(NotificationPool, ReleasedNotificationWaitsInPoolWithoutItsParameter) {
    LNotification::EnablePooling(true);
    RCPtr<LNotification> first =
        LNotification::Create(L"NID_POOL_A", RCPtr<TQ::LRefCountedObject>(new Param()));
    const LNotification* address = first.Get();
    EXPECT_EQ(Param::alive, 1);
    // Taken as a baseline, so the checks below hold whatever the pool already contains.
    const int32_t pooled = LNotification::GetPoolCount();
    first = nullptr;
    // The parameter must go at the last release, not when the pooled notification is reused, or an
    // idle pool would keep parameters alive.
    EXPECT_EQ(Param::alive, 0);
    EXPECT_EQ(LNotification::GetPoolCount(), pooled + 1);

    RCPtr<TQ::LRefCountedObject> param(new Param());
    RCPtr<LNotification> second = LNotification::Create(L"NID_POOL_B", param);
    // The same address shows that the pooled object came back, now with a new id and parameter,
    // and the pool count returns to its baseline.
    EXPECT_EQ(second.Get(), address);
    EXPECT_EQ(second->GetID(), TQ::InternNotificationID(L"NID_POOL_B"));
    EXPECT_EQ(second->GetParam().Get(), param.Get());
    EXPECT_FALSE(second->IsQueued());
    EXPECT_EQ(LNotification::GetPoolCount(), pooled);
}

TEST_F(NotificationPool, WithoutPoolingTheLastReleaseDestroys) {
    LNotification::EnablePooling(false);
    RCPtr<LNotification> n =
        LNotification::Create(L"NID_POOL_OFF", RCPtr<TQ::LRefCountedObject>(new Param()));
    n = nullptr;
    EXPECT_EQ(Param::alive, 0);
    EXPECT_EQ(LNotification::GetPoolCount(), 0);
}

TEST_F(NotificationPool, SwitchingPoolingOffEmptiesThePool) {
    LNotification::EnablePooling(true);
    {
        // Both are alive at once, so they are two distinct objects and the pool holds at least two
        // after the scope.
        RCPtr<LNotification> a = LNotification::Create(L"NID_POOL_A");
        RCPtr<LNotification> b = LNotification::Create(L"NID_POOL_B");
    }
    EXPECT_GE(LNotification::GetPoolCount(), 2);
    LNotification::EnablePooling(false);
    EXPECT_EQ(LNotification::GetPoolCount(), 0);
}

// The warm notification is released before the checks, so with pooling on there is one at hand
// when the name is refused.
TEST_F(NotificationPool, NullOrEmptyNameGivesNoNotificationEvenFromThePool) {
    for (bool pooling : {false, true}) {
        LNotification::EnablePooling(pooling);
        { RCPtr<LNotification> warm = LNotification::Create(L"NID_POOL_WARM"); }
        EXPECT_FALSE(LNotification::Create(nullptr)) << "pooling " << pooling;
        EXPECT_FALSE(LNotification::Create(L"")) << "pooling " << pooling;
    }
}

TEST_F(NotificationPool, ParameterIsSharedNotCopied) {
    auto holder = TQ::LHolder<int>::Create(7);
    RCPtr<LNotification> n = LNotification::Create(L"NID_POOL_PARAM", holder);
    EXPECT_EQ(n->GetParam().Get(), holder.Get());
    // One reference is the test's own, the other the notification's.
    EXPECT_EQ(holder->GetRefCount(), 2);
}

} // namespace

namespace {

// Asks KeepAlive for itself in its destructor, as a callback reaching a dying
// object through a plain pointer would.
struct KeptObject : TQ::LRefCountedObject {
    ~KeptObject() override { heldWhileDying = TQ::KeepAlive(this).Get() != nullptr; }
    static inline bool heldWhileDying = false;
};

TEST(KeepAlive, HoldsOnlyAnObjectThatIsHeldAndNeverACopyOfIt) {
    EXPECT_EQ(TQ::KeepAlive<KeptObject>(nullptr).Get(), nullptr);
    auto* raw = new KeptObject();
    // A reference handed out here would raise the count from 0 to 1, and dropping it would destroy
    // the object while raw is still in use.
    EXPECT_EQ(TQ::KeepAlive(raw).Get(), nullptr) << "nobody holds it yet";
    EXPECT_EQ(raw->GetRefCount(), 0);
    RCPtr<KeptObject> owner(raw);
    {
        const RCPtr<KeptObject> kept = TQ::KeepAlive(raw);
        EXPECT_EQ(kept.Get(), raw);
        EXPECT_EQ(raw->GetRefCount(), 2);
    }
    // An object being written in place is kept as it is, not copied.
    raw->SetUnshareable(true);
    {
        const RCPtr<KeptObject> kept = TQ::KeepAlive(raw);
        EXPECT_EQ(kept.Get(), raw);
    }
    raw->SetUnshareable(false);
    EXPECT_EQ(raw->GetRefCount(), 1);
    // Set to true beforehand so that the final check passes only if the destructor ran and
    // overwrote it.
    KeptObject::heldWhileDying = true;
    owner = nullptr;
    EXPECT_FALSE(KeptObject::heldWhileDying) << "a dying object is not revived";
}

} // namespace
