// The radio button panel: its buttons in focus order made radio buttons, the
// first on without a notice, one selection notice per button switched on,
// labels that do not count, and a panel without buttons.
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Containers {
namespace {

[[maybe_unused]] const bool kRadioGraphics = InstallGraphicsEnvironment();

using TQ::LRadioButtonPanel;

// A radio panel that listens to its own notices from its construction on,
// so that what creation sends is seen too. Each entry is the index sent and
// which buttons were on at that moment ("-+-").
class WatchedRadioPanel : public LRadioButtonPanel {
public:
    WatchedRadioPanel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : LRadioButtonPanel(parent, name),
          m_listener(NoticeListener::Create([this](const auto& notification) {
              const auto* index =
                  dynamic_cast<const TQ::LHolder<unsigned int>*>(notification->GetParam().Get());
              std::string on;
              for (const auto& button : GetButtons())
                  on += button->IsOn() ? '+' : '-';
              notices.push_back(std::to_string(index ? index->Get() : 0xDEADu) + " " + on);
          })) {
        m_listener->RegisterNotification(this, L"NID_SELECTION_CHANGE");
    }
    ~WatchedRadioPanel() override { m_listener->UnregisterAll(); }
    std::vector<std::string> notices;

private:
    TQ::RCPtr<NoticeListener> m_listener;
};

// "radio" on a ground of 300 x 100: a label "caption" and the buttons
// "alpha", "beta" and "gamma" in a row from (50, 10), whose tab stops put
// them in the focus order beta, gamma, alpha.
struct RadioTree {
    explicit RadioTree(bool withButtons = true) {
        RegisterContainerClasses(harness);
        harness.Register<WatchedRadioPanel>(L"Test.WatchedRadioPanel");
        std::string children = SubControl("caption", "Framework.Label", "Caption", 0, 10, 40, 20);
        if (withButtons)
            children +=
                ", " + WithTabStop(SubControl("alpha", "Framework.Button", "Arrow", 50, 10, 40, 20), 3) +
                ", " + WithTabStop(SubControl("beta", "Framework.Button", "Arrow", 100, 10, 40, 20), 1) +
                ", " + WithTabStop(SubControl("gamma", "Framework.Button", "Arrow", 150, 10, 40, 20), 2);
        const std::string skins =
            ScrollViewSkinJson("Test.WatchedRadioPanel", "Radio", children, false, "PanelLook") +
            PlainSkinJson("Framework.Label", "Caption", "Label0");
        std::string error;
        EXPECT_EQ(
            harness.LoadDescriptor(
                ContainerDescriptor(
                    300, 100, SubControl("radio", "Test.WatchedRadioPanel", "Radio", 0, 0, 300, 100), skins),
                &error),
            S_OK)
            << error;
        EXPECT_TRUE(harness.Open(L"main"));
        radio = harness.FindAs<WatchedRadioPanel>(L"radio");
        EXPECT_TRUE(radio);
    }
    std::vector<std::wstring> ButtonNames() const {
        std::vector<std::wstring> names;
        for (const auto& button : radio->GetButtons())
            names.push_back(button->GetName().GetString());
        return names;
    }

    ControlHarness harness;
    TQ::RCPtr<WatchedRadioPanel> radio;
};

TEST(RadioButtonPanel, TheFirstButtonInFocusOrderIsOnAfterCreationAndNothingWasSent) {
    RadioTree tree;
    ASSERT_TRUE(tree.radio);
    EXPECT_EQ(tree.ButtonNames(), (std::vector<std::wstring>{L"beta", L"gamma", L"alpha"}))
        << "the label does not count";
    for (const auto& button : tree.radio->GetButtons()) {
        EXPECT_TRUE(button->IsRadio());
        EXPECT_TRUE(button->IsAutoValueSet());
    }
    EXPECT_EQ(tree.radio->GetSelectedIndex(), 0);
    EXPECT_TRUE(tree.radio->GetButtons()[0]->IsOn());
    EXPECT_TRUE(tree.radio->notices.empty());
}

TEST(RadioButtonPanel, ClickingAnotherButtonSendsItsIndexOnceOnlyItIsOn) {
    RadioTree tree;
    ASSERT_TRUE(tree.radio);
    tree.harness.Click({170, 20}); // gamma, second in focus order
    EXPECT_EQ(tree.radio->notices, std::vector<std::string>{"1 -+-"});
    EXPECT_EQ(tree.radio->GetSelectedIndex(), 1);
    tree.harness.Click({170, 20});
    EXPECT_EQ(tree.radio->notices.size(), 1u) << "the button that is on stays on: nothing new";
    tree.harness.Click({70, 20}); // alpha
    EXPECT_EQ(tree.radio->notices, (std::vector<std::string>{"1 -+-", "2 --+"}));
    tree.harness.Click({20, 20}); // the label
    EXPECT_EQ(tree.radio->notices.size(), 2u);
}

TEST(RadioButtonPanel, APanelWithoutButtonsHasNoSelection) {
    RadioTree tree(false);
    ASSERT_TRUE(tree.radio);
    EXPECT_TRUE(tree.radio->GetButtons().empty());
    EXPECT_EQ(tree.radio->GetSelectedIndex(), -1);
    EXPECT_TRUE(tree.radio->notices.empty());
}

} // namespace
} // namespace TQTest::Containers
