// A text box and a number field in a real framework window on an X display
// (Xvfb in CI), typed into through XTest as a user types: "12" and Enter set
// the field's value; text another program (xclip) put on the clipboard
// pastes into the box with Ctrl+V through the application's clipboard and the
// GTK back end; and a focused box with a selection made with Shift+Left shows
// on screen what an offscreen rendering of the same tree shows.
#include "Platform/Gtk/GtkDesktopClipboard.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "testing/ChildProcess.h"
#include "testing/NotificationRecorder.h"
#include "testing/TempFolder.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TQTest::TextControls {
namespace {

[[maybe_unused]] const bool kTextGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kTextGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LNumericUpDown;
using TQ::LTextBox;
using TQ::RCPtr;
using TQ::WString;

// The box at (20, 20), 200 x 24; the number field (120 x 24) at (20, 60).
constexpr int32_t kWidth = 260;
constexpr int32_t kHeight = 100;
constexpr int32_t kBoxX = 20;
constexpr int32_t kBoxY = 20;
constexpr int32_t kFieldX = 20;
constexpr int32_t kFieldY = 60;

class TextControlsGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        clipboard = std::make_unique<Platform::GtkDesktopClipboard>();
        TQ::DesktopBackends backends;
        backends.clipboard = clipboard.get();
        desktop.emplace(backends);
        // The box shows the I-beam over it.
        harness.App().realCursors = true;
        RegisterTextClasses(harness);
        // Widths and the caret are measured by the renderer that draws.
        const std::string records = TextBoxRecord("box", kBoxX, kBoxY, 200, 24, "", kCairoTextFont) + ", " +
                                    NumberFieldRecord("field", kFieldX, kFieldY, "", "ShownField");
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      TextDescriptor(kWidth, kHeight, records,
                                     NumberFieldSkinJson("ShownField", {"textBox", "buttonUp", "buttonDown"},
                                                         kCairoTextFont)),
                      &error),
                  S_OK)
            << error;
        // The edit requests' key bindings, and the application's clipboard
        // on the system's clipboard.
        ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
        window = OpenControlWindow(40, 40, kWidth, kHeight, "text controls test");
        ASSERT_TRUE(window);
        harness.App().SetMeasurementRenderer(window->GetRootWindow()->GetRenderer());
        const RCPtr<TQ::LControl> root =
            ShowNamedControl(*window, harness.Factory(), L"main", kWidth, kHeight);
        ASSERT_TRUE(root);
        box = RCPtr<LTextBox>(dynamic_cast<LTextBox*>(root->FindChildByName(L"box").Get()));
        field = RCPtr<LNumericUpDown>(dynamic_cast<LNumericUpDown*>(root->FindChildByName(L"field").Get()));
        ASSERT_TRUE(box && field && field->GetTextBox());
        window->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); })) << "the window is the active one";
    }
    void TearDown() override {
        box = nullptr;
        field = nullptr;
        harness.App().SetMeasurementRenderer(nullptr);
        CloseControlWindow(window);
    }

    // Clicks at (x, y) of the window and moves the pointer onto the ground,
    // so no look shows hover (the window keeps the last hover control when
    // the pointer leaves it).
    void ClickAndLeave(int32_t x, int32_t y) {
        const TQ::PointT<int32_t> screen = ScreenPointOf(*window, x, y);
        Click(screen.x, screen.y);
        const TQ::PointT<int32_t> ground = ScreenPointOf(*window, kWidth - 10, kHeight - 5);
        MovePointer(ground.x, ground.y);
        PumpPending();
    }

    // The system's clipboard (made once GTK runs), installed before the
    // application's clipboard attaches to it, and outliving it.
    std::unique_ptr<Platform::GtkDesktopClipboard> clipboard;
    std::optional<TQ::DesktopBackendsScope> desktop;
    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    RCPtr<LTextBox> box;
    RCPtr<LNumericUpDown> field;
};

TEST_F(TextControlsGuiTest, ANumberTypedOnTheKeyboardBecomesTheFieldsValue) {
    ASSERT_EQ(field->SetValueRange(0, 127, 0), S_OK);
    const RCPtr<NotificationRecorder> changes = NotificationRecorder::Create();
    changes->RegisterNotification(field.Get(), L"NID_VALUE_CHANGE");
    ClickAndLeave(kFieldX + 50, kFieldY + 12);
    ASSERT_TRUE(PumpUntil([&] { return field->GetTextBox()->HasFocus(); })) << "the click focuses the field";
    PressKeys("End");
    PressKeys("BackSpace");
    PressKeys("1");
    PressKeys("2");
    ASSERT_TRUE(PumpUntil([&] { return field->GetTextBox()->GetText() == WString(L"12"); }))
        << field->GetTextBox()->GetText().ToStdString();
    EXPECT_EQ(changes->Count(), 0u) << "typing alone changes nothing";
    PressKeys("Return");
    ASSERT_TRUE(PumpUntil([&] { return changes->Count() > 0; }));
    EXPECT_DOUBLE_EQ(field->NormalizedToValue(field->GetValue()), 12.0);
    EXPECT_EQ(changes->Count(), 1u);
    EXPECT_EQ(field->GetTextBox()->GetText(), WString(L"12"));
    changes->UnregisterAll();
}

TEST_F(TextControlsGuiTest, TextAnotherProgramCopiedPastesWithCtrlV) {
    TQ::Testing::TempFolder folder;
    const std::string path = folder.Path() + "/copied.txt";
    std::ofstream(path) << "Gr\xc3\xbc\xc3\x9f"
                           "e, Corda";
    TQ::Testing::ChildProcess copier;
    // xclip keeps the clipboard until it is ended (when copier goes).
    ASSERT_TRUE(copier.Start("/usr/bin/xclip", {"-selection", "clipboard", "-quiet", "-i", path}));
    ASSERT_TRUE(PumpUntil([&] { return clipboard->HasText(); })) << "xclip holds the clipboard";
    box->SetText(L"[]");
    ClickAndLeave(kBoxX + 150, kBoxY + 12);
    ASSERT_TRUE(PumpUntil([&] { return box->HasFocus(); })) << "the click focuses the box";
    PressKeys("Left");
    PressKeys("ctrl+v");
    ASSERT_TRUE(PumpUntil([&] { return box->GetTextLength() > 2; })) << box->GetText().ToStdString();
    EXPECT_EQ(box->GetText(), WString(L"[Gr\u00fc\u00dfe, Corda]"));
    EXPECT_EQ(box->GetCaretPosition(), 13) << "after the pasted text";
}

TEST_F(TextControlsGuiTest, AFocusedBoxWithASelectionShowsWhatItsOffscreenRenderingShows) {
    box->SetText(L"Corda One");
    ClickAndLeave(kBoxX + 190, kBoxY + 12);
    ASSERT_TRUE(PumpUntil([&] { return box->HasFocus(); }));
    ASSERT_EQ(box->GetCaretPosition(), 9) << "the click beyond the text puts the caret at its end";
    for (int32_t i = 0; i < 3; ++i)
        PressKeys("shift+Left");
    ASSERT_TRUE(PumpUntil([&] { return box->GetSelectionLength() == 3; }));
    ASSERT_EQ(box->GetSelectionStart(), 6);
    ASSERT_TRUE(PumpUntil([&] { return box->GetActiveLookIndex() == LTextBox::kLookFocused; }, 2000))
        << "look " << box->GetActiveLookIndex() << ", conditions " << std::hex << box->GetConditions();
    ASSERT_TRUE(box->IsCaretShown()) << "the clock stands: the caret does not blink away";

    const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, "TextBoxSelection");
    ASSERT_EQ(pictures.screen.width, kWidth);
    ASSERT_EQ(pictures.screen.height, kHeight);
    ASSERT_EQ(pictures.offscreen.width, kWidth);
    EXPECT_EQ(pictures.differing, 0);
    // The highlight's top row holds no ink; the caret, at the selection's
    // start one left of "One", is not drawn while the selection shows.
    const TQ::RectT<float> first = box->GetCharRect(6);
    const TQ::RectT<float> last = box->GetCharRect(8);
    const int32_t top = kBoxY + static_cast<int32_t>(std::lround(first.y));
    const int32_t left = kBoxX + static_cast<int32_t>(std::lround(first.x));
    const int32_t right = kBoxX + static_cast<int32_t>(std::lround(last.x + last.width));
    const TQ::RectT<float> caret = box->GetCaretRect();
    const int32_t caretX = kBoxX + static_cast<int32_t>(std::lround(caret.x));
    const int32_t middle = kBoxY + static_cast<int32_t>(caret.y + caret.height / 2);
    const struct {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {left + 1, top, kTextLookRgb[LTextBox::kLookSelection], "the highlight's first column"},
        {right - 1, top, kTextLookRgb[LTextBox::kLookSelection], "the highlight's last column"},
        {right + 1, top, kTextLookRgb[LTextBox::kLookFocused], "the focused look after it"},
        {kBoxX + 195, kBoxY + 20, kTextLookRgb[LTextBox::kLookFocused], "the focused look at the end"},
        {caretX, middle, kTextLookRgb[LTextBox::kLookFocused],
         "no caret beside the selection while it shows"},
        {kFieldX + 50, kFieldY + 2, kTextLookRgb[LTextBox::kLookNormal], "the field's box, not focused"},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(pictures.offscreen.At(probe.x, probe.y), probe.rgb) << probe.what;
        EXPECT_EQ(pictures.screen.At(probe.x, probe.y), probe.rgb) << probe.what;
    }
    // The three selected letters in the selection's text colour.
    int32_t selectedInk = 0;
    for (int32_t y = top; y < top + static_cast<int32_t>(first.height); ++y)
        for (int32_t x = left; x < right; ++x)
            selectedInk += pictures.screen.At(x, y) == kSelectedTextRgb ? 1 : 0;
    EXPECT_GT(selectedInk, 10);
}

} // namespace
} // namespace TQTest::TextControls
