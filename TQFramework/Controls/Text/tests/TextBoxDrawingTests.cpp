// The text box drawn for real: the Cairo renderer measures and paints it into
// an offscreen surface whose pixels are probed. The caret contrasts with the
// look under it; the selection's highlight covers exactly the selected
// characters' rectangle.
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace TQTest::TextControls {
namespace {

[[maybe_unused]] const bool kTextDrawingGraphics = InstallGraphicsEnvironment();

using TQ::LTextBox;
using TQ::RCPtr;

constexpr int32_t kDrawnBoxX = 10;
constexpr int32_t kDrawnBoxY = 10;

ControlHarness::Options CairoOptions() {
    ControlHarness::Options options;
    options.cairo = true;
    options.width = 240;
    options.height = 80;
    return options;
}

// 0xRRGGBB of an opaque pixel.
uint32_t Rgb(uint32_t argb) {
    return argb & 0xFFFFFFu;
}

class TextBoxDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses(harness);
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      TextDescriptor(
                          240, 80, TextBoxRecord("box", kDrawnBoxX, kDrawnBoxY, 200, 24, "", kCairoTextFont)),
                      &error),
                  S_OK)
            << error;
        // Widths come from the renderer that draws.
        harness.App().SetMeasurementRenderer(harness.Window().GetRenderer());
        ASSERT_TRUE(harness.Open(L"main"));
        box = harness.FindAs<LTextBox>(L"box");
        ASSERT_TRUE(box);
        ASSERT_EQ(box->SetFocus(true), S_OK);
        harness.Move({230, 75});
    }
    uint32_t At(int32_t x, int32_t y) const { return Rgb(harness.Pixel(kDrawnBoxX + x, kDrawnBoxY + y)); }

    FakeDesktop desktop;
    ControlHarness harness{CairoOptions()};
    RCPtr<LTextBox> box;
};

TEST_F(TextBoxDrawingTest, TheCaretIsBlackOnALightLookAndWhiteOnADarkOne) {
    box->SetText(L"Corda");
    box->SetCaretPosition(0, true);
    ASSERT_EQ(harness.Paint(), S_OK);
    const TQ::RectT<float> caret = box->GetCaretRect();
    ASSERT_GT(caret.height, 8.0f);
    const auto x = static_cast<int32_t>(std::lround(caret.x));
    const auto middle = static_cast<int32_t>(caret.y + caret.height / 2);
    EXPECT_EQ(At(x, middle), 0x000000u) << "over the white focused look";
    EXPECT_EQ(At(x - 1, middle), kTextLookRgb[LTextBox::kLookFocused]) << "one pixel wide";
    // Hovered, the focused look is dark.
    harness.Move({kDrawnBoxX + 100, kDrawnBoxY + 12});
    ASSERT_EQ(box->GetActiveLookIndex(), LTextBox::kLookFocusedHover);
    ASSERT_EQ(harness.Paint(), S_OK);
    EXPECT_EQ(At(x, middle), 0xFFFFFFu);
    EXPECT_EQ(At(x + 1, middle), kTextLookRgb[LTextBox::kLookFocusedHover]);
    // Hidden in its blink, the look shows there.
    harness.Advance(500);
    ASSERT_FALSE(box->IsCaretShown());
    ASSERT_EQ(harness.Paint(), S_OK);
    EXPECT_EQ(At(x, middle), kTextLookRgb[LTextBox::kLookFocusedHover]);
}

TEST_F(TextBoxDrawingTest, TheHighlightCoversExactlyTheSelectedCharacters) {
    box->SetText(L"Corda One");
    box->SetCaretPosition(2, true);
    box->ExtendSelectionTo(5);
    // The caret, in its blink's hidden half, leaves the highlight whole.
    harness.Advance(500);
    ASSERT_FALSE(box->IsCaretShown());
    ASSERT_EQ(harness.Paint(), S_OK);
    const TQ::RectT<float> first = box->GetCharRect(2);
    const TQ::RectT<float> last = box->GetCharRect(4);
    const auto left = static_cast<int32_t>(std::lround(first.x));
    const auto right = static_cast<int32_t>(std::lround(last.x + last.width));
    const auto top = static_cast<int32_t>(std::lround(first.y));
    const auto bottom = static_cast<int32_t>(std::lround(first.y + first.height));
    ASSERT_GT(right - left, 10);
    const uint32_t highlight = kTextLookRgb[LTextBox::kLookSelection];
    const uint32_t ground = kTextLookRgb[LTextBox::kLookFocused];
    // Above the letters the highlight's edges show: its top row and the row
    // above it, its left and right edge and the columns beside them.
    for (int32_t x = left; x < right; ++x) {
        EXPECT_EQ(At(x, top), highlight) << "top row, x " << x;
        EXPECT_EQ(At(x, top - 1), ground) << "above, x " << x;
        EXPECT_EQ(At(x, bottom), ground) << "below, x " << x;
    }
    EXPECT_EQ(At(left - 1, top), ground);
    EXPECT_EQ(At(right, top), ground);
    EXPECT_EQ(At(left, bottom - 1), highlight);
    EXPECT_EQ(At(right - 1, bottom - 1), highlight);
    // The selected letters are drawn in the selection's light text colour
    // (its red far above the highlight's), the others in black.
    int32_t selectedInk = 0;
    int32_t otherInk = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const uint32_t rgb = At(x, y);
            const bool inside = x >= left && x < right;
            if (inside && (rgb >> 16) > 0xC0)
                ++selectedInk;
            if (!inside && (rgb >> 16) < 0x40)
                ++otherInk;
            EXPECT_FALSE(!inside && rgb == highlight) << "highlight outside at " << x << ", " << y;
        }
    }
    EXPECT_GT(selectedInk, 20);
    EXPECT_GT(otherInk, 20);
}

// The caret stands in the gap between two characters, never on a column
// that a character inks: a 7's bar reaches the end of its cell, and a caret
// on the cell's last column was drawn over the digit. At each place in "7"
// and "17", the caret's column, with the caret hidden in its blink, shows
// only the look.
TEST_F(TextBoxDrawingTest, TheCaretStandsOnNoColumnACharacterInks) {
    const struct {
        const wchar_t* text;
        int32_t caret;
    } cases[] = {{L"7", 0}, {L"7", 1}, {L"17", 0}, {L"17", 1}, {L"17", 2}};
    const uint32_t look = kTextLookRgb[LTextBox::kLookFocused];
    for (const auto& row : cases) {
        box->SetText(row.text);
        box->SetCaretPosition(row.caret, true);
        const TQ::RectT<float> caret = box->GetCaretRect();
        ASSERT_EQ(harness.Paint(), S_OK);
        const auto x = static_cast<int32_t>(std::lround(caret.x));
        const auto top = static_cast<int32_t>(caret.y);
        const auto middle = static_cast<int32_t>(caret.y + caret.height / 2);
        ASSERT_NE(At(x, middle), look) << "the caret shows at " << x;
        harness.Advance(500);
        ASSERT_FALSE(box->IsCaretShown());
        ASSERT_EQ(harness.Paint(), S_OK);
        int32_t ink = 0;
        for (int32_t y = top; y < top + static_cast<int32_t>(caret.height); ++y)
            if (At(x, y) != look)
                ++ink;
        EXPECT_EQ(ink, 0) << TQ::WString(row.text).ToStdString() << " with the caret at " << row.caret;
        harness.Advance(500);
    }
}

// Cairo draws a text a sixth of an em in and measures it with room to
// spare; the caret and the highlight stand where the characters are drawn,
// not where the measured widths would put them.
TEST_F(TextBoxDrawingTest, TheHighlightHoldsTheSelectedCharacterAsDrawn) {
    box->SetText(L"O.O");
    box->SetCaretPosition(1, true);
    box->ExtendSelectionTo(2);
    EXPECT_FLOAT_EQ(box->GetCaretRect().x + 1.0f, box->GetCharRect(2).x) << "the caret just before the O";
    harness.Advance(500);
    ASSERT_FALSE(box->IsCaretShown());
    ASSERT_EQ(harness.Paint(), S_OK);
    const TQ::RectT<float> dot = box->GetCharRect(1);
    const auto left = static_cast<int32_t>(std::lround(dot.x));
    const auto right = static_cast<int32_t>(std::lround(dot.x + dot.width));
    const auto top = static_cast<int32_t>(std::lround(dot.y));
    const auto height = static_cast<int32_t>(dot.height);
    ASSERT_GT(right - left, 1);
    // The full stop's ink lies low in the line; the O beside it reaches up.
    const uint32_t highlight = kTextLookRgb[LTextBox::kLookSelection];
    int32_t inkHigh = 0;
    int32_t inkLow = 0;
    for (int32_t y = top; y < top + height; ++y) {
        for (int32_t x = left; x < right; ++x) {
            if (At(x, y) != highlight)
                ++(y < top + height / 2 ? inkHigh : inkLow);
        }
    }
    EXPECT_EQ(inkHigh, 0) << "no part of an O in the highlight";
    EXPECT_GT(inkLow, 0) << "the full stop in it";
}

} // namespace
} // namespace TQTest::TextControls
