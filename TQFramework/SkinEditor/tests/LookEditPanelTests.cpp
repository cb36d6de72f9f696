// The look editor made from the real editor skin, in both its layouts: the
// looks and overrides it builds in base and override mode, what loading a
// look shows (and never changes), the no-text marker, and the look it
// builds drawn for real through the Cairo renderer.
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/SkinEditor/tests/LookEditorTestItems.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/OffscreenCairoSurface.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace LookEditorTestItems;
using TQ::LDockedPart;
using TQ::LLookDescriptor;
using TQ::LLookDescriptorBase;
using TQ::LLookEditPanel;
using TQ::LLookTextDescriptor;
using TQ::LNonClientList;
using TQ::RCPtr;
using TQ::WString;

// Each test loads a look into one look editor panel, works the panel's child controls, and
// compares what the panel hands back by pointer or by value. SetLook's second argument picks the
// mode: false is base mode, read back with GetLook, and true is override mode, written back with
// StoreOverrides. The fixture supplies the kit, the panel and shared parts, and in.notices counts
// value change notices, so a count of 0 after SetLook shows that loading did not pass for an edit.
// The constant here runs the graphics set-up during static initialisation, before a fixture makes
// its window.
[[maybe_unused]] const bool kLookEditorGraphics = TQTest::InstallGraphicsEnvironment();

// These paths are resolved from the panel downwards by FindControlAtPath. A control renamed or
// moved in the skin makes Child record a failure that prints the path.
constexpr const wchar_t* kClientToggle =
    L"panelClientAreaDefinition/panelHeader/buttonOverrideClientAreaDefinition";
constexpr const wchar_t* kTextToggle = L"panelTextDescriptor/panelHeader/buttonOverrideTextDescriptor";
constexpr const wchar_t* kShownToggle = L"panelTextDescriptor/panelHeader/buttonIsEnabled";
constexpr const wchar_t* kCopyButton = L"panelTextDescriptor/panelHeader/buttonCopyToAllOtherLooks";
// A prefix, as kTextEditor is: it ends in a slash because the name of a field is appended to it.
constexpr const wchar_t* kOffsets = L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/";
constexpr const wchar_t* kTextEditor = L"panelTextDescriptor/panelEditTextDescriptor/";
// The four flags combine to 15, the number the client toggle test expects back as edges.
constexpr int32_t kAll =
    LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;

// The alignments of 0.5 differ from the 0 the panel shows when a look has no text, so a test can
// tell a loaded text from the default box. The right distance is negative because it counts back
// from the right edge. Members not set here keep the defaults of Placement, and font may be null
// for a text that names none.
RCPtr<LLookTextDescriptor> TextOf(uint32_t argb, const TQ::LFontDescriptor* font) {
    LLookTextDescriptor::Placement placement;
    placement.leftAbsolute = 4;
    placement.rightRelative = 1.0f;
    placement.rightAbsolute = -4;
    placement.topRelative = 0.25f;
    placement.bottomRelative = 0.75f;
    placement.xAlignment = 0.5f;
    placement.yAlignment = 0.5f;
    return LLookTextDescriptor::Create(placement, ColourPart(argb, 4, 4), font);
}

// Any of the three components may be null, which leaves it out of the base. The base is looked up
// or made from its components, while the descriptor around it starts without overrides until
// SetComponents or StoreOverrides gives it some.
RCPtr<LLookDescriptor> LookOf(const RCPtr<LDockedPart>& client, const RCPtr<LNonClientList>& list,
                              const RCPtr<LLookTextDescriptor>& text) {
    return LLookDescriptor::Create(LLookDescriptorBase::FindOrCreate(client, list, text));
}

// Googletest makes a new fixture for each test, so toggles, field values and notice counts never
// carry over from one test to the next.
class LookEditPanelTest : public testing::Test {
public:
    RCPtr<TQ::LButton> Toggle(const wchar_t* path) const { return in.Child<TQ::LButton>(path); }
    RCPtr<TQ::LNumericUpDown> Offset(const wchar_t* name) const {
        return in.Child<TQ::LNumericUpDown>((std::wstring(kOffsets) + name).c_str());
    }
    RCPtr<TQ::LNumericUpDown> TextField(const std::wstring& path) const {
        return in.Child<TQ::LNumericUpDown>((kTextEditor + path).c_str());
    }
    double Shown(const RCPtr<TQ::LNumericUpDown>& field) const { return TQ::ReadFieldValue(*field); }
    // For base mode only, since GetLook refuses in override mode. A failed call is recorded but
    // does not stop the test, so the look returned can be null.
    RCPtr<LLookDescriptor> Built() const {
        RCPtr<LLookDescriptor> look;
        EXPECT_EQ(in.panel->GetLook(look), S_OK);
        return look;
    }

    // Must stay declared before the panel: the panel is made from this kit and keeps a reference
    // to it, and members are destroyed in reverse order.
    TQTest::EditorKit kit{KitOptions(L"")};
    PanelInWindow<LLookEditPanel> in{kit, L"controlEditorLookEditPanel"};
    const RCPtr<TQ::LVisualPartDescriptor> white = ColourPart(0xFFFFFFFFu, 10, 10);
    // Right and bottom offsets are negative because they count inwards from the far edges. In a
    // look of 160 by 60 this part covers x from 3 to 157 and y from 2 to 58. Four offsets that are
    // not all alike also show up fields that are swapped.
    const RCPtr<LDockedPart> client = DockedAt(white, kAll, 3, 2, -3, -2);
    const RCPtr<LNonClientList> frame =
        LNonClientList::FindOrCreate(PartList({DockedAt(ColourPart(0xFF202020u, 1, 1), kAll, 0, 0, 0, 0)}));
    const RCPtr<TQ::LFontDescriptor> defaultFont = TQ::LFontDescriptor::Create();
};

TEST_F(LookEditPanelTest, ALookWithoutTextShowsTheDefaultTextBoxAndAnEmptyFont) {
    // A second panel from the same kit but another layout. Making it puts it in the window as the
    // root control in place of the fixture's panel, so this test works with plain throughout.
    PanelInWindow<LLookEditPanel> plain{kit, L"lookEditPanel"};
    ASSERT_TRUE(plain.panel) << "a layout without the copy button works";
    ASSERT_EQ(plain.panel->SetLook(LookOf(client, nullptr, nullptr), false, defaultFont), S_OK);
    const auto field = [&](const std::wstring& path) {
        return TQ::ReadFieldValue(*plain.Child<TQ::LNumericUpDown>((kTextEditor + path).c_str()));
    };
    // The default box lies 2 pixels inside each edge. Each edge is a share of the size plus a
    // distance, so at a width of 100 the left edge is 0 * 100 + 2 = 2 and the right edge is 1 *
    // 100 - 2 = 98.
    const struct {
        const wchar_t* edge;
        double relative;
        double absolute;
    } defaults[] = {{L"Left", 0, 2}, {L"Top", 0, 2}, {L"Right", 1, -2}, {L"Bottom", 1, -2}};
    for (const auto& edge : defaults) {
        const std::wstring panel = std::wstring(L"relativeAbsolutePanelText") + edge.edge + L"/";
        EXPECT_EQ(field(panel + L"numericUpDownRelativeSize"), edge.relative)
            << WString(edge.edge).ToStdString();
        EXPECT_EQ(field(panel + L"numericUpDownAbsSize"), edge.absolute) << WString(edge.edge).ToStdString();
    }
    EXPECT_EQ(field(L"numericUpDownHAlignment"), 0.0);
    EXPECT_EQ(field(L"numericUpDownVAlignment"), 0.0);
    RCPtr<TQ::LFontDescriptor> font;
    // Only an out-parameter the call needs; the test checks the font alone.
    bool inherits = true;
    plain.Child<TQ::LFontSelectionPanel>((std::wstring(kTextEditor) + L"font").c_str())
        ->GetFontDescriptor(font, inherits);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->IsEqual(TQ::LFontDescriptor::Default().Get()));
    EXPECT_EQ(plain.notices->Count(), 0u);
    RCPtr<LLookDescriptor> built;
    plain.panel->GetLook(built);
    ASSERT_TRUE(built);
    // The same pointer shows that the untouched client part was passed through. The null text
    // below shows that the default box on display is not turned into a text of its own.
    EXPECT_EQ(built->GetBase()->GetClientPart().Get(), client.Get());
    EXPECT_FALSE(built->GetBase()->GetText());
}

TEST_F(LookEditPanelTest, TheFieldsTakeTheirRangesAndSteps) {
    const RCPtr<TQ::LNumericUpDown> alignment = TextField(L"numericUpDownHAlignment");
    EXPECT_EQ(alignment->GetDecimalPlaces(), 3);
    EXPECT_EQ(alignment->GetIncrement(), 0.005);
    EXPECT_EQ(alignment->GetRangeMax(), 1.0);
    EXPECT_EQ(TextField(L"relativeAbsolutePanelTextTop/numericUpDownRelativeSize")->GetDecimalPlaces(), 4);
    EXPECT_EQ(TextField(L"relativeAbsolutePanelTextTop/numericUpDownRelativeSize")->GetRangeMin(), -1.0);
    // The offset ranges meet at 0 from opposite sides: right offsets go no higher than 0 and left
    // offsets no lower, so a client part cannot be pushed past those edges from here.
    EXPECT_EQ(Offset(L"numericUpDownClientOffsetRight")->GetRangeMax(), 0.0);
    EXPECT_EQ(Offset(L"numericUpDownClientOffsetLeft")->GetRangeMin(), 0.0);

    // A value outside its range shows clamped: a positive right offset as 0.
    in.panel->SetLook(LookOf(DockedAt(white, kAll, 1, 1, 5, -1), nullptr, nullptr), false, defaultFont);
    EXPECT_EQ(Shown(Offset(L"numericUpDownClientOffsetRight")), 0.0);
    // -1 lies inside the range, so it shows unchanged beside the clamped right offset.
    EXPECT_EQ(Shown(Offset(L"numericUpDownClientOffsetBottom")), -1.0);
}

TEST_F(LookEditPanelTest, OverridingNothingShowsTheBaseWithTheTogglesOffAndStoresNoOverrides) {
    // The base carries all three components, so the fields have inherited values to show although
    // both toggles are off.
    const RCPtr<LLookDescriptor> look = LookOf(client, frame, TextOf(0xFF00FF00u, nullptr));
    ASSERT_EQ(in.panel->SetLook(look, true, defaultFont), S_OK);
    EXPECT_EQ(in.notices->Count(), 0u);
    EXPECT_LT(Toggle(kClientToggle)->GetValue(), 0.5);
    EXPECT_LT(Toggle(kTextToggle)->GetValue(), 0.5);
    EXPECT_EQ(Shown(Offset(L"numericUpDownClientOffsetLeft")), 3.0) << "the inherited client part is shown";
    EXPECT_EQ(Shown(TextField(L"numericUpDownHAlignment")), 0.5) << "and the inherited text";

    // The target first gets all three overrides. Without that, the null checks below would pass
    // even if StoreOverrides did nothing; with it, they prove that old overrides are cleared.
    const RCPtr<LLookDescriptor> target = LookOf(client, frame, nullptr);
    target->SetComponents(client, frame, TextOf(0xFF0000FFu, nullptr));
    ASSERT_EQ(in.panel->StoreOverrides(target), S_OK);
    EXPECT_FALSE(target->GetClientPartOverride());
    EXPECT_FALSE(target->GetNonClientListOverride());
    EXPECT_FALSE(target->GetTextOverride());
}

// The mode comes from the last SetLook, so the same look is loaded twice to reach both refusals. A
// null target is refused even in override mode.
TEST_F(LookEditPanelTest, EachModeRefusesTheOtherModesOperation) {
    const RCPtr<LLookDescriptor> look = LookOf(client, nullptr, nullptr);
    in.panel->SetLook(look, false, defaultFont);
    EXPECT_EQ(in.panel->StoreOverrides(look), E_INVALIDARG);
    EXPECT_FALSE(look->GetClientPartOverride());
    in.panel->SetLook(look, true, defaultFont);
    EXPECT_EQ(in.panel->StoreOverrides(nullptr), E_INVALIDARG);
    // Starts out holding a look, so that a refused GetLook which still cleared or replaced its
    // out-parameter would be noticed.
    RCPtr<LLookDescriptor> out = look;
    EXPECT_EQ(in.panel->GetLook(out), E_INVALIDARG);
    EXPECT_EQ(out.Get(), look.Get()) << "nothing written";
}

// An override has to tell two cases apart: null means the base's text is inherited, while the
// shared default descriptor means the text is overridden by none. Base mode has nothing to
// inherit, so there null is enough for no text.
TEST_F(LookEditPanelTest, TextSwitchedOffIsTheSharedMarkerInOverrideModeAndNoTextInBaseMode) {
    const RCPtr<LLookDescriptor> look = LookOf(client, nullptr, TextOf(0xFF00FF00u, nullptr));
    in.panel->SetLook(look, true, defaultFont);
    // The override goes on first and the text is hidden second. Each switch is an edit of its own,
    // which gives the two notices counted below.
    Toggle(kTextToggle)->SetChecked(true);
    Toggle(kShownToggle)->SetChecked(false);
    EXPECT_EQ(in.notices->Count(), 2u);
    ASSERT_EQ(in.panel->StoreOverrides(look), S_OK);
    // Compared by pointer, because the marker is recognised as this one shared object and not by
    // what it contains.
    EXPECT_EQ(look->GetTextOverride().Get(), LLookTextDescriptor::Default().Get());

    // Loaded again: text override on, not shown, the default text box.
    in.panel->SetLook(look, true, defaultFont);
    EXPECT_GE(Toggle(kTextToggle)->GetValue(), 0.5);
    EXPECT_LT(Toggle(kShownToggle)->GetValue(), 0.5);
    // The base's text has -4 here and an alignment of 0.5, so -2 and 0 show that the default box
    // is displayed and not the inherited text.
    EXPECT_EQ(Shown(TextField(L"relativeAbsolutePanelTextRight/numericUpDownAbsSize")), -2.0);
    EXPECT_EQ(Shown(TextField(L"numericUpDownHAlignment")), 0.0);

    in.panel->SetLook(LookOf(client, nullptr, TextOf(0xFF00FF00u, nullptr)), false, defaultFont);
    Toggle(kShownToggle)->SetChecked(false);
    EXPECT_FALSE(in.panel->GetTextDescriptor());
    EXPECT_FALSE(Built()->GetBase()->GetText());
}

TEST_F(LookEditPanelTest, TheClientOverrideToggleRebuildsTheClientPartAtOnce) {
    const RCPtr<LLookDescriptor> look = LookOf(client, nullptr, nullptr);
    // The override's offsets of 6 differ from the base's 3 and 2, so the checks further down can
    // tell which of the two a rebuilt part came from.
    look->SetComponents(DockedAt(white, kAll, 6, 6, -6, -6), nullptr, nullptr);
    in.panel->SetLook(look, true, defaultFont);
    EXPECT_GE(Toggle(kClientToggle)->GetValue(), 0.5);

    Toggle(kClientToggle)->SetChecked(false);
    EXPECT_EQ(in.notices->Count(), 1u) << "switching the override off is an edit of its own";
    // No client part stands for no override, and storing it takes the old override off the look.
    EXPECT_FALSE(in.panel->GetClientPart());
    in.panel->StoreOverrides(look);
    EXPECT_FALSE(look->GetClientPartOverride());

    // Switching back on brings the offsets of 6 back, not the base's 3 and 2: the values last
    // shown outlive the time the override was off.
    Toggle(kClientToggle)->SetChecked(true);
    EXPECT_EQ(in.notices->Count(), 2u);
    const RCPtr<LDockedPart> part = in.panel->GetClientPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetGeometry().edges, 15);
    EXPECT_EQ(part->GetGeometry().offsetLeft, 6);
    EXPECT_EQ(part->GetGeometry().offsetBottom, -6);
    EXPECT_FALSE(part->GetGeometry().hasWidth);
    in.panel->StoreOverrides(look);
    // The very part GetClientPart returned is stored, not an equal copy.
    EXPECT_EQ(look->GetClientPartOverride().Get(), part.Get());
}

TEST_F(LookEditPanelTest, PixelValuesTypedWithFractionsAreTruncatedTowardZero) {
    in.panel->SetLook(LookOf(client, nullptr, TextOf(0xFF000000u, nullptr)), false, defaultFont);
    // 2.9 becomes 2 and -2.9 becomes -2. Rounding would give 3 and -3, and rounding down would
    // give -3 for the negative values, so both signs are needed to pin the rule. The text's top
    // distance checks the same rule outside the client offsets.
    Offset(L"numericUpDownClientOffsetLeft")->SetScaledValue(2.9);
    Offset(L"numericUpDownClientOffsetRight")->SetScaledValue(-2.9);
    TextField(L"relativeAbsolutePanelTextTop/numericUpDownAbsSize")->SetScaledValue(-2.9);
    const RCPtr<LDockedPart> part = in.panel->GetClientPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetGeometry().offsetLeft, 2);
    EXPECT_EQ(part->GetGeometry().offsetRight, -2);
    ASSERT_TRUE(in.panel->GetTextDescriptor());
    EXPECT_EQ(in.panel->GetTextDescriptor()->GetPlacement().topAbsolute, -2);
}

TEST_F(LookEditPanelTest, LoadingALookWhoseTextHasNoFontChangesNothingOfIt) {
    const RCPtr<LLookTextDescriptor> text = TextOf(0xFF123456u, nullptr);
    const WString before = text->ToString();
    // Read back from the finished text, so the comparison holds whatever Create made of the null
    // font. The raw pointer is enough because text outlives the checks.
    const TQ::LFontDescriptor* font = text->GetFont().Get();
    // Loaded in both modes, as either one could fill in the default font on the look's own text,
    // which other looks may share.
    in.panel->SetLook(LookOf(client, nullptr, text), false, defaultFont);
    in.panel->SetLook(LookOf(client, nullptr, text), true, defaultFont);
    EXPECT_EQ(text->ToString(), before);
    EXPECT_EQ(text->GetFont().Get(), font);
    EXPECT_EQ(in.notices->Count(), 0u);
}

TEST_F(LookEditPanelTest, ATextWithoutAColourPartShowsOpaqueBlack) {
    // Green is loaded first, so the black expected at the end has to come from loading the second
    // text and cannot be a colour the selector already had.
    in.panel->SetLook(LookOf(client, nullptr, TextOf(0xFF00FF00u, nullptr)), false, defaultFont);
    const RCPtr<LLookTextDescriptor> uncoloured =
        LLookTextDescriptor::Create(TextOf(0xFF00FF00u, nullptr)->GetPlacement(), nullptr);
    in.panel->SetLook(LookOf(client, nullptr, uncoloured), false, defaultFont);
    TQ::RGBAColor shown;
    in.Child<TQ::LColorizerColorSelectorPanel>(
          (std::wstring(kTextEditor) + L"colorSelectorPanelFontPartColorizor").c_str())
        ->GetColor(shown);
    EXPECT_EQ(shown.ToARGB(), 0xFF000000u);
}

TEST_F(LookEditPanelTest, TheCopyButtonAsksTheHostOnlyWhileTheTextIsOverriddenAndShown) {
    // A recorder of its own for the copy request, because in.notices listens only for value
    // changes.
    const RCPtr<TQTest::NotificationRecorder> copies = TQTest::NotificationRecorder::Create();
    copies->RegisterNotification(in.panel.Get(), LLookEditPanel::kCopyRequest);
    in.panel->SetLook(LookOf(client, nullptr, nullptr), true, defaultFont);
    EXPECT_FALSE(Toggle(kCopyButton)->IsShowing(false));
    // Both conditions are set through the toggles, after the button was found hidden with no text
    // override.
    Toggle(kTextToggle)->SetChecked(true);
    Toggle(kShownToggle)->SetChecked(true);
    EXPECT_TRUE(Toggle(kCopyButton)->IsShowing(false));
    Toggle(kCopyButton)->SendNotification(L"NID_LEFT_CLICK");
    EXPECT_EQ(copies->Count(), 1u);
}

// How far below its top what a control shows reaches: the lowest bottom
// edge of its showing children (each cut to its own content), within its
// own height; a control without children reaches its height.
double ContentBottom(const TQ::LControl& control) {
    const TQ::LControl::ChildControlList& children = control.GetChildren();
    const double height = control.GetBounds().height;
    if (children.GetCount() == 0)
        return height;
    // Stays 0 when no child is showing, so the whole height of such a control counts as blank.
    double bottom = 0.0;
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const TQ::LControl& child = *children.GetAt(i);
        // A child's y is measured from the top of this control. A child at y 20 that is 50 high
        // but shows content only down to 30 reaches 20 + 30 = 50, so blank space inside nested
        // panels is found as well.
        if (child.IsShowing(false))
            bottom = std::max(bottom,
                              child.GetBounds().y + std::min(child.GetBounds().height, ContentBottom(child)));
    }
    // Children may reach below the control, but what lies past its own height is cut off and does
    // not count.
    return std::min(bottom, height);
}

// A part's editor closed shows nothing of it (its alpha modulation row
// stood alone under each closed part, one per part), and no section of the
// look editor keeps blank space under what it shows.
TEST_F(LookEditPanelTest, ClosedPartEditorsShowNoRowOfThemAndNoSectionKeepsBlankSpace) {
    constexpr const wchar_t* kClientPart = L"panelClientAreaDefinition/panelPart/";
    constexpr const wchar_t* kFramePart = L"panelNonClientList/panelEditNonClientList/panelPart/";
    constexpr const wchar_t* kAlphaRow = L"panelPartEditor/colorizorPanel/panelEditColorizer/panelAlphaMod";
    // Leaves room for ordinary margins below the last child; anything more counts as blank space.
    constexpr double kMostBlank = 16.0;
    // A row that is not found gives false, which would satisfy the checks for a closed part, so
    // the expectation inside records the missing row as a failure.
    const auto shows = [&](const wchar_t* part) {
        const RCPtr<TQ::LControl> row = TQ::FindControlAtPath(*in.panel, std::wstring(part) + kAlphaRow);
        EXPECT_TRUE(row);
        return row && row->IsShowing();
    };
    // The assertion inside leaves only this lambda: the remaining sections are skipped, but the
    // test itself goes on.
    const auto expectNoBlank = [&](const char* when) {
        for (const wchar_t* section :
             {L"panelClientAreaDefinition", L"panelNonClientList", L"panelTextDescriptor"}) {
            const RCPtr<TQ::LControl> panel = TQ::FindControlAtPath(*in.panel, section);
            ASSERT_TRUE(panel);
            EXPECT_LE(panel->GetBounds().height - ContentBottom(*panel), kMostBlank)
                << when << ": " << WString(section).ToStdString() << " is " << panel->GetBounds().height
                << " high and shows " << ContentBottom(*panel);
        }
    };
    ASSERT_EQ(in.panel->SetLook(LookOf(client, frame, TextOf(0xFF000000u, nullptr)), false, defaultFont),
              S_OK);
    // Sections change height over time on the fake clock, so the heights are settled before they
    // are measured, here and after the part is opened.
    in.Settle();
    EXPECT_FALSE(shows(kClientPart));
    EXPECT_FALSE(shows(kFramePart));
    expectNoBlank("both parts closed");

    Toggle((std::wstring(kClientPart) + L"panelNameCollapseButton/buttonExpandCollapse").c_str())
        ->SetChecked(true);
    in.Settle();
    EXPECT_TRUE(shows(kClientPart)) << "the open part's editor has its row";
    EXPECT_FALSE(shows(kFramePart));
    expectNoBlank("the client area's part open");
    // The blank space check alone would also pass for a section that stayed small and cut its
    // editor off, so the height is checked too.
    EXPECT_GT(in.Height(L"panelClientAreaDefinition"), 400.0) << "the section holds the open editor";
}

// The look the editor builds with a new text colour, drawn by the skin
// model's look through the Cairo renderer: the text shows in that colour.
TEST_F(LookEditPanelTest, ALookBuiltWithANewTextColourDrawsItsTextInThatColour) {
    // Starts from opaque black, which leaves alpha at 0xFF while the three channels are typed in
    // one at a time.
    in.panel->SetLook(LookOf(client, nullptr, TextOf(0xFF000000u, nullptr)), false, defaultFont);
    const std::wstring rgb = std::wstring(kTextEditor) + L"colorSelectorPanelFontPartColorizor/rgbPanel/";
    in.Child<TQ::LNumericUpDown>((rgb + L"numericUpDownR").c_str())->SetScaledValue(30);
    in.Child<TQ::LNumericUpDown>((rgb + L"numericUpDownG").c_str())->SetScaledValue(60);
    in.Child<TQ::LNumericUpDown>((rgb + L"numericUpDownB").c_str())->SetScaledValue(230);
    const RCPtr<LLookDescriptor> built = Built();
    ASSERT_TRUE(built);
    ASSERT_TRUE(built->GetEffectiveText());
    ASSERT_TRUE(built->GetEffectiveText()->GetPart());
    // 30, 60 and 230 are 0x1E, 0x3C and 0xE6, which with the alpha of 0xFF give 0xFF1E3CE6.
    EXPECT_EQ(built->GetEffectiveText()->GetPart()->GetColorizer()->GetColor().ToARGB(), 0xFF1E3CE6u);

    constexpr int32_t kWidth = 160;
    constexpr int32_t kHeight = 60;
    TQTest::OffscreenCairoSurface surface(kWidth, kHeight);
    const RCPtr<TQ::LLook> look = TQ::LLook::Create(built, false);
    look->SetSize(kWidth, kHeight);
    RCPtr<TQ::LFont> font;
    TQ::LFont::Create(font, L"DejaVu Sans", 24, 1);
    look->SetFont(font);
    look->SetText(L"WWW");
    TQ::RectListT<long> region;
    region.AddRect(0, 0, kWidth, kHeight);
    surface.renderer->RenderStart(surface.context);
    // A grey ground shows where the client part leaves off.
    surface.renderer->FillRect(TQ::RectT<long>(0, 0, kWidth, kHeight), TQ::RGBAColor().FromARGB(0xFF808080u),
                               false);
    // The client part goes first, since its white would otherwise cover the text.
    look->DrawClient(*surface.renderer, region);
    look->DrawLabelText(*surface.renderer, region, {0, 0});
    surface.renderer->RenderFinish(surface.context);

    int textPixels = 0;
    int otherPixels = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Smoothed glyph edges mix the text colour with white, and in such a mix blue stays
            // above red: halfway gives red 0x8E and blue 0xF2. A pixel that is no exact match and
            // whose blue does not exceed its red, such as black left from the old colour, is
            // therefore counted as a wrong colour.
            const uint32_t pixel = surface.Pixel(x, y);
            if (pixel == 0xFF1E3CE6u)
                ++textPixels;
            else if (pixel != 0xFFFFFFFFu && pixel != 0xFF808080u && (pixel & 0xFF) <= ((pixel >> 16) & 0xFF))
                ++otherPixels; // neither ground, client nor a blend toward the text's blue
        }
    }
    EXPECT_GT(textPixels, 40) << "the text's solid strokes are in its colour";
    EXPECT_EQ(otherPixels, 0);
    // The client part starts at x 3 and y 2, so (1, 1) still shows the ground while (5, 4) below
    // is already white.
    EXPECT_EQ(surface.Pixel(1, 1), 0xFF808080u) << "outside the client part's offsets";
    EXPECT_EQ(surface.Pixel(5, 4), 0xFFFFFFFFu) << "the client part around the text";
    // getenv gives null when the variable is not set, and a std::string must not be made from
    // null. The picture is written after the pixel expectations, which do not stop the test, so it
    // is there to look at when they fail.
    const char* folder = std::getenv("TQ_TEST_ARTIFACTS");
    const std::string artifacts = folder ? folder : "test-artifacts";
    std::filesystem::create_directories(artifacts);
    surface.context->GetCurrentSurface()->GetBitmap()->WritePng(artifacts + "/LookEditor-TextColour.png");
}

} // namespace
