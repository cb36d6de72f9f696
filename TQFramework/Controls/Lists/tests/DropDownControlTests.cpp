// The drop-down base: the order in which a press reaches a drop-down (which
// its toggle relies on), a press that opens a closed drop-down and one that
// closes an open one without opening it again, and the focus: leaving for a
// control outside closes the drop-down, moving into the drop-down keeps it
// open.
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/Controls/Lists/tests/DropDownTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::DropDowns {
namespace {

// A drop-down that opens nothing: it keeps a flag and writes down what
// reaches it.
class RecordingDropDown : public TQ::LDropDownControl {
public:
    RecordingDropDown(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : LDropDownControl(parent, name) {}
    bool IsDropDownOpen() override { return open; }
    HRESULT ShowDropDown(bool show) override {
        if (show != open)
            log.push_back(show ? "open" : "close");
        open = show;
        return S_OK;
    }
    HRESULT SetFocus(bool forward) override {
        log.push_back("focus");
        return LDropDownControl::SetFocus(forward);
    }
    HRESULT OnLeftButtonDown(const TQ::RCPtr<TQ::LMouseButtonParam>& param) override {
        log.push_back("left button");
        return LDropDownControl::OnLeftButtonDown(param);
    }
    HRESULT OnConditionsChanged(const TQ::RCPtr<TQ::LConditionsParam>& param) override {
        if (param && param->TurnedOn(kConditionLeftPressed))
            log.push_back("pressed");
        return LDropDownControl::OnConditionsChanged(param);
    }

    bool open = false;
    std::vector<std::string> log;
};

class DropDownBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDropDownClasses(harness);
        harness.Register<RecordingDropDown>(L"Test.DropDown");
        const std::string records = SubControl("dropDown", "Test.DropDown", "DropDown", 10, 10, 60, 20) +
                                    ", " + SubControl("other", "Framework.Button", "Arrow", 200, 10, 40, 20);
        std::string error;
        ASSERT_EQ(
            harness.LoadDescriptor(
                Containers::ContainerDescriptor(
                    300, 200, records, Containers::PlainSkinJson("Test.DropDown", "DropDown", "PanelLook")),
                &error),
            S_OK)
            << error;
        ASSERT_TRUE(harness.Open(L"main"));
        dropDown = harness.FindAs<RecordingDropDown>(L"dropDown");
        ASSERT_TRUE(dropDown);
        listener = Containers::NoticeListener::Create(
            [this](const TQ::RCPtr<TQ::LNotification>&) { dropDown->log.push_back("mouse down notice"); });
        listener->RegisterNotification(dropDown.Get(), L"NID_MOUSE_DOWN");
        // The window gave its first focusable control the focus.
        dropDown->log.clear();
    }
    void TearDown() override {
        if (listener)
            listener->UnregisterAll();
    }
    void ClickDropDown() { harness.Click({30, 20}); }

    ControlHarness harness;
    TQ::RCPtr<RecordingDropDown> dropDown;
    TQ::RCPtr<Containers::NoticeListener> listener;
};

TEST_F(DropDownBaseTest, APressReachesTheFocusTheButtonTheNoticeAndThenThePressedCondition) {
    harness.Press({30, 20});
    EXPECT_EQ(dropDown->log,
              (std::vector<std::string>{"focus", "left button", "mouse down notice", "pressed", "open"}));
    harness.Release({30, 20});
}

TEST_F(DropDownBaseTest, TheDropDownTakesItsOwnPressWithoutRegisteringAtItself) {
    EXPECT_FALSE(dropDown->HasClient(dropDown.Get()));
    EXPECT_EQ(dropDown->TQ::LNotificationClient::GetRegistrationCount(), 0);
}

// A press of another button while open closes it too, and the left press
// after it still only clears the mark.
TEST_F(DropDownBaseTest, ARightPressThatClosesTheDropDownKeepsTheNextLeftPressFromOpeningIt) {
    ClickDropDown();
    ASSERT_TRUE(dropDown->open);
    harness.Click({30, 20}, ControlHarness::kRight);
    EXPECT_FALSE(dropDown->open);
    EXPECT_TRUE(dropDown->SkipsNextOpen());
    ClickDropDown();
    EXPECT_FALSE(dropDown->open);
    EXPECT_FALSE(dropDown->SkipsNextOpen());
    ClickDropDown();
    EXPECT_TRUE(dropDown->open);
}

TEST_F(DropDownBaseTest, APressOpensAClosedDropDownAndClosesAnOpenOneWithoutOpeningItAgain) {
    ClickDropDown();
    EXPECT_TRUE(dropDown->open);
    dropDown->log.clear();

    harness.Press({30, 20});
    EXPECT_EQ(dropDown->log,
              (std::vector<std::string>{"focus", "close", "left button", "mouse down notice", "pressed"}));
    EXPECT_FALSE(dropDown->open);
    harness.Release({30, 20});
    EXPECT_FALSE(dropDown->open) << "the release opens nothing either";

    ClickDropDown();
    EXPECT_TRUE(dropDown->open) << "the next press opens it again";
}

TEST_F(DropDownBaseTest, AnOpenerThatOpensWithoutAPressIsClosedByTheNextPress) {
    // Opened from a key: the press finds it open at the focus.
    dropDown->SetFocus(true);
    dropDown->ShowDropDown(true);
    ClickDropDown();
    EXPECT_FALSE(dropDown->open);
    ClickDropDown();
    EXPECT_TRUE(dropDown->open);
}

TEST_F(DropDownBaseTest, TheFocusLeavingForAnotherControlClosesTheDropDown) {
    ClickDropDown();
    ASSERT_TRUE(dropDown->open);
    harness.Find(L"other")->SetFocus(true);
    EXPECT_FALSE(dropDown->open);
    EXPECT_TRUE(harness.Find(L"other")->HasFocus());
}

// A press meant to dismiss the drop-down must not also act on what it lands on.
TEST_F(DropDownBaseTest, APressOnAnotherControlClosesTheDropDownAndGoesNoFurther) {
    ClickDropDown();
    ASSERT_TRUE(dropDown->open);
    harness.Click({220, 20});
    EXPECT_FALSE(dropDown->open);
    EXPECT_FALSE(harness.Find(L"other")->HasFocus()) << "the press did not reach the other control";
    EXPECT_TRUE(dropDown->HasOrContainsFocus());
    harness.Click({220, 20});
    EXPECT_TRUE(harness.Find(L"other")->HasFocus()) << "with nothing open the press reaches it";
}

} // namespace
} // namespace TQTest::DropDowns
