// The drum grid under the real engine: built from its templates at both
// densities (pad 16 right below the header, pad 1 at the bottom and in
// view), bound as the drum sequencer module at 709 to 1732, showing each
// step's velocity byte as on or off, switching steps on and off by double
// click, and a step editor that always shows the step its edits go to.
#include "DeviceControl/GeneratedCode/Engine/Inc/LeafModules.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/tests/SequencerGridTestSupport.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/ErrorText.h"
#include "testing/app/DrumSequencerFixtureDescriptor.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace DrumSequencerTesting {
namespace {

using TQ::RCPtr;
using TQ::WString;
using TQTest::DrumSequencerFixture::Density;
using TQTest::DrumSequencerFixture::Parts;
using Bytes = std::vector<uint8_t>;
using View = TQ::LDrumSequencerEditView;

constexpr int32_t kFirstStepID = 709;
constexpr int32_t kLastStepID = 1732;

// The id of pad p (1 to 16) at step s (1 to 64), as the user counts them.
constexpr int32_t StepID(int32_t pad, int32_t step) {
    return kFirstStepID + 16 * (step - 1) + (pad - 1);
}

using SequencerGridTesting::GridValue;

// A drum view whose handler map cannot be made.
class NoHandlerMapDrumView : public View {
public:
    using View::View;

protected:
    HRESULT PrepareHandlerMap() override { return E_OUTOFMEMORY; }
};

class DrumSequencerTest : public SequencerGridTesting::GridTest {
protected:
    // The window paints through Cairo into an offscreen surface with
    // cairo, else into the recording renderer.
    explicit DrumSequencerTest(bool cairo = false) : GridTest(WindowOptions(1300, 900, cairo)) {
        TQTest::DrumSequencerFixture::Register(harness);
    }

    // Opens the fixture, hands the engine's first report to the view and
    // forgets the writes so far.
    void Open(Density density = Density::Standard, const Parts& parts = {}) {
        OpenTree(TQTest::DrumSequencerFixture::Descriptor(density, parts));
        view = harness.FindAs<View>(L"viewDevice/sequencer/drumSequencer");
        ASSERT_TRUE(view);
    }

    // Pad and step counted from 1.
    RCPtr<TQ::LButton> Cell(int32_t pad, int32_t step) const {
        return view->GetStepButton(pad - 1, step - 1);
    }
    bool On(int32_t pad, int32_t step) const { return Cell(pad, step)->IsOn(); }
    // The lit cells as (pad, step), counted from 1.
    std::vector<std::pair<int32_t, int32_t>> LitCells() const {
        std::vector<std::pair<int32_t, int32_t>> lit;
        for (int32_t pad = 1; pad <= 16; ++pad)
            for (int32_t step = 1; step <= 64; ++step)
                if (const RCPtr<TQ::LButton> cell = Cell(pad, step); cell && cell->IsOn())
                    lit.emplace_back(pad, step);
        return lit;
    }
    double Velocity() const {
        const TQ::LNumericUpDown& field = *view->GetVelocityField();
        return field.NormalizedToValue(field.GetValue());
    }
    bool StepEditorShown() const { return view->GetStepEditor()->IsShowing(false); }
    std::string Header() const { return view->GetHeaderLabel()->GetText().ToStdString(); }

    void ClickCell(int32_t pad, int32_t step) { harness.Click(Middle(*Cell(pad, step))); }
    void DoubleClickCell(int32_t pad, int32_t step) { harness.DoubleClick(Middle(*Cell(pad, step))); }
    void TypeVelocity(const std::wstring& text) { TypeInto(*view->GetVelocityField(), text); }

    // The writes the view made, as (id, bytes); each must be one drum step
    // of one 7-bit byte that the engine took.
    using Sent = std::vector<std::pair<int32_t, Bytes>>;
    std::vector<TQTest::RecordingEngine::Write> Writes() {
        return CheckedWrites(kFirstStepID, kLastStepID, 1);
    }
    Sent SentValues() { return GridTest::Sent(kFirstStepID, kLastStepID, 1); }

    RCPtr<View> view;
};

// Whether the whole of pad's row shows in the pattern view below its header.
bool RowInView(const View& view, int32_t pad) {
    const TQ::RectT<double> viewport = view.GetPatternView()->GetViewportRect();
    const double offset = view.GetPatternView()->GetScrollOffset().y;
    const double header = view.GetPatternView()->FindChildByName(L"drumSequenceHeader")->GetBounds().height;
    const TQ::RectT<double>& row = view.GetRow(pad - 1)->GetBounds();
    return row.y - offset >= header && row.y + row.height - offset <= viewport.height;
}

class DrumSequencerDensityTest : public DrumSequencerTest, public testing::WithParamInterface<Density> {
protected:
    double Scale() const { return TQTest::KeySequencerFixture::Scale(GetParam()); }
};

TEST_P(DrumSequencerDensityTest, TheGridIsBuiltFromItsTemplatesPadSixteenFirst) {
    Open(GetParam());
    const RCPtr<TQ::LScrollView> pattern = view->GetPatternView();
    const RCPtr<TQ::LControl> header = pattern->FindChildByName(L"drumSequenceHeader");
    ASSERT_TRUE(header);

    // Pad 16 right below the docked header, each lower pad below the one
    // before, as high as the row template at this density.
    double top = header->GetBounds().height;
    EXPECT_DOUBLE_EQ(top, 24 * Scale());
    for (int32_t pad = 16; pad >= 1; --pad) {
        const RCPtr<TQ::LPanel> row = view->GetRow(pad - 1);
        ASSERT_TRUE(row) << pad;
        EXPECT_EQ(row->GetName().ToStdString(), "PAD_" + std::to_string(pad));
        EXPECT_DOUBLE_EQ(row->GetBounds().y, top) << pad;
        EXPECT_DOUBLE_EQ(row->GetBounds().height, 25 * Scale()) << pad;
        top += row->GetBounds().height;
        EXPECT_EQ(row->FindChildByName(L"labelName")->GetText().ToStdString(), "PAD #" + std::to_string(pad));
        EXPECT_FALSE(row->FindChildByName(L"stepTemplate")) << pad;
        for (int32_t step = 1; step <= 64; ++step) {
            const RCPtr<TQ::LButton> cell = Cell(pad, step);
            ASSERT_TRUE(cell) << pad << " " << step;
            EXPECT_EQ(cell->GetParent().Get(), row.Get());
            EXPECT_EQ(view->FindCell(cell->GetName()), std::make_pair(pad - 1, step - 1));
        }
    }
    // Step columns at 120 + 25 s (240 + 50 s), the labels above their
    // cells; step 64 at 1695 (3390).
    EXPECT_DOUBLE_EQ(Cell(1, 64)->GetBounds().x, 1695 * Scale());
    for (const int32_t step : {1, 2, 33, 64}) {
        const double x = (120 + 25 * (step - 1)) * Scale();
        const RCPtr<TQ::LButton> cell = Cell(3, step);
        EXPECT_DOUBLE_EQ(cell->GetBounds().x, x) << step;
        EXPECT_DOUBLE_EQ(cell->GetBounds().width, 25 * Scale()) << step;
        EXPECT_EQ(cell->GetName().ToStdString(), "Pad_3_STEP" + std::to_string(step) + "_Button");
        const RCPtr<TQ::LControl> label = header->FindChildByName(WString::Format(L"STEP#%dLabel", step));
        ASSERT_TRUE(label) << step;
        EXPECT_DOUBLE_EQ(label->GetBounds().x, x) << step;
        EXPECT_EQ(label->GetText().ToStdString(), std::to_string(step));
    }
    EXPECT_FALSE(view->GetStepButton(16, 0));
    EXPECT_FALSE(view->GetStepButton(0, 64));

    // The templates are gone, every cell starts off, the step editor waits
    // hidden with no step selected.
    for (size_t row = 0; row < View::GetTemplateBindingTable().GetChildren().size(); ++row)
        EXPECT_FALSE(View::GetTemplateBindingTable().Locate(*view, row)) << row;
    EXPECT_TRUE(View::GetBindingTable().Check(*view).empty());
    EXPECT_TRUE(LitCells().empty());
    EXPECT_FALSE(StepEditorShown());
    EXPECT_EQ(view->GetSelectedStep().id, View::kNoStep);
    EXPECT_EQ(view->GetVelocityField()->GetRangeMax(), 127.0);
}

TEST_P(DrumSequencerDensityTest, TheGridOpensWithPadOneInView) {
    Open(GetParam());
    EXPECT_GT(view->GetPatternView()->GetScrollOffset().y, 0.0);
    EXPECT_TRUE(RowInView(*view, 1));
    EXPECT_FALSE(RowInView(*view, 16));
}

INSTANTIATE_TEST_SUITE_P(Densities, DrumSequencerDensityTest,
                         testing::Values(Density::Standard, Density::High),
                         [](const testing::TestParamInfo<Density>& info) {
                             return info.param == Density::High ? "HighDensity" : "StandardDensity";
                         });

class DrumSequencerCairoTest : public DrumSequencerTest {
protected:
    DrumSequencerCairoTest() : DrumSequencerTest(true) {}

    // The pixel at (dx, dy) inside control, after a paint.
    uint32_t PixelIn(const TQ::LControl& control, double dx, double dy) {
        const TQ::PointT<double> at = control.GetWindowPosition();
        return harness.Pixel(static_cast<int32_t>(at.x + dx), static_cast<int32_t>(at.y + dy));
    }
};

TEST_F(DrumSequencerCairoTest, LitStepsDrawInTheCellsOnLookAndPadOneShowsAtTheBottom) {
    using TQTest::BasicControls::ButtonLookRgb;
    constexpr uint32_t kOpaque = 0xFF000000u;
    Open();
    Program({{StepID(1, 1), {100}}, {StepID(1, 3), {1}}, {StepID(2, 2), {127}}});
    ASSERT_EQ(harness.Paint(), S_OK);
    const uint32_t on = kOpaque | ButtonLookRgb(TQ::LButton::kOn);
    const uint32_t off = kOpaque | ButtonLookRgb(TQ::LButton::kOff);
    EXPECT_EQ(PixelIn(*Cell(1, 1), 12, 12), on);
    EXPECT_EQ(PixelIn(*Cell(1, 2), 12, 12), off);
    EXPECT_EQ(PixelIn(*Cell(1, 3), 12, 12), on);
    EXPECT_EQ(PixelIn(*Cell(2, 2), 12, 12), on);
    EXPECT_EQ(PixelIn(*Cell(2, 1), 12, 12), off);
    // Pad 1's row is the lowest the pattern view shows: right above its
    // horizontal bar.
    TQ::LScrollView& pattern = *view->GetPatternView();
    const double viewportBottom = pattern.GetWindowPosition().y + pattern.GetViewportRect().height;
    const TQ::LPanel& padOne = *view->GetRow(0);
    EXPECT_NEAR(padOne.GetWindowPosition().y + padOne.GetBounds().height, viewportBottom, 1.0);

    // Switched off by the model, the cell goes dark.
    Program({{StepID(1, 1), {0}}});
    ASSERT_EQ(harness.Paint(), S_OK);
    EXPECT_EQ(PixelIn(*Cell(1, 1), 12, 12), off);
}

TEST_F(DrumSequencerTest, OnlyTheNameOfACellMadeFindsItsPadAndStep) {
    Open();
    ASSERT_TRUE(Cell(3, 5));
    EXPECT_EQ(view->FindCell(L"Pad_3_STEP5_Button"), std::make_pair(2, 4));
    // Pad 15's row, above what the pattern view shows, has no cells to find
    // until it is asked for one. (Pad 16's row has: the window gave its
    // first cell, the first in tab order, the focus.)
    ASSERT_FALSE(view->HasRowCells(14));
    EXPECT_EQ(view->FindCell(L"Pad_15_STEP64_Button"), std::make_pair(-1, -1));
    ASSERT_TRUE(Cell(15, 64));
    EXPECT_EQ(view->FindCell(L"Pad_15_STEP64_Button"), std::make_pair(14, 63));
    for (const wchar_t* name : {L"", L"Pad_3_STEP5", L"Pad_3_STEP5_Button_", L"Pad_03_STEP5_Button",
                                L"Pad_3_STEP05_Button", L"Pad_0_STEP5_Button", L"Pad_17_STEP5_Button",
                                L"Pad_3_STEP0_Button", L"Pad_3_STEP65_Button", L"Pad_3_STEP4294967301_Button",
                                L"pad_3_STEP5_Button", L"Pad__STEP5_Button"})
        EXPECT_EQ(view->FindCell(name), std::make_pair(-1, -1)) << WString(name).ToStdString();
}

TEST_F(DrumSequencerTest, TheViewIsTheDrumSequencerModuleOfTheIds709To1732) {
    Open();
    EXPECT_EQ(view->GetFirstParamID(), kFirstStepID);
    // The main control finds each cell's module, the model's own drum step,
    // under the view's step modules.
    const struct {
        int32_t id;
        int32_t pad;
        int32_t step;
    } corners[] = {{709, 1, 1}, {724, 16, 1}, {725, 1, 2}, {1732, 16, 64}};
    for (const auto& corner : corners) {
        EXPECT_EQ(StepID(corner.pad, corner.step), corner.id);
        const RCPtr<LParameterizedModule> module = mainControl->GetParamModule(corner.id);
        ASSERT_TRUE(dynamic_cast<TQ::LDrumStep*>(module.Get())) << corner.id;
        EXPECT_EQ(module->GetFirstParamID(), corner.id);
        EXPECT_EQ(module->GetInstanceIndex(), corner.pad - 1);
        EXPECT_EQ(module->GetParent(), view->GetStep(corner.step - 1).Get());
        EXPECT_EQ(module->GetParent()->GetParent(), static_cast<LParameterizedModule*>(view.Get()));
    }
    EXPECT_FALSE(view->GetParamModule(708));
    EXPECT_FALSE(view->GetParamModule(1733));
    EXPECT_FALSE(view->GetStep(64));
    EXPECT_FALSE(view->GetStep(-1));

    // Each corner's value lights its own cell only, through the engine.
    for (const auto& corner : corners) {
        Program({{corner.id, {90}}});
        const std::vector<std::pair<int32_t, int32_t>> lit = {{corner.pad, corner.step}};
        EXPECT_EQ(LitCells(), lit) << corner.id;
        Program({{corner.id, {0}}});
    }
    EXPECT_TRUE(Writes().empty());
}

TEST_F(DrumSequencerTest, AVelocityAboveZeroAsASignedByteShowsTheCellOn) {
    Open();
    const struct {
        const char* what;
        Bytes value;
        bool on;
    } cases[] = {
        {"0", {0}, false},
        {"1", {1}, true},
        {"127", {127}, true},
    };
    for (const auto& row : cases) {
        Program({{StepID(5, 9), row.value}});
        EXPECT_EQ(On(5, 9), row.on) << row.what;
    }
    // The engine refuses what is no velocity byte; handed to the view
    // directly, 128 (negative as a signed byte) shows off, and a value of
    // another width changes nothing.
    Program({{StepID(5, 9), {60}}});
    ASSERT_TRUE(On(5, 9));
    EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(StepID(5, 9)), GridValue({60, 1}), true), 0);
    EXPECT_TRUE(On(5, 9));
    EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(StepID(5, 9)), GridValue({}), true), 0);
    EXPECT_TRUE(On(5, 9));
    EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(StepID(5, 9)), GridValue({128}), true), 0);
    EXPECT_FALSE(On(5, 9));
    EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(StepID(5, 9)), GridValue({127}), true), 0);
    EXPECT_TRUE(On(5, 9));
    EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(StepID(5, 9)), GridValue({255}), true), 0);
    EXPECT_FALSE(On(5, 9));
    // Ids outside the grid show nothing.
    for (const int32_t id : {708, 1733, -1})
        EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(id), GridValue({100}), true), 0) << id;
    EXPECT_TRUE(LitCells().empty());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(DrumSequencerTest, ADoubleClickSwitchesAStepOnOrOffAndTheCellFollowsTheModel) {
    Open();
    const struct {
        Bytes model;
        Bytes sent;
    } cases[] = {{{0}, {100}}, {{1}, {0}}, {{100}, {0}}, {{127}, {0}}};
    for (const auto& row : cases) {
        Program({{StepID(2, 7), row.model}});
        const bool before = On(2, 7);
        DoubleClickCell(2, 7);
        const Sent sent = {{StepID(2, 7), row.sent}};
        EXPECT_EQ(SentValues(), sent) << int(row.model[0]);
        // The cell changes only when the model reports back.
        EXPECT_EQ(On(2, 7), before) << int(row.model[0]);
        harness.Engine().ClearWrites();
        harness.Pump();
        EXPECT_EQ(On(2, 7), row.sent[0] != 0) << int(row.model[0]);
        EXPECT_EQ(harness.Engine().GetBytes(StepID(2, 7)), row.sent);
        EXPECT_EQ(view->GetSelectedStep().id, StepID(2, 7));
        harness.Engine().ClearWrites();
    }
}

TEST_F(DrumSequencerTest, AClickOnALitCellOpensTheStepEditorOnIt) {
    Open();
    Program({{StepID(3, 5), {90}}, {StepID(8, 20), {40}}});
    ClickCell(3, 5);
    EXPECT_EQ(view->GetSelectedStep().id, StepID(3, 5));
    // The model announces the step again; the editor opens on the next pump.
    EXPECT_FALSE(StepEditorShown());
    harness.Pump();
    EXPECT_TRUE(StepEditorShown());
    EXPECT_EQ(Header(), "Edit Pad 3 Step 5");
    EXPECT_EQ(Velocity(), 90);
    // Showing writes nothing back, and a click changes no cell.
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(On(3, 5));

    // The editor follows every later value of the selected step, and only of it.
    Program({{StepID(3, 5), {64}}, {StepID(8, 20), {41}}});
    EXPECT_EQ(Velocity(), 64);
    EXPECT_EQ(Header(), "Edit Pad 3 Step 5");
    EXPECT_TRUE(Writes().empty());

    // A velocity typed goes to the step; 0 switches it off.
    TypeVelocity(L"77");
    EXPECT_EQ(SentValues(), (Sent{{StepID(3, 5), {77}}}));
    harness.Engine().ClearWrites();
    TypeVelocity(L"0");
    EXPECT_EQ(SentValues(), (Sent{{StepID(3, 5), {0}}}));
    harness.Pump();
    EXPECT_FALSE(On(3, 5));
}

TEST_F(DrumSequencerTest, AClickOnAnOffCellShowsThatCellAndItsEditsGoThere) {
    Open();
    Program({{StepID(3, 5), {90}}});
    ClickCell(3, 5);
    harness.Pump();
    ASSERT_EQ(Header(), "Edit Pad 3 Step 5");
    ClickCell(6, 33);
    harness.Pump();
    // The editor shows the step its edits go to: the off cell, velocity 0.
    EXPECT_EQ(view->GetSelectedStep().id, StepID(6, 33));
    EXPECT_TRUE(StepEditorShown());
    EXPECT_EQ(Header(), "Edit Pad 6 Step 33");
    EXPECT_EQ(Velocity(), 0);
    EXPECT_TRUE(Writes().empty());
    // A velocity entered now switches that cell on.
    TypeVelocity(L"55");
    EXPECT_EQ(SentValues(), (Sent{{StepID(6, 33), {55}}}));
    harness.Pump();
    EXPECT_TRUE(On(6, 33));
    EXPECT_TRUE(On(3, 5));
    EXPECT_EQ(Velocity(), 55);
}

TEST_F(DrumSequencerTest, NothingIsSentWhileNoStepIsSelected) {
    Open();
    Program({{StepID(1, 1), {90}}});
    view->GetVelocityField()->SetScaledValue(33);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(harness.Engine().GetBytes(StepID(1, 1)), Bytes{90});
}

TEST_F(DrumSequencerTest, AHeaderTextThatDoesNotTakeTwoNumbersGivesWayToTheDefault) {
    for (const std::string& format : {std::string("Pad %s"), std::string("Step"), std::string()}) {
        Parts parts;
        parts.headerFormat = format;
        Open(Density::Standard, parts);
        Program({{StepID(4, 2), {10}}});
        ClickCell(4, 2);
        harness.Pump();
        EXPECT_EQ(Header(), "Edit Pad 4 Step 2") << format;
    }
}

TEST_F(DrumSequencerTest, AGridPartMissingFromTheDescriptorLeavesTheGridEmptyButTheStepsBound) {
    const struct {
        const char* what;
        bool Parts::*part;
    } cases[] = {
        {"pattern view", &Parts::patternView}, {"header", &Parts::header},
        {"step label", &Parts::labelTemplate}, {"row template", &Parts::rowTemplate},
        {"row label", &Parts::rowLabel},       {"cell template", &Parts::cellTemplate},
    };
    for (const auto& row : cases) {
        Parts parts;
        parts.*row.part = false;
        Open(Density::Standard, parts);
        EXPECT_FALSE(view->GetRow(0)) << row.what;
        EXPECT_FALSE(view->GetStepButton(0, 0)) << row.what;
        // The step modules are bound all the same, and values still reach
        // the step editor.
        EXPECT_TRUE(dynamic_cast<TQ::LDrumStep*>(mainControl->GetParamModule(StepID(6, 6)).Get()))
            << row.what;
        Program({{StepID(6, 6), {12}}});
        EXPECT_FALSE(StepEditorShown()) << row.what;
    }
}

TEST_F(DrumSequencerTest, AMissingStepEditorFieldThrowsWithItsLine) {
    const struct {
        const char* what;
        bool Parts::*part;
        int line;
    } cases[] = {
        {"step editor", &Parts::stepEditor, 156},
        {"velocity field", &Parts::velocityField, 156},
        {"header label", &Parts::headerLabel, 160},
    };
    for (const auto& row : cases) {
        Parts parts;
        parts.*row.part = false;
        ASSERT_EQ(harness.LoadDescriptor(TQTest::DrumSequencerFixture::Descriptor(Density::Standard, parts)),
                  S_OK);
        const std::string message =
            TQ::Testing::MessageOf<std::runtime_error>([&] { harness.Open(L"mainControl"); });
        EXPECT_TRUE(message.starts_with("Runtime Error : Null Pointer : Child Control Not Found : "
                                        "TQ::LDrumSequencerEditView::Initialize"))
            << row.what << ": " << message;
        EXPECT_TRUE(message.ends_with(" : Line " + std::to_string(row.line))) << row.what << ": " << message;
    }
}

TEST_F(DrumSequencerTest, WithoutAHandlerMapTheViewBindsAndShowsNothing) {
    harness.Register<NoHandlerMapDrumView>(L"Test.NoHandlerMapDrumView");
    std::string descriptor = TQTest::DrumSequencerFixture::Descriptor(Density::Standard);
    const std::string type = R"("class": "DrumSequencer")";
    for (size_t at = descriptor.find(type); at != std::string::npos; at = descriptor.find(type, at))
        descriptor.replace(at, type.size(), R"("class": "Test.NoHandlerMapDrumView")");
    ASSERT_TRUE(harness.OpenMainControl(descriptor));
    view = harness.FindAs<View>(L"viewDevice/sequencer/drumSequencer");
    ASSERT_TRUE(view);
    ASSERT_TRUE(dynamic_cast<NoHandlerMapDrumView*>(view.Get()));
    harness.Pump();
    EXPECT_FALSE(view->GetStep(0));
    EXPECT_FALSE(harness.MainControl()->GetParamModule(StepID(1, 1)));
    EXPECT_FALSE(view->GetRow(0));
    EXPECT_EQ(view->SetParamValue(TQ::ParamDescriptor(StepID(1, 1)), GridValue({100}), true), 0);
    Program({{StepID(1, 1), {100}}});
    EXPECT_FALSE(view->GetStepEditor());
}

} // namespace
} // namespace DrumSequencerTesting
