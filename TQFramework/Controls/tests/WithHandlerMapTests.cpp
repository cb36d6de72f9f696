// The per-class handler map: a level's handler answering 0 passes the
// notification on to the levels below, one answering non-zero ends it there,
// nothing is dispatched before the control is created, and unregistering
// erases the route at every level down to the control base's; a child route
// serves every child by one entry, after the child's own clients.
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "testing/ui/ControlHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

constexpr const wchar_t* kNotice = L"NID_TEST_NOTICE";
constexpr const wchar_t* kChildNotice = L"NID_TEST_CHILD_NOTICE";

// Who saw a notice, in order.
using SeenLog = std::vector<std::string>;

// A panel with a map of its own, and a control-base route of its own.
class LowerPanel : public WithHandlerMap<LowerPanel, LPanel> {
public:
    using WithHandlerMap::WithHandlerMap;

    HRESULT Initialize() override {
        const HRESULT result = WithHandlerMap::Initialize();
        MakeHandlerMap();
        return result;
    }
    // Listens to source at this level and at the control base's.
    void Listen(LControl& source) {
        EXPECT_EQ(RegisterHandler(&LowerPanel::OnLower, &source, kNotice), S_OK);
        EXPECT_EQ(Register(static_cast<Handler>(&LowerPanel::OnBase), &source, kNotice), S_OK);
    }
    int32_t LowerRoutes() const { return GetClassHandlerMap()->GetCount(); }
    void ListenToChildren() {
        EXPECT_EQ(RegisterChildHandler(&LowerPanel::OnLowerChild, kChildNotice), S_OK);
    }

    SeenLog* seen = nullptr;
    HRESULT lowerAnswer = S_OK;

protected:
    void NoteChild(const char* level, const RCPtr<LNotificationDistributor>& sender) {
        const auto* child = dynamic_cast<const LControl*>(sender.Get());
        seen->push_back(std::string(level) + ":" + (child ? child->GetName().ToStdString() : "?"));
    }

private:
    HRESULT OnLowerChild(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&) {
        NoteChild("lower", sender);
        return lowerAnswer;
    }
    HRESULT OnLower(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        seen->push_back("lower");
        return lowerAnswer;
    }
    HRESULT OnBase(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        seen->push_back("base");
        return S_OK;
    }
};

// A panel derived from one with a map, with a map of its own.
class UpperPanel : public WithHandlerMap<UpperPanel, LowerPanel> {
public:
    using WithHandlerMap::WithHandlerMap;

    HRESULT Initialize() override {
        const HRESULT result = WithHandlerMap::Initialize();
        MakeHandlerMap();
        return result;
    }
    void Listen(LControl& source) {
        LowerPanel::Listen(source);
        EXPECT_EQ(RegisterHandler(&UpperPanel::OnUpper, &source, kNotice), S_OK);
    }
    int32_t UpperRoutes() const { return GetClassHandlerMap()->GetCount(); }
    void ListenToChildren() {
        LowerPanel::ListenToChildren();
        EXPECT_EQ(RegisterChildHandler(&UpperPanel::OnUpperChild, kChildNotice), S_OK);
    }

    HRESULT upperAnswer = S_OK;

private:
    HRESULT OnUpperChild(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&) {
        NoteChild("upper", sender);
        return upperAnswer;
    }
    HRESULT OnUpper(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        seen->push_back("upper");
        return upperAnswer;
    }
};

class WithHandlerMapTest : public testing::Test {
protected:
    void SetUp() override {
        using namespace TQTest;
        Containers::RegisterContainerClasses(harness);
        harness.Register<UpperPanel>(L"Test.UpperPanel");
        const std::string children =
            BasicControls::SubControl("panel", "Test.UpperPanel", "Plain", 10, 10, 100, 100) + ", " +
            BasicControls::SubControl("source", "Framework.Button", "Arrow", 150, 10, 40, 20);
        std::string error;
        ASSERT_EQ(
            harness.LoadDescriptor(
                Containers::ContainerDescriptor(
                    300, 200, children, Containers::PlainSkinJson("Test.UpperPanel", "Plain", "PanelLook")),
                &error),
            S_OK)
            << error;
        ASSERT_TRUE(harness.Open(L"main"));
        panel = harness.FindAs<UpperPanel>(L"panel");
        source = harness.Find(L"source");
        ASSERT_TRUE(panel && source);
        panel->seen = &seen;
        panel->Listen(*source);
    }

    TQTest::ControlHarness harness;
    RCPtr<UpperPanel> panel;
    RCPtr<LControl> source;
    SeenLog seen;
};

TEST_F(WithHandlerMapTest, AnAnswerOfZeroPassesOnAndNonZeroEndsTheDispatch) {
    const struct {
        HRESULT upper;
        HRESULT lower;
        SeenLog expected;
    } cases[] = {
        {S_OK, S_OK, {"upper", "lower", "base"}},
        {S_FALSE, S_OK, {"upper"}},
        {S_OK, S_FALSE, {"upper", "lower"}},
        {E_FAIL, S_OK, {"upper"}},
    };
    for (const auto& row : cases) {
        seen.clear();
        panel->upperAnswer = row.upper;
        panel->lowerAnswer = row.lower;
        source->SendNotification(kNotice);
        EXPECT_EQ(seen, row.expected) << "upper answers " << row.upper << ", lower " << row.lower;
    }
}

TEST_F(WithHandlerMapTest, UnregisteringErasesTheRouteAtEveryLevel) {
    ASSERT_EQ(panel->UpperRoutes(), 1);
    ASSERT_EQ(panel->LowerRoutes(), 1);
    const int32_t baseRoutes = panel->GetHandlerMap()->GetCount();

    EXPECT_EQ(panel->UnregisterNotification(source.Get(), InternNotificationID(kNotice)), S_OK);

    EXPECT_EQ(panel->UpperRoutes(), 0);
    EXPECT_EQ(panel->LowerRoutes(), 0);
    EXPECT_EQ(panel->GetHandlerMap()->GetCount(), baseRoutes - 1);
    EXPECT_FALSE(source->HasClient(panel.Get()));
    source->SendNotification(kNotice);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WithHandlerMapTest, NothingIsDispatchedBeforeTheControlIsCreated) {
    // Made and initialised, but not through the creation protocol's end.
    RCPtr<UpperPanel> unfinished(new UpperPanel(RCPtr<LControl>(), WString(L"unfinished")));
    unfinished->Initialize();
    unfinished->seen = &seen;
    unfinished->Listen(*source);
    source->SendNotification(kNotice);
    // Only the created panel of the fixture answered.
    EXPECT_EQ(seen, (SeenLog{"upper", "lower", "base"}));
    unfinished->UnregisterAll();
}

// A client of a child that notes what it saw in the same log.
class ChildClient : public LNotificationClient {
public:
    explicit ChildClient(SeenLog& seen) : m_seen(seen) {}
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override {
        m_seen.push_back("client");
    }

private:
    SeenLog& m_seen;
};

TEST_F(WithHandlerMapTest, AChildRouteServesEveryChildWithoutRegisteringAtAny) {
    panel->ListenToChildren();
    const uint32_t registrations = TQTest::CountRegistrations(*panel);
    // Children made after the route, and one below a child.
    const RCPtr<LControl> first(new LControl(RCPtr<LControl>(panel.Get()), WString(L"first")));
    const RCPtr<LControl> second(new LControl(RCPtr<LControl>(panel.Get()), WString(L"second")));
    const RCPtr<LControl> below(new LControl(first, WString(L"below")));
    EXPECT_EQ(TQTest::CountRegistrations(*panel), registrations) << "the panel registered at no child";

    const struct {
        HRESULT upper;
        HRESULT lower;
        SeenLog expected;
    } cases[] = {
        {S_OK, S_OK, {"upper:first", "lower:first", "upper:second", "lower:second"}},
        {S_FALSE, S_OK, {"upper:first", "upper:second"}},
        {S_OK, S_FALSE, {"upper:first", "lower:first", "upper:second", "lower:second"}},
    };
    for (const auto& row : cases) {
        seen.clear();
        panel->upperAnswer = row.upper;
        panel->lowerAnswer = row.lower;
        EXPECT_EQ(first->SendNotification(kChildNotice), S_OK);
        EXPECT_EQ(second->SendNotification(kChildNotice), S_OK);
        EXPECT_EQ(seen, row.expected) << "upper answers " << row.upper << ", lower " << row.lower;
    }
    panel->upperAnswer = S_FALSE;

    // Neither a grandchild, nor a sibling, nor another id, nor a child
    // taken away reaches the panel.
    seen.clear();
    EXPECT_EQ(below->SendNotification(kChildNotice), S_FALSE);
    source->SendNotification(kChildNotice);
    first->SendNotification(kNotice);
    EXPECT_TRUE(seen.empty());

    // The child's own clients come first.
    const RCPtr<ChildClient> client(new ChildClient(seen));
    ASSERT_TRUE(client->RegisterNotification(second.Get(), kChildNotice));
    second->SendNotification(kChildNotice);
    EXPECT_EQ(seen, (SeenLog{"client", "upper:second"}));
    client->UnregisterAll();

    seen.clear();
    second->SetParent(nullptr);
    second->SendNotification(kChildNotice);
    EXPECT_TRUE(seen.empty());
    below->SetParent(nullptr);
}

} // namespace
} // namespace TQ
