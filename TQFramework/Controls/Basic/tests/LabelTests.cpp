// The label: its text switched with its look by "LABEL.LOOK." entries, its
// tool tip, and that it never takes the focus.
#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::BasicControls {
namespace {

// The initialiser runs the installation during static initialisation, before a test body can open
// a window. The variable exists only to hold that call, so nothing reads it.
[[maybe_unused]] const bool kLabelGraphics = InstallGraphicsEnvironment();

// A ground holding one label "label" (60 x 20, three looks, font size 10:
// each character is 10 units wide to the harness's measuring) with the
// string table entries.
struct LabelTree {
    // A constructor cannot use ASSERT_*, which returns from the function, so failures here are
    // only recorded. Each test therefore asserts `control` itself before it dereferences it.
    explicit LabelTree(const std::vector<StringEntry>& entries) {
        RegisterClasses(harness);
        // The string table and the font travel as extra JSON at the end of the control's record,
        // so the font part begins with its own comma.
        const std::string label =
            SubControl("label", "Framework.Label", "Plain", 10, 10, 60, 20,
                       StringTable(entries) + R"(, "font": {"family": "DejaVu Sans", "size": 10})");
        // The three looks make 0 to 2 the valid indexes, which is why the test can use look 5 as
        // one outside the list. The leading comma joins this skin to those already in the
        // descriptor.
        const std::string skin =
            R"(, {"class": "Framework.Label", "skin": "Plain", "lookList": ["Label0", "Label1", "Label2"]})";
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(GroundDescriptor(200, 100, label, skin), &error), S_OK) << error;
        EXPECT_TRUE(harness.Open(L"main"));
        control = harness.FindAs<TQ::LLabel>(L"label");
        EXPECT_TRUE(control);
    }

    // Declared before `control`, so that it is destroyed after it: the label reference is released
    // while the harness still exists.
    ControlHarness harness;
    TQ::RCPtr<TQ::LLabel> control;
};

TEST(Label, SelectingALookTakesTheTextOfItsLookEntry) {
    const struct {
        const char* what;
        // "Later" in the rows means later in key order, not in the order listed: "LABEL.LOOK.2x"
        // is listed before "LABEL.LOOK.2" and still wins, because it sorts after it.
        std::vector<StringEntry> entries;
        // Looks selected one after the other, and what each leaves.
        struct Step {
            uint32_t look;
            HRESULT result;
            uint32_t activeLook;
            const wchar_t* text;
        };
        // The steps run on one label without a reset, so a row can show what an earlier text
        // leaves behind: look 1 without an entry still shows "Two" after look 2.
        std::vector<Step> steps;
    } rows[] = {
        {"no look entries: only the look changes",
         {{"LABEL", "Start"}},
         {{2, S_OK, 2, L"Start"}, {1, S_OK, 1, L"Start"}}},
        {"an entry for look 2 alone: look 1 keeps the look-2 text",
         {{"LABEL", "Start"}, {"LABEL.LOOK.2", "Two"}},
         {{2, S_OK, 2, L"Two"}, {1, S_OK, 1, L"Two"}}},
        {"02 and 2 both read 2: the later key wins",
         {{"LABEL", "Start"}, {"LABEL.LOOK.02", "Zero two"}, {"LABEL.LOOK.2", "Two"}},
         {{2, S_OK, 2, L"Two"}}},
        {"2 and 2x both read 2: the later key wins",
         {{"LABEL", "Start"}, {"LABEL.LOOK.2x", "Two x"}, {"LABEL.LOOK.2", "Two"}},
         {{2, S_OK, 2, L"Two x"}}},
        {"a suffix without digits matches look 0",
         {{"LABEL", "Start"}, {"LABEL.LOOK.X", "Ex"}, {"LABEL.LOOK.1", "One"}},
         {{1, S_OK, 1, L"One"}, {0, S_OK, 0, L"Ex"}}},
        {"an index outside the look list changes neither look nor text",
         {{"LABEL", "Start"}, {"LABEL.LOOK.1", "One"}, {"LABEL.LOOK.5", "Five"}},
         {{1, S_OK, 1, L"One"}, {5, E_INVALIDARG, 1, L"One"}}},
    };
    for (const auto& row : rows) {
        // Each row gets a tree of its own, so no text or look carries over from the row before.
        LabelTree tree(row.entries);
        ASSERT_TRUE(tree.control) << row.what;
        for (const auto& step : row.steps) {
            EXPECT_EQ(tree.control->SelectLook(step.look), step.result) << row.what << ", look " << step.look;
            // Checked after a refused selection too: look 5 returns E_INVALIDARG and the active
            // look must still be 1 from the step before.
            EXPECT_EQ(tree.control->GetActiveLookIndex(), step.activeLook)
                << row.what << ", look " << step.look;
            EXPECT_EQ(tree.control->GetText(), TQ::WString(step.text)) << row.what << ", look " << step.look;
        }
    }
}

TEST(Label, TheToolTipIsTheWholeTextWhenItDoesNotFitElseTheToolTipEntry) {
    {
        LabelTree tree({{"LABEL", "Fits"}, {"TOOLTIP", "More about it"}});
        ASSERT_TRUE(tree.control);
        // 4 characters of 10 units in 60.
        EXPECT_EQ(tree.control->GetToolTipText(), TQ::WString(L"More about it"));
        // 14 characters of 10 units need 140 in a width of 60, so the tool tip switches from the
        // entry to the caption itself.
        tree.control->SetText(L"A long caption");
        EXPECT_EQ(tree.control->GetToolTipText(), TQ::WString(L"A long caption"));
    }

    // The vector type is spelled out because a single braced entry could also be read as a braced
    // LabelTree. "Short" needs 50 of the 60 units, so it fits and only the missing entry decides
    // the result.
    LabelTree bare(std::vector<StringEntry>{{"LABEL", "Short"}});
    ASSERT_TRUE(bare.control);
    EXPECT_TRUE(bare.control->GetToolTipText().IsEmpty()) << "no \"TOOLTIP\" entry: no tool tip";
}

TEST(Label, AClickedLabelNeverTakesTheFocus) {
    LabelTree tree(std::vector<StringEntry>{{"LABEL", "Caption"}});
    ASSERT_TRUE(tree.control);
    EXPECT_TRUE(tree.control->IsNotFocusable());
    // The label covers (10, 10) to (70, 30), so this click lands on it.
    tree.harness.Click({20, 20});
    EXPECT_FALSE(tree.control->HasFocus());
    EXPECT_NE(tree.harness.Window().GetFocusControl().Get(), tree.control.Get());
    // Asks for the focus directly as well, since the click alone would not show that a request
    // from code is refused.
    tree.control->SetFocus(true);
    EXPECT_FALSE(tree.control->HasFocus());
}

} // namespace
} // namespace TQTest::BasicControls
