// The user's hands on the real program's main window (Xvfb in CI): a name
// typed fast into the program name box arrives whole and in order while the
// model answers every key from the notification pump, and each pad colour
// selector of both pad banks opens its palette from its icon, its swatch and
// the Down key, a chosen colour reaches the model and the swatch, and Escape
// closes the palette with nothing changed.
// Screenshots: test-artifacts/MainWindowEditing-*.png.
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "Panel/Main/Application.h"
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DynamicColorLabel.h"
#include "Panel/UI/PresetEditorCommon/ParamEditor.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <glib.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool kEditingGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kEditingGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQTest::EditorDriver;

class MainWindowEditingGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

// The descendant reached from start through the names in turn (each the
// first descendant of that name), or null.
TQ::RCPtr<TQ::LControl> FindUnder(const TQ::RCPtr<TQ::LControl>& start,
                                  const std::vector<std::wstring>& names) {
    TQ::RCPtr<TQ::LControl> at = start;
    for (const std::wstring& name : names) {
        if (!at)
            return nullptr;
        TQ::RCPtrArray<TQ::LControl> found;
        if (at->FindDescendantsByName(TQ::WString(name), found) == 0)
            return nullptr;
        at = *found.GetAt(0);
    }
    return at;
}

TQ::RCPtr<TQ::LControl> RootControlOf(TQ::OSWindow& window) {
    return EditorDriver::FindControl(window, L"");
}

// The main loop runs for ms milliseconds: what a user's pause between two
// keys gives the program.
void RunFor(int32_t ms) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(ms) * 1000;
    while (g_get_monotonic_time() < end)
        g_main_context_iteration(nullptr, FALSE);
}

// Types text (letters, digits and spaces) in bursts of burst keys with
// pauseMs after each burst: a typist at pauseMs / burst a key against a
// program that is busy meanwhile, so that the keys of a burst arrive
// before the program's idle pass has handled what the first one started.
void TypeInBursts(const std::string& text, size_t burst, int32_t pauseMs) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char character = text[i];
        const auto byte = static_cast<unsigned char>(character);
        std::string keys;
        if (character == ' ')
            keys = "space";
        else if (std::isupper(byte))
            keys = "shift+" + std::string(1, static_cast<char>(std::tolower(byte)));
        else
            keys = std::string(1, character);
        TQTest::PressKeys(keys);
        if (i % burst == burst - 1)
            RunFor(pauseMs);
    }
    RunFor(pauseMs);
}

std::wstring ModelName(LApplication& application, const TQ::ParamDescriptor& descriptor) {
    TQ::Variant value;
    if (application.GetEngine()->GetParamValue(descriptor, value) < 0)
        return L"<none>";
    uint32_t count = 0;
    const uint8_t* bytes = value.GetDataConst(count);
    std::wstring text;
    for (uint32_t i = 0; bytes && i < count && bytes[i] != 0; ++i)
        text += static_cast<wchar_t>(bytes[i]);
    return text;
}

// Forty characters typed five milliseconds a key (in bursts of eight, 40
// milliseconds apart), three times over: the
// box takes its sixteen and refuses the rest, and what it holds is exactly
// the first sixteen typed, in order, in the box and in the model. The
// model answers each key later; an answer to an earlier key must not put
// the text back under the keys typed since.
TEST_F(MainWindowEditingGuiTest, ANameTypedFastArrivesWholeAndInOrder) {
    EditorDriver driver;
    const int exitCode = driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> panel = FindUnder(RootControlOf(*main), {L"presetName", L"editPanel"});
        ASSERT_TRUE(panel);
        const auto* editor = dynamic_cast<const IParamEditor*>(panel.Get());
        ASSERT_NE(editor, nullptr);
        const TQ::RCPtr<TQ::LTextBox> box(dynamic_cast<TQ::LTextBox*>(FindUnder(panel, {L"textBox"}).Get()));
        ASSERT_TRUE(box);
        ASSERT_TRUE(EditorDriver::ClickAt(*box));
        ASSERT_TRUE(TQTest::PumpUntil([&] { return box->HasFocus(); }, 5000));
        const std::string texts[] = {
            "My Lead Patch 12345678 abcdefghij KLMNOP",
            "The quick brown fox jumps over a lazy dg",
            "Zz 0123456789 Yy Xx Ww Vv Uu Tt Ss Rr Qq",
        };
        int round = 0;
        for (const std::string& typed : texts) {
            ASSERT_EQ(typed.size(), 40u);
            TQTest::PressKeys("ctrl+a");
            RunFor(5);
            TypeInBursts(typed, 8, 40);
            const std::wstring expected = TQ::WString(typed.substr(0, 16)).ToStdWString();
            EXPECT_TRUE(TQTest::PumpUntil(
                [&] { return ModelName(*driver.Application(), editor->GetParamDescriptor()) == expected; },
                5000))
                << "round " << round << ": the model holds \""
                << TQ::WString(ModelName(*driver.Application(), editor->GetParamDescriptor())).ToStdString()
                << "\"";
            EXPECT_EQ(box->GetText().ToStdWString(), expected) << "round " << round;
            EXPECT_EQ(box->GetCaretPosition(), 16) << "round " << round;
            ++round;
        }
        EditorDriver::KeepScreenshot(*main, "MainWindowEditing-TypedName");
    });
    EXPECT_EQ(exitCode, 0);
}

// The arpeggiator's tempo field, "77" typed over its value: the caret after
// the last 7 stood on the column the 7's bar inks, drawn over the digit.
// With the focus gone (no caret drawn), the caret's columns after the last
// digit and before the first show only the field's fill.
TEST_F(MainWindowEditingGuiTest, ANumberFieldsCaretStandsOnNoColumnOfADigit) {
    EditorDriver driver;
    const int exitCode = driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LTextBox> box(dynamic_cast<TQ::LTextBox*>(
            FindUnder(RootControlOf(*main), {L"arpeggiator", L"tempo", L"textBox"}).Get()));
        ASSERT_TRUE(box);
        ASSERT_TRUE(EditorDriver::ClickAt(*box));
        ASSERT_TRUE(TQTest::PumpUntil([&] { return box->HasFocus(); }, 5000));
        TQTest::PressKeys("ctrl+a");
        TQTest::PressKeys("7");
        TQTest::PressKeys("7");
        ASSERT_TRUE(TQTest::PumpUntil([&] { return box->GetText() == TQ::WString(L"77"); }, 5000));
        ASSERT_EQ(box->GetCaretPosition(), 2);
        const TQ::PointT<double> origin = box->GetWindowPosition();
        const auto columnOfCaret = [&] {
            return static_cast<int32_t>(
                std::lround(origin.x + box->GetCaretRect().x - box->GetScrollOffset().x));
        };
        const TQ::RectT<float> caret = box->GetCaretRect();
        const int32_t afterLast = columnOfCaret();
        TQTest::PressKeys("Home");
        ASSERT_TRUE(TQTest::PumpUntil([&] { return box->GetCaretPosition() == 0; }, 5000));
        const int32_t columns[] = {afterLast, columnOfCaret()};
        const auto top = static_cast<int32_t>(origin.y + caret.y);
        const auto fillX = static_cast<int32_t>(origin.x + 3.0);
        TQTest::PressKeys("Tab");
        ASSERT_TRUE(TQTest::PumpUntil([&] { return !box->HasFocus(); }, 5000));
        RunFor(200);
        TQTest::Screenshot shot;
        ASSERT_TRUE(EditorDriver::KeepScreenshot(*main, "MainWindowEditing-TempoCaret", &shot));
        ASSERT_EQ(box->GetText(), TQ::WString(L"77"));
        for (const int32_t x : columns) {
            int32_t ink = 0;
            for (int32_t y = top; y < top + static_cast<int32_t>(caret.height); ++y)
                if (!TQTest::IsCloseColor(shot.At(x, y), shot.At(fillX, y), 24))
                    ++ink;
            EXPECT_EQ(ink, 0) << "the caret's column " << x << " holds part of a 7";
        }
    });
    EXPECT_EQ(exitCode, 0);
}

// Whether the palette shows on screen: the squares of two of its colours
// at their places in a fresh picture of the main window.
bool PaletteOnScreen(TQ::OSWindow& main, const LColorPaletteView& palette) {
    TQTest::Screenshot shot;
    if (!TQTest::TakeScreenshot(main.GetHost()->GetNativeWindow(), shot))
        return false;
    for (const uint32_t index : {1u, 19u}) {
        const TQ::RCPtr<TQ::LControl> square =
            palette.FindChildByName(TQ::WString(LColorPaletteView::GetColorTable()[index].buttonName));
        if (!square)
            return false;
        const TQ::PointT<double> at = square->GetWindowPosition();
        const auto x = static_cast<int32_t>(at.x + square->GetBounds().width / 2);
        const auto y = static_cast<int32_t>(at.y + square->GetBounds().height / 2);
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height ||
            !TQTest::IsCloseColor(shot.At(x, y),
                                  LColorPaletteView::GetColorTable()[index].color.argb & 0xFFFFFF, 24))
            return false;
    }
    return true;
}

// Each bank's first pad, both colour editors: the palette opens from the
// selector's icon, from the swatch beside it and from the Down key, and
// shows; a chosen colour goes to the model and the swatch; Escape closes
// it with the colour as it was.
TEST_F(MainWindowEditingGuiTest, EachPadColourPaletteOpensAndAChosenColourReachesTheModelAndTheSwatch) {
    EditorDriver driver;
    const int exitCode = driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> root = RootControlOf(*main);
        const struct {
            const wchar_t* bank;
            const wchar_t* editor;
            uint32_t chosen;
        } rows[] = {
            {L"padBank1", L"padOnColor", 4},
            {L"padBank1", L"padOffColor", 19},
            {L"padBank2", L"padOnColor", 10},
            {L"padBank2", L"padOffColor", 32},
        };
        for (const auto& row : rows) {
            const std::string what =
                TQ::WString(row.bank).ToStdString() + " " + TQ::WString(row.editor).ToStdString();
            const TQ::RCPtr<TQ::LControl> bank = FindUnder(root, {row.bank});
            ASSERT_TRUE(bank) << what;
            const TQ::RCPtr<TQ::LControl> colors = FindUnder(bank, {L"showColorsButton"});
            ASSERT_TRUE(colors) << what;
            ASSERT_TRUE(EditorDriver::ClickAt(*colors)) << what;
            const TQ::RCPtr<TQ::LControl> editor = FindUnder(bank, {L"pad1", row.editor});
            ASSERT_TRUE(editor) << what;
            const auto* parameter = dynamic_cast<const IParamEditor*>(editor.Get());
            ASSERT_NE(parameter, nullptr) << what;
            const TQ::RCPtr<LColorSelectorComboView> selector(
                dynamic_cast<LColorSelectorComboView*>(FindUnder(editor, {L"parameterControl"}).Get()));
            const TQ::RCPtr<LDynamicColorLabel> swatch(
                dynamic_cast<LDynamicColorLabel*>(FindUnder(editor, {L"dynamicColorLabel"}).Get()));
            ASSERT_TRUE(selector && swatch) << what;
            const TQ::RCPtr<LColorPaletteView> palette = selector->GetPalette();
            ASSERT_TRUE(palette) << what;
            ASSERT_TRUE(TQTest::PumpUntil([&] { return selector->IsShowing(false); }, 5000)) << what;
            const auto modelIndex = [&] {
                TQ::Variant value;
                if (driver.Application()->GetEngine()->GetParamValue(parameter->GetParamDescriptor(), value) <
                    0)
                    return -1;
                uint32_t count = 0;
                const uint8_t* bytes = value.GetDataConst(count);
                return bytes && count == 1 ? static_cast<int32_t>(bytes[0]) : -1;
            };
            const int32_t before = modelIndex();
            ASSERT_GE(before, 0) << what;
            ASSERT_NE(before, static_cast<int32_t>(row.chosen)) << what;

            // The icon opens it, and it shows.
            ASSERT_TRUE(EditorDriver::ClickAt(*selector)) << what;
            EXPECT_TRUE(TQTest::PumpUntil([&] { return selector->IsDropDownOpen(); }, 3000))
                << what << ": icon";
            EXPECT_TRUE(TQTest::PumpUntil([&] { return PaletteOnScreen(*main, *palette); }, 3000))
                << what << ": the palette shows";
            EditorDriver::KeepScreenshot(*main, "MainWindowEditing-Palette-" +
                                                    TQ::WString(row.bank).ToStdString() + "-" +
                                                    TQ::WString(row.editor).ToStdString());
            // Escape closes it and changes nothing.
            TQTest::PressKeys("Escape");
            EXPECT_TRUE(TQTest::PumpUntil([&] { return !selector->IsDropDownOpen(); }, 3000))
                << what << ": Escape";
            EXPECT_EQ(modelIndex(), before) << what;

            // Down on the focused selector opens it.
            ASSERT_EQ(selector->SetFocus(true), S_OK) << what;
            TQTest::PressKeys("Down");
            EXPECT_TRUE(TQTest::PumpUntil([&] { return selector->IsDropDownOpen(); }, 3000))
                << what << ": Down";
            TQTest::PressKeys("Escape");
            EXPECT_TRUE(TQTest::PumpUntil([&] { return !selector->IsDropDownOpen(); }, 3000)) << what;

            // So does the swatch; a colour chosen there reaches the model and the swatch.
            ASSERT_TRUE(EditorDriver::ClickAt(*swatch)) << what;
            EXPECT_TRUE(TQTest::PumpUntil([&] { return selector->IsDropDownOpen(); }, 3000))
                << what << ": swatch";
            const TQ::RCPtr<TQ::LControl> square = palette->FindChildByName(
                TQ::WString(LColorPaletteView::GetColorTable()[row.chosen].buttonName));
            ASSERT_TRUE(square) << what;
            if (selector->IsDropDownOpen()) {
                ASSERT_TRUE(EditorDriver::ClickAt(*square)) << what;
            }
            EXPECT_TRUE(
                TQTest::PumpUntil([&] { return modelIndex() == static_cast<int32_t>(row.chosen); }, 3000))
                << what << ": the model holds " << modelIndex();
            EXPECT_TRUE(TQTest::PumpUntil(
                [&] {
                    return swatch->GetColor().ToARGB() ==
                           LColorPaletteView::GetColorTable()[row.chosen].color.argb;
                },
                3000))
                << what << ": the swatch";
            if (selector->IsDropDownOpen()) {
                TQTest::PressKeys("Escape");
                TQTest::PumpUntil([&] { return !selector->IsDropDownOpen(); }, 3000);
            }
            EXPECT_EQ(modelIndex(), static_cast<int32_t>(row.chosen)) << what << ": Escape after a choice";
        }
    });
    EXPECT_EQ(exitCode, 0);
}

} // namespace
