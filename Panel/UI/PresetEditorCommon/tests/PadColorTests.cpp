// The pad colour editors through the real engine under a real main control:
// a colour picked in the palette goes to the engine as its index, and the
// swatch (and for the off colour the pad's light) changes only when the
// model reports it back; a stored index turns its button on; the ranges the
// pad sets make selector and palette agree; each palette opens above its
// selector inside the window; a click on a swatch opens its selector; and
// what the swatches and the palette draw, recorded and in pixels.
#include "Panel/UI/PresetEditorCommon/tests/PadPanelsTestSupport.h"
#include "testing/ui/RecordingRenderer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace PadTesting {
namespace {

int32_t ColorID(int32_t pad, bool on) {
    return FirstID(pad) + (on ? 5 : 6);
}

// Which palette buttons are on.
std::vector<uint32_t> ButtonsOn(const LColorPaletteView& palette) {
    std::vector<uint32_t> on;
    for (size_t i = 0; i < palette.GetButtons().size(); ++i) {
        if (palette.GetButtons()[i] && palette.GetButtons()[i]->IsOn())
            on.push_back(static_cast<uint32_t>(i));
    }
    return on;
}

RCPtr<TQ::LButton> PaletteButton(const LColorPaletteView& palette, uint32_t index) {
    return RCPtr<TQ::LButton>(dynamic_cast<TQ::LButton*>(
        palette.FindChildByName(WString(LColorPaletteView::GetColorTable()[index].buttonName)).Get()));
}

TEST(PadColors, APickGoesToTheEngineAndTheSwatchFollowsOnlyTheModelsReport) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    banks.ClickPageButton(0, L"showColorsButton");
    const struct {
        const char* what;
        bool on;
        uint32_t index;
        uint32_t argb;
    } picks[] = {
        {"color1, on", true, 0, 0xFF000000u},
        {"color33, on", true, 32, 0xFFFFFFFFu},
        {"color33, off", false, 32, 0xFFFFFFFFu},
        {"color21, off", false, 20, 0xFF2000F0u},
    };
    for (const auto& pick : picks) {
        const RCPtr<LColorSelectorComboView> selector = banks.Selector(0, pick.on);
        const RCPtr<LColorPaletteView> palette = banks.Palette(0, pick.on);
        ASSERT_TRUE(selector && palette) << pick.what;
        const uint32_t swatchBefore = banks.Swatch(0, pick.on)->GetColor().ToARGB();
        const uint32_t lightBefore = banks.Light(0)->GetColor().ToARGB();
        ASSERT_NE(swatchBefore, pick.argb) << pick.what;

        banks.ClickOn(*selector);
        ASSERT_TRUE(selector->IsDropDownOpen()) << pick.what;
        banks.ClickOn(*PaletteButton(*palette, pick.index));

        const std::vector<TQTest::RecordingEngine::Write> edits = banks.harness.Engine().GetEdits();
        ASSERT_EQ(edits.size(), 1u) << pick.what;
        EXPECT_EQ(edits[0].id, ColorID(0, pick.on)) << pick.what;
        EXPECT_EQ(edits[0].bytes, Bytes{static_cast<uint8_t>(pick.index)}) << pick.what;
        EXPECT_EQ(edits[0].result, 0) << pick.what;
        EXPECT_EQ(banks.Swatch(0, pick.on)->GetColor().ToARGB(), swatchBefore)
            << pick.what << ": before the report";
        EXPECT_EQ(banks.Light(0)->GetColor().ToARGB(), lightBefore) << pick.what << ": before the report";

        banks.harness.Pump();
        EXPECT_EQ(banks.Swatch(0, pick.on)->GetColor().ToARGB(), pick.argb) << pick.what;
        EXPECT_EQ(banks.Light(0)->GetColor().ToARGB(), pick.on ? lightBefore : pick.argb) << pick.what;
        EXPECT_EQ(ButtonsOn(*palette), std::vector<uint32_t>{pick.index}) << pick.what;
        EXPECT_EQ(palette->GetCurrentColor().argb, pick.argb) << pick.what;
        EXPECT_EQ(selector->GetText().ToStdString(), "") << pick.what;
        EXPECT_EQ(banks.harness.Engine().GetEdits().size(), 1u) << pick.what << ": the report went back";

        // The colour already chosen, clicked again: nothing changes or goes out.
        banks.harness.Engine().ClearWrites();
        const double value = palette->GetValue();
        banks.ClickOn(*PaletteButton(*palette, pick.index));
        EXPECT_TRUE(banks.harness.Engine().GetEdits().empty()) << pick.what;
        EXPECT_EQ(palette->GetValue(), value) << pick.what;
        EXPECT_EQ(ButtonsOn(*palette), std::vector<uint32_t>{pick.index}) << pick.what;
        selector->ShowDropDown(false);
    }
}

// An opened palette takes its buttons' choices by one route, not by a
// registration at each of its 33 buttons, and a press on any button still
// chooses that button's colour.
TEST(PadColors, EveryPaletteButtonChoosesWithoutARegistrationPerButton) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    banks.ClickPageButton(0, L"showColorsButton");
    const RCPtr<LColorSelectorComboView> selector = banks.Selector(0, true);
    ASSERT_TRUE(selector);
    banks.ClickOn(*selector);
    ASSERT_TRUE(selector->IsDropDownOpen());
    const RCPtr<LColorPaletteView> palette = banks.Palette(0, true);
    ASSERT_TRUE(palette);
    EXPECT_LT(TQTest::CountRegistrations(*palette), LColorPaletteView::kColorCount);
    // From the last colour down, so each press changes the choice.
    for (uint32_t index = LColorPaletteView::kColorCount; index-- > 0;) {
        if (!selector->IsDropDownOpen())
            banks.ClickOn(*selector);
        banks.ClickOn(*PaletteButton(*palette, index));
        EXPECT_EQ(palette->GetCurrentIndex(), index);
        EXPECT_EQ(ButtonsOn(*palette), std::vector<uint32_t>{index});
    }
}

TEST(PadColors, AStoredIndexTurnsItsButtonOnAndWritesNothingBack) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const struct {
        uint8_t stored;
        uint32_t index;
        uint32_t argb;
    } rows[] = {
        {20, 20, 0xFF2000F0u},
        {40, 32, 0xFFFFFFFFu}, // past the palette: its last colour
        {0, 0, 0xFF000000u},
        {7, 7, 0xFFE04020u},
    };
    for (const bool on : {true, false}) {
        for (const auto& row : rows) {
            const std::string what = std::to_string(row.stored) + (on ? " on" : " off");
            banks.Show(ColorID(9, on), {row.stored});
            const RCPtr<LColorPaletteView> palette = banks.Palette(9, on);
            EXPECT_EQ(ButtonsOn(*palette), std::vector<uint32_t>{row.index}) << what;
            EXPECT_EQ(palette->GetCurrentIndex(), row.index) << what;
            EXPECT_EQ(palette->GetCurrentColor().argb, row.argb) << what;
            EXPECT_EQ(banks.Swatch(9, on)->GetColor().ToARGB(), row.argb) << what;
            EXPECT_EQ(banks.Selector(9, on)->GetText().ToStdString(), "") << what << ": the closed selector";
            EXPECT_TRUE(banks.harness.Engine().GetEdits().empty()) << what;
            // The model keeps what it stored.
            EXPECT_EQ(banks.harness.Engine().GetBytes(ColorID(9, on)), Bytes{row.stored}) << what;
        }
    }
}

TEST(PadColors, TheBindingLeavesEditorSelectorAndPaletteOnThePalettesRange) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    for (const int32_t pad : {0, 15}) {
        for (const bool on : {true, false}) {
            const RCPtr<LVariantBufferSetterParameterPanel> editor = banks.Pad(pad)->GetEditor(on ? 5 : 6);
            const TQ::LControl* controls[] = {editor.Get(), banks.Selector(pad, on).Get(),
                                              banks.Palette(pad, on).Get()};
            for (const TQ::LControl* control : controls) {
                ASSERT_TRUE(control);
                EXPECT_EQ(control->GetRangeMin(), 0.0) << control->GetName().ToStdString();
                EXPECT_EQ(control->GetRangeMax(), 32.0) << control->GetName().ToStdString();
            }
        }
    }
    banks.Show(ColorID(3, true), {20});
    EXPECT_EQ(ButtonsOn(*banks.Palette(3, true)), std::vector<uint32_t>{20});

    // What the order guards against: the selector left on its editor's
    // 0..127 shares the normalised value with a 0..32 palette.
    banks.Selector(3, true)->SetValueRange(0, 127, 0);
    banks.Show(ColorID(3, true), {0});
    banks.Show(ColorID(3, true), {20});
    EXPECT_EQ(ButtonsOn(*banks.Palette(3, true)), std::vector<uint32_t>{5});
}

TEST(PadColors, EachPaletteOpensAboveItsSelectorInsideTheWindow) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    banks.ClickPageButton(0, L"showColorsButton");
    banks.ClickPageButton(1, L"showColorsButton");
    // Where two palettes open, in the window.
    const struct {
        const char* what;
        int32_t pad;
        bool on;
        double x, y;
    } expected[] = {
        {"bank A, pad 1: 2 px over its selector", 0, true, 80, 324},
        {"bank B, pad 4 (right-most): pushed left to the window's edge", 11, true, 859, 324},
    };
    const auto openAt = [&](int32_t pad, bool on) {
        const RCPtr<LColorSelectorComboView> selector = banks.Selector(pad, on);
        banks.ClickOn(*selector);
        EXPECT_TRUE(selector->IsDropDownOpen()) << "pad " << pad;
        const TQ::PointT<double> at = selector->GetPalette()->GetWindowPosition();
        return at;
    };
    for (const auto& row : expected) {
        const TQ::PointT<double> at = openAt(row.pad, row.on);
        EXPECT_EQ(at.x, row.x) << row.what;
        EXPECT_EQ(at.y, row.y) << row.what;
        banks.Selector(row.pad, row.on)->ShowDropDown(false);
    }
    for (int32_t pad = 0; pad < 16; ++pad) {
        for (const bool on : {true, false}) {
            const std::string what = "pad " + std::to_string(pad) + (on ? " on" : " off");
            const RCPtr<LColorSelectorComboView> selector = banks.Selector(pad, on);
            const TQ::PointT<double> at = openAt(pad, on);
            const TQ::PointT<double> opener = selector->GetWindowPosition();
            const TQ::RectT<double>& size = selector->GetPalette()->GetBounds();
            EXPECT_EQ(size.width, kPaletteWidth) << what;
            EXPECT_EQ(size.height, kPaletteHeight) << what;
            // Never pushed up or down: its bottom edge 2 px over the selector.
            EXPECT_EQ(at.y + kPaletteHeight, opener.y - 2) << what;
            EXPECT_GE(at.y, 0) << what;
            // Left-aligned with the selector, or pushed left just inside.
            EXPECT_TRUE(at.x == opener.x || (at.x < opener.x && at.x + kPaletteWidth == kWindowWidth))
                << what;
            EXPECT_GE(at.x, 0) << what;
            // Never over its own selector.
            EXPECT_LE(at.y + kPaletteHeight, opener.y) << what;
            selector->ShowDropDown(false);
        }
    }
}

// A press on a swatch (a label the press passes through) reaches the pad,
// which gives the swatch's selector the focus and opens its palette; the pad
// takes its own press without a registration at itself.
TEST(PadColors, AClickOnASwatchOpensItsSelectorsPalette) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    banks.ClickPageButton(0, L"showColorsButton");
    for (const bool on : {true, false}) {
        const RCPtr<LColorSelectorComboView> selector = banks.Selector(0, on);
        ASSERT_TRUE(selector);
        banks.ClickOn(*banks.Swatch(0, on));
        EXPECT_TRUE(selector->IsDropDownOpen()) << (on ? "on" : "off");
        EXPECT_TRUE(selector->HasOrContainsFocus()) << (on ? "on" : "off");
        selector->ShowDropDown(false);
    }
    const RCPtr<LPadEditPanel> pad = banks.Pad(0);
    ASSERT_TRUE(pad);
    EXPECT_FALSE(pad->HasClient(pad.Get()));
}

TEST(PadColors, SwatchesAndThePaletteDrawTheirColoursAndAClearSwatchDrawsNothing) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const auto draw = [](TQ::LControl& control) {
        const RCPtr<TQTest::RecordingRenderer> recorder = TQTest::RecordingRenderer::Create();
        recorder->BeginFrame({0, 0, kWindowWidth, kWindowHeight});
        const size_t start = recorder->Ops().size();
        control.DrawContent(recorder.Get());
        // What the hook asked for, the frame's own operations and the
        // renderer's inner steps left out.
        std::vector<TQTest::RecordingRenderer::Op> drawn;
        for (size_t i = start; i < recorder->Ops().size(); ++i) {
            if (recorder->Ops()[i].depth == 0)
                drawn.push_back(recorder->Ops()[i]);
        }
        recorder->EndFrame();
        return drawn;
    };
    const RCPtr<LDynamicColorLabel> swatch = banks.Swatch(0, true);
    banks.Show(ColorID(0, true), {9}); // color10
    std::vector<TQTest::RecordingRenderer::Op> ops = draw(*swatch);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].name, "FillAndFrameRect");
    EXPECT_EQ(ops[0].rect, TQ::RectT<double>(0, 0, 48, 22));
    EXPECT_EQ(ops[0].color.ToARGB(), 0xFF40F030u);
    EXPECT_EQ(ops[0].color2.ToARGB(), 0xFF40F030u);
    EXPECT_EQ(ops[0].lineWidth, 1.0f);

    swatch->SetColor(TQ::RGBAColor(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_TRUE(draw(*swatch).empty()) << "a colour of alpha 0";

    const RCPtr<LColorPaletteView> palette = banks.Palette(0, true);
    ops = draw(*palette);
    ASSERT_EQ(ops.size(), LColorPaletteView::kColorCount);
    for (uint32_t i = 0; i < LColorPaletteView::kColorCount; ++i) {
        const double x = i == 32 ? 8 : 8 + 37 * (i % 8);
        const double y = i == 32 ? 176 : 28 + 37 * (i / 8);
        EXPECT_EQ(ops[i].name, "FillAndFrameRect") << i;
        EXPECT_EQ(ops[i].rect, TQ::RectT<double>(x, y, 32, 32)) << "square " << i;
        EXPECT_EQ(ops[i].color.ToARGB(), LColorPaletteView::GetColorTable()[i].color.argb) << i;
        EXPECT_EQ(ops[i].color2.ToARGB(), LColorPaletteView::GetColorTable()[i].color.argb) << i;
    }
}

// Whether the pixel at at has the colour rgb, each channel within tolerance.
::testing::AssertionResult PixelIs(const TQTest::EditorHarness& harness, TQ::PointT<int32_t> at, uint32_t rgb,
                                   int32_t tolerance = 2) {
    const uint32_t pixel = harness.Pixel(at.x, at.y);
    for (int32_t shift : {0, 8, 16}) {
        const int32_t got = static_cast<int32_t>((pixel >> shift) & 0xFF);
        const int32_t want = static_cast<int32_t>((rgb >> shift) & 0xFF);
        if (std::abs(got - want) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, not %06X", at.x, at.y, pixel, rgb);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PadColors, TheOffColourLightsThePadAndTheOnColourOnlyItsSwatchOnScreen) {
    PadBanks banks(true);
    ASSERT_TRUE(banks.opened);
    banks.ClickPageButton(0, L"showColorsButton");
    banks.Show(ColorID(0, false), {1}); // red
    banks.Show(ColorID(0, true), {6});  // yellow
    ASSERT_EQ(banks.harness.Paint(), S_OK);
    const auto middle = [&](const RCPtr<LDynamicColorLabel>& label) { return PadBanks::Middle(*label); };
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Light(0)), 0xFF0000));
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Swatch(0, false)), 0xFF0000));
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Swatch(0, true)), 0xFFFF00));
    // The next pad's light keeps its own colour (the device's red).
    banks.Show(ColorID(1, false), {10}); // green
    ASSERT_EQ(banks.harness.Paint(), S_OK);
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Light(1)), 0x00FF00));
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Light(0)), 0xFF0000));

    banks.Show(ColorID(0, true), {18}); // color19
    ASSERT_EQ(banks.harness.Paint(), S_OK);
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Swatch(0, true)), 0x0070E0));
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Light(0)), 0xFF0000)) << "the on colour lit the pad";

    // A colour of alpha 0: the tile shows through.
    banks.Swatch(0, true)->SetColor(TQ::RGBAColor(1, 0, 0, 0));
    ASSERT_EQ(banks.harness.Paint(), S_OK);
    EXPECT_TRUE(PixelIs(banks.harness, middle(banks.Swatch(0, true)), kTileRgb));

    // The open palette: its squares under the almost clear buttons, its fill between them.
    const RCPtr<LColorSelectorComboView> selector = banks.Selector(0, true);
    banks.ClickOn(*selector);
    ASSERT_TRUE(selector->IsDropDownOpen());
    ASSERT_EQ(banks.harness.Paint(), S_OK);
    const RCPtr<LColorPaletteView> palette = selector->GetPalette();
    for (const uint32_t index : {1u, 17u, 20u, 32u}) {
        const RCPtr<TQ::LButton> button = PaletteButton(*palette, index);
        EXPECT_TRUE(PixelIs(banks.harness, PadBanks::Middle(*button),
                            LColorPaletteView::GetColorTable()[index].color.argb & 0xFFFFFF, 4))
            << "square " << index;
    }
    const TQ::PointT<double> corner = palette->GetWindowPosition();
    EXPECT_TRUE(PixelIs(banks.harness,
                        {static_cast<int32_t>(corner.x) + 4, static_cast<int32_t>(corner.y) + 100},
                        kPaletteRgb));
}

} // namespace
} // namespace PadTesting
