/*
 * Tests the table that routes a notification to a member function of its owner, with Panel as the
 * sample owner. Register stores a route for a distributor and id and also registers the owner
 * there; a delivery then comes back through the owner's ReceiveNotification, which passes it to
 * Dispatch. Routes without a sender live in the same table but register nowhere, so they serve
 * only direct calls. Route and registration have to come and go together, and the shutdown and
 * disabler tests check this from both ends.
 */
#include "NotificationTestSupport.h"
#include "TQFramework/Notification/NotificationHandler.h"

#include <gtest/gtest.h>

namespace {

using TQ::LNotification;
using TQ::LNotificationDistributor;
using TQ::RCPtr;
using TQTest::MakeDistributor;

// A class that routes notifications to its member functions, the way
// controls and panels do.
class Panel : public TQ::LNotificationClient {
public:
    // The panel owns the handler and gives it its own address, through which the handler registers
    // the panel and calls its members.
    Panel() : handlers(new TQ::LNotificationHandler<Panel>(this)) {}

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        // While disabled, a notification is dropped and not kept for later, even though the
        // registration stays in place.
        if (handlers && handlersEnabled)
            handlers->Dispatch(sender, notification);
    }
    // Overridden to go through the handler, so that leaving a distributor removes the route as
    // well as the registration. The base version alone would know nothing of the route.
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, TQ::NotificationID id) override {
        return handlers->Unregister(distributor, id);
    }

    HRESULT OnValue(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        ++values;
        return S_OK;
    }
    HRESULT OnOther(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        ++others;
        return S_OK;
    }

    // Returns S_FALSE, unlike the other two members, so that a test can tell whose answer Dispatch
    // passed on.
    HRESULT OnDirect(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        ++direct;
        return S_FALSE;
    }

    RCPtr<TQ::LNotificationHandler<Panel>> handlers;
    int direct = 0;
    bool handlersEnabled = false;
    int values = 0;
    int others = 0;
};

TEST(NotificationHandler, RoutesEachSourceAndIDToItsMember) {
    auto d1 = MakeDistributor(), d2 = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    EXPECT_EQ(panel->handlers->Register(&Panel::OnValue, d1.Get(), L"NID_H_VALUE"), S_OK);
    EXPECT_EQ(panel->handlers->Register(&Panel::OnOther, d2.Get(), L"NID_H_VALUE"), S_OK);
    d1->Distribute(LNotification::Create(L"NID_H_VALUE"));
    EXPECT_EQ(panel->values, 0) << "handlers are off until the owner enables them";
    panel->handlersEnabled = true;
    d1->Distribute(LNotification::Create(L"NID_H_VALUE"));
    d2->Distribute(LNotification::Create(L"NID_H_VALUE"));
    d2->Distribute(LNotification::Create(L"NID_H_VALUE"));
    // Three distributions follow the enabling, one from d1 and two from d2. The earlier one from
    // d1 is lost, so values is 1 and not 2.
    EXPECT_EQ(panel->values, 1);
    EXPECT_EQ(panel->others, 2);
    panel->UnregisterAll();
}

TEST(NotificationHandler, RegisteringAPairAgainKeepsTheFirstHandler) {
    auto d = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    panel->handlersEnabled = true;
    EXPECT_EQ(panel->handlers->Register(&Panel::OnValue, d.Get(), L"NID_H_TWICE"), S_OK);
    // The repeated call succeeds but changes nothing: S_OK does not mean that OnOther took over
    // the route.
    EXPECT_EQ(panel->handlers->Register(&Panel::OnOther, d.Get(), L"NID_H_TWICE"), S_OK);
    d->Distribute(LNotification::Create(L"NID_H_TWICE"));
    EXPECT_EQ(panel->values, 1);
    EXPECT_EQ(panel->others, 0);
    EXPECT_EQ(panel->GetRegistrationCount(), 1);
    panel->UnregisterAll();
}

TEST(NotificationHandler, RegisterRefusesWhatCannotBeRegistered) {
    auto d = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    // A missing distributor and an empty id fail with different codes, and neither leaves a route
    // behind.
    EXPECT_EQ(panel->handlers->Register(&Panel::OnValue, nullptr, L"NID_H_X"), E_INVALIDARG);
    EXPECT_EQ(panel->handlers->Register(&Panel::OnValue, d.Get(), L""), E_FAIL);
    EXPECT_EQ(panel->handlers->GetCount(), 0);
}

TEST(NotificationHandler, DistributorShutDownRemovesTheRoutes) {
    RCPtr<Panel> panel(new Panel());
    {
        auto d = MakeDistributor();
        panel->handlers->Register(&Panel::OnValue, d.Get(), L"NID_H_GONE");
        panel->handlers->Register(&Panel::OnOther, d.Get(), L"NID_H_GONE_2");
        EXPECT_EQ(panel->handlers->GetCount(), 2);
    }
    // Nobody called the handler here; the routes went when the distributor was dropped and its
    // client detached.
    EXPECT_EQ(panel->handlers->GetCount(), 0);
    EXPECT_EQ(panel->GetRegistrationCount(), 0);
}

TEST(NotificationHandler, DisablerSuspendsOneRouteAndRestoresHandlerAndFlags) {
    auto d = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    panel->handlersEnabled = true;
    // Bits beyond kLatestOnly are included to show that the whole value is restored, not just the
    // known flag.
    const uint32_t flags = LNotificationDistributor::kLatestOnly | 6;
    panel->handlers->Register(&Panel::OnOther, d.Get(), L"NID_H_SUSPEND", flags);
    panel->handlers->Register(&Panel::OnValue, d.Get(), L"NID_H_KEEP");
    {
        // The constructor removes the route and its registration, and the end of the block puts
        // both back. Only this pair is affected, so NID_H_KEEP is still delivered inside the
        // block.
        TQ::CAutoNotificationDisabler<Panel> disabler(panel->handlers, d.Get(), L"NID_H_SUSPEND");
        EXPECT_EQ(panel->handlers->GetCount(), 1);
        EXPECT_EQ(panel->GetRegistrationCount(), 1);
        d->Distribute(LNotification::Create(L"NID_H_KEEP"));
        uint32_t none = 0;
        EXPECT_EQ(d->GetRegistrationFlags(panel.Get(), L"NID_H_SUSPEND", none), E_FAIL);
    }
    uint32_t restored = 0;
    EXPECT_EQ(d->GetRegistrationFlags(panel.Get(), L"NID_H_SUSPEND", restored), S_OK);
    EXPECT_EQ(restored, flags);
    TQ::LNotificationHandler<Panel>::Method method = nullptr;
    EXPECT_TRUE(panel->handlers->Find(d.Get(), TQ::InternNotificationID(L"NID_H_SUSPEND"), method));
    EXPECT_TRUE(method == &Panel::OnOther);
    EXPECT_EQ(panel->values, 1);
    EXPECT_EQ(panel->GetRegistrationCount(), 2);
    panel->UnregisterAll();
}

TEST(NotificationHandler, DisablerForAPairWithoutHandlerThrows) {
    auto d = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    panel->handlers->Register(&Panel::OnValue, d.Get(), L"NID_H_PRESENT");
    try {
        // The constructor throws when there is no route to suspend. Its destructor then does not
        // run, so nothing is restored and the existing registration is untouched.
        TQ::CAutoNotificationDisabler<Panel> disabler(panel->handlers, d.Get(), L"NID_H_ABSENT");
        FAIL() << "no exception";
    } catch (const TQ::FailedResultException& e) {
        // 80004005 is E_FAIL in hexadecimal.
        EXPECT_NE(std::string(e.what()).find("Failed Result : TQRESULT = 80004005"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("CAutoNotificationDisabler"), std::string::npos) << e.what();
    }
    EXPECT_EQ(panel->GetRegistrationCount(), 1);
    panel->UnregisterAll();
}

TEST(NotificationHandler, DispatchAnswersWhatTheHandlerAnswered) {
    auto d = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    panel->handlers->Register(&Panel::OnValue, d.Get(), L"NID_H_ANSWER_0");
    panel->handlers->RegisterAnySender(&Panel::OnDirect, L"NID_H_ANSWER_1");
    HRESULT result = E_FAIL;
    // Calling Dispatch directly bypasses the panel's handlersEnabled, which is still false. The
    // bool tells whether a route was found, and the handler's own answer arrives in result.
    EXPECT_TRUE(panel->handlers->Dispatch(d, LNotification::Create(L"NID_H_ANSWER_0"), result));
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(panel->handlers->Dispatch(nullptr, LNotification::Create(L"NID_H_ANSWER_1"), result));
    EXPECT_EQ(result, S_FALSE);
    result = E_FAIL;
    // The id has a route, but only for a null sender; with d as the sender nothing matches.
    EXPECT_FALSE(panel->handlers->Dispatch(d, LNotification::Create(L"NID_H_ANSWER_1"), result));
    EXPECT_EQ(result, E_FAIL) << "no route: the result is left alone";
    panel->UnregisterAll();
}

TEST(NotificationHandler, AnySenderRoutesServeOnlyNotificationsWithoutSender) {
    auto d = MakeDistributor();
    RCPtr<Panel> panel(new Panel());
    panel->handlersEnabled = true;
    EXPECT_EQ(panel->handlers->RegisterAnySender(&Panel::OnDirect, L"NID_H_DIRECT"), S_OK);
    EXPECT_EQ(panel->handlers->Register(&Panel::OnValue, d.Get(), L"NID_H_DIRECT"), S_OK);
    // The same id has two routes, one for no sender and one for d, and they do not replace each
    // other.
    EXPECT_EQ(panel->handlers->GetCount(), 2);
    EXPECT_EQ(panel->GetRegistrationCount(), 1) << "an any-sender route registers nowhere";

    panel->ReceiveNotification(nullptr, LNotification::Create(L"NID_H_DIRECT"));
    EXPECT_EQ(panel->direct, 1);
    EXPECT_EQ(panel->values, 0);
    d->Distribute(LNotification::Create(L"NID_H_DIRECT"));
    EXPECT_EQ(panel->direct, 1);
    EXPECT_EQ(panel->values, 1);

    // A second distributor has no route of its own and does not fall back.
    auto other = MakeDistributor();
    panel->ReceiveNotification(other, LNotification::Create(L"NID_H_DIRECT"));
    EXPECT_EQ(panel->direct, 1);
    EXPECT_EQ(panel->values, 1);
    panel->UnregisterAll();
}

TEST(NotificationHandler, RegisterAnySenderRefusesWhatCannotBeRouted) {
    RCPtr<Panel> panel(new Panel());
    // A missing member function is E_INVALIDARG, while an empty or null id is E_FAIL, as with
    // Register.
    EXPECT_EQ(panel->handlers->RegisterAnySender(nullptr, L"NID_H_Y"), E_INVALIDARG);
    EXPECT_EQ(panel->handlers->RegisterAnySender(&Panel::OnDirect, L""), E_FAIL);
    EXPECT_EQ(panel->handlers->RegisterAnySender(&Panel::OnDirect, nullptr), E_FAIL);
    EXPECT_EQ(panel->handlers->GetCount(), 0);
}

} // namespace
