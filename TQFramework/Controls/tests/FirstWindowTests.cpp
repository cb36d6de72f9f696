// The first framework window, without a display: the descriptor of the
// program's sixteen framework types builds its tree through the
// application's start-up and the root window, and clicks, typing, choices
// and a resting pointer give the notices the program listens for.
#include "TQFramework/Controls/tests/FirstWindowTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace TQTest::FirstWindow {
namespace {

// Starts the application on the shared descriptor, opens "main" in a harness and attaches a notice
// log, so that each test begins with a freshly built window. One test looks the controls up by
// path and checks their classes, items and texts. The other sends pointer, key and timer input
// through the harness, lets idle work run and compares the log with the shared smoke steps. The
// log holds registrations on live controls, so it is made after the window opens and dropped
// before the harness goes.
class FirstWindowTest : public ::testing::Test {
protected:
    static ControlHarness::Options WindowOptions() {
        ControlHarness::Options options;
        options.width = kWidth;
        options.height = kHeight;
        return options;
    }
    void SetUp() override {
        // The hide time is static to the tool tip class, so without this reset a time left by an
        // earlier test in the same process would still stand when this one rests the pointer.
        TQ::LToolTip::SetLastHideTime(0);
        std::string error;
        ASSERT_EQ(StartApplication(harness, FirstWindowDescriptor(), &error), S_OK) << error;
        ASSERT_TRUE(harness.Open(L"main"));
        log = std::make_unique<NoticeLog>(*harness.Root(), harness.Window());
    }
    void TearDown() override {
        // The log unregisters from the controls in its destructor, so it goes while the harness
        // still keeps them alive. It may be null here if SetUp stopped at an assertion, which
        // reset allows.
        log.reset();
        TQ::LFrameworkApp::SetControlTypeRegistration(nullptr);
    }

    // The class names of the descriptors the tree's controls were made from.
    std::set<std::wstring> TypesInTree() const {
        std::set<std::wstring> types;
        // An explicit stack replaces recursion; the visiting order does not matter because the
        // names end in a set. A control without a descriptor adds no name, yet its children are
        // still visited.
        std::vector<const TQ::LControl*> pending = {harness.Root().Get()};
        while (!pending.empty()) {
            const TQ::LControl* control = pending.back();
            pending.pop_back();
            if (control->GetDescriptor())
                types.insert(control->GetDescriptor()->GetClassName().ToStdWString());
            for (uint32_t i = 0; i < control->GetChildren().GetCount(); ++i)
                pending.push_back(control->GetChildren().GetAt(i).Get());
        }
        return types;
    }
    TQ::RCPtr<TQ::LComboMenu> File() const { return harness.FindAs<TQ::LComboMenu>(L"mainMenu/File"); }
    TQ::RCPtr<TQ::LToolTip> ToggleTip() const { return harness.FindAs<TQ::LToolTip>(L"toggle/toolTip"); }

    ControlHarness harness{WindowOptions()};
    std::unique_ptr<NoticeLog> log;
};

TEST_F(FirstWindowTest, TheDescriptorBuildsTheWindowOfFrameworkClasses) {
    EXPECT_TRUE(harness.FindAs<TQ::LMainMenu>(L"mainMenu"));
    ASSERT_TRUE(File());
    EXPECT_TRUE(harness.FindAs<TQ::LComboMenu>(L"mainMenu/Help"));
    EXPECT_TRUE(harness.FindAs<TQ::LButton>(L"toggle"));
    EXPECT_TRUE(harness.FindAs<TQ::LRadioButtonPanel>(L"radios"));
    EXPECT_EQ(harness.FindAs<TQ::LLabel>(L"caption")->GetText(), TQ::WString(L"Program 1"));
    const TQ::RCPtr<TQ::LNumericUpDown> number = harness.FindAs<TQ::LNumericUpDown>(L"number");
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->GetTextBox() && number->GetUpButton() && number->GetDownButton());
    EXPECT_TRUE(harness.FindAs<TQ::LSlider>(L"number/slider1")) << "the slider the field leaves alone";
    const TQ::RCPtr<TQ::LComboBox> combo = harness.FindAs<TQ::LComboBox>(L"combo");
    ASSERT_TRUE(combo && combo->GetListBox());
    EXPECT_EQ(combo->GetListBox()->GetItemCount(), kComboItems.size());
    const TQ::RCPtr<TQ::LListBox> list = harness.FindAs<TQ::LListBox>(L"list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemCount(), kListItems);
    const TQ::RCPtr<TQ::LScrollbar> bar = harness.FindAs<TQ::LScrollbar>(L"list/vBar");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->IsShowing(true)) << "20 rows do not fit: the list scrolls";
    EXPECT_TRUE(harness.FindAs<TQ::LPanel>(L"list/vBar/channel")) << "the channel is the framework's panel";
    // Counts the entries of the class-name list, not the registered type names: several type names
    // share one class.
    EXPECT_EQ(harness.App().GetFrameworkClassNames().GetCount(), 39u);
}

TEST_F(FirstWindowTest, SmokeActionsGiveTheNoticesTheProgramListensFor) {
    const std::function<void()> actions[] = {
        [&] { harness.Click(MiddleOf(kToggle)); },
        [&] { harness.Click(SecondRadioPoint()); },
        [&] {
            // End and Backspace take away the last character before the digits go in; anything
            // left over would spoil the exact "42" checked below. Enter commits the text: 42 in a
            // range of 0 to 127 is a normalised 42/127, which the log scales back to 42.
            harness.Click(NumberTextPoint());
            harness.Key(L"VKEY_END");
            harness.Key(L"VKEY_BACK");
            harness.Type(L"42");
            harness.Key(L"VKEY_RETURN");
        },
        [&] {
            harness.Click(MiddleOf(kCombo));
            const TQ::RCPtr<TQ::LComboBox> combo = harness.FindAs<TQ::LComboBox>(L"combo");
            ASSERT_TRUE(combo->IsDropDownOpen());
            // Rows count from 0, so 2 is "High", after "Off" and "Low".
            harness.Click(ComboRowPoint(*combo, 2));
        },
        [&] {
            harness.Click(Menus::MenuFixture::Middle(*File()));
            ASSERT_TRUE(File()->IsDropDownOpen());
            harness.Click(Menus::MenuFixture::EntryPoint(*File()->GetPopupMenu(), 8));
        },
        [&] {
            harness.Move(MiddleOf(kToggle));
            harness.RunIdle();
            harness.Advance(TQ::LToolTip::kShowDelayMs + 100);
        },
    };
    ASSERT_EQ(std::size(actions), SmokeSteps().size());
    for (size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(SmokeSteps()[i].what);
        // Clearing first leaves just this step's notices in the log, and the idle run lets
        // deferred ones arrive before the comparison. The last step expects an empty list, so a
        // stray notice fails it too.
        log->Clear();
        actions[i]();
        harness.RunIdle();
        EXPECT_EQ(log->Lines(), SmokeSteps()[i].notices);
    }
    EXPECT_EQ(harness.FindAs<TQ::LNumericUpDown>(L"number")->GetTextBox()->GetText(), TQ::WString(L"42"));
    EXPECT_EQ(harness.FindAs<TQ::LComboBox>(L"combo")->GetText(), TQ::WString(L"High"));
    const TQ::RCPtr<TQ::LToolTip> tip = ToggleTip();
    ASSERT_TRUE(tip) << "the toggle made its tool tip";
    EXPECT_EQ(tip->GetState(), TQ::LToolTip::kShown);
    EXPECT_TRUE(tip->IsShowing(true));
    EXPECT_EQ(tip->GetText(), TQ::WString(L"Switch it"));

    // Every type of the program's descriptor is in the tree now (the menu's
    // rows since File opened, the tool tip since the pointer rested).
    const std::set<std::wstring> types = TypesInTree();
    for (const wchar_t* type :
         {L"Framework.Button", L"Framework.ListBox", L"Framework.ListBoxItem", L"Framework.ScrollBar",
          L"Framework.ScrollChannel", L"Framework.ComboBox", L"Framework.Slider", L"Framework.Label",
          L"Framework.TextBox", L"Framework.NumericUpDown", L"Framework.ToolTip", L"Framework.PopupMenu",
          L"Framework.MenuItem", L"Framework.ComboMenu", L"Framework.MainMenu",
          L"Framework.RadioButtonPanel"})
        EXPECT_TRUE(types.contains(type)) << TQ::WString(type).ToStdString();
}

} // namespace
} // namespace TQTest::FirstWindow
