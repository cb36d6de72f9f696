// The font panel made from the real editor skin: what it shows of an edited
// font over its inherited values and what it reads back, the reactions to
// the override buttons and the notices they send, its lists, the texts it
// takes inside the application editor, and a layout missing a child.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/tests/PanelTestSkins.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace FontPanelTesting {

using TQ::LFontDescriptor;
using TQ::RCPtr;
using TQ::WString;

// The machine's font list is read through fontconfig.
[[maybe_unused]] const bool kFontPanelGraphics = TQTest::InstallGraphicsEnvironment();

constexpr const wchar_t* kPanelName = L"panelFontEdit";
// The panel and its size field both send this notice, so a test has to tell them apart by the
// sender.
constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";

// A font of the fields the panel edits.
struct Font {
    // The defaults of this struct mean "not set": an empty family, a size of zero and -1 for style
    // and overflows. Make({}) is therefore a font that overrides nothing.
    const wchar_t* family = L"";
    int32_t style = -1;
    float size = 0.0f;
    bool relative = false;
    int32_t xOverflow = -1;
    int32_t yOverflow = -1;
};

// Each call makes a new descriptor, so a font handed to the panel is not shared with another call
// or another test.
RCPtr<LFontDescriptor> Make(const Font& font) {
    RCPtr<LFontDescriptor> made = LFontDescriptor::Create();
    made->family = WString(font.family);
    made->style = font.style;
    made->size = font.size;
    made->sizeIsRelative = font.relative;
    made->xOverflow = font.xOverflow;
    made->yOverflow = font.yOverflow;
    return made;
}

// Installed on every machine the tests run on (the DejaVu fonts).
const Font kAppFont{L"DejaVu Serif", 1, 10.0f, false, 2, 0};
// Each value except the relative flag differs from the one in kAppFont, so a shown value tells its
// source: a size of 14 is the parent's and 10 the application's.
const Font kParentFont{L"DejaVu Sans Mono", 2, 14.0f, false, 1, 1};

// Each test gets its own kit and panel. The helpers look the children up by path on every call and
// read whatever panel points to at that moment.
class FontPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = kit.Create<TQ::LFontSelectionPanel>(kPanelName);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use panel
        // without checking it.
        ASSERT_TRUE(panel);
    }
    template <class T>
    RCPtr<T> Child(const wchar_t* path) const {
        // The cast gives null for a child of another class, and the helpers dereference the result
        // directly. A path used here must name an existing child of the requested type.
        return RCPtr<T>(dynamic_cast<T*>(TQ::FindControlAtPath(*panel, path).Get()));
    }
    RCPtr<TQ::LButton> Button(const wchar_t* path) const { return Child<TQ::LButton>(path); }
    RCPtr<TQ::LComboBox> Combo(const wchar_t* path) const { return Child<TQ::LComboBox>(path); }
    RCPtr<TQ::LNumericUpDown> SizeField() const {
        return Child<TQ::LNumericUpDown>(L"numericUpDownFontSize");
    }
    double ShownSize() const {
        const RCPtr<TQ::LNumericUpDown> field = SizeField();
        // The field keeps its value in normalized form, so it is converted back into the field's
        // own range before it is compared with a font size.
        return field->NormalizedToValue(field->GetValue());
    }

    // What the panel shows, one property after the other: the override
    // button (on/off), the value, and "disabled" for a greyed field.
    std::string Shown() const {
        // Only the parent and relative buttons are reported with ",disabled" in the text. The
        // state of the five value fields is checked apart, in ExpectFieldsFollowTheirOverrides.
        const auto onOff = [](const RCPtr<TQ::LButton>& button) { return button->IsOn() ? "on" : "off"; };
        const auto enabled = [](const TQ::LControl& control) {
            return control.IsEnabled(false) ? "" : ",disabled";
        };
        const RCPtr<TQ::LComboBox> family = Combo(L"comboBoxFont");
        const RCPtr<TQ::LButton> relative = Button(L"buttonIsRelative");
        char size[32];
        std::snprintf(size, sizeof size, "%.2f", ShownSize());
        std::string shown = std::string("parent:") + onOff(Button(L"inheritsFromPanel/buttonFromParent")) +
                            enabled(*Button(L"inheritsFromPanel/buttonFromParent"));
        // A text with no selected entry is marked ",unlisted": the box shows a family that its
        // list does not offer, such as 'Nowhere Sans'.
        shown += std::string(" family:") + onOff(Button(L"buttonOverrideFontName")) + ",'" +
                 family->GetText().ToStdString() + "'" + (family->GetSelectedIndex() < 0 ? ",unlisted" : "");
        // The selected index stands for the number in the font, so style 3 is expected as ",3".
        // The overflows below work the same way.
        shown += std::string(" style:") + onOff(Button(L"buttonOverrideFontStyle")) + "," +
                 std::to_string(Combo(L"comboBoxStyle")->GetSelectedIndex());
        shown += std::string(" size:") + onOff(Button(L"buttonOverrideFontSize")) + "," + size;
        shown += std::string(" relative:") + onOff(relative) + enabled(*relative);
        shown += std::string(" x:") + onOff(Button(L"buttonOverrideXTextOverflow")) + "," +
                 std::to_string(Combo(L"comboBoxXTextOverflow")->GetSelectedIndex());
        shown += std::string(" y:") + onOff(Button(L"buttonOverrideYTextOverflow")) + "," +
                 std::to_string(Combo(L"comboBoxYTextOverflow")->GetSelectedIndex());
        return shown;
    }
    // A field is greyed exactly while its override is off.
    void ExpectFieldsFollowTheirOverrides() const {
        // The relative button is not in this table because it does not simply follow the size
        // override: a shown absolute size of 12 has the override on and the relative button
        // disabled.
        const struct {
            const wchar_t* button;
            const wchar_t* field;
        } pairs[] = {
            {L"buttonOverrideFontName", L"comboBoxFont"},
            {L"buttonOverrideFontStyle", L"comboBoxStyle"},
            {L"buttonOverrideFontSize", L"numericUpDownFontSize"},
            {L"buttonOverrideXTextOverflow", L"comboBoxXTextOverflow"},
            {L"buttonOverrideYTextOverflow", L"comboBoxYTextOverflow"},
        };
        for (const auto& pair : pairs)
            EXPECT_EQ(TQ::FindControlAtPath(*panel, pair.field)->IsEnabled(false),
                      Button(pair.button)->IsOn())
                << WString(pair.field).ToStdString();
    }
    // The font read back, as its fields.
    std::string ReadBack() const {
        // Filled with values no row expects back, so a field the panel leaves unwritten shows up
        // in the text. An override that is off must reset its field to "not set", not skip it.
        RCPtr<LFontDescriptor> font = Make(Font{L"stale", 7, 99.0f, true, 2, 2});
        bool inherits = false;
        // A non-fatal check, since googletest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(panel->GetFontDescriptor(font, inherits), S_OK);
        char size[32];
        std::snprintf(size, sizeof size, "%.2f", font->size);
        return "'" + font->family.ToStdString() + "' style " + std::to_string(font->style) + " size " + size +
               (font->sizeIsRelative ? " relative" : "") + " x " + std::to_string(font->xOverflow) + " y " +
               std::to_string(font->yOverflow) + (inherits ? " from parent" : " from app");
    }

    // Declared before panel, so the panel's reference is released first, while the kit still
    // exists.
    TQTest::EditorKit kit;
    RCPtr<TQ::LFontSelectionPanel> panel;
};

TEST_F(FontPanelTest, ShowsTheEditedFontOverTheInheritedOneAndReadsItBack) {
    struct Row {
        const char* what;
        Font edited;
        // Without a value a null descriptor is passed, which is not the same as passing a font
        // with nothing set.
        std::optional<Font> fallback;
        // An inherited parent supplies family, style and size only. kParentFont has overflows 1
        // and 1, yet the row that inherits from it expects x 2 and y 0, the application's.
        std::optional<Font> parent;
        bool inherits;
        // A call with the parent font first, inheriting from it.
        bool parentShownBefore;
        const char* shown;
        // Holds only what the edited font itself sets, never the inherited values that the greyed
        // fields show.
        const char* readBack;
    };
    // In the row "12 absolute", family, style and size are set, so their overrides are on and show
    // 'DejaVu Sans', 3 and 12.00. The overflows are -1, so their overrides are off and show the
    // application's 2 and 0. Reading back gives the three set values and -1 for both overflows.
    const Row rows[] = {
        {"nothing set: the application's values, greyed",
         {},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:off,'DejaVu Serif' style:off,1 size:off,10.00 relative:off,disabled "
         "x:off,2 "
         "y:off,0",
         "'' style -1 size 0.00 x -1 y -1 from app"},
        {"a negative size is no size",
         {L"", -1, -3.0f},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:off,'DejaVu Serif' style:off,1 size:off,10.00 relative:off,disabled "
         "x:off,2 "
         "y:off,0",
         "'' style -1 size 0.00 x -1 y -1 from app"},
        {"12 absolute: relative off and disabled",
         {L"DejaVu Sans", 3, 12.0f},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:on,'DejaVu Sans' style:on,3 size:on,12.00 relative:off,disabled x:off,2 "
         "y:off,0",
         "'DejaVu Sans' style 3 size 12.00 x -1 y -1 from app"},
        {"12 relative: relative on and enabled",
         {L"", -1, 12.0f, true},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:off,'DejaVu Serif' style:off,1 size:on,12.00 relative:on x:off,2 "
         "y:off,0",
         "'' style -1 size 12.00 relative x -1 y -1 from app"},
        {"only the vertical overflow set",
         {L"", -1, 0.0f, false, -1, 1},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:off,'DejaVu Serif' style:off,1 size:off,10.00 relative:off,disabled "
         "x:off,2 "
         "y:on,1",
         "'' style -1 size 0.00 x -1 y 1 from app"},
        {"inherited from the parent: its family, style and size, the application's overflows",
         {},
         kAppFont,
         kParentFont,
         true,
         false,
         "parent:on family:off,'DejaVu Sans Mono' style:off,2 size:off,14.00 relative:off,disabled x:off,2 "
         "y:off,0",
         "'' style -1 size 0.00 x -1 y -1 from parent"},
        {"a parent font not inherited from",
         {},
         kAppFont,
         kParentFont,
         false,
         false,
         "parent:off family:off,'DejaVu Serif' style:off,1 size:off,10.00 relative:off,disabled x:off,2 "
         "y:off,0",
         "'' style -1 size 0.00 x -1 y -1 from app"},
        {"inheriting from a parent without a font, never given one",
         {},
         kAppFont,
         std::nullopt,
         true,
         false,
         "parent:on,disabled family:off,'',unlisted style:off,0 size:off,0.00 relative:off,disabled x:off,2 "
         "y:off,0",
         "'' style -1 size 0.00 x -1 y -1 from parent"},
        {"inheriting from a parent without a font: what the last parent font left",
         {},
         kAppFont,
         std::nullopt,
         true,
         true,
         "parent:on,disabled family:off,'DejaVu Sans Mono' style:off,2 size:off,14.00 relative:off,disabled "
         "x:off,2 "
         "y:off,0",
         "'' style -1 size 0.00 x -1 y -1 from parent"},
        {"a family this machine lacks is kept",
         {L"Nowhere Sans", 0, 9.5f, false, 0, 0},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:on,'Nowhere Sans',unlisted style:on,0 size:on,9.50 "
         "relative:off,disabled x:on,0 "
         "y:on,0",
         "'Nowhere Sans' style 0 size 9.50 x 0 y 0 from app"},
        {"a family spelt in another case is kept as spelt",
         {L"dejavu sans"},
         kAppFont,
         std::nullopt,
         false,
         false,
         "parent:off,disabled family:on,'dejavu sans',unlisted style:off,1 size:off,10.00 "
         "relative:off,disabled "
         "x:off,2 y:off,0",
         "'dejavu sans' style -1 size 0.00 x -1 y -1 from app"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A panel keeps inherited values from one call to the next, so each row needs a new one. A
        // reused panel would show what an earlier row had left.
        const auto panelOfRow = kit.Create<TQ::LFontSelectionPanel>(kPanelName);
        ASSERT_TRUE(panelOfRow);
        // Shown, ReadBack and the other helpers read the fixture's member, so the row's panel has
        // to take its place.
        panel = panelOfRow;
        const RCPtr<LFontDescriptor> fallback = row.fallback ? Make(*row.fallback) : nullptr;
        if (row.parentShownBefore) {
            // Lets the panel record the parent's values. The call below then passes no parent but
            // still inherits, so the size stays at 14.00, where a panel that never had a parent
            // font shows 0.00.
            ASSERT_EQ(panel->SetFontDescriptor(Make({}), fallback, Make(kParentFont), true), S_OK);
        }
        const RCPtr<LFontDescriptor> parent = row.parent ? Make(*row.parent) : nullptr;
        ASSERT_EQ(panel->SetFontDescriptor(Make(row.edited), fallback, parent, row.inherits), S_OK);
        EXPECT_EQ(Shown(), row.shown);
        // The two source buttons are opposites: the application's is on whenever the font does not
        // inherit from the parent.
        EXPECT_EQ(Button(L"inheritsFromPanel/buttonFromApp")->IsOn(), !row.inherits);
        ExpectFieldsFollowTheirOverrides();
        EXPECT_EQ(ReadBack(), row.readBack);
    }
}

TEST_F(FontPanelTest, AFallbackNotGivenLeavesTheApplicationsValuesAsTheyWere) {
    ASSERT_EQ(panel->SetFontDescriptor(Make({}), Make(kAppFont), nullptr, false), S_OK);
    // With no fallback given, the values recorded by the first call stay in use: the size still
    // shows 10.00 and not 0.00.
    ASSERT_EQ(panel->SetFontDescriptor(Make({}), nullptr, nullptr, false), S_OK);
    EXPECT_EQ(Shown(), "parent:off,disabled family:off,'DejaVu Serif' style:off,1 size:off,10.00 "
                       "relative:off,disabled x:off,2 y:off,0");
    RCPtr<LFontDescriptor> none;
    // A null edited font is refused and the fallback that came with it is not shown. Otherwise the
    // family checked below would be "DejaVu Sans Mono".
    EXPECT_EQ(panel->SetFontDescriptor(none, Make(kParentFont), nullptr, false), E_INVALIDARG);
    EXPECT_EQ(Combo(L"comboBoxFont")->GetText(), WString(L"DejaVu Serif"));
}

TEST_F(FontPanelTest, OverridesTurnedOffShowTheInheritedValuesAndOnlyTheTurnedOnOnesAreRead) {
    ASSERT_EQ(panel->SetFontDescriptor(Make({L"DejaVu Sans", 3, 12.0f, true, 1, 1}), Make(kAppFont), nullptr,
                                       false),
              S_OK);
    // Each change runs the panel's reaction, which puts the inherited value into the field and
    // greys it. The size goes from 12 to 10, and the relative button is switched off and disabled.
    for (const wchar_t* button :
         {L"buttonOverrideFontName", L"buttonOverrideFontStyle", L"buttonOverrideFontSize",
          L"buttonOverrideXTextOverflow", L"buttonOverrideYTextOverflow"})
        Button(button)->SetChecked(false);
    EXPECT_EQ(Shown(), "parent:off,disabled family:off,'DejaVu Serif' style:off,1 size:off,10.00 "
                       "relative:off,disabled x:off,2 y:off,0");
    ExpectFieldsFollowTheirOverrides();
    // The fields still display the application's values, but reading goes by the override buttons,
    // so nothing is written.
    EXPECT_EQ(ReadBack(), "'' style -1 size 0.00 x -1 y -1 from app");

    // Only the vertical overflow turned on again: it alone is written.
    Button(L"buttonOverrideYTextOverflow")->SetChecked(true);
    Combo(L"comboBoxYTextOverflow")->SetSelectedIndex(1);
    EXPECT_EQ(ReadBack(), "'' style -1 size 0.00 x -1 y 1 from app");
    // The size turned on again takes what the field holds.
    Button(L"buttonOverrideFontSize")->SetChecked(true);
    // Turning the size override on by hand enables the relative button, although showing an
    // absolute size from a font leaves it disabled.
    EXPECT_TRUE(Button(L"buttonIsRelative")->IsEnabled(false));
    // The result is 10.00, the inherited size left in the field. The earlier 12 and its relative
    // flag do not come back.
    EXPECT_EQ(ReadBack(), "'' style -1 size 10.00 x -1 y 1 from app");
}

TEST_F(FontPanelTest, TurningRelativeOnShowsZeroAndOffTheInheritedSize) {
    ASSERT_EQ(panel->SetFontDescriptor(Make({L"", -1, 12.0f, true}), Make(kAppFont), nullptr, false), S_OK);
    const RCPtr<TQ::LButton> relative = Button(L"buttonIsRelative");
    relative->SetChecked(false);
    // The field takes the application's size as it is. The relative 12 that was shown before plays
    // no part in it.
    EXPECT_DOUBLE_EQ(ShownSize(), 10.0);
    relative->SetChecked(true);
    EXPECT_DOUBLE_EQ(ShownSize(), 0.0);
    // A zero size still comes back with its relative flag, because the size override and the
    // relative button are both on.
    EXPECT_EQ(ReadBack(), "'' style -1 size 0.00 relative x -1 y -1 from app");
}

TEST_F(FontPanelTest, SwitchingToTheParentAloneLeavesTheGreyedValues) {
    // The parent font is passed but not inherited from, so the parent button is enabled while its
    // values are not recorded.
    ASSERT_EQ(panel->SetFontDescriptor(Make({}), Make(kAppFont), Make(kParentFont), false), S_OK);
    const std::string before = Shown();
    Button(L"inheritsFromPanel/buttonFromParent")->SetChecked(true);
    EXPECT_FALSE(Button(L"inheritsFromPanel/buttonFromApp")->IsOn()) << "a radio pair";
    // Replaces the ten characters of "parent:off" and expects all the rest to be unchanged.
    // Family, style and size still show the application's values after the switch.
    EXPECT_EQ(Shown(), std::string(before).replace(before.find("parent:off"), 10, "parent:on"));
    // A reaction that reads the inherited values reads the parent's: it was
    // not recorded, as the font was not inherited when shown.
    Button(L"buttonOverrideFontName")->SetChecked(true);
    Button(L"buttonOverrideFontName")->SetChecked(false);
    // Turning the override off fetches the inherited family again, now from the parent's side.
    // That side was never filled, so the text is empty and not "DejaVu Sans Mono".
    EXPECT_EQ(Combo(L"comboBoxFont")->GetText(), WString(L""));
    bool inherits = false;
    RCPtr<LFontDescriptor> font;
    // A null font is accepted when reading, whereas SetFontDescriptor answers a null edited font
    // with E_INVALIDARG.
    EXPECT_EQ(panel->GetFontDescriptor(font, inherits), S_OK);
    EXPECT_TRUE(inherits);
}

TEST_F(FontPanelTest, SettingSendsNothingAndAUserChangeSendsOneAfterTheNestedOnes) {
    const RCPtr<TQTest::NotificationRecorder> heard = TQTest::NotificationRecorder::Create();
    // One recorder listens to both the panel and its size field, so the entries keep the order in
    // which the two sent their notices.
    heard->RegisterNotification(panel.Get(), kValueChange);
    heard->RegisterNotification(SizeField().Get(), kValueChange);
    ASSERT_EQ(panel->SetFontDescriptor(Make({L"DejaVu Sans", 1, 12.0f, false, 0, 1}), Make(kAppFont),
                                       Make(kParentFont), false),
              S_OK);
    const auto panelNotices = [&] {
        size_t count = 0;
        // Entries hold senders as distributor pointers, so the panel is converted to that base
        // before the comparison.
        for (const TQTest::NotificationRecorder::Entry& entry : heard->Entries())
            count += entry.sender == static_cast<const TQ::LNotificationDistributor*>(panel.Get()) ? 1 : 0;
        return count;
    };
    // Only the panel's notices must be absent. The size field may announce its own change while it
    // is being set, and Clear removes such entries.
    EXPECT_EQ(panelNotices(), 0u);
    heard->Clear();

    // The size's override off shows the inherited size. The field's change
    // happens inside the reaction, and the panel's notice for it comes
    // while the field's notice goes out: before the panel's own.
    Button(L"buttonOverrideFontSize")->SetChecked(false);
    const TQ::LNotificationDistributor* fromPanel = panel.Get();
    const TQ::LNotificationDistributor* fromField = SizeField().Get();
    std::vector<const TQ::LNotificationDistributor*> senders;
    for (const TQTest::NotificationRecorder::Entry& entry : heard->Entries())
        senders.push_back(entry.sender);
    // The field changes from 12 to 10 and sends first. The panel answers that change with a notice
    // of its own, and then sends the one for the button. One click therefore gives two panel
    // notices.
    EXPECT_EQ(senders, (std::vector<const TQ::LNotificationDistributor*>{fromField, fromPanel, fromPanel}));
    EXPECT_DOUBLE_EQ(ShownSize(), 10.0);
    heard->Clear();

    // Each subscribed child changed by hand, where the reaction changes no
    // other child: one notice each.
    const RCPtr<TQ::LComboBox> family = Combo(L"comboBoxFont");
    // The changes run in this order on one panel and build on each other. The x overflow is set to
    // 2, the application's value, so turning its override off next changes no other child and
    // gives one notice. The size is changed while its override is still off, and turning that on
    // afterwards leaves the field as it is. The family step picks an index other than the selected
    // one, so that there is a change to report.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"style", [&] { Combo(L"comboBoxStyle")->SetSelectedIndex(5); }},
        {"family", [&] { family->SetSelectedIndex(family->GetSelectedIndex() == 0 ? 1 : 0); }},
        {"x overflow", [&] { Combo(L"comboBoxXTextOverflow")->SetSelectedIndex(2); }},
        {"x overflow override, off on the application's value",
         [&] { Button(L"buttonOverrideXTextOverflow")->SetChecked(false); }},
        {"from parent", [&] { Button(L"inheritsFromPanel/buttonFromParent")->SetChecked(true); }},
        {"size", [&] { SizeField()->SetValue(SizeField()->ValueToNormalized(20.0)); }},
        {"size override on", [&] { Button(L"buttonOverrideFontSize")->SetChecked(true); }},
    };
    for (const auto& change : changes) {
        heard->Clear();
        change.change();
        // The "from parent" step also counts one notice, although the other button of the radio
        // pair goes off with it.
        EXPECT_EQ(panelNotices(), 1u) << change.what;
    }
    // Done while the panel still exists, so the recorder is no longer registered when the fixture
    // is torn down.
    heard->UnregisterAll();
}

TEST_F(FontPanelTest, TheListsAndTheSizeField) {
    std::vector<std::wstring> styles;
    for (const wchar_t* style : TQ::LFontSelectionPanel::GetStyleNames())
        styles.push_back(style);
    ASSERT_EQ(styles.size(), 16u);
    EXPECT_EQ(styles.front(), L"REGULAR");
    // The position in this list is the style number a font carries, so a font of style 5 is shown
    // as UNDERLINE_BOLD. Moving a name would change the meaning of stored numbers.
    EXPECT_EQ(styles[5], L"UNDERLINE_BOLD");
    EXPECT_EQ(styles.back(), L"STRIKEOUT_UNDERLINE_BOLD_ITALIC");
    const RCPtr<TQ::LComboBox> style = Combo(L"comboBoxStyle");
    ASSERT_EQ(style->GetListBox()->GetItemCount(), 16u);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(style->GetItem(i)->ToString().ToStdWString(), styles[i]);
    // The two directions have different lists: four entries horizontally and two vertically, so an
    // index of 2 or 3 exists only for x.
    EXPECT_EQ(Combo(L"comboBoxXTextOverflow")->GetListBox()->GetItemCount(), 4u);
    EXPECT_EQ(Combo(L"comboBoxXTextOverflow")->GetItem(2)->ToString(), WString(L"Wrap"));
    EXPECT_EQ(Combo(L"comboBoxXTextOverflow")->GetItem(3)->ToString(), WString(L"Ellipsis"));
    EXPECT_EQ(Combo(L"comboBoxYTextOverflow")->GetListBox()->GetItemCount(), 2u);
    EXPECT_EQ(Combo(L"comboBoxYTextOverflow")->GetItem(1)->ToString(), WString(L"Expand"));
    // This machine's families are offered.
    EXPECT_GE(Combo(L"comboBoxFont")->GetListBox()->FindItemByText(WString(L"DejaVu Sans"), true), 0);

    // The overflow lists are appended to, never emptied first.
    TQ::StringArray list;
    list.Add(WString(L"kept"));
    EXPECT_EQ(panel->FillTextOverflowList(1, list), S_OK);
    EXPECT_EQ(panel->FillTextOverflowList(0, list), S_OK);
    // Only 0, for the horizontal list, and 1, for the vertical one, are accepted. Numbers on
    // either side of them fail.
    EXPECT_EQ(panel->FillTextOverflowList(2, list), E_FAIL);
    EXPECT_EQ(panel->FillTextOverflowList(-1, list), E_FAIL);
    std::vector<std::wstring> texts;
    for (const WString& text : list)
        texts.push_back(text.ToStdWString());
    // The entry from before comes first, then the two texts of list 1 and the four of list 0.
    // Seven in all shows that the two failed calls added nothing.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"kept", L"Clip", L"Expand", L"Clip", L"Expand", L"Wrap",
                                                L"Ellipsis"}));

    const RCPtr<TQ::LNumericUpDown> size = SizeField();
    // The field can hold negative numbers, although an absolute size below zero in a font counts
    // as not set, as the row with -3 shows.
    EXPECT_EQ(size->GetRangeMin(), -10.0);
    EXPECT_EQ(size->GetRangeMax(), 40.0);
    EXPECT_EQ(size->GetRangeType(), 0);
    EXPECT_EQ(size->GetDecimalPlaces(), 2);
    EXPECT_EQ(size->GetIncrement(), 0.5);
}

// The panel made under a parent of the given name.
RCPtr<TQ::LFontSelectionPanel> MakeUnder(TQTest::EditorKit& kit, const wchar_t* parentName,
                                         RCPtr<TQ::LControl>& parent) {
    // The parent goes back through the reference parameter, so the caller owns it for as long as
    // it uses the panel. A missing descriptor gives null and leaves the parent untouched.
    TQ::LControlFactory& factory = kit.Harness().Factory();
    const RCPtr<TQ::LAppSkin> skin = kit.EditorSkin();
    const RCPtr<TQ::LControlDescriptor>& host =
        factory.GetControlDescriptor(WString(L"dialogAddEditSkin"), skin);
    const RCPtr<TQ::LControlDescriptor>& panel = factory.GetControlDescriptor(WString(kPanelName), skin);
    if (!host || !panel)
        return nullptr;
    // The clone keeps the layout of the add and edit dialog and changes only its name, so the name
    // is the one thing that differs between the parents under test.
    parent = factory.CreateControl(host->Clone(WString(parentName)), nullptr);
    return RCPtr<TQ::LFontSelectionPanel>(
        dynamic_cast<TQ::LFontSelectionPanel*>(factory.CreateControl(panel, parent.Get()).Get()));
}

TEST(FontPanel, InsideTheApplicationEditorTheOverridesTakeItsTexts) {
    TQTest::EditorKit kit;
    // The same panel descriptor is created under two parent names. Under "dialogAppSkinEditor" the
    // override buttons take the "Skin" texts, and under the other name they read plain "Family",
    // "Style" and "Size".
    const struct {
        const wchar_t* parent;
        const wchar_t* family;
        const wchar_t* style;
        const wchar_t* size;
    } rows[] = {
        {L"dialogAppSkinEditor", L"Skin family", L"Skin style", L"Skin size"},
        {L"dialogControlEditor", L"Family", L"Style", L"Size"},
    };
    for (const auto& row : rows) {
        // Declared before the panel, so the parent is destroyed after the child that was created
        // under it.
        RCPtr<TQ::LControl> parent;
        const RCPtr<TQ::LFontSelectionPanel> panel = MakeUnder(kit, row.parent, parent);
        ASSERT_TRUE(panel);
        const auto text = [&](const wchar_t* name) {
            return panel->FindChildByName(WString(name))->GetText();
        };
        EXPECT_EQ(text(L"buttonOverrideFontName"), WString(row.family));
        EXPECT_EQ(text(L"buttonOverrideFontStyle"), WString(row.style));
        EXPECT_EQ(text(L"buttonOverrideFontSize"), WString(row.size));
    }
}

TEST(FontPanel, WithoutAChildItFailsToInitializeSaysWhichAndRefusesEveryFont) {
    TQTest::EditorKit kit;
    // The panel's layout is replaced by one with a single override button, so the combo boxes and
    // the size field cannot be found.
    ASSERT_EQ(kit.LoadDescriptor(SkinEditorTesting::PanelWithButtonsOnly(
                  "panelFontEdit", "Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel",
                  {"buttonOverrideFontName"})),
              S_OK);
    testing::internal::CaptureStderr();
    // The creation still answers with a panel although its initialization fails, so the failure
    // has to be read from the log and from the calls below.
    const auto panel = kit.Create<TQ::LFontSelectionPanel>(kPanelName);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(panel);
    EXPECT_NE(
        log.find("TQ::LFontSelectionPanel \"panelFontEdit\": required child \"comboBoxStyle\" is missing"),
        std::string::npos)
        << log;
    // 0x80004005 is E_FAIL, the same answer that setting and reading a font give afterwards.
    EXPECT_NE(log.find("Initialize answered 0x80004005"), std::string::npos) << log;
    EXPECT_EQ(panel->SetFontDescriptor(Make({L"DejaVu Sans"}), nullptr, nullptr, false), E_FAIL);
    // Both arguments start with recognizable values. A failed read must leave them alone, so the
    // family stays "Before" and the flag stays true.
    RCPtr<LFontDescriptor> font = Make({L"Before"});
    bool inherits = true;
    EXPECT_EQ(panel->GetFontDescriptor(font, inherits), E_FAIL);
    EXPECT_EQ(font->family, WString(L"Before"));
    EXPECT_TRUE(inherits);
    // A button still there changing sends nothing and breaks nothing.
    dynamic_cast<TQ::LButton&>(*panel->FindChildByName(WString(L"buttonOverrideFontName"))).SetChecked(true);
}

} // namespace FontPanelTesting
