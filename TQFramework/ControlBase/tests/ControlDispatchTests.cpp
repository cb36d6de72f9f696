/*
 * Checks how a notification travels through a control with two levels of handler maps, one in a
 * derived class and one in its base. Sources distribute named notifications; the panel offers them
 * to its own map first and passes on to the base what that map did not consume. Handlers on both
 * levels append the received name to a vector, so the tests tell from the vector sizes which level
 * ran and how often. A control has to be created before handlers are registered on it, since its
 * maps do not exist earlier.
 */
#include "TQFramework/Notification/NotificationDistributor.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TQ::LNotification;
using TQ::LNotificationDistributor;
using TQ::NotificationID;
using TQ::RCPtr;
using TQTest::RecordingControl;

// A derived class level with a handler map of its own, as panels have.
class PanelControl : public RecordingControl {
public:
    using PanelMap = TQ::LNotificationHandler<PanelControl>;

    PanelControl(const RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : RecordingControl(parent, name) {}

    // Create leads here, so panelMap stays null until a panel has been created. The base runs
    // first, and its result is returned unchanged after the map is built.
    HRESULT Initialize() override {
        const HRESULT result = RecordingControl::Initialize();
        panelMap = RCPtr<PanelMap>(new PanelMap(this));
        return result;
    }
    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        // False means that no route matched at this level or that the handler answered S_OK, and
        // both cases go on to the base. An answer of S_FALSE makes it true and ends the dispatch
        // here.
        if (!DispatchAtLevel(panelMap, sender, notification))
            RecordingControl::ReceiveNotification(sender, notification);
    }
    // Both levels must drop the route. The base call does not reach panelMap, so leaving out the
    // erase would keep a panel route for a registration that is gone.
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override {
        EraseAtLevel(panelMap, distributor, id);
        return RecordingControl::UnregisterNotification(distributor, id);
    }

    HRESULT OnPanel(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) {
        panelSeen.push_back(TQ::GetNotificationName(notification->GetID()).GetString());
        return panelAnswer;
    }

    RCPtr<PanelMap> panelMap;
    std::vector<std::wstring> panelSeen;
    // S_OK, which is 0, lets the base level run too; S_FALSE, which is 1, consumes the
    // notification.
    HRESULT panelAnswer = S_OK;
};

RCPtr<PanelControl> MakePanel() {
    RCPtr<PanelControl> panel(new PanelControl(nullptr, L"panel"));
    panel->Create();
    return panel;
}

RCPtr<LNotificationDistributor> MakeSource() {
    return RCPtr<LNotificationDistributor>(new LNotificationDistributor());
}

TEST(ControlDispatch, ADerivedHandlerAnsweringZeroLetsTheBaseSeeItAndOneHidesIt) {
    auto source = MakeSource();
    auto panel = MakePanel();
    ASSERT_EQ(panel->panelMap->Register(&PanelControl::OnPanel, source.Get(), L"NID_CD_BOTH"), S_OK);
    ASSERT_EQ(panel->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_CD_BOTH"), S_OK);

    source->Distribute(LNotification::Create(L"NID_CD_BOTH"));
    EXPECT_EQ(panel->panelSeen.size(), 1u);
    EXPECT_EQ(panel->seen.size(), 1u) << "answer 0: the base level runs as well";

    panel->panelAnswer = S_FALSE;
    source->Distribute(LNotification::Create(L"NID_CD_BOTH"));
    EXPECT_EQ(panel->panelSeen.size(), 2u);
    EXPECT_EQ(panel->seen.size(), 1u) << "answer 1: consumed";
    panel->UnregisterAll();
}

TEST(ControlDispatch, OneNameFromTwoDistributorsReachesTheSendersHandlerOnly) {
    auto first = MakeSource(), second = MakeSource();
    auto panel = MakePanel();
    // The same name is bound to a different source on each level, so a match has to compare the
    // sender as well as the ID.
    panel->panelMap->Register(&PanelControl::OnPanel, first.Get(), L"NID_CD_TWO");
    panel->Register(RecordingControl::RecordHandler(), second.Get(), L"NID_CD_TWO");
    first->Distribute(LNotification::Create(L"NID_CD_TWO"));
    EXPECT_EQ(panel->panelSeen.size(), 1u);
    EXPECT_TRUE(panel->seen.empty());
    second->Distribute(LNotification::Create(L"NID_CD_TWO"));
    EXPECT_EQ(panel->panelSeen.size(), 1u);
    EXPECT_EQ(panel->seen.size(), 1u);
    panel->UnregisterAll();
}

TEST(ControlDispatch, ANotificationWithoutSenderReachesOnlyAnySenderRoutes) {
    auto source = MakeSource();
    auto panel = MakePanel();
    panel->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_CD_DIRECT");
    panel->ReceiveNotification(nullptr, LNotification::Create(L"NID_CD_DIRECT"));
    EXPECT_TRUE(panel->seen.empty());
    ASSERT_EQ(panel->RegisterAnySender(RecordingControl::RecordHandler(), L"NID_CD_DIRECT"), S_OK);
    panel->ReceiveNotification(nullptr, LNotification::Create(L"NID_CD_DIRECT"));
    EXPECT_EQ(panel->seen.size(), 1u);
    // Two base routes now carry this name, yet the count rises by one, from 1 to 2, and not by
    // two.
    source->Distribute(LNotification::Create(L"NID_CD_DIRECT"));
    EXPECT_EQ(panel->seen.size(), 2u) << "the distributor's own route";
    panel->UnregisterAll();
}

TEST(ControlDispatch, UnregisteringRemovesTheRouteAtEveryLevel) {
    auto source = MakeSource();
    auto panel = MakePanel();
    panel->panelMap->Register(&PanelControl::OnPanel, source.Get(), L"NID_CD_GONE");
    panel->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_CD_GONE");
    panel->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_CD_STAYS");
    // Three routes make two registrations: NID_CD_GONE from one source counts once although both
    // levels handle it.
    EXPECT_EQ(panel->LNotificationClient::GetRegistrationCount(), 2);

    EXPECT_EQ(panel->UnregisterNotification(source.Get(), TQ::InternNotificationID(L"NID_CD_GONE")), S_OK);
    EXPECT_EQ(panel->panelMap->GetCount(), 0);
    EXPECT_EQ(panel->GetHandlerMap()->GetCount(), 1);
    EXPECT_EQ(panel->LNotificationClient::GetRegistrationCount(), 1);
    source->Distribute(LNotification::Create(L"NID_CD_GONE"));
    EXPECT_TRUE(panel->panelSeen.empty());
    EXPECT_TRUE(panel->seen.empty());
    panel->UnregisterAll();
}

TEST(ControlDispatch, RegistrationNeedsADistributorAndAMap) {
    RCPtr<RecordingControl> bare(new RecordingControl(nullptr, L"bare"));
    auto source = MakeSource();
    EXPECT_EQ(bare->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_CD_X"), E_FAIL)
        << "no map before Initialize";
    bare->Create();
    // A null distributor is refused even though the map now exists, and the count of 0 below shows
    // that nothing was stored.
    EXPECT_EQ(bare->Register(RecordingControl::RecordHandler(), nullptr, L"NID_CD_X"), E_INVALIDARG);
    EXPECT_EQ(bare->GetHandlerMap()->GetCount(), 0);
}

TEST(ControlDispatch, AControlSendsThroughItsOwnDistributor) {
    auto sender = MakePanel();
    auto listener = MakePanel();
    // The sending control is itself passed as the distributor, so no separate source is needed.
    listener->Register(RecordingControl::RecordHandler(), sender.Get(), L"NID_CD_SENT");
    EXPECT_EQ(sender->SendNotification(L"NID_CD_SENT"), S_OK);
    EXPECT_EQ(listener->seen, (std::vector<std::wstring>{L"NID_CD_SENT"}));
    listener->UnregisterAll();
}

} // namespace
