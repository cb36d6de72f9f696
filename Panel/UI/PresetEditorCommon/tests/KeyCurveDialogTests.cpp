// The key-curve dialog with the real application: the message the virtual
// controller receives, values kept to tenths in the settings and on the
// wire, the fields holding each other in order, the factory curve, what
// opening reads and leaves alone, the send's message boxes, and the ways out.
#include "Panel/UI/PresetEditorCommon/tests/DialogTestSupport.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "testing/VirtualController.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace DialogTesting {
namespace {

// The fields' text boxes measure their texts with the fonts.
[[maybe_unused]] const bool kKeyCurveGraphics = TQTest::InstallGraphicsEnvironment();

using TQ::KeyCurveTenfolds;
using TQ::Testing::ControllerMessageKind;
using TQ::Testing::KeyCurveSettings;
using Bytes = std::vector<uint8_t>;

// Limit for waiting until the controller has received a given number of messages. The count passed
// with it is the total for the test, not the number since the last wait, so a second send waits
// for 2.
constexpr auto kPatience = std::chrono::seconds(5);

// Opens the dialog in a test window and gives the tests its fields, graph and messages in
// comparable form. Field values are compared as integers x 10, because the position a field holds
// does not convert back to an exact decimal. The application, the settings and the controller come
// from the base class. Tests that read a stored curve call Store before Open, and tests that send
// first wait for the connection.
class KeyCurveDialogTest : public DialogTest {
protected:
    // The dialog, opened in a window of its own.
    void Open() {
        // Fatal assertions return from the enclosing function, so the helpers that use them have
        // to return void.
        dialog = CreateKeyCurveDialog();
        ASSERT_TRUE(dialog);
        window = &OpenInWindow(RCPtr<TQ::LControl>(dialog.Get()));
    }
    TQ::LNumericUpDown& Field(LEditKeyCurveDialog::Value value) { return *dialog->GetField(value); }
    // The field holds a normalised position, so this converts it back to the dialog's units
    // without rounding. The result can be slightly off a tenth; put it through ToTenfold before
    // comparing exactly.
    double Value(LEditKeyCurveDialog::Value value) {
        return Field(value).NormalizedToValue(Field(value).GetValue());
    }
    std::wstring Shown(LEditKeyCurveDialog::Value value) {
        return Field(value).GetTextBox()->GetText().ToStdWString();
    }
    void Set(LEditKeyCurveDialog::Value value, double to) { Field(value).SetScaledValue(to); }
    // Clicks a button of the dialog.
    void Click(const wchar_t* name) {
        const RCPtr<TQ::LControl>& button = dialog->FindChildByName(WString(name));
        ASSERT_TRUE(button) << WString(name).ToStdString();
        window->Click(*button);
    }
    // The bytes of the key-curve messages the controller received.
    std::vector<Bytes> KeyCurveMessages() const {
        std::vector<Bytes> messages;
        // Messages of other kinds are skipped and the order of arrival is kept, so back() is the
        // latest curve sent.
        for (const TQ::Testing::ControllerMessage& message : controller->GetReceivedMessages())
            if (message.kind == ControllerMessageKind::KeyCurve)
                messages.push_back(message.bytes);
        return messages;
    }
    // The range of a field, x 10.
    std::pair<int32_t, int32_t> Range(LEditKeyCurveDialog::Value value) {
        // Minimum first, maximum second. ToTenfold removes the floating-point remainder, so 95.9
        // compares as exactly 959.
        return {LEditKeyCurveDialog::ToTenfold(Field(value).GetRangeMin()),
                LEditKeyCurveDialog::ToTenfold(Field(value).GetRangeMax())};
    }
    // Where the graph's point i is (its middle) and where the value of its
    // field puts it.
    TQ::RectT<double> PointBounds(int32_t i) { return dialog->GetGraph()->GetPointControl(i)->GetBounds(); }
    TQ::PointT<double> PointMiddle(int32_t i) {
        const TQ::RectT<double> bounds = PointBounds(i);
        return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    }
    // The cast relies on the first values of the enum being the curve points in the graph's order.
    // The graph's x axis runs against the value: V1 at 96.0 lies at 255 - 96 = 159, and raising a
    // value moves its point to the left.
    TQ::PointT<double> PlaceOf(int32_t i) {
        return dialog->GetGraph()->ValueToPosition(
            {LEditKeyCurveDialog::kGraphMaxX - Value(static_cast<LEditKeyCurveDialog::Value>(i)),
             LEditKeyCurveDialog::kPointY[i]});
    }

    RCPtr<LEditKeyCurveDialog> dialog;
    // Not owned here. It is null until Open, and the test that drops the dialog clears it as well.
    DialogWindow* window = nullptr;
};

// Changes two of the five values, so the message must also carry the three untouched ones, here
// the factory 96.0, 20.0 and 8.0.
TEST_F(KeyCurveDialogTest, SendPutsTheCurveIntoTheControllerInOneMessage) {
    Open();
    ASSERT_TRUE(WaitUntilConnected());
    Set(LEditKeyCurveDialog::kV4, 2.5);
    Set(LEditKeyCurveDialog::kBlackKeyBalance, 1.0);
    Click(LEditKeyCurveDialog::kSendButtonName);
    ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::KeyCurve, 1, kPatience));
    // Each V value travels as its tenfold in two bytes of seven bits, high part first: 960 = 7 *
    // 128 + 64 gives 07 40, 200 gives 01 48, 80 gives 00 50 and 25 gives 00 19. The balance of 1.0
    // takes the single byte 0A before the closing F7.
    EXPECT_EQ(KeyCurveMessages().back(), (Bytes{0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x07, 0x40, 0x01, 0x48,
                                                0x00, 0x50, 0x00, 0x19, 0x0A, 0xF7}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kSuccessCaption) + ": " + kSuccessText}));
    EXPECT_EQ(desktop.messageBoxes.shown.back().style, 0u) << "an OK box";

    // The top of V1's range, where the high byte is largest: 2550 = 19 * 128 + 118, that is 13 76
    // in bytes 6 and 7.
    Set(LEditKeyCurveDialog::kV1, 255.0);
    EXPECT_GE(dialog->SendCurve(), 0);
    ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::KeyCurve, 2, kPatience));
    const Bytes last = KeyCurveMessages().back();
    EXPECT_EQ(last[6], 0x13);
    EXPECT_EQ(last[7], 0x76);
    // The controller's own decoding of the message must give back the same tenfolds, which checks
    // the byte pairs from the other side.
    EXPECT_EQ(controller->GetKeyCurves().back(), (KeyCurveSettings{2550, 200, 80, 25, 10}));
}

TEST_F(KeyCurveDialogTest, ValuesAreStoredAndSentAsTheTenfoldTheFieldShows) {
    Open();
    ASSERT_TRUE(WaitUntilConnected());
    // 2.9 comes back from the field's normalised position as 2.8999...
    TypeInto(*window, Field(LEditKeyCurveDialog::kV4), L"2.9");
    EXPECT_EQ(Shown(LEditKeyCurveDialog::kV4), L"2.9");
    EXPECT_EQ(Stored(LEditKeyCurveDialog::kV4), 29);
    EXPECT_GE(dialog->SendCurve(), 0);
    ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::KeyCurve, 1, kPatience));
    // Bytes 12 and 13 are V4's pair. Cutting 28.999... down instead of rounding it would send 1C
    // here, not 1D.
    EXPECT_EQ(KeyCurveMessages().back()[12], 0x00);
    EXPECT_EQ(KeyCurveMessages().back()[13], 0x1D);

    // Every tenth V1 can take is stored as its tenfold, and a dialog that
    // reads it back shows and holds the same value.
    const RCPtr<LEditKeyCurveDialog> reader = CreateKeyCurveDialog();
    ASSERT_TRUE(reader);
    TQ::LNumericUpDown& readBack = *reader->GetField(LEditKeyCurveDialog::kV1);
    int32_t wrong = 0;
    // Starts at 201 because V2 stands at 20.0 and V1 has to stay at least 0.1 above it; a lower
    // value would be held at the limit and fail the comparison.
    for (int32_t tenfold = 201; tenfold <= 2550; ++tenfold) {
        Set(LEditKeyCurveDialog::kV1, tenfold / 10.0);
        const int32_t stored = Stored(LEditKeyCurveDialog::kV1);
        readBack.SetScaledValue(stored / 10.0);
        const int32_t back = reader->GetCurve().v1;
        if (stored != tenfold || back != tenfold) {
            ADD_FAILURE() << "V1 " << tenfold / 10.0 << " stored as " << stored << ", read back as " << back;
            // Five failures are enough to show a pattern; without the stop, a systematic error
            // would report up to 2,350 of them.
            if (++wrong == 5)
                break;
        }
    }
    // The last value of the loop, so this also shows that the loop ran to its end.
    EXPECT_EQ(Stored(LEditKeyCurveDialog::kV1), 2550);
}

TEST_F(KeyCurveDialogTest, ASubTenthEntryIsKeptAsTheTenthItShows) {
    Open();
    // Halfway between two tenths: shown, stored, sent and bounding the
    // neighbours as one of them, the same everywhere.
    const struct Row {
        // The lower of the two tenths the entry lies between. Either is accepted, since the binary
        // form of a number such as 0.95 decides which way it rounds; what matters is that every
        // later check agrees with the one stored.
        LEditKeyCurveDialog::Value field;
        const wchar_t* typed;
        int32_t lower;
    } rows[] = {
        {LEditKeyCurveDialog::kBlackKeyBalance, L"0.95", 9},
        {LEditKeyCurveDialog::kV2, L"20.15", 201},
        {LEditKeyCurveDialog::kV3, L"7.05", 70},
    };
    for (const Row& row : rows) {
        const std::string name = WString(row.typed).ToStdString();
        TypeInto(*window, Field(row.field), row.typed);
        const int32_t stored = Stored(row.field);
        EXPECT_TRUE(stored == row.lower || stored == row.lower + 1) << name << ": stored " << stored;
        // Builds the expected text from the stored integer, so 201 becomes "20.1" without any
        // floating-point formatting.
        const std::wstring tenth = std::to_wstring(stored / 10) + L"." + std::to_wstring(stored % 10);
        EXPECT_EQ(Shown(row.field), tenth) << name;
        EXPECT_EQ(LEditKeyCurveDialog::ToTenfold(Value(row.field)), stored) << name;
        if (row.field == LEditKeyCurveDialog::kV2) {
            // The neighbours' limits must come from the rounded tenth: with V2 stored as 201, V1
            // starts at 202 and V3 ends at 200. Limits taken from the raw 20.15 could differ from
            // what the field shows.
            EXPECT_EQ(Range(LEditKeyCurveDialog::kV1).first, stored + 1) << name;
            EXPECT_EQ(Range(LEditKeyCurveDialog::kV3).second, stored - 1) << name;
        }
    }
    EXPECT_EQ(dialog->GetCurve().blackKeyBalance, Stored(LEditKeyCurveDialog::kBlackKeyBalance));
}

// Follows the limits as values change, starting from the factory curve with V3 at 8.0. An entry
// out of range is not refused but moved to the nearest limit.
TEST_F(KeyCurveDialogTest, TheFieldsHoldEachOtherInOrder) {
    Open();
    // Right after opening V4 reaches only V3 - 0.2.
    TypeInto(*window, Field(LEditKeyCurveDialog::kV4), L"99");
    EXPECT_EQ(Shown(LEditKeyCurveDialog::kV4), L"7.8");
    EXPECT_EQ(Stored(LEditKeyCurveDialog::kV4), 78);
    // After a change, V3 - 0.1.
    EXPECT_EQ(Range(LEditKeyCurveDialog::kV4), (std::pair<int32_t, int32_t>{10, 79}));
    // One step of the up arrow.
    Field(LEditKeyCurveDialog::kV4).GetUpButton()->SendNotification(L"NID_BUTTON_AUTOREPEAT");
    EXPECT_EQ(Shown(LEditKeyCurveDialog::kV4), L"7.9");
    EXPECT_EQ(Stored(LEditKeyCurveDialog::kV4), 79);

    // V2 typed at or above V1 stays 0.1 below it; its point and its
    // neighbours' ranges follow.
    for (const wchar_t* typed : {L"96", L"150"}) {
        TypeInto(*window, Field(LEditKeyCurveDialog::kV2), typed);
        EXPECT_EQ(Shown(LEditKeyCurveDialog::kV2), L"95.9") << WString(typed).ToStdString();
        EXPECT_EQ(Stored(LEditKeyCurveDialog::kV2), 959);
        // With V2 at 95.9, V1's minimum equals its present 96.0, so V1 can only go up until V2 is
        // lowered. V3's maximum rises to 95.8 in the same way.
        EXPECT_EQ(Range(LEditKeyCurveDialog::kV1), (std::pair<int32_t, int32_t>{960, 2550}));
        EXPECT_EQ(Range(LEditKeyCurveDialog::kV3), (std::pair<int32_t, int32_t>{80, 958}));
        EXPECT_EQ(Range(LEditKeyCurveDialog::kV2), (std::pair<int32_t, int32_t>{81, 959}));
    }
    const TQ::PointT<double> place = PlaceOf(1);
    EXPECT_NEAR(PointMiddle(1).x, place.x, 0.5);
    EXPECT_NEAR(PointMiddle(1).y, place.y, 0.5);
    // 255 - 95.9 of the range 1..255 across 408: far to the left of where
    // 255 - 20.0 put it.
    EXPECT_LT(PointMiddle(1).x, 408 * (255 - 90.0) / 254);

    // The point labels sit on their points.
    const TQ::RectT<double>& graph = dialog->GetGraph()->GetBounds();
    for (int32_t i = 0; i < LEditKeyCurveDialog::kCurvePointCount; ++i) {
        const RCPtr<TQ::LControl>& label =
            dialog->FindChildByName(WString(LEditKeyCurveDialog::kPointLabelNames[i]));
        ASSERT_TRUE(label);
        // Point and graph offsets are rounded separately and then added. Rounding the sum can
        // differ by one: 10.4 and 5.4 give 10 + 5 = 15, but 15.8 rounds to 16.
        EXPECT_DOUBLE_EQ(label->GetBounds().x, std::round(PointBounds(i).x) + std::round(graph.x)) << i;
        EXPECT_DOUBLE_EQ(label->GetBounds().y, std::round(PointBounds(i).y) + std::round(graph.y)) << i;
    }
}

TEST_F(KeyCurveDialogTest, SendDefaultsEndsAtTheFactoryCurveAndSendsIt) {
    // The stored V1 of 10.0 lies below the factory V2 of 20.0. Setting V2 before V1 has been
    // raised would hold it at 9.9, so this start shows whether the defaults arrive whole despite
    // the limits between the fields.
    Store({100, 50, 30, 20, 15});
    Open();
    ASSERT_TRUE(WaitUntilConnected());
    EXPECT_EQ(dialog->GetCurve(), (KeyCurveTenfolds{100, 50, 30, 20, 15}));
    Click(LEditKeyCurveDialog::kSetDefaultsButtonName);
    const KeyCurveTenfolds factory{960, 200, 80, 28, 9};
    EXPECT_EQ(dialog->GetCurve(), factory);
    const std::wstring shown[] = {L"96.0", L"20.0", L"8.0", L"2.8", L"0.9"};
    for (int32_t i = 0; i < LEditKeyCurveDialog::kValueCount; ++i) {
        const auto value = static_cast<LEditKeyCurveDialog::Value>(i);
        EXPECT_EQ(Shown(value), shown[i]) << i;
        EXPECT_EQ(Stored(value), LEditKeyCurveDialog::GetValueFields()[static_cast<size_t>(i)].defaultTenfold)
            << i;
    }
    EXPECT_EQ(Range(LEditKeyCurveDialog::kV4), (std::pair<int32_t, int32_t>{10, 79}));
    for (int32_t i = 0; i < LEditKeyCurveDialog::kCurvePointCount; ++i)
        EXPECT_NEAR(PointMiddle(i).x, PlaceOf(i).x, 0.5) << i;
    ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::KeyCurve, 1, kPatience));
    // Compares the whole list, so messages sent for intermediate curves while the fields change
    // would fail here.
    EXPECT_EQ(controller->GetKeyCurves(), (std::vector<KeyCurveSettings>{{960, 200, 80, 28, 9}}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kSuccessCaption) + ": " + kSuccessText}));
}

TEST_F(KeyCurveDialogTest, OpeningShowsTheStoredCurveAndStoresAndSendsNothing) {
    Store({1200, 500, 100, 50, 12});
    Open();
    ASSERT_TRUE(WaitUntilConnected());
    EXPECT_EQ(dialog->GetCurve(), (KeyCurveTenfolds{1200, 500, 100, 50, 12}));
    EXPECT_EQ(Shown(LEditKeyCurveDialog::kV1), L"120.0");
    for (int32_t i = 0; i < LEditKeyCurveDialog::kCurvePointCount; ++i)
        EXPECT_NEAR(PointMiddle(i).x, PlaceOf(i).x, 0.5) << i;
    // Lets pending work run before the checks for silence, so that a send or box put off until
    // later would still be noticed.
    Pump();
    EXPECT_TRUE(KeyCurveMessages().empty());
    EXPECT_TRUE(Boxes().empty());
    // Nothing was written: a value changed behind the dialog's back stays.
    Store({1300, 500, 100, 50, 12});
    dialog = nullptr;
    window = nullptr;
    EXPECT_EQ(Stored(LEditKeyCurveDialog::kV1), 1300);
}

TEST_F(KeyCurveDialogTest, NothingIsStoredByOpeningWithoutSettings) {
    Open();
    // -1 is what the lookup gives for a value that has no setting, which sets "never written"
    // apart from "written with the default".
    for (int32_t i = 0; i < LEditKeyCurveDialog::kValueCount; ++i)
        EXPECT_EQ(Stored(static_cast<LEditKeyCurveDialog::Value>(i)), -1) << i;
    EXPECT_EQ(dialog->GetCurve(), LEditKeyCurveDialog::DefaultCurve());
}

TEST_F(KeyCurveDialogTest, StoredValuesThatMakeNoFallingCurveOpenWithTheFactoryCurve) {
    // Each row breaks the order or a limit: V1 at most 2550, V4 at least 10, balance 5 to 20. The
    // negative row still falls, so only the limits can reject it. One bad value replaces the whole
    // curve, not just that value.
    const struct Row {
        const char* name;
        KeyCurveTenfolds stored;
    } rows[] = {
        {"V2 equal to V1", {500, 500, 80, 28, 9}},     {"V2 above V1", {200, 960, 80, 28, 9}},
        {"V4 above V3", {960, 200, 28, 80, 9}},        {"V1 above 255.0", {2551, 200, 80, 28, 9}},
        {"V4 below 1.0", {960, 200, 80, 9, 9}},        {"balance below 0.5", {960, 200, 80, 28, 4}},
        {"balance above 2.0", {960, 200, 80, 28, 21}}, {"negative", {-5, -10, -20, -30, 9}},
    };
    for (const Row& row : rows) {
        Store(row.stored);
        const RCPtr<LEditKeyCurveDialog> opened = CreateKeyCurveDialog();
        ASSERT_TRUE(opened) << row.name;
        EXPECT_EQ(opened->GetCurve(), LEditKeyCurveDialog::DefaultCurve()) << row.name;
        EXPECT_EQ(Stored(LEditKeyCurveDialog::kV1), row.stored.v1) << row.name << ": nothing stored";
        opened->Close();
    }
    // The closest curve that still falls opens as stored (V4 held 0.2 below V3).
    Store({13, 12, 11, 10, 5});
    const RCPtr<LEditKeyCurveDialog> lowest = CreateKeyCurveDialog();
    EXPECT_EQ(lowest->GetCurve(), (KeyCurveTenfolds{13, 12, 11, 10, 5}));
}

TEST_F(KeyCurveDialogTest, TheSendSaysWhetherTheControllerGotTheCurve) {
    Open();
    ASSERT_TRUE(WaitUntilConnected());
    EXPECT_GE(dialog->SendCurve(), 0);
    // The first curve has to arrive before the unplugging, or the final count of 1 would depend on
    // timing.
    ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::KeyCurve, 1, kPatience));
    controller->Unplug();
    EXPECT_EQ(dialog->SendCurve(), -1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kSuccessCaption) + ": " + kSuccessText,
                                                 std::string(kFailedCaption) + ": " + kFailedText}));
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::KeyCurve), 1u);
}

TEST_F(KeyCurveDialogTest, TwoControllersOfOneNameAreNamedInTheFailure) {
    // Held in a variable so that the second controller stays plugged in for the whole test.
    const auto second = TQ::Testing::VirtualController::PlugInto(*ports);
    StartWith(DialogDescriptorSpec());
    Open();
    // The failure text depends on the result of the last attempt to open the port, so the click
    // waits until that result is the ambiguous name.
    ASSERT_TRUE(PumpUntil([this] {
        return app->GetMidiManager()->GetLastOpenResult() == TQ::LMidiManager::kAmbiguousPortName;
    }));
    Click(LEditKeyCurveDialog::kSendButtonName);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kFailedCaption) + ": " + kAmbiguousText}));
    EXPECT_TRUE(KeyCurveMessages().empty());
    EXPECT_TRUE(second->GetKeyCurves().empty());
}

TEST_F(KeyCurveDialogTest, CloseEndsWithZeroAndEscapeWithTwoStoringNothingOnTheWayOut) {
    const struct Row {
        const char* name;
        bool escape;
        int32_t result;
    } rows[] = {{"Escape", true, 2}, {"CLOSE", false, 0}};
    for (const Row& row : rows) {
        const RCPtr<LEditKeyCurveDialog> shown = CreateKeyCurveDialog();
        ASSERT_TRUE(shown) << row.name;
        const int32_t before = Stored(LEditKeyCurveDialog::kV2);
        bool ran = false;
        // Set before ShowModal, which returns only once the dialog has closed; everything done to
        // the open dialog has to happen in this callback. It captures locals by reference and is
        // therefore cleared after each row.
        duringModalLoop = [&](DialogWindow& window) {
            window.Focus();
            // Typed, not committed.
            TQ::LNumericUpDown& v2 = *shown->GetField(LEditKeyCurveDialog::kV2);
            // A failure here leaves only the callback, not the test; ran then stays false and the
            // check after ShowModal reports it.
            ASSERT_EQ(v2.SetFocus(true), S_OK);
            // Selects the whole text so that typing replaces it. The 50 lies between V3 and V1, so
            // a commit stores exactly 500, unaffected by the limits.
            v2.GetTextBox()->SetSelection(0, -1);
            window.Type(L"50");
            if (row.escape)
                window.Key(kEscapeKey);
            else
                window.Click(*shown->FindChildByName(WString(LEditKeyCurveDialog::kCloseButtonName)));
            Pump();
            // The closing window loses the focus, which takes it from the field.
            window.Blur();
            ran = true;
        };
        EXPECT_EQ(shown->ShowModal(), row.result) << row.name;
        duringModalLoop = nullptr;
        EXPECT_TRUE(ran) << row.name;
        EXPECT_EQ(shown->GetResult(), row.result) << row.name;
        EXPECT_EQ(app->GetRootWindows().size(), 1u) << row.name << ": only the main window is left";
        // Escape leaves what was typed; the press on CLOSE takes the focus
        // from the field first, which commits it.
        EXPECT_EQ(Stored(LEditKeyCurveDialog::kV2), row.escape ? before : 500) << row.name;
        EXPECT_TRUE(Boxes().empty()) << row.name;
        EXPECT_TRUE(KeyCurveMessages().empty()) << row.name;
    }
}

TEST_F(KeyCurveDialogTest, ADialogWithoutItsGraphOrAFieldIsNotShown) {
    // The graph and the fields are required parts, unlike the labels and buttons in the next test.
    // The loop variable is a std::string so that the comparison with "graph" below compares text,
    // not pointers.
    for (const std::string missing : {"graph", "numericUpDownV3", "numericUpDownBlackKeyBalance"}) {
        StartWith(DialogDescriptorSpec{{missing}});
        const RCPtr<LEditKeyCurveDialog> incomplete = CreateKeyCurveDialog();
        ASSERT_TRUE(incomplete) << missing;
        bool ran = false;
        duringModalLoop = [&](DialogWindow&) { ran = true; };
        EXPECT_EQ(incomplete->ShowModal(), E_FAIL) << missing;
        EXPECT_FALSE(ran) << missing << ": no window";
        duringModalLoop = nullptr;
        // Its handlers do nothing harmful either.
        EXPECT_EQ(incomplete->PlacePointLabels(), missing == "graph" ? S_FALSE : S_OK) << missing;
        EXPECT_EQ(Stored(LEditKeyCurveDialog::kV1), -1) << missing;
    }
}

TEST_F(KeyCurveDialogTest, AMissingLabelOrButtonIsLeftOut) {
    // Takes out one label and two buttons; the dialog must still open, store what is typed and
    // place the remaining labels.
    StartWith(DialogDescriptorSpec{{"labelGraphV2", "buttonSend", "buttonSetDefaults"}});
    Open();
    EXPECT_EQ(dialog->GetCurve(), LEditKeyCurveDialog::DefaultCurve());
    TypeInto(*window, Field(LEditKeyCurveDialog::kV1), L"120");
    EXPECT_EQ(Stored(LEditKeyCurveDialog::kV1), 1200);
    EXPECT_EQ(dialog->PlacePointLabels(), S_OK);
    // CLOSE still closes with 0.
    Click(LEditKeyCurveDialog::kCloseButtonName);
    Pump();
    EXPECT_EQ(dialog->GetResult(), 0);
}

} // namespace
} // namespace DialogTesting
