// The placement panels made from the real editor skin: the reference entries
// each spec offers and selects, what reads back (a named reference the owner
// does not offer kept as it was), the modes and their refusals, the fields'
// clamping, the notices, and a layout missing a child.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "TQFramework/SkinEditor/tests/PanelTestSkins.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace PlacementPanelTesting {

using TQ::LSizeOrPositionPanel;
using TQ::PositionReference;
using TQ::RCPtr;
using TQ::SizeReference;
using TQ::WString;

// Drives one panel class through three skin layouts, for a position, a size and a size limit. A
// test makes a panel by one of these names, hands it a spec with a setter, then looks at the
// reference list, the docked button and the number fields, or reads the spec back with the
// matching getter. The layout fixes whether a panel handles positions or sizes, while a size panel
// moves between size and limit with the last setter it accepted. A setter or getter of the wrong
// mode answers E_FAIL, and a refused getter leaves the caller's spec as it was.
constexpr const wchar_t* kPositionPanel = L"panelPosition";
constexpr const wchar_t* kSizePanel = L"panelSizeToControl";
constexpr const wchar_t* kMinMaxPanel = L"panelMinMaxSizeToControl";

TQ::StringArray Siblings(std::initializer_list<const wchar_t*> names) {
    TQ::StringArray out;
    for (const wchar_t* name : names)
        out.Add(WString(name));
    return out;
}

// A value a field can show as it is (its decimal places), set as typing
// it would.
void Type(TQ::LNumericUpDown& field, double value) {
    // SetValue works on the field's normalized scale, so a value in the field's own units, such as
    // 140.0, has to be converted first.
    field.SetValue(field.ValueToNormalized(value));
}

// Takes a path, so a field inside a nested panel is reached as
// relativeAbsolutePanel/numericUpDownAbsSize. A child of another type gives a null pointer.
template <class T>
RCPtr<T> ChildOf(const TQ::LControl& panel, const wchar_t* path) {
    return RCPtr<T>(dynamic_cast<T*>(TQ::FindControlAtPath(panel, path).Get()));
}

// The list has one name in the position layout and another in the size layouts. The position name
// is tried first and the size name serves when that finds no combo box, so the helpers work on
// either kind of panel.
RCPtr<TQ::LComboBox> ReferenceOf(const TQ::LControl& panel) {
    const RCPtr<TQ::LComboBox> position = ChildOf<TQ::LComboBox>(panel, L"comboBoxPositionToControl");
    return position ? position : ChildOf<TQ::LComboBox>(panel, L"comboBoxSizeToControl");
}

// The entries, the chosen one marked with '*'.
std::string Entries(const TQ::LControl& panel) {
    // Used without a null check, so the panel must have its reference list. A position panel set
    // to its client area with one sibling gives "PARENT CLIENT* labelA".
    const RCPtr<TQ::LComboBox> combo = ReferenceOf(panel);
    std::string out;
    for (uint32_t i = 0; i < combo->GetListBox()->GetItemCount(); ++i) {
        out += (i == 0 ? "" : " ") + combo->GetItem(i)->ToString().ToStdString();
        // Compared as signed numbers, so a negative selected index marks no entry.
        if (static_cast<int32_t>(i) == combo->GetSelectedIndex())
            out += "*";
    }
    return out;
}

// Gives "on" or "off", with ",disabled" added when the button cannot be used, so one string
// compare covers both states.
std::string Docked(const TQ::LControl& panel) {
    const RCPtr<TQ::LButton> docked = ChildOf<TQ::LButton>(panel, L"buttonIsDocked");
    return std::string(docked->IsOn() ? "on" : "off") + (docked->IsEnabled(false) ? "" : ",disabled");
}

// The anchor and offsets are the same for every reference. They lie inside the fields' ranges and
// need no more decimals than the fields show, so they should come back unchanged.
TQ::PositionSpec Position(PositionReference reference, const wchar_t* name = L"", bool docked = false) {
    TQ::PositionSpec spec;
    spec.anchor = 0.25f;
    spec.reference = reference;
    spec.referenceName = WString(name);
    spec.relOffset = 0.5f;
    spec.absOffset = -12.0;
    spec.docked = docked;
    return spec;
}

TQ::SizeSpec Size(SizeReference reference, const wchar_t* name = L"") {
    TQ::SizeSpec spec;
    spec.reference = reference;
    spec.referenceName = WString(name);
    spec.relOffset = 1.0f;
    spec.absOffset = 30.0;
    return spec;
}

// With toControl false the limit refers to the control itself and the name stays empty; with true
// the name says which entry is meant.
TQ::SizeLimitSpec Limit(bool toControl, const wchar_t* name = L"") {
    TQ::SizeLimitSpec spec;
    spec.toControl = toControl;
    spec.referenceName = WString(name);
    spec.relOffset = 0.0f;
    spec.absOffset = 120.0;
    return spec;
}

class PlacementPanelTest : public ::testing::Test {
protected:
    RCPtr<LSizeOrPositionPanel> Make(const wchar_t* name) {
        RCPtr<LSizeOrPositionPanel> panel = kit.Create<LSizeOrPositionPanel>(name);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one. Stopping on a null panel is left to the caller.
        EXPECT_TRUE(panel) << WString(name).ToStdString();
        return panel;
    }
    TQTest::EditorKit kit;
};

TEST_F(PlacementPanelTest, APositionOffersItsReferencesAndReadsTheChosenOneBack) {
    struct Row {
        const char* what;
        TQ::PositionSpec spec;
        TQ::StringArray names;
        bool topLevel;
        const char* entries;
        const char* docked;
        TQ::PositionSpec readBack;
    };
    // A named reference missing from the list is added at the end and selected. For a sibling
    // called CLIENT this gives two entries with the same text, and the read back must still be
    // Named, so the entry's place decides its kind and not its text. MOUSE_POSITION is the
    // opposite case: a fixed entry that reads back as Named.
    const Row rows[] = {
        {"a listed sibling", Position(PositionReference::Named, L"labelB", true),
         Siblings({L"labelA", L"labelB"}), false, "PARENT CLIENT labelA labelB*", "on",
         Position(PositionReference::Named, L"labelB", true)},
        {"a sibling the owner does not offer is kept", Position(PositionReference::Named, L"laterSibling"),
         Siblings({L"labelA"}), false, "PARENT CLIENT labelA laterSibling*", "off",
         Position(PositionReference::Named, L"laterSibling")},
        {"a sibling named as a fixed entry is a name", Position(PositionReference::Named, L"CLIENT"),
         Siblings({L"labelA"}), false, "PARENT CLIENT labelA CLIENT*", "off",
         Position(PositionReference::Named, L"CLIENT")},
        {"the parent's client area", Position(PositionReference::Client, L"", true), Siblings({L"labelA"}),
         false, "PARENT CLIENT* labelA", "on", Position(PositionReference::Client, L"", true)},
        {"a top-level control at the mouse", Position(PositionReference::Named, L"MOUSE_POSITION", true),
         Siblings({}), true, "SCREEN ACTIVE_WINDOW MOUSE_POSITION*", "off,disabled",
         Position(PositionReference::Named, L"MOUSE_POSITION")},
        {"a top-level control on the screen", Position(PositionReference::Parent), Siblings({}), true,
         "SCREEN* ACTIVE_WINDOW MOUSE_POSITION", "off,disabled", Position(PositionReference::Parent)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RCPtr<LSizeOrPositionPanel> panel = Make(kPositionPanel);
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->SetPositionSpec(row.spec, row.names, row.topLevel), S_OK);
        EXPECT_EQ(Entries(*panel), row.entries);
        EXPECT_EQ(Docked(*panel), row.docked);
        // The names start at this index: after PARENT and CLIENT, or after SCREEN, ACTIVE_WINDOW
        // and MOUSE_POSITION for a top-level control.
        EXPECT_EQ(panel->GetFixedEntryCount(), row.topLevel ? 3 : 2);
        TQ::PositionSpec read;
        ASSERT_EQ(panel->GetPositionSpec(read), S_OK);
        EXPECT_EQ(read.reference, row.readBack.reference);
        EXPECT_EQ(read.referenceName, row.readBack.referenceName);
        // The row at the mouse position is set with docked true and must read false, since a
        // top-level control has its docked button off and disabled.
        EXPECT_EQ(read.docked, row.readBack.docked);
        EXPECT_FLOAT_EQ(read.anchor, 0.25f);
        EXPECT_FLOAT_EQ(read.relOffset, 0.5f);
        EXPECT_DOUBLE_EQ(read.absOffset, -12.0);
    }
}

TEST_F(PlacementPanelTest, ASizeAndALimitOfferTheirReferencesAndReadTheChosenOneBack) {
    struct SizeRow {
        const char* what;
        TQ::SizeSpec spec;
        bool topLevel;
        const char* entries;
        TQ::SizeSpec readBack;
    };
    // A top-level control gets other labels for the same kinds: Parent shows as SCREEN and Client
    // as ACTIVE_WINDOW. The last row is also handed labelA by the loop below, yet its expected
    // entries leave the sibling out.
    const SizeRow sizes[] = {
        {"itself", Size(SizeReference::Self), false, "PARENT CLIENT SELF* labelA", Size(SizeReference::Self)},
        {"a listed sibling", Size(SizeReference::Named, L"labelA"), false, "PARENT CLIENT SELF labelA*",
         Size(SizeReference::Named, L"labelA")},
        {"a sibling the owner does not offer is kept", Size(SizeReference::Named, L"laterSibling"), false,
         "PARENT CLIENT SELF labelA laterSibling*", Size(SizeReference::Named, L"laterSibling")},
        {"a top-level control as large as the active window", Size(SizeReference::Client), true,
         "SCREEN ACTIVE_WINDOW* SELF", Size(SizeReference::Client)},
    };
    for (const SizeRow& row : sizes) {
        SCOPED_TRACE(row.what);
        const RCPtr<LSizeOrPositionPanel> panel = Make(kSizePanel);
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->SetSizeSpec(row.spec, Siblings({L"labelA"}), row.topLevel), S_OK);
        EXPECT_EQ(Entries(*panel), row.entries);
        // Three with or without topLevel, unlike a position, where the count changes from two to
        // three.
        EXPECT_EQ(panel->GetFixedEntryCount(), 3);
        TQ::SizeSpec read;
        ASSERT_EQ(panel->GetSizeSpec(read), S_OK);
        EXPECT_EQ(read, row.readBack);
    }

    struct LimitRow {
        const char* what;
        TQ::SizeLimitSpec spec;
        const char* entries;
    };
    // The setter for a limit takes no list of names, so Children is offered even when the limit is
    // on the control itself. A name other than Children is added after it, as labelTitle is here.
    const LimitRow limits[] = {
        {"itself", Limit(false), "SELF* Children"},
        {"its children", Limit(true, L"Children"), "SELF Children*"},
        {"another control is kept", Limit(true, L"labelTitle"), "SELF Children labelTitle*"},
    };
    for (const LimitRow& row : limits) {
        SCOPED_TRACE(row.what);
        const RCPtr<LSizeOrPositionPanel> panel = Make(kMinMaxPanel);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->GetMode(), LSizeOrPositionPanel::kSize) << "a size until it is given a limit";
        ASSERT_EQ(panel->SetMinMaxSizeSpec(row.spec), S_OK);
        EXPECT_EQ(panel->GetMode(), LSizeOrPositionPanel::kMinMaxSize);
        EXPECT_EQ(Entries(*panel), row.entries);
        // Just SELF counts as fixed. Children comes after it as a name, which is why it reads back
        // with toControl true and a referenceName.
        EXPECT_EQ(panel->GetFixedEntryCount(), 1);
        TQ::SizeLimitSpec read;
        ASSERT_EQ(panel->GetMinMaxSizeSpec(read), S_OK);
        EXPECT_EQ(read, row.spec);
    }
}

TEST_F(PlacementPanelTest, ChoosingAnEntryGivesItsKind) {
    const RCPtr<LSizeOrPositionPanel> position = Make(kPositionPanel);
    ASSERT_EQ(position->SetPositionSpec(Position(PositionReference::Parent), Siblings({}), true), S_OK);
    // Entry 2 of a top-level position is MOUSE_POSITION, after SCREEN and ACTIVE_WINDOW. The
    // selection is changed on the list itself, so the getter has to work from what is selected now
    // and not from the spec it was given.
    ReferenceOf(*position)->SetSelectedIndex(2);
    TQ::PositionSpec read;
    ASSERT_EQ(position->GetPositionSpec(read), S_OK);
    EXPECT_EQ(read.reference, PositionReference::Named);
    EXPECT_EQ(read.referenceName, WString(L"MOUSE_POSITION"));
    EXPECT_FALSE(read.docked);

    const RCPtr<LSizeOrPositionPanel> limit = Make(kMinMaxPanel);
    ASSERT_EQ(limit->SetMinMaxSizeSpec(Limit(false)), S_OK);
    // Entry 1 is Children, as SELF is entry 0. The limit was set on the control itself, so
    // toControl has to change from false to true.
    ReferenceOf(*limit)->SetSelectedIndex(1);
    TQ::SizeLimitSpec limitRead;
    ASSERT_EQ(limit->GetMinMaxSizeSpec(limitRead), S_OK);
    EXPECT_TRUE(limitRead.toControl);
    EXPECT_EQ(limitRead.referenceName, WString(L"Children"));
}

TEST_F(PlacementPanelTest, EachPanelRefusesTheSpecsOfAnotherMode) {
    const RCPtr<LSizeOrPositionPanel> position = Make(kPositionPanel);
    const RCPtr<LSizeOrPositionPanel> size = Make(kSizePanel);
    ASSERT_TRUE(position && size);
    EXPECT_EQ(position->GetMode(), LSizeOrPositionPanel::kPosition);
    EXPECT_EQ(size->GetMode(), LSizeOrPositionPanel::kSize);

    // A refused setter must also leave the mode alone, which is checked after both calls.
    EXPECT_EQ(position->SetSizeSpec(Size(SizeReference::Self), Siblings({}), false), E_FAIL);
    EXPECT_EQ(position->SetMinMaxSizeSpec(Limit(false)), E_FAIL);
    EXPECT_EQ(position->GetMode(), LSizeOrPositionPanel::kPosition);
    EXPECT_EQ(size->SetPositionSpec(Position(PositionReference::Parent), Siblings({}), false), E_FAIL);

    // Filled with a name no setter here uses, so that a refused getter which wrote anything would
    // show. The same spec goes through two refused reads, before the panel has a limit and after
    // it is a size again, and is compared once at the end.
    TQ::SizeLimitSpec limit = Limit(true, L"untouched");
    EXPECT_EQ(size->GetMinMaxSizeSpec(limit), E_FAIL) << "never given a limit";
    // Accepted by a panel made from the size layout, which then counts as a limit: reading a size
    // fails until SetSizeSpec turns it back. Position specs are refused in both states.
    ASSERT_EQ(size->SetMinMaxSizeSpec(Limit(true, L"Children")), S_OK);
    TQ::SizeSpec sizeRead = Size(SizeReference::Named, L"untouched");
    EXPECT_EQ(size->GetSizeSpec(sizeRead), E_FAIL) << "a limit now";
    EXPECT_EQ(size->SetPositionSpec(Position(PositionReference::Parent), Siblings({}), false), E_FAIL);
    ASSERT_EQ(size->SetSizeSpec(Size(SizeReference::Parent), Siblings({}), false), S_OK);
    EXPECT_EQ(size->GetMinMaxSizeSpec(limit), E_FAIL) << "a size again";
    EXPECT_EQ(limit, Limit(true, L"untouched"));
    TQ::PositionSpec positionRead = Position(PositionReference::Named, L"untouched");
    EXPECT_EQ(size->GetPositionSpec(positionRead), E_FAIL);
    EXPECT_EQ(positionRead, Position(PositionReference::Named, L"untouched"));
    EXPECT_EQ(position->GetSizeSpec(sizeRead), E_FAIL);
    EXPECT_EQ(sizeRead, Size(SizeReference::Named, L"untouched"));
}

TEST_F(PlacementPanelTest, OffsetsAreShownAndReadClampedToTheFields) {
    const RCPtr<LSizeOrPositionPanel> panel = Make(kPositionPanel);
    TQ::PositionSpec spec = Position(PositionReference::Parent);
    // Each value is past its field's upper end: 12000 becomes 9999, 20 becomes 9.9999 and the
    // anchor 1.5 becomes 1. The setter still answers S_OK, so a caller learns of the clamping just
    // by reading the spec back.
    spec.absOffset = 12000.0;
    spec.relOffset = 20.0f;
    spec.anchor = 1.5f;
    ASSERT_EQ(panel->SetPositionSpec(spec, Siblings({}), false), S_OK);
    TQ::PositionSpec read;
    ASSERT_EQ(panel->GetPositionSpec(read), S_OK);
    EXPECT_DOUBLE_EQ(read.absOffset, 9999.0);
    EXPECT_FLOAT_EQ(read.relOffset, 9.9999f);
    EXPECT_FLOAT_EQ(read.anchor, 1.0f);
    const RCPtr<TQ::LNumericUpDown> absolute =
        ChildOf<TQ::LNumericUpDown>(*panel, L"relativeAbsolutePanel/numericUpDownAbsSize");
    // The field shows the clamped value too, with its two decimal places, so what is seen and what
    // is read agree.
    EXPECT_EQ(absolute->FormatValue(), WString(L"9999.00"));

    // The lower end: -12000 becomes -9999, while -0.05 is in range and must come through with its
    // sign and value intact.
    spec.absOffset = -12000.0;
    spec.relOffset = -0.05f;
    ASSERT_EQ(panel->SetPositionSpec(spec, Siblings({}), false), S_OK);
    ASSERT_EQ(panel->GetPositionSpec(read), S_OK);
    EXPECT_DOUBLE_EQ(read.absOffset, -9999.0);
    EXPECT_FLOAT_EQ(read.relOffset, -0.05f);
}

TEST_F(PlacementPanelTest, OffsetsReadBackAsShownWithoutRoundingNoise) {
    const struct {
        double absOffset;
        float relOffset;
        double absRead;
        float relRead;
    } rows[] = {
        {12.0, 0.5f, 12.0, 0.5f},
        {12.5, 0.1f, 12.5, 0.1f},
        {-0.25, -1.0f, -0.25, -1.0f},
        // Finer than the fields show: as shown.
        {3.14159, 0.123456f, 3.14, 0.1235f},
    };
    // One panel takes all the rows in turn, so each setter call has to replace the offsets of the
    // row before.
    const RCPtr<LSizeOrPositionPanel> panel = Make(kSizePanel);
    for (const auto& row : rows) {
        TQ::SizeSpec spec = Size(SizeReference::Parent);
        spec.absOffset = row.absOffset;
        spec.relOffset = row.relOffset;
        ASSERT_EQ(panel->SetSizeSpec(spec, Siblings({}), false), S_OK);
        TQ::SizeSpec read;
        ASSERT_EQ(panel->GetSizeSpec(read), S_OK);
        // Compared exactly, not within a tolerance, so the getter has to return the very number
        // that 3.14 or 0.1235f stands for. The last row is rounded to the fields' decimals:
        // 3.14159 to two places gives 3.14, and 0.123456 to four gives 0.1235.
        EXPECT_EQ(read.absOffset, row.absRead) << row.absOffset;
        EXPECT_EQ(read.relOffset, row.relRead) << row.relOffset;
    }
}

TEST_F(PlacementPanelTest, TheFieldsTakeTheirRangesStepsAndDecimals) {
    const RCPtr<LSizeOrPositionPanel> panel = Make(kPositionPanel);
    // These ranges are the ones the clamping test relies on: its 9999, 9.9999 and 1 are the
    // maximums here, so a change to one needs the same change in the other. The anchor alone
    // cannot go below zero.
    const struct {
        const wchar_t* path;
        double minimum;
        double maximum;
        int32_t decimals;
        double step;
    } rows[] = {
        {L"numericUpDownAnchor", 0.0, 1.0, 4, 0.05},
        // Two places from the layout, so a fractional offset keeps them.
        {L"relativeAbsolutePanel/numericUpDownAbsSize", -9999.0, 9999.0, 2, 1.0},
        {L"relativeAbsolutePanel/numericUpDownRelativeSize", -9.9999, 9.9999, 4, 0.05},
    };
    for (const auto& row : rows) {
        const RCPtr<TQ::LNumericUpDown> field = ChildOf<TQ::LNumericUpDown>(*panel, row.path);
        ASSERT_TRUE(field) << WString(row.path).ToStdString();
        EXPECT_EQ(field->GetRangeMin(), row.minimum);
        EXPECT_EQ(field->GetRangeMax(), row.maximum);
        EXPECT_EQ(field->GetRangeType(), 0);
        EXPECT_EQ(field->GetDecimalPlaces(), row.decimals);
        EXPECT_EQ(field->GetIncrement(), row.step);
    }
}

TEST_F(PlacementPanelTest, SettersSendNothingAndEachUserChangeSendsOne) {
    const RCPtr<LSizeOrPositionPanel> panel = Make(kPositionPanel);
    const RCPtr<TQTest::NotificationRecorder> heard = TQTest::NotificationRecorder::Create();
    heard->RegisterNotification(panel.Get(), L"NID_VALUE_CHANGE");
    // The two calls change the list, the selection, the docked button and the top-level state
    // between them, and the recorder must still hear nothing.
    ASSERT_EQ(panel->SetPositionSpec(Position(PositionReference::Named, L"labelB", true),
                                     Siblings({L"labelA", L"labelB"}), false),
              S_OK);
    ASSERT_EQ(panel->SetPositionSpec(Position(PositionReference::Parent), Siblings({}), true), S_OK);
    EXPECT_EQ(heard->Count(), 0u);
    // Makes the panel an ordinary control again before the user changes. As a top-level control it
    // would have its docked button disabled, and entry 2 would be MOUSE_POSITION instead of
    // labelA.
    ASSERT_EQ(panel->SetPositionSpec(Position(PositionReference::Parent), Siblings({L"labelA"}), false),
              S_OK);

    const auto field = [&](const wchar_t* path) { return ChildOf<TQ::LNumericUpDown>(*panel, path); };
    // Each change moves its control away from the value the last setter left, as setting the same
    // value again might rightly send nothing: entry 0 to 2, docked off to on, anchor 0.25 to 0.75,
    // absolute -12 to 140, relative 0.5 to -0.5.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"reference", [&] { ReferenceOf(*panel)->SetSelectedIndex(2); }},
        {"docked", [&] { ChildOf<TQ::LButton>(*panel, L"buttonIsDocked")->SetChecked(true); }},
        {"anchor", [&] { Type(*field(L"numericUpDownAnchor"), 0.75); }},
        {"absolute", [&] { Type(*field(L"relativeAbsolutePanel/numericUpDownAbsSize"), 140.0); }},
        {"relative", [&] { Type(*field(L"relativeAbsolutePanel/numericUpDownRelativeSize"), -0.5); }},
    };
    for (const auto& change : changes) {
        // Cleared before each change, so the count belongs to that change alone and one sending
        // two notices cannot be hidden by another sending none.
        heard->Clear();
        change.change();
        EXPECT_EQ(heard->Count(), 1u) << change.what;
    }
    // Ends the registration while the panel and the recorder both still exist.
    heard->UnregisterAll();
}

TEST(PlacementPanel, WithoutAChildItFailsToInitializeSaysWhichAndRefusesEverySpec) {
    TQTest::EditorKit kit;
    // Loaded before the panel is created, so that panelSizeToControl is built from this layout, in
    // which comboBoxSizeToControl is not a combo box.
    ASSERT_EQ(kit.LoadDescriptor(SkinEditorTesting::PanelWithButtonsOnly(
                  "panelSizeToControl", "Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel",
                  {"comboBoxSizeToControl"})),
              S_OK);
    // The capture covers the creation alone: it starts after the layout is loaded and ends before
    // the first check, so the log holds what making the panel wrote.
    testing::internal::CaptureStderr();
    const auto panel = kit.Create<LSizeOrPositionPanel>(kSizePanel);
    const std::string log = testing::internal::GetCapturedStderr();
    // Creation still hands back a panel when its Initialize fails. The failure shows in the log
    // and in the mode, not as a null pointer.
    ASSERT_TRUE(panel);
    EXPECT_NE(log.find("TQ::LSizeOrPositionPanel \"panelSizeToControl\": required child "
                       "\"comboBoxSizeToControl\" is not a TQ::LComboBox"),
              std::string::npos)
        << log;
    // 0x80004005 is the value of E_FAIL.
    EXPECT_NE(log.find("Initialize answered 0x80004005"), std::string::npos) << log;
    // Unbound matches none of the three kinds of spec, so the setters below are refused whichever
    // kind they are given.
    EXPECT_EQ(panel->GetMode(), LSizeOrPositionPanel::kUnbound);
    EXPECT_EQ(panel->SetSizeSpec(Size(SizeReference::Self), Siblings({}), false), E_FAIL);
    EXPECT_EQ(panel->SetMinMaxSizeSpec(Limit(false)), E_FAIL);
    EXPECT_EQ(panel->SetPositionSpec(Position(PositionReference::Parent), Siblings({}), false), E_FAIL);
    // An unbound panel keeps the same rule as one in the wrong mode: the getter fails and the
    // caller's spec stays as it was.
    TQ::SizeSpec read = Size(SizeReference::Named, L"untouched");
    EXPECT_EQ(panel->GetSizeSpec(read), E_FAIL);
    EXPECT_EQ(read, Size(SizeReference::Named, L"untouched"));
}

} // namespace PlacementPanelTesting
