// The number field: typed numbers brought to the form and the range, the
// order of its notices, ranges and decimal places renewing the text, the
// arrows and the Up and Down keys, its create parameters, and a field that
// lacks a part.
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeDesktop.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::TextControls {
namespace {

using TQ::LNumericUpDown;
using TQ::LTextBox;
using TQ::RCPtr;
using TQ::WString;

constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";

class NumberFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses(harness);
        const std::string records = NumberFieldRecord("field", 10, 10) + ", " +
                                    TextBoxRecord("other", 10, 50, 200, 24) + ", " +
                                    NumberFieldRecord("ranged", 10, 80,
                                                      CreateParams({{"RANGE_MIN", "real", "10"},
                                                                    {"RANGE_MAX", "real", "20"},
                                                                    {"DECIMAL_PLACES", "integer", "1"},
                                                                    {"INCREMENT", "real", "0.5"},
                                                                    {"INITIAL_VALUE", "real", "0.5"}})) +
                                    ", " + NumberFieldRecord("lonely", 150, 10, "", "FieldWithoutUp");
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      TextDescriptor(300, 120, records,
                                     NumberFieldSkinJson("FieldWithoutUp", {"textBox", "buttonDown"})),
                      &error),
                  S_OK)
            << error;
        ASSERT_TRUE(harness.Open(L"main"));
        field = harness.FindAs<LNumericUpDown>(L"field");
        ASSERT_TRUE(field && field->GetTextBox() && field->GetUpButton() && field->GetDownButton());
        box = field->GetTextBox();
        recorder = NotificationRecorder::Create();
        for (const wchar_t* name :
             {LTextBox::kValidatingNotification, LTextBox::kValidatedNotification, kValueChange})
            recorder->RegisterNotification(field.Get(), name);
    }
    void TearDown() override { recorder->UnregisterAll(); }

    void SetRangeValue(double value) { field->SetValue(field->ValueToNormalized(value)); }
    double Value() const { return field->NormalizedToValue(field->GetValue()); }
    std::wstring Shown() const { return box->GetText().ToStdWString(); }
    // Replaces the field's text by typing (an empty text by deleting it) and
    // commits it with Enter; the notices are recorded from the first key.
    void TypeAndEnter(const std::wstring& text) {
        ASSERT_EQ(field->SetFocus(true), S_OK);
        ASSERT_TRUE(box->HasFocus());
        box->SetSelection(0, -1);
        recorder->Clear();
        if (text.empty())
            harness.Key(L"VKEY_BACK");
        else
            harness.Type(text);
        harness.Key(L"VKEY_RETURN");
    }
    std::vector<std::wstring> Notices() const {
        std::vector<std::wstring> names;
        for (const NotificationRecorder::Entry& entry : recorder->Entries())
            names.push_back(TQ::GetNotificationName(entry.id).ToStdWString());
        return names;
    }

    FakeDesktop desktop;
    ControlHarness harness;
    RCPtr<LNumericUpDown> field;
    RCPtr<LTextBox> box;
    RCPtr<NotificationRecorder> recorder;
};

TEST_F(NumberFieldTest, TypedTextIsBroughtToTheFormAndTheRange) {
    const struct Row {
        double minimum;
        double maximum;
        int32_t decimals;
        double value;
        const wchar_t* typed;
        const wchar_t* shown;
        double newValue;
        size_t valueChanges;
    } rows[] = {
        {0, 127, 0, 64, L"200", L"127", 127, 1},
        // The minus is not among the characters a field from 0 takes.
        {0, 127, 0, 64, L"-5", L"5", 5, 1},
        {-12, 12, 0, 3, L"3-", L"3", 3, 0},
        {-12, 12, 0, 3, L"-", L"3", 3, 0},
        {-12, 12, 0, 3, L"-7", L"-7", -7, 1},
        {-12, 12, 0, 3, L"-40", L"-12", -12, 1},
        // The same value, not at a bound and not 0: left as typed.
        {0, 10, 2, 1.5, L"1.5", L"1.5", 1.5, 0},
        {0, 10, 2, 1.5, L"1.2.3", L"1.50", 1.5, 0},
        {0, 10, 2, 1.5, L".", L"1.50", 1.5, 0},
        // A clamped 0 is always shown again, and so is a value at a bound.
        {-10, 10, 2, 0, L"0.0", L"0.00", 0, 0},
        {0, 127, 0, 127, L"0127", L"127", 127, 0},
        {0, 127, 0, 64, L"", L"64", 64, 0},
    };
    for (const Row& row : rows) {
        const std::wstring name = std::wstring(L"typed \"") + row.typed + L"\" in " +
                                  std::to_wstring(row.minimum) + L".." + std::to_wstring(row.maximum);
        ASSERT_EQ(field->SetValueRange(row.minimum, row.maximum, 0), S_OK) << name;
        field->SetDecimalPlaces(row.decimals);
        SetRangeValue(row.value);
        recorder->Clear();
        TypeAndEnter(row.typed);
        EXPECT_EQ(Shown(), row.shown) << name;
        EXPECT_NEAR(Value(), row.newValue, 1e-9) << name;
        EXPECT_EQ(recorder->Named(kValueChange).size(), row.valueChanges) << name;
        EXPECT_EQ(box->GetLastValidatedText(), WString(row.shown)) << name;
    }
}

TEST_F(NumberFieldTest, AnEmptiedFieldLeftWithTheFocusGetsItsTextBack) {
    field->SetValueRange(0, 127, 0);
    SetRangeValue(42);
    ASSERT_EQ(Shown(), L"42");
    ASSERT_EQ(field->SetFocus(true), S_OK);
    box->SetSelection(0, -1);
    harness.Key(L"VKEY_DELETE");
    ASSERT_EQ(Shown(), L"");
    recorder->Clear();
    ASSERT_EQ(harness.FindAs<LTextBox>(L"other")->SetFocus(true), S_OK);
    EXPECT_EQ(Shown(), L"42");
    EXPECT_TRUE(recorder->Named(kValueChange).empty());
}

TEST_F(NumberFieldTest, ATypedChangeNotifiesInItsOrder) {
    field->SetValueRange(0, 127, 0);
    SetRangeValue(64);
    recorder->Clear();
    TypeAndEnter(L"200");
    // The forwarded notice, the pair of the renewed text inside it, the new
    // value, then the typed text's own validated notice.
    EXPECT_EQ(Notices(), (std::vector<std::wstring>{L"NID_TEXTBOX_VALIDATING", L"NID_TEXTBOX_VALIDATING",
                                                    L"NID_TEXTBOX_VALIDATED", L"NID_VALUE_CHANGE",
                                                    L"NID_TEXTBOX_VALIDATED"}));
    const std::vector<NotificationRecorder::Entry> values = recorder->Named(kValueChange);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(dynamic_cast<const TQ::LValueParam*>(values[0].param.Get())->scaled, 127.0);
    // The owner's SetValue renews the text with the pair before the value's notice.
    recorder->Clear();
    SetRangeValue(3);
    EXPECT_EQ(Notices(), (std::vector<std::wstring>{L"NID_TEXTBOX_VALIDATING", L"NID_TEXTBOX_VALIDATED",
                                                    L"NID_VALUE_CHANGE"}));
    EXPECT_EQ(Shown(), L"3");
}

TEST_F(NumberFieldTest, SetTextWithTheCurrentTextChangesNothing) {
    field->SetValueRange(0, 127, 0);
    SetRangeValue(64);
    recorder->Clear();
    EXPECT_EQ(field->SetText(L"64"), S_OK);
    EXPECT_TRUE(recorder->Entries().empty());
    EXPECT_EQ(Shown(), L"64");
    EXPECT_EQ(field->SetText(L"1e2"), S_OK);
    EXPECT_EQ(Shown(), L"100");
    EXPECT_EQ(field->SetText(L"900 "), S_OK);
    EXPECT_EQ(Shown(), L"127") << "within the range";
}

TEST_F(NumberFieldTest, ARangeChangeKeepsThePositionAndRefusesBadRanges) {
    field->SetValueRange(0, 10, 0);
    SetRangeValue(5);
    ASSERT_EQ(Shown(), L"5");
    EXPECT_EQ(field->SetValueRange(0, 100, 0), S_OK);
    EXPECT_EQ(Shown(), L"50");
    EXPECT_EQ(field->SetValueRange(0, 100, 1), E_INVALIDARG) << "logarithmic from 0";
    EXPECT_EQ(field->SetValueRange(5, 4, 0), E_FAIL);
    EXPECT_EQ(field->SetValueRange(0, 100, 2), E_INVALIDARG);
    EXPECT_EQ(field->GetRangeMax(), 100.0);
    EXPECT_EQ(field->GetRangeType(), 0);
    EXPECT_EQ(field->SetValueRange(1, 1000, 1), S_OK);
    EXPECT_NEAR(Value(), 31.6227766, 1e-6) << "half way on the logarithmic scale";
    // The accepted characters follow the range and the decimal places.
    EXPECT_EQ(box->GetAcceptedCharacters(), WString(L"0123456789"));
    field->SetValueRange(-5, 5, 0);
    field->SetDecimalPlaces(3);
    EXPECT_EQ(box->GetAcceptedCharacters(), WString(L"0123456789.-"));
    EXPECT_EQ(Shown(), L"0.000");
    EXPECT_EQ(field->SetDecimalPlaces(-1), S_FALSE);
    EXPECT_EQ(field->GetDecimalPlaces(), 3);
}

TEST_F(NumberFieldTest, TheArrowsStepWithTheRepeatAndStopAtTheBounds) {
    field->SetValueRange(0, 127, 0);
    SetRangeValue(10);
    // The up arrow lies at (110, 10) of the window, 20 x 12.
    harness.Press({120, 15});
    EXPECT_EQ(Value(), 11) << "once at the press";
    harness.Advance(300);
    EXPECT_EQ(Value(), 12) << "again 0.3 s later";
    harness.Advance(100);
    EXPECT_EQ(Value(), 13) << "then every 0.1 s";
    harness.Release({120, 15});
    harness.Advance(300);
    EXPECT_EQ(Value(), 13);
    EXPECT_EQ(Shown(), L"13");
    field->SetIncrement(2.5);
    field->SetDecimalPlaces(1);
    harness.Click({120, 28});
    EXPECT_EQ(Value(), 10.5) << "down by the increment, not rounded to it";
    EXPECT_EQ(Shown(), L"10.5");
    // The value is what the field shows: the shown text is validated again.
    field->SetDecimalPlaces(0);
    harness.Click({120, 28});
    EXPECT_EQ(Shown(), L"8");
    EXPECT_EQ(Value(), 8.0);
    SetRangeValue(127);
    harness.Click({120, 15});
    EXPECT_EQ(Value(), 127) << "no wrap-around";
    EXPECT_FALSE(field->GetUpButton()->HasFocus()) << "the arrows take no focus";
}

TEST_F(NumberFieldTest, APressOnAnArrowGivesTheFieldTheFocus) {
    ASSERT_EQ(harness.FindAs<LTextBox>(L"other")->SetFocus(true), S_OK);
    // The up arrow lies at (110, 10) of the window, 20 x 12.
    harness.Click({120, 15});
    EXPECT_TRUE(box->HasFocus()) << "the field takes the focus into its text box";
}

TEST_F(NumberFieldTest, TheUpKeyPressesTheUpArrowAndStepsOnceWhenItsPressEnds) {
    field->SetValueRange(0, 127, 0);
    SetRangeValue(20);
    ASSERT_EQ(field->SetFocus(true), S_OK);
    harness.Key(L"VKEY_UP");
    EXPECT_EQ(Value(), 20);
    EXPECT_EQ(field->GetUpButton()->GetActiveLookIndex(), TQ::LButton::kOffPressed) << "pressed meanwhile";
    harness.Advance(149);
    EXPECT_EQ(Value(), 20);
    harness.Advance(1);
    EXPECT_EQ(Value(), 21);
    EXPECT_EQ(field->GetUpButton()->GetActiveLookIndex(), TQ::LButton::kOff);
    EXPECT_TRUE(box->HasFocus()) << "the focus stays in the text";
    harness.Key(L"VKEY_DOWN");
    harness.Advance(150);
    EXPECT_EQ(Value(), 20);
    harness.Key(L"Shift+VKEY_UP");
    harness.Advance(150);
    EXPECT_EQ(Value(), 20) << "only the plain key steps";
}

// A value the program puts into the field selects the whole text, with
// the focus or before it, so that 50 typed next replaces it (as in a
// velocity shown again after a program was opened); a press that places
// the caret, and the user's own step, leave the caret before the digits.
TEST_F(NumberFieldTest, TypingReplacesWhatTheProgramPutIn) {
    const RCPtr<LTextBox> other = harness.FindAs<LTextBox>(L"other");
    ASSERT_TRUE(other);
    field->SetValueRange(0, 10000, 0);
    // Before the first digit of the field's text.
    const auto pressBeforeTheDigits = [&] { harness.Click({10 + kTextInsetX + 1, 22}); };
    const struct Case {
        const char* name;
        std::function<void()> prepare;
        const wchar_t* typed;
    } cases[] = {
        {"a value set while the field has the focus",
         [&] {
             pressBeforeTheDigits();
             SetRangeValue(30);
         },
         L"50"},
        {"a value set before the field took the focus",
         [&] {
             SetRangeValue(30);
             field->SetFocus(true);
         },
         L"50"},
        {"a value set while the window was away, the focus given back",
         [&] {
             pressBeforeTheDigits();
             harness.Window().OnFocusLost();
             SetRangeValue(30);
             harness.Window().RestoreFocus();
         },
         L"50"},
        {"a press before the digits",
         [&] {
             SetRangeValue(30);
             pressBeforeTheDigits();
         },
         L"5030"},
        {"the Up key",
         [&] {
             SetRangeValue(29);
             pressBeforeTheDigits();
             harness.Key(L"VKEY_UP");
             harness.Advance(150);
         },
         L"5030"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetRangeValue(7);
        ASSERT_EQ(other->SetFocus(true), S_OK);
        test.prepare();
        ASSERT_TRUE(box->HasFocus());
        ASSERT_EQ(Shown(), L"30");
        harness.Type(L"50");
        EXPECT_EQ(Shown(), test.typed) << "typed 50 over 30";
    }
}

TEST_F(NumberFieldTest, TheBoundsOfTheCreateParametersApplyTogether) {
    const RCPtr<LNumericUpDown> ranged = harness.FindAs<LNumericUpDown>(L"ranged");
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->GetRangeMin(), 10.0);
    EXPECT_EQ(ranged->GetRangeMax(), 20.0);
    EXPECT_EQ(ranged->GetDecimalPlaces(), 1);
    EXPECT_EQ(ranged->GetIncrement(), 0.5);
    // The value set before the text box was there is kept; the text follows
    // at the first renewal.
    EXPECT_EQ(ranged->NormalizedToValue(ranged->GetValue()), 15.0);
    EXPECT_EQ(ranged->GetTextBox()->GetText(), WString());
    ranged->SetDecimalPlaces(1);
    EXPECT_EQ(ranged->GetTextBox()->GetText(), WString(L"15.0"));
    // The same table applies to a field from outside.
    const TQ::RCPtr<TQ::LCreateParamTable> params = TQ::LCreateParamTable::Create();
    params->SetParam(L"RANGE_MAX", L"300", 2);
    params->SetParam(L"RANGE_MIN", L"200", 2);
    params->SetParam(L"RANGE_TYPE", L"1", 1);
    EXPECT_EQ(LNumericUpDown::ApplyNumericCreateParams(*params, *field), S_OK);
    EXPECT_EQ(field->GetRangeMin(), 200.0);
    EXPECT_EQ(field->GetRangeMax(), 300.0);
    EXPECT_EQ(field->GetRangeType(), 1);
}

TEST_F(NumberFieldTest, AFieldWithoutItsUpArrowStillTakesTypedNumbers) {
    const RCPtr<LNumericUpDown> lonely = harness.FindAs<LNumericUpDown>(L"lonely");
    ASSERT_TRUE(lonely && lonely->GetTextBox());
    EXPECT_FALSE(lonely->GetUpButton());
    lonely->SetValueRange(0, 127, 0);
    lonely->SetValue(lonely->ValueToNormalized(7));
    ASSERT_EQ(lonely->SetFocus(true), S_OK);
    lonely->GetTextBox()->SetSelection(0, -1);
    harness.Type(L"300");
    harness.Key(L"VKEY_RETURN");
    EXPECT_EQ(lonely->GetTextBox()->GetText(), WString(L"127"));
    harness.Key(L"VKEY_UP");
    harness.Advance(150);
    EXPECT_EQ(lonely->NormalizedToValue(lonely->GetValue()), 127.0);
    harness.Key(L"VKEY_DOWN");
    harness.Advance(150);
    EXPECT_EQ(lonely->NormalizedToValue(lonely->GetValue()), 126.0);
}

} // namespace
} // namespace TQTest::TextControls
