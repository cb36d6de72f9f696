// The colorizer panel made from the real editor skin, in a window on the
// fake clock: what it gives back per fill type, its notices, and its
// sections expanding and collapsing.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>

namespace {

using TQ::LColorizer;
using TQ::LColorizerEditPanel;
using TQ::RCPtr;
using TQ::RGBAColor;

constexpr const wchar_t* kPanelNotice = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kGradientSection = L"panelEditColorizer/gradientEditPanel";

// Takes 0xAARRGGBB: 0xFF11C833 is opaque, with red 0x11, green 0xC8 and blue 0x33.
RGBAColor ColorOf(uint32_t argb) {
    RGBAColor color;
    color.FromARGB(argb);
    return color;
}

class ColorizerPanelTest : public ::testing::Test {
protected:
    // The control becomes the window's root before the cast, and the recorder listens before the
    // first Settle, so a test starts with the panel at rest. A fatal check that fails here keeps
    // gtest from running the test body, which would otherwise work on a null panel.
    void SetUp() override {
        const RCPtr<TQ::LControl> made = kit.CreateNamed(L"colorizerPanel");
        ASSERT_TRUE(made);
        kit.Harness().Window().SetRootControl(made);
        panel = RCPtr<LColorizerEditPanel>(dynamic_cast<LColorizerEditPanel*>(made.Get()));
        ASSERT_TRUE(panel);
        notices->RegisterNotification(panel.Get(), kPanelNotice);
        Settle();
    }

    template <class T>
    RCPtr<T> Child(const wchar_t* path) const {
        // Paths start at the panel. The result is null when nothing is found or the control has
        // another type, and the tests use it at once, so a path must match the names in the skin.
        return RCPtr<T>(dynamic_cast<T*>(TQ::FindControlAtPath(*panel, path).Get()));
    }
    // A section that is not found gives -1.0, which fails the "is 0" checks as well as the
    // "greater than 0" checks, so a misspelt path cannot pass for a collapsed section.
    double Height(const wchar_t* path) const {
        const RCPtr<TQ::LControl> section = TQ::FindControlAtPath(*panel, path);
        return section ? section->GetBounds().height : -1.0;
    }
    // Long enough for any section to run its whole motion.
    void Settle() {
        for (int i = 0; i < 10; ++i)
            kit.Harness().Advance(100);
    }
    RCPtr<TQ::LComboBox> FillType() const {
        return Child<TQ::LComboBox>(L"panelEditColorizer/panelFillType/comboBoxFillType");
    }
    RCPtr<TQ::LButton> Toggle() const { return Child<TQ::LButton>(L"panelHeader/buttonEnabled"); }
    RCPtr<TQ::LNumericUpDown> AlphaMod() const {
        return Child<TQ::LNumericUpDown>(L"panelEditColorizer/panelAlphaMod/numericUpDownAlphaMod");
    }

    // Members are destroyed in reverse order, so the recorder and the panel drop their references
    // while the kit, declared first, still exists.
    TQTest::EditorKit kit;
    RCPtr<LColorizerEditPanel> panel;
    RCPtr<TQTest::NotificationRecorder> notices = TQTest::NotificationRecorder::Create();
};

TEST_F(ColorizerPanelTest, EachFillTypeComesBackAsTheSameRegisteredColorizerWithoutANotice) {
    // FindOrCreate gives one shared object per set of values, which the pointer comparison below
    // rests on: the panel must rebuild type, both colours and the four numbers exactly from its
    // fields. A 30.5 rounded to 31 on the way would come back as another object.
    const RCPtr<LColorizer> colorizers[] = {
        LColorizer::FindOrCreate(ColorOf(0xFF336699u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0),
        LColorizer::FindOrCreate(ColorOf(0xC0102030u), LColorizer::LinearGradient, ColorOf(0x80FFEEDDu),
                                 10.0f, -20.0f, 30.5f, 45.0f),
        LColorizer::FindOrCreate(ColorOf(0xFF00FF00u), LColorizer::RadialGradient, ColorOf(0xFF0000FFu),
                                 -9999.0f, 0.5f, 9999.0f, 1.0f),
    };
    for (const RCPtr<LColorizer>& colorizer : colorizers) {
        SCOPED_TRACE(colorizer->ToString().ToStdString());
        notices->Clear();
        ASSERT_EQ(panel->SetColorizer(colorizer, 7, 0.25f), S_OK);
        // Filling the panel from outside is no edit by the user, so the owner must not be told.
        // The recorder is cleared in each round, so a notice from one colorizer cannot be counted
        // for the next.
        EXPECT_EQ(notices->Count(), 0u);
        RCPtr<LColorizer> first;
        float alphaMod = 0.0f;
        ASSERT_EQ(panel->GetColorizer(first, alphaMod), S_OK);
        EXPECT_EQ(first.Get(), colorizer.Get());
        EXPECT_FLOAT_EQ(alphaMod, 0.25f);
        RCPtr<LColorizer> second;
        // Reading twice shows that GetColorizer leaves the fields as they were, since the second
        // call has to arrive at the same registered object.
        panel->GetColorizer(second, alphaMod);
        EXPECT_EQ(second.Get(), first.Get());
    }
}

TEST_F(ColorizerPanelTest, WithTheToggleOffThereIsNoColorizerAndTheAlphaModIsLeftAlone) {
    panel->SetColorizer(nullptr, 0, 0.3f);
    EXPECT_FALSE(panel->IsToggleOn());
    // The control keeps its value normalized, so it is converted back first. 0.3f widened to
    // double is about 0.300000012, outside the few units in the last place that EXPECT_DOUBLE_EQ
    // allows, so the box must hold 0.3 itself and not the widened float.
    EXPECT_DOUBLE_EQ(AlphaMod()->NormalizedToValue(AlphaMod()->GetValue()), 0.3);
    // Both outputs start with a value the panel would not give. The colorizer must be reset to
    // null, while the 7.0 must still be there afterwards, which shows that the alpha mod was not
    // written.
    RCPtr<LColorizer> out =
        LColorizer::FindOrCreate(ColorOf(0xFF000000u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    float alphaMod = 7.0f;
    EXPECT_EQ(panel->GetColorizer(out, alphaMod), S_OK);
    EXPECT_FALSE(out);
    EXPECT_EQ(alphaMod, 7.0f);
    Settle();
    for (const wchar_t* section :
         {L"panelEditColorizer/colorSelector", L"panelEditColorizer/panelFillType", kGradientSection})
        EXPECT_EQ(Height(section), 0.0) << TQ::WString(section).ToStdString();
    // The alpha mod section stays open with the toggle off, whereas the colour, fill type and
    // gradient sections close.
    EXPECT_GT(Height(L"panelEditColorizer/panelAlphaMod"), 0.0);
}

TEST_F(ColorizerPanelTest, SwitchingToAGradientExpandsItsSectionAndSwitchingBackGivesASolidColorizer) {
    panel->SetColorizer(
        LColorizer::FindOrCreate(ColorOf(0xFF808000u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0), 0, 1.0f);
    Settle();
    EXPECT_EQ(Height(kGradientSection), 0.0);
    EXPECT_GT(Height(L"panelEditColorizer/colorSelector"), 0.0);
    notices->Clear();

    FillType()->SetSelectedIndex(1);
    EXPECT_EQ(notices->Count(), 1u);
    // Asked before the clock advances: the section has to be on its way right after the choice,
    // not merely open once Settle has run.
    EXPECT_TRUE(TQ::FindControlAtPath(*panel, kGradientSection)->IsExpanding(1));
    Settle();
    EXPECT_GT(Height(kGradientSection), 100.0);
    Child<TQ::LNumericUpDown>(L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientEnd/numericUpDownY")
        ->SetScaledValue(12.5);
    Child<TQ::LColorizerColorSelectorPanel>(
        L"panelEditColorizer/gradientEditPanel/colorSelectorPanelGradientEndColor")
        ->SetColor(ColorOf(0xFF0000FFu));
    RCPtr<LColorizer> gradient;
    float alphaMod = 0.0f;
    panel->GetColorizer(gradient, alphaMod);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->GetType(), LColorizer::LinearGradient);
    EXPECT_EQ(gradient->GetColor().ToARGB(), 0xFF808000u);
    EXPECT_EQ(gradient->GetGradientEndColor().ToARGB(), 0xFF0000FFu);
    // 12.5 has an exact float form, so a plain equality is enough here.
    EXPECT_EQ(gradient->GetGradientEndY(), 12.5f);

    notices->Clear();
    FillType()->SetSelectedIndex(0);
    EXPECT_EQ(notices->Count(), 1u);
    Settle();
    EXPECT_EQ(Height(kGradientSection), 0.0);
    RCPtr<LColorizer> solid;
    panel->GetColorizer(solid, alphaMod);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->GetType(), LColorizer::Solid);
    // The blue end colour and the 12.5 set above must not carry over: a solid colorizer comes back
    // with a default end colour and zero, the same values the solid ones in these tests are
    // created with.
    EXPECT_EQ(solid->GetGradientEndColor(), RGBAColor());
    EXPECT_EQ(solid->GetGradientEndY(), 0.0f);
}

TEST_F(ColorizerPanelTest, ChangingOnlyTheAlphaModSendsOneNoticeAndReportsIt) {
    panel->SetColorizer(
        LColorizer::FindOrCreate(ColorOf(0xFF112233u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0), 0, 1.0f);
    notices->Clear();
    AlphaMod()->SetScaledValue(0.75);
    EXPECT_EQ(notices->Count(), 1u);
    RCPtr<LColorizer> out;
    float alphaMod = 0.0f;
    panel->GetColorizer(out, alphaMod);
    EXPECT_FLOAT_EQ(alphaMod, 0.75f);
    // Compared with the panel's own constants, so the box must follow them rather than numbers
    // repeated here.
    EXPECT_EQ(AlphaMod()->GetDecimalPlaces(), LColorizerEditPanel::kAlphaModDecimals);
    EXPECT_EQ(AlphaMod()->GetIncrement(), LColorizerEditPanel::kAlphaModIncrement);
}

TEST_F(ColorizerPanelTest, AColourChangeInEitherSelectorReachesTheOwnerOnce) {
    panel->SetColorizer(LColorizer::FindOrCreate(ColorOf(0xFF112233u), LColorizer::LinearGradient,
                                                 ColorOf(0xFF445566u), 1, 2, 3, 4),
                        0, 1.0f);
    for (const wchar_t* field :
         {L"panelEditColorizer/colorSelector/rgbPanel/numericUpDownG",
          L"panelEditColorizer/gradientEditPanel/colorSelectorPanelGradientEndColor/rgbPanel/"
          L"numericUpDownB"}) {
        notices->Clear();
        Child<TQ::LNumericUpDown>(field)->SetScaledValue(200);
        // The number box sits inside a selector inside the panel, and one change must still reach
        // the owner as a single notice. 200 is 0xC8, so 0xFF112233 becomes 0xFF11C833 through its
        // green and 0xFF445566 becomes 0xFF4455C8 through its blue.
        EXPECT_EQ(notices->Count(), 1u) << TQ::WString(field).ToStdString();
    }
    RCPtr<LColorizer> out;
    float alphaMod = 0.0f;
    panel->GetColorizer(out, alphaMod);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetColor().ToARGB(), 0xFF11C833u);
    EXPECT_EQ(out->GetGradientEndColor().ToARGB(), 0xFF4455C8u);
}

TEST_F(ColorizerPanelTest, HidingCollapsesTheHeaderAndEverySection) {
    panel->SetColorizer(LColorizer::FindOrCreate(ColorOf(0xFF112233u), LColorizer::RadialGradient,
                                                 ColorOf(0xFF445566u), 1, 2, 3, 4),
                        0, 1.0f);
    Settle();
    EXPECT_GT(Height(kGradientSection), 0.0);
    EXPECT_GT(Height(L"panelHeader"), 0.0);
    // True hides and false shows again. The colorizer is not set a second time, so the gradient
    // section can reopen below only if the panel kept its radial fill type while it was hidden.
    panel->UpdateControlStates(true);
    Settle();
    for (const wchar_t* section : {L"panelHeader", L"panelEditColorizer/colorSelector",
                                   L"panelEditColorizer/panelFillType", kGradientSection})
        EXPECT_EQ(Height(section), 0.0) << TQ::WString(section).ToStdString();

    panel->UpdateControlStates(false);
    Settle();
    for (const wchar_t* section : {L"panelHeader", L"panelEditColorizer/colorSelector",
                                   L"panelEditColorizer/panelFillType", kGradientSection})
        EXPECT_GT(Height(section), 0.0) << TQ::WString(section).ToStdString();
}

TEST_F(ColorizerPanelTest, NoFillTypeChosenGivesASolidColorizer) {
    panel->SetColorizer(
        LColorizer::FindOrCreate(ColorOf(0xFF654321u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0), 0, 1.0f);
    // -1 clears the selection. GetColorizer then has no fill type to go by and must still give a
    // colorizer, a solid one with the colour shown.
    FillType()->SetSelectedIndex(-1);
    RCPtr<LColorizer> out;
    float alphaMod = 0.0f;
    panel->GetColorizer(out, alphaMod);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetType(), LColorizer::Solid);
    EXPECT_EQ(out->GetColor().ToARGB(), 0xFF654321u);
}

TEST_F(ColorizerPanelTest, AToggleThatCannotBeSwitchedOffIsOnAndDisabledAndTheOwnerHearsIt) {
    panel->SetColorizer(nullptr, 0, 1.0f);
    Settle();
    notices->Clear();
    // The null colorizer left the toggle off. Taking the choice away forces it on, which changes
    // what GetColorizer gives, so the owner gets one notice although nobody clicked.
    panel->SetEnableToggleAvailable(false);
    EXPECT_TRUE(panel->IsToggleOn());
    EXPECT_FALSE(Toggle()->IsEnabled(false));
    EXPECT_EQ(notices->Count(), 1u);
    Settle();
    EXPECT_GT(Height(L"panelEditColorizer/colorSelector"), 0.0);
    panel->SetEnableToggleAvailable(true);
    EXPECT_TRUE(Toggle()->IsEnabled(false));
}

} // namespace
