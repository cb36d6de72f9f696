// Binding tables: children found at their paths as their classes, one debug
// line for a required child that is not there, texts from their tables, and
// what the descriptor lint reports of a tree that differs from a table.
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "testing/ui/ControlHarness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The values are row numbers of kChildren, so both lists must keep the same order: kWrongClass is
// 4, the row of "caption". A row inserted in one list alone would shift every lookup after it.
enum Row : size_t { kField, kFieldText, kSibling, kMissing, kWrongClass, kOptionalAbsent };

// The last argument names where the search starts from the owner: L"field" makes the text box's
// path owner/field/textBox, L".." goes up to the owner's parent. The "caption" row asks for a
// button where SetUp's descriptor has a Framework.Label, and no record is named "missing" or
// "absent".
constexpr ChildBinding kChildren[] = {
    BindChild<LNumericUpDown>(L"field", "TQ::LNumericUpDown", BindingNeed::Required),
    BindChild<LTextBox>(L"textBox", "TQ::LTextBox", BindingNeed::Optional, L"field"),
    BindChild<LLabel>(L"sibling", "TQ::LLabel", BindingNeed::Optional, L".."),
    BindChild<LButton>(L"missing", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"caption", "TQ::LButton", BindingNeed::Optional),
    BindChild<LButton>(L"absent", "TQ::LButton", BindingNeed::Optional),
};

// Row numbers of kTexts, in the same order as its rows.
enum TextRow : size_t { kPadFormat, kStepFormat, kPlainText, kNoSuchText };

// Each row gives the string's id, its table, the child that holds it (an empty path is the owner
// itself) and the conversions the code passes. STEP disagrees with the descriptor: "Edit Step %d
// of %s" has %d first, the row has %s first.
constexpr TextBinding kTexts[] = {
    {L"LABEL", TextTable::Control, L"caption", "%d"},
    {L"STEP", TextTable::Control, L"caption", "%s%d"},
    {L"TITLE", TextTable::Control, L"", ""},
    {L"NOT_THERE", TextTable::Application, L"", ""},
};

// The name given here opens each message, followed by the name of the control that was passed in.
constexpr BindingTable kTable("Test.Owner", kChildren, kTexts);

class BindingTableTest : public testing::Test {
protected:
    // The owner can be looked up only once the descriptor is loaded and the window is open; the
    // ASSERTs end SetUp at the first step that fails, with the loader's error text in the output.
    void SetUp() override {
        using namespace TQTest;
        TextControls::RegisterTextClasses(harness);
        // These records go into the skin "Owner", so they become children of the owner, while
        // "sibling" below is a record of the window itself and stands beside it.
        const std::string children =
            BasicControls::SubControl("caption", "Framework.Label", "Plain", 4, 4, 80, 20,
                                      StringTable({{"LABEL", "PAD %d"}, {"STEP", "Edit Step %d of %s"}})) +
            ", " + TextControls::NumberFieldRecord("field", 4, 30);
        const std::string json = TextControls::TextDescriptor(
            300, 200,
            BasicControls::SubControl("owner", "Framework.Panel", "Owner", 10, 10, 200, 100,
                                      StringTable({{"TITLE", "Owner"}})) +
                ", " + BasicControls::SubControl("sibling", "Framework.Label", "Plain", 220, 10, 60, 20),
            Containers::PlainSkinJson("Framework.Panel", "Owner", "PanelLook", children) +
                Containers::PlainSkinJson("Framework.Label", "Plain", "Label0"));
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(json, &error), S_OK) << error;
        ASSERT_TRUE(harness.Open(L"main"));
        owner = harness.Find(L"owner");
        ASSERT_TRUE(owner);
    }

    TQTest::ControlHarness harness;
    // Declared after the harness, so this reference is released before the harness is destroyed.
    RCPtr<LControl> owner;
};

// Pointers are compared, so a bound child has to be the very control that the harness finds at the
// written path.
TEST_F(BindingTableTest, ChildrenAreFoundAtTheirPathsAsTheirClasses) {
    EXPECT_EQ(kTable.Bind<LNumericUpDown>(*owner, kField).Get(), harness.Find(L"owner/field").Get());
    EXPECT_EQ(kTable.Bind<LTextBox>(*owner, kFieldText).Get(), harness.Find(L"owner/field/textBox").Get());
    EXPECT_EQ(kTable.Bind<LLabel>(*owner, kSibling).Get(), harness.Find(L"sibling").Get());
    // Of another class: found by Locate, not bound.
    EXPECT_TRUE(kTable.Locate(*owner, kWrongClass));
    // The capture covers the three lookups that give null: an optional child of another class, an
    // optional child that is absent, and a row past the end.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kTable.Bind<LButton>(*owner, kWrongClass));
    EXPECT_FALSE(kTable.Bind<LButton>(*owner, kOptionalAbsent));
    // The array has six rows, so this is row 6, one past kOptionalAbsent; it gives null.
    EXPECT_FALSE(kTable.Locate(*owner, std::size(kChildren)));
    // Optional rows say nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BindingTableTest, ARequiredChildThatIsMissingWritesOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kTable.Bind<LButton>(*owner, kMissing));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Test.Owner \"owner\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"missing\""), std::string::npos) << log;
    EXPECT_NE(log.find("TQ::LButton"), std::string::npos) << log;
    // One newline means that the owner, the child's name and the class looked for above all stand
    // in a single line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(BindingTableTest, TextsComeFromTheTableOfTheirRow) {
    // The text comes back as stored, its %d not yet filled in.
    EXPECT_EQ(kTable.GetText(*owner, kPadFormat).ToStdString(), "PAD %d");
    EXPECT_EQ(kTable.GetText(*owner, kPlainText).ToStdString(), "Owner");
    EXPECT_TRUE(kTable.GetText(*owner, kNoSuchText).IsEmpty());
    // Row 4 is one past kNoSuchText and gives an empty text, just as a missing string does.
    EXPECT_TRUE(kTable.GetText(*owner, std::size(kTexts)).IsEmpty());
}

// The whole vector is compared, so order and number count too: child rows first, then text rows,
// each in table order. An optional child of the wrong class is reported although Bind is silent
// about it, while an absent optional child is not. LABEL and TITLE match their rows and add
// nothing.
TEST_F(BindingTableTest, TheLintReportsEveryDifferenceOfTheTree) {
    const std::vector<std::string> problems = kTable.Check(*owner);
    const std::vector<std::string> expected = {
        "Test.Owner \"owner\": required child \"missing\" is missing",
        "Test.Owner \"owner\": child \"caption\" is not a TQ::LButton",
        "Test.Owner \"owner\": string \"STEP\" has the conversions \"%d%s\" where the code passes \"%s%d\"",
        "Test.Owner \"owner\": string \"NOT_THERE\" is missing from the application table",
    };
    EXPECT_EQ(problems, expected);
}

// Flags, width and precision are dropped but a length modifier stays: "%02d:%-5.2f" gives "%d%f"
// and "%ld items" gives "%ld". An escaped "%%" counts as no conversion.
TEST(BindingTableConversions, AreTheConversionLettersInOrder) {
    const struct {
        const wchar_t* text;
        const char* conversions;
    } cases[] = {
        {L"PAD %d", "%d"},
        {L"Edit Note %s Step %d", "%s%d"},
        {L"Edit Pad %d Step %d", "%d%d"},
        {L"100%% sure, %s", "%s"},
        {L"%02d:%-5.2f", "%d%f"},
        {L"%ld items", "%ld"},
        {L"plain", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(BindingTable::ConversionsOf(WString(row.text)), row.conversions)
            << WString(row.text).ToStdString();
}

} // namespace
} // namespace TQ
