/*
 * Pins down how a distributor and its receivers find, hold and release each other. A registration
 * is recorded on both sides, and Distribute walks the pool of the notification's id from newest to
 * oldest, calling each receiver directly on the caller's stack. Because of that, a receiver may
 * register, unregister or distribute again while a walk is under way, and several tests fix what
 * the walk must do then. The rest follow lifetime: registrations hold references counted as
 * self-held, so dropping the last outside reference to either side must undo them. Clients write
 * into a shared log, whose order is the evidence.
 */
#include "NotificationTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using TQ::LNotification;
using TQ::LNotificationDistributor;
using TQ::RCPtr;
using TQTest::Delivery;
using TQTest::MakeDistributor;
using TQTest::Receivers;
using TQTest::RecordingClient;

using Strings = std::vector<std::string>;

// Passing a null log instead, as several tests do, gives a client that records nothing.
RCPtr<RecordingClient> MakeClient(const char* name, std::vector<Delivery>* log) {
    return RCPtr<RecordingClient>(new RecordingClient(name, log));
}

TEST(NotificationDistributor, ReceiversAreCalledNewestFirst) {
    std::vector<Delivery> log;
    auto d = MakeDistributor();
    auto a = MakeClient("a", &log), b = MakeClient("b", &log), c = MakeClient("c", &log);
    for (auto* client : {a.Get(), b.Get(), c.Get()})
        client->RegisterNotification(d.Get(), L"NID_ORDER");
    EXPECT_EQ(d->Distribute(LNotification::Create(L"NID_ORDER")), S_OK);
    EXPECT_EQ(Receivers(log), (Strings{"c", "b", "a"}));
}

TEST(NotificationDistributor, ResultTellsWhetherAnyoneWasRegistered) {
    std::vector<Delivery> log;
    auto d = MakeDistributor();
    EXPECT_EQ(d->Distribute(nullptr), E_INVALIDARG);
    // S_FALSE is a success code in COM, so a caller testing only with SUCCEEDED cannot tell that
    // nobody was registered.
    EXPECT_EQ(d->Distribute(LNotification::Create(L"NID_NOBODY")), S_FALSE);
    auto a = MakeClient("a", &log);
    const TQ::NotificationID id = a->RegisterNotification(d.Get(), L"NID_ONCE");
    EXPECT_EQ(d->Distribute(LNotification::Create(L"NID_ONCE")), S_OK);
    EXPECT_EQ(a->UnregisterNotification(d.Get(), id), S_OK);
    // The empty pool stays, and nobody is called.
    EXPECT_TRUE(d->FindClientPool(id));
    // Having a pool for the id is not enough for S_OK; it must also hold a registration.
    EXPECT_EQ(d->Distribute(LNotification::Create(L"NID_ONCE")), S_FALSE);
    EXPECT_EQ(log.size(), 1u);
}

// What one receiver does to the registrations while it is being called, and
// who must be called in that delivery and in the next.
struct DuringDeliveryCase {
    const char* name;
    // The argument late is passed by reference and enters as d, the newest client; an action may
    // replace it to keep another client alive.
    std::function<void(LNotificationDistributor*, RecordingClient* self, RecordingClient* other,
                       RCPtr<RecordingClient>& late)>
        act;
    Strings first;
    Strings second;
};

TEST(NotificationDistributor, ChangesDuringADeliverySkipAndRepeatNobody) {
    // Registered oldest to newest: a, b, c, d. c acts; "other" is a.
    const DuringDeliveryCase cases[] = {
        {"unregister itself",
         [](LNotificationDistributor* d, RecordingClient* self, RecordingClient*, RCPtr<RecordingClient>&) {
             // The walk stands on c when c disappears; b and a must still follow, each once.
             self->UnregisterNotification(d, TQ::InternNotificationID(L"NID_WALK"));
         },
         {"d", "c", "b", "a"},
         {"d", "b", "a"}},
        {"unregister an older one",
         [](LNotificationDistributor* d, RecordingClient*, RecordingClient* other, RCPtr<RecordingClient>&) {
             // The older client has not been reached yet, so its removal takes effect in the
             // running delivery: a is missing from both lists.
             other->UnregisterNotification(d, TQ::InternNotificationID(L"NID_WALK"));
         },
         {"d", "c", "b"},
         {"d", "c", "b"}},
        {"unregister a newer one",
         [](LNotificationDistributor* d, RecordingClient*, RecordingClient*, RCPtr<RecordingClient>& late) {
             // Here late is d, which has already been called. Its removal moves c, b and a down
             // one place, and the walk must not call c again or miss b.
             late->UnregisterNotification(d, TQ::InternNotificationID(L"NID_WALK"));
         },
         {"d", "c", "b", "a"},
         {"c", "b", "a"}},
        {"register a new one",
         [](LNotificationDistributor* d, RecordingClient*, RecordingClient*, RCPtr<RecordingClient>& late) {
             // Its last outside reference would otherwise end with this lambda, and the client
             // would be destroyed together with its registration. Having a null log, "e" appears
             // in neither list; the row checks that the four older clients are still called
             // exactly once.
             RCPtr<RecordingClient> fresh(new RecordingClient("e", nullptr));
             fresh->RegisterNotification(d, L"NID_WALK");
             late = fresh; // keeps it reachable; it records nothing
         },
         {"d", "c", "b", "a"},
         {"d", "c", "b", "a"}},
        {"unregister everyone else",
         [](LNotificationDistributor* d, RecordingClient* self, RecordingClient* other,
            RCPtr<RecordingClient>& late) {
             // Only a and d leave, so b stays registered. In the first delivery d was called
             // before the change and a had not been, which gives d, c, b; the second gives c, b.
             other->UnregisterAll();
             late->UnregisterAll();
         },
         {"d", "c", "b"},
         {"c", "b"}},
    };
    for (const auto& row : cases) {
        std::vector<Delivery> log;
        auto d = MakeDistributor();
        auto a = MakeClient("a", &log), b = MakeClient("b", &log), c = MakeClient("c", &log),
             dd = MakeClient("d", &log);
        for (auto* client : {a.Get(), b.Get(), c.Get(), dd.Get()})
            client->RegisterNotification(d.Get(), L"NID_WALK");
        // A reference separate from dd, so an action that reassigns it does not release d.
        RCPtr<RecordingClient> late = dd;
        bool acted = false;
        c->onReceive = [&](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
            // The second Distribute calls c again; without this guard the action would run twice
            // and the second list would no longer show the result of a single change.
            if (!acted) {
                acted = true;
                row.act(d.Get(), c.Get(), a.Get(), late);
            }
        };
        d->Distribute(LNotification::Create(L"NID_WALK"));
        EXPECT_EQ(Receivers(log), row.first) << row.name;
        log.clear();
        d->Distribute(LNotification::Create(L"NID_WALK"));
        EXPECT_EQ(Receivers(log), row.second) << row.name;
        for (auto* client : {a.Get(), b.Get(), c.Get(), dd.Get()})
            client->UnregisterAll();
        // In the row that registers a new client, late is "e", which the loop above does not
        // cover. In the other rows it is d again, and a second UnregisterAll simply finds nothing.
        if (late)
            late->UnregisterAll();
    }
}

TEST(NotificationDistributor, NestedDeliveryOfTheSameIDLeavesTheOuterOneComplete) {
    std::vector<Delivery> log;
    auto d = MakeDistributor();
    auto a = MakeClient("a", &log), b = MakeClient("b", &log), c = MakeClient("c", &log);
    for (auto* client : {a.Get(), b.Get(), c.Get()})
        client->RegisterNotification(d.Get(), L"NID_NESTED");
    bool nested = false;
    b->onReceive = [&](const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&) {
        // Stops the recursion: the inner delivery calls b again, which would otherwise distribute
        // without end.
        if (!nested) {
            nested = true;
            sender->Distribute(LNotification::Create(L"NID_NESTED"));
        }
    };
    d->Distribute(LNotification::Create(L"NID_NESTED"));
    // The outer walk logs c and b, then b starts the inner walk, which logs c, b and a in full.
    // Only after that does the outer walk go on to its own a, so the last two entries belong to
    // different deliveries.
    EXPECT_EQ(Receivers(log), (Strings{"c", "b", "c", "b", "a", "a"}));
}

TEST(NotificationDistributor, RegisteringTwiceCountsOnceAndReplacesFlags) {
    auto d = MakeDistributor();
    RCPtr<RecordingClient> a(new RecordingClient("a", nullptr));
    RCPtr<RecordingClient> b(new RecordingClient("b", nullptr));
    const TQ::NotificationID id = a->RegisterNotification(d.Get(), L"NID_TWICE", 0);
    EXPECT_EQ(a->RegisterNotification(d.Get(), L"NID_TWICE", LNotificationDistributor::kLatestOnly), id);
    // S_FALSE marks a registration that already existed; its flags are replaced all the same.
    EXPECT_EQ(d->AddRegistration(a.Get(), L"NID_TWICE", LNotificationDistributor::kLatestOnly), S_FALSE);
    EXPECT_EQ(a->GetRegistrationCount(), 1);
    EXPECT_EQ(d->GetRegistrationCount(), 1);
    uint32_t flags = 0;
    EXPECT_EQ(d->GetRegistrationFlags(a.Get(), L"NID_TWICE", flags), S_OK);
    EXPECT_EQ(flags, LNotificationDistributor::kLatestOnly);
    b->RegisterNotification(d.Get(), L"NID_TWICE", 4);
    // The pool's flags combine those of its registrations: kLatestOnly from a and 4 from b make 5.
    EXPECT_EQ(d->FindClientPool(id)->GetFlags(), 5u);
    a->RegisterNotification(d.Get(), L"NID_TWICE", 0);
    // When a registers again with 0, its bit leaves the pool as well, so the combined value
    // follows the current registrations and does not just accumulate.
    EXPECT_EQ(d->FindClientPool(id)->GetFlags(), 4u);
    EXPECT_EQ(d->GetRegistrationFlags(b.Get(), L"NID_NEVER_REGISTERED", flags), E_FAIL);
    EXPECT_EQ(d->GetRegistrationFlags(b.Get(), nullptr, flags), E_FAIL);
    a->UnregisterAll();
    b->UnregisterAll();
}

TEST(NotificationDistributor, BadArgumentsGiveTheirResults) {
    auto d = MakeDistributor();
    RCPtr<RecordingClient> a(new RecordingClient("a", nullptr));
    EXPECT_EQ(d->AddRegistration(nullptr, L"NID_X", 0), E_INVALIDARG);
    // An empty id gives S_FALSE when adding, while a null id when removing, two lines below, is
    // E_INVALIDARG.
    EXPECT_EQ(d->AddRegistration(a.Get(), L"", 0), S_FALSE);
    EXPECT_EQ(d->RemoveRegistration(nullptr, L"NID_X"), E_INVALIDARG);
    EXPECT_EQ(d->RemoveRegistration(a.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(d->RemoveRegistration(a.Get(), L"NID_X"), S_FALSE);
    EXPECT_EQ(d->RemoveClientEverywhere(nullptr), E_INVALIDARG);
    EXPECT_EQ(a->RegisterNotification(nullptr, L"NID_X"), nullptr);
    EXPECT_EQ(a->RegisterNotification(d.Get(), nullptr), nullptr);
    EXPECT_EQ(a->UnregisterNotification(d.Get(), TQ::InternNotificationID(L"NID_X")), S_FALSE);
    // From here the client has one registration, so the results below are those of a registered
    // client given a bad argument or an unknown id.
    a->RegisterNotification(d.Get(), L"NID_X");
    EXPECT_EQ(a->UnregisterNotification(nullptr, TQ::InternNotificationID(L"NID_X")), E_INVALIDARG);
    EXPECT_EQ(a->UnregisterNotification(d.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(a->UnregisterNotification(d.Get(), TQ::InternNotificationID(L"NID_Y")), S_FALSE);
    // The result is the number of registrations removed, so a repeated call returns 0.
    EXPECT_EQ(a->UnregisterAll(), 1);
    EXPECT_EQ(a->UnregisterAll(), 0);
}

TEST(NotificationDistributor, LatestOnlyReceivesNothingFromADirectDistribute) {
    std::vector<Delivery> log;
    auto d = MakeDistributor();
    auto a = MakeClient("a", &log), b = MakeClient("b", &log);
    // A kLatestOnly registration is passed over when Distribute is called directly, even though it
    // sits in the same pool as b.
    a->RegisterNotification(d.Get(), L"NID_DIRECT", LNotificationDistributor::kLatestOnly);
    b->RegisterNotification(d.Get(), L"NID_DIRECT");
    d->Distribute(LNotification::Create(L"NID_DIRECT"));
    EXPECT_EQ(Receivers(log), (Strings{"b"}));
    a->UnregisterAll();
    b->UnregisterAll();
}

TEST(NotificationDistributor, ReleasingTheLastOutsideReferenceOfARegisteredClientDestroysIt) {
    const int before = TQTest::ClientsAlive();
    auto d1 = MakeDistributor(), d2 = MakeDistributor();
    {
        RCPtr<RecordingClient> a(new RecordingClient("a", nullptr));
        a->RegisterNotification(d1.Get(), L"NID_LIFE_1");
        a->RegisterNotification(d1.Get(), L"NID_LIFE_2");
        a->RegisterNotification(d2.Get(), L"NID_LIFE_1");
        // Each registration adds one self-held reference, giving 3, whereas the two ids at d1
        // count as one distributor, giving 2.
        EXPECT_EQ(a->GetSelfHeldCount(), 3);
        EXPECT_EQ(a->GetDistributorCount(), 2);
        EXPECT_EQ(TQTest::ClientsAlive(), before + 1);
    }
    // The references left at the end of the block were all self-held. They must not keep the
    // client alive, or the registrations and the client would hold each other for good.
    EXPECT_EQ(TQTest::ClientsAlive(), before);
    EXPECT_EQ(d1->GetRegistrationCount(), 0);
    EXPECT_EQ(d2->GetRegistrationCount(), 0);
    EXPECT_FALSE(LNotificationDistributor::IsInDistributorList(d1.Get()));
    EXPECT_EQ(d1->GetRefCount(), 1);
    EXPECT_EQ(d1->GetSelfHeldCount(), 0);
}

TEST(NotificationDistributor, RegistrationsHoldTheDistributorAsSelfHeld) {
    auto d = MakeDistributor();
    RCPtr<RecordingClient> a(new RecordingClient("a", nullptr));
    a->RegisterNotification(d.Get(), L"NID_HELD_1");
    a->RegisterNotification(d.Get(), L"NID_HELD_2");
    // Two registrations and the distributor list.
    EXPECT_EQ(d->GetSelfHeldCount(), 3);
    // The three self-held references plus the local variable d.
    EXPECT_EQ(d->GetRefCount(), 4);
    EXPECT_TRUE(LNotificationDistributor::IsInDistributorList(d.Get()));
    // Removing the last registration also takes the distributor off the list, which releases the
    // list's reference and leaves only d.
    a->UnregisterAll();
    EXPECT_EQ(d->GetSelfHeldCount(), 0);
    EXPECT_EQ(d->GetRefCount(), 1);
    EXPECT_FALSE(LNotificationDistributor::IsInDistributorList(d.Get()));
}

TEST(NotificationDistributor, DroppingADistributorDetachesItsClients) {
    const int before = TQTest::ClientsAlive();
    RCPtr<RecordingClient> a(new RecordingClient("a", nullptr));
    {
        auto d = MakeDistributor();
        a->RegisterNotification(d.Get(), L"NID_DROP");
        // A receiver that is not a client is dropped too.
        RCPtr<TQ::LNotificationQueue> queue(new TQ::LNotificationQueue());
        d->AddRegistration(queue->GetPostingReceiver().Get(), L"NID_DROP", 0);
    }
    // The distributor goes away while a still exists, so the client's own records have to be
    // cleared from the distributor's side.
    EXPECT_EQ(a->GetRegistrationCount(), 0);
    EXPECT_EQ(a->GetDistributorCount(), 0);
    EXPECT_EQ(a->GetSelfHeldCount(), 0);
    a = nullptr;
    EXPECT_EQ(TQTest::ClientsAlive(), before);
}

TEST(NotificationDistributor, DetachAllClientsAsksEveryClientToLeave) {
    auto d = MakeDistributor();
    RCPtr<RecordingClient> a(new RecordingClient("a", nullptr)), b(new RecordingClient("b", nullptr));
    a->RegisterNotification(d.Get(), L"NID_DETACH_1");
    a->RegisterNotification(d.Get(), L"NID_DETACH_2");
    // The two clients share this id while a has another besides, so detaching must cover several
    // pools as well as several clients in one pool.
    b->RegisterNotification(d.Get(), L"NID_DETACH_2");
    EXPECT_EQ(d->DetachAllClients(), S_OK);
    EXPECT_EQ(d->GetRegistrationCount(), 0);
    EXPECT_FALSE(d->HasClient(a.Get()));
    EXPECT_EQ(a->GetRegistrationCount(), 0);
    EXPECT_EQ(b->GetDistributorCount(), 0);
}

TEST(NotificationDistributor, ReceiverExceptionReachesTheCallerAndReleasesWhatItHeld) {
    auto d = MakeDistributor();
    RCPtr<RecordingClient> a(new RecordingClient("a", nullptr));
    a->RegisterNotification(d.Get(), L"NID_THROW");
    a->onReceive = [](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        throw std::runtime_error("receiver failed");
    };
    // The counts are taken after registering, since the registration itself adds references to
    // both sides; what is compared is the effect of the failed delivery alone.
    const int32_t distributorCount = d->GetRefCount();
    const int32_t clientCount = a->GetRefCount();
    RCPtr<LNotification> n = LNotification::Create(L"NID_THROW");
    EXPECT_THROW(d->Distribute(n), std::runtime_error);
    EXPECT_EQ(d->GetRefCount(), distributorCount);
    EXPECT_EQ(a->GetRefCount(), clientCount);
    // A count of 1 is the test's own reference, so the interrupted delivery kept none.
    EXPECT_EQ(n->GetRefCount(), 1);
    // The pool is usable afterwards.
    a->onReceive = nullptr;
    EXPECT_EQ(d->Distribute(n), S_OK);
    a->UnregisterAll();
}

TEST(NotificationDistributor, WalkingAPoolByHandVisitsEveryRegistration) {
    std::vector<Delivery> log;
    auto d = MakeDistributor();
    auto a = MakeClient("a", &log), b = MakeClient("b", &log);
    a->RegisterNotification(d.Get(), L"NID_HAND");
    b->RegisterNotification(d.Get(), L"NID_HAND");
    auto pool = d->FindClientPool(TQ::InternNotificationID(L"NID_HAND"));
    auto n = LNotification::Create(L"NID_HAND");
    // An index past the end calls nobody and returns the count, here 2, so that subtracting one
    // leads back to the newest entry.
    EXPECT_EQ(pool->DeliverToClient(d, n, 5), 2);
    // The return value is a position, and one less is the next entry to visit. With two entries i
    // goes 1, 0, -1, which calls b and then a.
    for (int32_t i = pool->GetCount() - 1; i >= 0; i = pool->DeliverToClient(d, n, i) - 1) {
    }
    EXPECT_EQ(Receivers(log), (Strings{"b", "a"}));
    a->UnregisterAll();
    b->UnregisterAll();
}

// A panel registered at each of many children, as a window's worth of
// controls is built and closed again and again: every round leaves the
// process's distributor list as it found it, and the panel's own records
// follow each registration and removal.
TEST(NotificationDistributor, BuildingAndClosingAgainLeavesTheDistributorListAsItWas) {
    constexpr int kChildren = 300;
    // Other distributors may already be listed in this process, so every check is relative to this
    // count.
    const int32_t listed = LNotificationDistributor::GetDistributorListCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RCPtr<RecordingClient> panel(new RecordingClient("panel", nullptr));
        std::vector<RCPtr<LNotificationDistributor>> children;
        for (int i = 0; i < kChildren; ++i) {
            children.push_back(MakeDistributor());
            panel->RegisterNotification(children.back().Get(), L"NID_CHILD_CLICK");
            // A second id at the same child is one distributor more for nobody.
            panel->RegisterNotification(children.back().Get(), L"NID_CHILD_VALUE");
        }
        // Each child is listed once, however many ids are registered at it: 300 more entries,
        // against 600 registrations.
        EXPECT_EQ(LNotificationDistributor::GetDistributorListCount(), listed + kChildren);
        EXPECT_EQ(panel->GetDistributorCount(), kChildren);
        EXPECT_EQ(panel->GetRegistrationCount(), 2 * kChildren);

        // One child let go by id, one id at a time: listed until its last.
        LNotificationDistributor* middle = children[kChildren / 2].Get();
        EXPECT_EQ(panel->UnregisterNotification(middle, TQ::InternNotificationID(L"NID_CHILD_CLICK")), S_OK);
        EXPECT_EQ(panel->GetDistributorCount(), kChildren);
        EXPECT_EQ(panel->UnregisterNotification(middle, TQ::InternNotificationID(L"NID_CHILD_VALUE")), S_OK);
        EXPECT_EQ(panel->GetDistributorCount(), kChildren - 1);
        // The pair is already gone, so a repeated removal gives S_FALSE and changes no count.
        EXPECT_EQ(panel->UnregisterNotification(middle, TQ::InternNotificationID(L"NID_CHILD_VALUE")), S_FALSE);
        EXPECT_FALSE(LNotificationDistributor::IsInDistributorList(middle));

        // Closed as a window closes: the panel first, its children after.
        panel = nullptr;
        EXPECT_EQ(LNotificationDistributor::GetDistributorListCount(), listed);
        children.clear();
        EXPECT_EQ(LNotificationDistributor::GetDistributorListCount(), listed);
    }
}

} // namespace
