// The colour selector made from the real editor skin: what each kind of
// user input gives (colour, entry shown, notices), what SetColor shows, the
// shared list of named colours and the panel drawn by the Cairo renderer.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/TaggableConstWrapper.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/NamedColors.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using TQ::LColorizerColorSelectorPanel;
using TQ::RCPtr;
using TQ::RGBAColor;
using TQ::WString;

constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";

// The number is read as 0xAARRGGBB, alpha in the top byte: 0x80FF0000 is red with alpha 128.
RGBAColor Packed(uint32_t argb) {
    RGBAColor color;
    color.FromARGB(argb);
    return color;
}

// Gives the position in the table of named colours, or -1 for an unknown name. Several callers
// cast the result to an unsigned index, where -1 would lie far past the end, so they must pass a
// name the table has.
int32_t IndexOfName(const wchar_t* name) {
    const auto colors = TQ::GetNamedColors();
    for (size_t i = 0; i < colors.size(); ++i)
        if (WString(colors[i].name) == WString(name))
            return static_cast<int32_t>(i);
    return -1;
}

// The tests that read pixels back need a harness that really draws, which this option turns on.
TQTest::ControlHarness::Options CairoOptions() {
    TQTest::ControlHarness::Options options;
    options.cairo = true;
    return options;
}

// A plain class and not a gtest fixture, so a test can make one for each row of a table, or let
// one end and start another while it runs.
class ColorSelectorFixture {
public:
    // The recorder is registered after the panel is open, so notices sent while it is made are not
    // counted. If it cannot be made, panel stays null and the tests stop at their ASSERT_TRUE.
    explicit ColorSelectorFixture(const TQTest::ControlHarness::Options& options = {}) : kit(options) {
        panel = Open();
        if (panel)
            notices->RegisterNotification(panel.Get(), kValueChange);
    }

    // A panel made from the editor skin, the window's root.
    RCPtr<LColorizerColorSelectorPanel> Open() {
        const RCPtr<TQ::LControl> made = kit.CreateNamed(L"colorSelectorPanel");
        if (made)
            kit.Harness().Window().SetRootControl(made);
        // Null comes back both when nothing was made and when the control is of another type,
        // since a dynamic_cast of null is null too.
        return RCPtr<LColorizerColorSelectorPanel>(dynamic_cast<LColorizerColorSelectorPanel*>(made.Get()));
    }

    template <class T>
    RCPtr<T> Child(const wchar_t* path) const {
        // The path starts at the panel. A missing control and one of another type both end as
        // null.
        return RCPtr<T>(dynamic_cast<T*>(TQ::FindControlAtPath(*panel, path).Get()));
    }
    RCPtr<TQ::LNumericUpDown> Field(const wchar_t* name) const {
        // The joined path is a temporary that lives until the whole call has returned, so the
        // pointer from c_str() stays valid for the lookup.
        return Child<TQ::LNumericUpDown>((std::wstring(L"rgbPanel/") + name).c_str());
    }
    uint32_t Shown() const {
        RGBAColor color;
        panel->GetColor(color);
        return color.ToARGB();
    }
    WString ComboText() const { return panel->GetColorCombo()->GetText(); }
    // Looks the name up by the selected index instead of reading the combo's text, so index and
    // text can be checked against each other. This relies on the combo listing the colours in the
    // order of GetNamedColors.
    WString SelectedName() const {
        const int32_t index = panel->GetColorCombo()->GetSelectedIndex();
        return index < 0 ? WString(L"<none>")
                         : WString(TQ::GetNamedColors()[static_cast<size_t>(index)].name);
    }
    // The user's inputs.
    void Choose(const wchar_t* name) { panel->GetColorCombo()->SetSelectedIndex(IndexOfName(name)); }
    void TypeHex(const wchar_t* digits) {
        const RCPtr<TQ::LTextBox> box = Child<TQ::LTextBox>(L"hexPanel/textBox");
        box->ChangeText(WString(digits), true);
        box->Validate();
    }

    // Declared first and so destroyed last, after the recorder and the panel made from it.
    TQTest::EditorKit kit;
    RCPtr<LColorizerColorSelectorPanel> panel;
    RCPtr<TQTest::NotificationRecorder> notices = TQTest::NotificationRecorder::Create();
};

// An input that leaves the colour as it was sends none.
TEST(ColorSelectorPanel, EachUserInputShowsItsColourEverywhereAndSendsOneNotice) {
    enum Input { kChoose, kHex, kRedField };
    struct Row {
        const char* what;
        uint32_t start;
        int alphaField; // set by the user first (-1: as SetColor left it)
        Input input;
        const wchar_t* text;
        uint32_t expected;
        const wchar_t* selected;
    };
    // A chosen colour takes its alpha from the alpha field: 128 is 0x80, so Red becomes
    // 0x80FF0000, which no entry has, and the combo shows none. Transparent keeps its own alpha of
    // 0 whatever the field says. Cyan and Magenta share their values with Aqua and Fuchsia, which
    // come first in the list and are therefore shown. In the last row 12.9 is cut to 12, or 0x0C.
    const Row rows[] = {
        {"Transparent, alpha field at 255, stays transparent", 0xFF000000u, -1, kChoose, L"Transparent",
         0x00FFFFFFu, L"Transparent"},
        {"Transparent, alpha field at 0", 0xFF000000u, 0, kChoose, L"Transparent", 0x00FFFFFFu,
         L"Transparent"},
        {"Cyan shows as Aqua", 0xFF000000u, -1, kChoose, L"Cyan", 0xFF00FFFFu, L"Aqua"},
        {"Magenta shows as Fuchsia", 0xFF000000u, -1, kChoose, L"Magenta", 0xFFFF00FFu, L"Fuchsia"},
        {"Red takes the alpha field's 128", 0xFF000000u, 128, kChoose, L"Red", 0x80FF0000u, L"<none>"},
        {"six digits keep the alpha", 0xFF00FF00u, -1, kHex, L"FF0000", 0xFFFF0000u, L"Red"},
        {"two digits set only the alpha", 0xFF00FF00u, -1, kHex, L"80", 0x8000FF00u, L"<none>"},
        {"eight digits set everything", 0xFF00FF00u, -1, kHex, L"7F0000FF", 0x7F0000FFu, L"<none>"},
        {"three digits change nothing", 0xFF00FF00u, -1, kHex, L"123", 0xFF00FF00u, L"Lime"},
        {"no digits change nothing", 0xFF00FF00u, -1, kHex, L"", 0xFF00FF00u, L"Lime"},
        {"the red field reads truncated", 0xFF000000u, -1, kRedField, L"12.9", 0xFF0C0000u, L"<none>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new panel for each row, so no selection, field or notice is carried over from the row
        // before.
        ColorSelectorFixture fixture;
        ASSERT_TRUE(fixture.panel);
        fixture.panel->SetColor(Packed(row.start));
        if (row.alphaField >= 0)
            fixture.Field(L"numericUpDownA")->SetScaledValue(row.alphaField);
        // Setting the alpha field above is a user input of its own, and its notice must not be
        // counted with the one under test.
        fixture.notices->Clear();
        switch (row.input) {
        case kChoose:
            fixture.Choose(row.text);
            break;
        case kHex:
            fixture.TypeHex(row.text);
            break;
        case kRedField:
            // Laid out for whole bytes; a field given decimals still reads truncated.
            fixture.Field(L"numericUpDownR")->SetDecimalPlaces(1);
            fixture.Field(L"numericUpDownR")->SetScaledValue(std::stod(WString(row.text).ToStdString()));
            break;
        }
        EXPECT_EQ(fixture.Shown(), row.expected);
        EXPECT_EQ(fixture.SelectedName(), WString(row.selected));
        EXPECT_EQ(fixture.ComboText(),
                  WString(row.selected) == WString(L"<none>") ? WString() : WString(row.selected));
        // The hex box goes back to all eight digits whatever was typed: "80" typed over 0xFF00FF00
        // reads "8000FF00", and "123", which is not taken, gives way to "FF00FF00".
        EXPECT_EQ(fixture.Child<TQ::LTextBox>(L"hexPanel/textBox")->GetText(),
                  WString::Format(L"%08X", row.expected));
        // One choice updates the combo, the hex box and the number fields, but these updates must
        // not each send a notice.
        EXPECT_EQ(fixture.notices->Count(), row.expected == row.start ? 0u : 1u);
    }
}

TEST(ColorSelectorPanel, SetColorSelectsTheRegistrysFirstEntryOfThatValueWithoutANotice) {
    ColorSelectorFixture fixture;
    ASSERT_TRUE(fixture.panel);
    fixture.notices->Clear();
    // Aqua and Cyan both have this value; Aqua comes first in name order.
    fixture.panel->SetColor(Packed(0xFF00FFFFu));
    EXPECT_EQ(fixture.SelectedName(), WString(L"Aqua"));
    EXPECT_EQ(fixture.ComboText(), WString(L"Aqua"));
    // The panel shows the very bitmap of the list entry and does not make one of its own.
    EXPECT_EQ(fixture.panel->GetShownSwatch(),
              LColorizerColorSelectorPanel::GetEntrySwatch(static_cast<uint32_t>(IndexOfName(L"Aqua"))));

    // A colour of no entry: no selection, no text, a fresh swatch of it.
    fixture.panel->SetColor(Packed(0xFF123456u));
    EXPECT_EQ(fixture.SelectedName(), WString(L"<none>"));
    EXPECT_EQ(fixture.ComboText(), WString());
    const RCPtr<TQ::LBitmap> swatch = fixture.panel->GetShownSwatch();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->GetPixelARGB(0, 0), 0xFF123456u);
    EXPECT_EQ(fixture.notices->Count(), 0u);
}

TEST(ColorSelectorPanel, SetColorShowsTheSwatchOfTheListAsItIsNow) {
    ColorSelectorFixture fixture;
    ASSERT_TRUE(fixture.panel);
    const auto red = static_cast<uint32_t>(IndexOfName(L"Red"));
    fixture.panel->SetColor(Packed(0xFFFF0000u));
    // Holding the first swatch keeps its memory in use, so the one made later cannot get the same
    // address and the comparison of the two means something.
    const RCPtr<TQ::LBitmap> first = LColorizerColorSelectorPanel::GetEntrySwatch(red);
    ASSERT_TRUE(first);
    EXPECT_EQ(fixture.panel->GetShownSwatch(), first);

    // The list made again while the panel lives: new entries, new swatches.
    const RCPtr<LColorizerColorSelectorPanel::SharedList>& list =
        LColorizerColorSelectorPanel::GetSharedList();
    list->RemoveAll();
    LColorizerColorSelectorPanel::BuildSharedList(TQ::PointT<long>(4, 4));
    // The colour is the same as before. A SetColor that returned early for an unchanged colour
    // would go on showing the old swatch.
    fixture.panel->SetColor(Packed(0xFFFF0000u));
    const RCPtr<TQ::LBitmap> second = LColorizerColorSelectorPanel::GetEntrySwatch(red);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(fixture.panel->GetShownSwatch(), second);
    EXPECT_EQ(fixture.SelectedName(), WString(L"Red"));

    // And emptied: no entry, a fresh swatch.
    list->RemoveAll();
    fixture.panel->SetColor(Packed(0xFFFF0000u));
    EXPECT_EQ(fixture.SelectedName(), WString(L"<none>"));
    EXPECT_NE(fixture.panel->GetShownSwatch(), second);
    EXPECT_EQ(fixture.panel->GetShownSwatch()->GetPixelARGB(0, 0), 0xFFFF0000u);
}

TEST(ColorSelectorPanel, ASkinColorizerOfTheSameValueWhoseNameSortsFirstMeansNoEntry) {
    ColorSelectorFixture fixture;
    ASSERT_TRUE(fixture.panel);
    // "PureRed" sorts before "Red" and has the same value, so the search by value finds it first.
    // It is not one of the list's entries, so the combo selects nothing although Red is there.
    const RCPtr<TQ::LColorizer> skinRed = TQ::LColorizer::CreateNamed(
        WString(L"PureRed"), Packed(0xFFFF0000u), TQ::LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    ASSERT_TRUE(skinRed);
    fixture.panel->SetColor(Packed(0xFFFF0000u));
    EXPECT_EQ(fixture.SelectedName(), WString(L"<none>"));
    EXPECT_EQ(fixture.ComboText(), WString());
}

TEST(ColorSelectorPanel, EveryByteOfEveryChannelComesBack) {
    ColorSelectorFixture fixture;
    ASSERT_TRUE(fixture.panel);
    // The shifts 0, 8, 16 and 24 pick blue, green, red and alpha in turn, while the other channels
    // stay at 0x80. Shift 16 with byte 5 gives 0x80058080. A rounding error in any field would
    // show up as a different number.
    for (int shift = 0; shift < 32; shift += 8) {
        for (uint32_t byte = 0; byte < 256; ++byte) {
            const uint32_t argb = (0x80808080u & ~(0xFFu << shift)) | byte << shift;
            fixture.panel->SetColor(Packed(argb));
            ASSERT_EQ(fixture.Shown(), argb) << std::hex << argb;
        }
    }
}

TEST(ColorSelectorPanel, PanelsShareOneListThatTheLastEmptiesAndTheNextRebuildsInOrder) {
    const auto names = TQ::GetNamedColors();
    // The reference is taken before any panel exists and kept to the end, so the test watches the
    // same list being filled, emptied and filled again.
    const RCPtr<LColorizerColorSelectorPanel::SharedList>& list =
        LColorizerColorSelectorPanel::GetSharedList();
    {
        ColorSelectorFixture fixture;
        ASSERT_TRUE(fixture.panel);
        // Made by the factory directly, because Open would put the second panel in place of the
        // first as the window's root.
        const RCPtr<TQ::LControl> second = fixture.kit.Harness().Factory().CreateNamedControl(
            L"colorSelectorPanel", nullptr, fixture.kit.EditorSkin());
        const auto* other = dynamic_cast<LColorizerColorSelectorPanel*>(second.Get());
        ASSERT_NE(other, nullptr);
        // Two panels are alive, yet the list has each name once: the second panel uses what the
        // first one built.
        ASSERT_EQ(list->GetCount(), names.size());
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            // The same index must mean the same colour in the table, the shared list and both
            // combos; SelectedName and GetEntrySwatch depend on it.
            EXPECT_EQ((*list->GetAt(i))->ToString(), WString(names[i].name));
            EXPECT_EQ(fixture.panel->GetColorCombo()->GetItem(i), *list->GetAt(i));
            EXPECT_EQ(other->GetColorCombo()->GetItem(i), *list->GetAt(i));
            const RCPtr<TQ::LBitmap> swatch = LColorizerColorSelectorPanel::GetEntrySwatch(i);
            ASSERT_TRUE(swatch);
            EXPECT_EQ(swatch->GetPixelARGB(0, 0), names[i].argb) << names[i].name;
            EXPECT_EQ(fixture.panel->GetColorCombo()->GetCheckedList()->GetItemIcon(i), swatch);
        }
        EXPECT_EQ(LColorizerColorSelectorPanel::GetEntrySwatch(static_cast<uint32_t>(IndexOfName(L"Red")))
                      ->GetPixelARGB(0, 0),
                  0xFFFF0000u);

        // The check boxes show the swatches and ignore clicks.
        const RCPtr<TQ::LCheckedComboBox>& combo = fixture.panel->GetColorCombo();
        EXPECT_TRUE(combo->GetCheckedList()->AreCheckBoxesDisplayOnly());
        EXPECT_TRUE(combo->GetCheckBox()->IsDisplayOnly());
        // The row's check box is fetched only after the drop-down is open and the idle work has
        // run, so that the row has its control.
        combo->ShowDropDown(true);
        fixture.kit.Harness().RunIdle();
        const RCPtr<TQ::LCheckedListBoxItem> row = combo->GetCheckedList()->GetCheckedItemControl(0);
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->GetCheckBox());
        const TQ::RCPtr<TQ::LButton> box = row->GetCheckBox();
        // The position is relative to the window, as the harness expects for a click; adding half
        // the width and height hits the middle of the box.
        const TQ::PointT<double> at = box->GetWindowPosition();
        fixture.kit.Harness().Click({static_cast<int32_t>(at.x + box->GetBounds().width / 2),
                                     static_cast<int32_t>(at.y + box->GetBounds().height / 2)});
        EXPECT_FALSE(combo->GetCheckedList()->IsItemChecked(0));
        EXPECT_EQ(combo->GetCheckedList()->GetCheckedCount(), 0);
    }
    // Both panels ended with the block above, the second before the fixture's own, and the last of
    // them emptied the list.
    EXPECT_EQ(list->GetCount(), 0u);
    ColorSelectorFixture third;
    ASSERT_TRUE(third.panel);
    ASSERT_EQ(list->GetCount(), names.size());
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        EXPECT_EQ((*list->GetAt(i))->ToString(), WString(names[i].name));
}

TEST(ColorSelectorPanel, TheNamedColoursAreInCodeUnitOrderWithTheirOwnExceptions) {
    const auto colors = TQ::GetNamedColors();
    ASSERT_EQ(colors.size(), 141u);
    // A strict comparison of neighbours shows that the names are sorted and also that none occurs
    // twice, so IndexOfName has one match at most.
    for (size_t i = 1; i < colors.size(); ++i)
        EXPECT_LT(std::wstring(colors[i - 1].name), std::wstring(colors[i].name));
    const struct {
        const wchar_t* name;
        uint32_t argb;
    } rows[] = {{L"DarkSeaGreen", 0xFF8FBC8Bu}, {L"Transparent", 0x00FFFFFFu}, {L"Gray", 0xFF808080u},
                {L"Green", 0xFF008000u},        {L"Maroon", 0xFF800000u},      {L"Purple", 0xFF800080u},
                {L"Aqua", 0xFF00FFFFu},         {L"Cyan", 0xFF00FFFFu},        {L"Fuchsia", 0xFFFF00FFu},
                {L"Magenta", 0xFFFF00FFu}};
    for (const auto& row : rows)
        EXPECT_EQ(colors[static_cast<size_t>(IndexOfName(row.name))].argb, row.argb)
            << WString(row.name).ToStdString();
}

TEST(TaggableConstWrapper, ShowsItsObjectsTextAndCannotBeCopiedWhenUnshareable) {
    // A wrapper around nothing is allowed and reads as empty text.
    const RCPtr<TQ::LTaggableConstWrapper> empty = TQ::LTaggableConstWrapper::Create(nullptr);
    EXPECT_EQ(empty->ToString(), WString());
    const RCPtr<TQ::LColorizer> colorizer = TQ::LColorizer::CreateNamed(
        WString(L"WrappedColour"), Packed(0xFF010203u), TQ::LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    // The bitmap is made from the named colorizer, and the wrapper around the bitmap reads as that
    // colorizer's name. This is how an entry that wraps a swatch can show a colour name.
    const RCPtr<TQ::LBitmap> swatch = TQ::LBitmap::ApplyColorizer(colorizer, 1.0f, {2, 2}, nullptr, nullptr);
    const RCPtr<TQ::LTaggableConstWrapper> wrapper =
        TQ::LTaggableConstWrapper::Create(TQ::ConstRCPtr<TQ::LRefCountedObject>(swatch.Get()));
    EXPECT_EQ(wrapper->ToString(), WString(L"WrappedColour"));
    // A second holder of an unshareable wrapper would need a copy, which it has none of.
    wrapper->SetUnshareable(true);
    // The braces matter: with parentheses the statement would declare a new variable called
    // wrapper instead of taking a second reference to this one.
    EXPECT_ANY_THROW(RCPtr<TQ::LTaggableConstWrapper>{wrapper});
}

TEST(ColorSelectorPanel, TheComboDrawsTheChosenColoursSwatch) {
    ColorSelectorFixture fixture(CairoOptions());
    ASSERT_TRUE(fixture.panel);
    fixture.panel->SetColor(Packed(0xFFFF8C00u)); // DarkOrange
    ASSERT_EQ(fixture.SelectedName(), WString(L"DarkOrange"));
    // Pixel reads what the last Paint drew, so each change of colour needs its own Paint before it
    // is checked.
    ASSERT_EQ(fixture.kit.Harness().Paint(), S_OK);
    const RCPtr<TQ::LCheckedComboBox>& combo = fixture.panel->GetColorCombo();
    const TQ::PointT<double> at = combo->GetWindowPosition();
    const TQ::RectT<double>& bounds = combo->GetBounds();
    // Right of the name, left of the check box.
    const int32_t x = static_cast<int32_t>(at.x + bounds.width * 2 / 3);
    const int32_t y = static_cast<int32_t>(at.y + bounds.height / 2);
    EXPECT_EQ(fixture.kit.Harness().Pixel(x, y), 0xFFFF8C00u);
    // This colour belongs to no entry, so the combo has to draw the fresh swatch and must not keep
    // the orange one or leave the place empty.
    fixture.panel->SetColor(Packed(0xFF123456u));
    ASSERT_EQ(fixture.kit.Harness().Paint(), S_OK);
    EXPECT_EQ(fixture.kit.Harness().Pixel(x, y), 0xFF123456u);
}

} // namespace
