// The pads and their banks through the real engine under a real main
// control: the device view's binding gives every pad its ids and caption,
// the whole program's first report reaches all sixteen, the stored type
// picks the editor shown, each bank's page buttons switch its own eight
// pads, a bank missing a child ends its creation, and a pad missing parts
// says so once and goes on without them.
#include "Panel/UI/PresetEditorCommon/tests/PadPanelsTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace PadTesting {
namespace {

constexpr const wchar_t* kPadEditorNames[] = {L"midiEditPanel/note",        L"midiEditPanel/cc",
                                              L"midiEditPanel/program",     L"midiEditPanel/type",
                                              L"midiEditPanel/toggle",      L"colorEditPanel/padOnColor",
                                              L"colorEditPanel/padOffColor"};

TEST(PadPanels, EveryPadIsBoundToItsSevenIdsAndNumberedWithinItsBank) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    TQTest::FixtureDeviceView* view = banks.harness.DeviceView();
    ASSERT_TRUE(view);
    for (int32_t pad = 0; pad < 16; ++pad) {
        const RCPtr<LPadEditPanel> panel = banks.Pad(pad);
        ASSERT_TRUE(panel) << "pad " << pad;
        EXPECT_EQ(dynamic_cast<LPadEditPanel*>(view->GetPad(pad).Get()), panel.Get()) << "pad " << pad;
        EXPECT_EQ(panel->GetFirstParamID(), FirstID(pad)) << "pad " << pad;
        EXPECT_EQ(panel->GetInstanceIndex(), pad);
        EXPECT_EQ(panel->GetParamCount(), 7u);
        for (uint32_t offset = 0; offset < 7; ++offset) {
            const RCPtr<LVariantBufferSetterParameterPanel> editor =
                banks.OfPad<LVariantBufferSetterParameterPanel>(pad, kPadEditorNames[offset]);
            ASSERT_TRUE(editor) << "pad " << pad << " offset " << offset;
            EXPECT_EQ(panel->GetEditor(offset).Get(), editor.Get());
            EXPECT_EQ(editor->GetParamDescriptor().id, FirstID(pad) + static_cast<int32_t>(offset))
                << "pad " << pad << " offset " << offset;
        }
        EXPECT_EQ(banks.OfPad<TQ::LLabel>(pad, L"label")->GetText().ToStdString(),
                  "PAD " + std::to_string(pad % 8 + 1));
        EXPECT_EQ(banks.OfPad<TQ::LLabel>(pad, L"colorEditPanel/padOnColor/label")->GetText().ToStdString(),
                  "ON COLOR");
        EXPECT_EQ(banks.OfPad<TQ::LLabel>(pad, L"colorEditPanel/padOffColor/label")->GetText().ToStdString(),
                  "OFF COLOR");
    }
    // The pad the program calls pad 10.
    const RCPtr<LPadEditPanel> tenth = banks.At<LPadEditPanel>(L"padBank2/pad3");
    ASSERT_TRUE(tenth);
    EXPECT_EQ(tenth->GetFirstParamID(), 109);
    EXPECT_EQ(tenth->GetEditor(6)->GetParamDescriptor().id, 115);
    EXPECT_EQ(banks.OfPad<TQ::LLabel>(10, L"label")->GetText().ToStdString(), "PAD 3");

    // Bound again (a device view binding its tree anew): still its number.
    tenth->SetFirstParamID(view, 109, 10);
    EXPECT_EQ(banks.OfPad<TQ::LLabel>(10, L"label")->GetText().ToStdString(), "PAD 3");
}

TEST(PadPanels, TheCaptionIsFormattedOnlyWhenItsTextTakesOneNumber) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const RCPtr<LPadEditPanel> pad = banks.Pad(12);
    const RCPtr<TQ::LLabel> caption = banks.OfPad<TQ::LLabel>(12, L"label");
    ASSERT_TRUE(pad && caption);
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"PAD %d OF B", "PAD 5 OF B"},
        {"PAD %s", "PAD %s"},       // a string the pad does not pass
        {"PAD %d %d", "PAD %d %d"}, // a second number
        {"PAD", "PAD"},
        {"%d%% PAD", "5% PAD"},
    };
    for (const auto& row : rows) {
        TQ::StringTableEntryMap entries;
        entries[WString(L"LABEL")].texts[TQ::kLanguageEnglish] = WString(std::string(row.text));
        RCPtr<TQ::LStringTable> table;
        caption->SetStringTable(TQ::LStringTable::Create(table, entries));
        testing::internal::CaptureStderr();
        pad->SetFirstParamID(banks.harness.DeviceView(), FirstID(12), 12);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(caption->GetText().ToStdString(), row.shown) << row.text;
        EXPECT_EQ(log.find("caption") != std::string::npos, std::string(row.text) == row.shown) << log;
    }
}

TEST(PadPanels, TheProgramsFirstReportReachesAllSixteenPads) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    for (int32_t pad = 0; pad < 16; ++pad) {
        // The device's defaults: notes 16.. and 32.., on colour 19, off 1.
        const int32_t note = pad < 8 ? 16 + pad : 24 + pad;
        const RCPtr<LMidiNoteSelector> selector = banks.NoteSelector(pad);
        ASSERT_TRUE(selector);
        EXPECT_EQ(selector->GetNote(), static_cast<uint32_t>(note)) << "pad " << pad;
        EXPECT_EQ(banks.Palette(pad, true)->GetCurrentColor().argb, 0xFF0000FFu) << "pad " << pad;
        EXPECT_EQ(banks.Swatch(pad, false)->GetColor().ToARGB(), 0xFFFF0000u) << "pad " << pad;
        EXPECT_EQ(banks.Swatch(pad, true)->GetColor().ToARGB(), 0xFF0000FFu) << "pad " << pad;
        EXPECT_EQ(banks.Light(pad)->GetColor().ToARGB(), 0xFFFF0000u) << "pad " << pad;
    }
    EXPECT_TRUE(banks.harness.Engine().GetEdits().empty()) << "showing wrote values back";
}

TEST(PadPanels, TheStoredTypeShowsTheEditorThatAppliesAndAnUnknownTypeChangesNothing) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    // Pad 0's type is id 42.
    const struct {
        uint8_t type;
        bool note, cc, program;
        int32_t listIndex;
    } steps[] = {
        {1, false, false, true, 1},  // PROGRAM
        {3, false, false, true, -1}, // no such type: the editors as they were, no item
        {2, false, true, false, 2},  // CC
        {0, true, false, false, 0},  // NOTE
    };
    for (const auto& step : steps) {
        banks.Show(42, {step.type});
        EXPECT_EQ(banks.Shows(0, L"midiEditPanel/note"), step.note) << "type " << int(step.type);
        EXPECT_EQ(banks.Shows(0, L"midiEditPanel/cc"), step.cc) << "type " << int(step.type);
        EXPECT_EQ(banks.Shows(0, L"midiEditPanel/program"), step.program) << "type " << int(step.type);
        EXPECT_TRUE(banks.Shows(0, L"midiEditPanel/type"));
        EXPECT_TRUE(banks.Shows(0, L"midiEditPanel/toggle"));
        const RCPtr<TQ::LComboBox> list = banks.OfPad<TQ::LComboBox>(0, L"midiEditPanel/type/comboBox");
        EXPECT_EQ(list->GetSelectedIndex(), step.listIndex) << "type " << int(step.type);
        if (step.type == 1) {
            EXPECT_EQ(list->GetText().ToStdString(), "PROGRAM");
        }
        // The neighbouring pad keeps its note editor.
        EXPECT_TRUE(banks.Shows(1, L"midiEditPanel/note"));
    }
    EXPECT_TRUE(banks.harness.Engine().GetEdits().empty());
}

TEST(PadPanels, IdsJustOutsideThePadAreIgnored) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const RCPtr<LPadEditPanel> pad = banks.Pad(0);
    const auto state = [&] {
        std::vector<double> values;
        for (uint32_t offset = 0; offset < 7; ++offset)
            values.push_back(pad->GetEditor(offset)->GetValue());
        values.push_back(banks.Shows(0, L"midiEditPanel/note") ? 1 : 0);
        values.push_back(banks.Light(0)->GetColor().red);
        return values;
    };
    const std::vector<double> before = state();
    for (const int32_t id : {FirstID(0) - 1, FirstID(0) + 7}) {
        EXPECT_EQ(pad->SetParamValueLocal(TQ::ParamDescriptor(id), Value({2}), true), 0) << id;
        EXPECT_EQ(state(), before) << "id " << id;
    }
    // The same byte at the pad's own ids does change it.
    pad->SetParamValueLocal(TQ::ParamDescriptor(FirstID(0) + 3), Value({2}), true);
    EXPECT_TRUE(banks.Shows(0, L"midiEditPanel/cc"));
}

TEST(PadPanels, EachBanksPageButtonsSwitchItsOwnEightPads) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const RCPtr<TQ::LRadioButtonPanel> pagesA = banks.At<TQ::LRadioButtonPanel>(L"padBank1/radioButtonPanel");
    ASSERT_TRUE(pagesA);
    // The MIDI button comes first in tab order, not in the descriptor.
    ASSERT_EQ(pagesA->GetButtons().size(), 2u);
    EXPECT_EQ(pagesA->GetButtons()[0]->GetName().ToStdString(), "showMIDIButton");
    const auto pages = [&](int32_t first, bool colors) {
        for (int32_t pad = first; pad < first + 8; ++pad) {
            EXPECT_EQ(banks.Shows(pad, L"colorEditPanel"), colors) << "pad " << pad;
            EXPECT_EQ(banks.Shows(pad, L"midiEditPanel"), !colors) << "pad " << pad;
        }
    };
    pages(0, false);
    pages(8, false);

    banks.ClickPageButton(0, L"showColorsButton");
    pages(0, true);
    pages(8, false);
    banks.ClickPageButton(1, L"showColorsButton");
    banks.ClickPageButton(0, L"showMIDIButton");
    pages(0, false);
    pages(8, true);

    // No button on (as the radio panel reports it): the colour page.
    for (const RCPtr<TQ::LButton>& button : pagesA->GetButtons())
        button->SetChecked(false);
    ASSERT_EQ(pagesA->GetSelectedIndex(), -1);
    pagesA->SendNotification(TQ::LPadBankPanel::kSelectionChange);
    pages(0, true);
}

// A bank whose descriptor lacks one of its children, opened as the root.
std::string BankWithout(const std::string& child) {
    std::vector<std::string> children = {
        Label("label", 10, 6, 200, 18, Text("PAD BANK A")),
        SubControl("radioButtonPanel", "Framework.RadioButtonPanel", "PadPages", 409, 4, 148, 22)};
    for (int32_t pad = 1; pad <= 8; ++pad)
        children.push_back(SubControl("pad" + std::to_string(pad), "PresetEditor.Pad", "Pad",
                                      10 + 138 * ((pad - 1) % 4), pad <= 4 ? 160 : 30, 133, 124));
    std::erase_if(children, [&](const std::string& record) {
        return record.find("\"name\": \"" + child + "\"") != std::string::npos;
    });
    const std::string skins =
        PadSkins() + BankSkins() + Skin("PresetEditor.PadBank", "Incomplete", R"(["PadBankLook"])", children);
    return TQTest::EditorFixture::DescriptorOf(
        SubControl("mainControl", "PresetEditor.PadBank", "Incomplete", 0, 0, 567, 292), skins, PadLooks());
}

TEST(PadPanels, ABankWithoutOneOfItsChildrenIsNotMade) {
    for (const std::string child : {"label", "radioButtonPanel", "pad1", "pad8"}) {
        TQTest::EditorHarness harness;
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(BankWithout(child), &error), S_OK) << error;
        testing::internal::CaptureStderr();
        try {
            harness.Open(L"mainControl");
            ADD_FAILURE() << "a bank without \"" << child << "\" was made";
        } catch (const std::runtime_error& thrown) {
            const std::string text = thrown.what();
            EXPECT_NE(text.find("Runtime Error : Null Pointer : Child Control Not Found"), std::string::npos)
                << text;
            EXPECT_NE(text.find("TQ::LPadBankPanel::Initialize"), std::string::npos) << text;
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("required child \"" + child + "\" is missing"), std::string::npos) << log;
    }
}

TEST(PadPanels, APadMissingPartsSaysSoOnceAndWorksWithoutThem) {
    testing::internal::CaptureStderr();
    PadBanks banks(false, true);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(banks.opened);
    const RCPtr<LPadEditPanel> broken = banks.Pad(10);
    ASSERT_TRUE(broken);
    for (const char* part :
         {"\"padBackgroundColorLabel\"", "\"midiEditPanel/cc\"", "\"numericUpDown\"", "\"octaveNameLabel\"",
          "\"colorEditPanel/padOnColor/dynamicColorLabel\"", "\"color5\"", "\"color33\""}) {
        EXPECT_NE(log.find(part), std::string::npos) << part << " not reported in:\n" << log;
    }
    // The selector without a palette reports it itself; the pad does not repeat it.
    EXPECT_NE(log.find("LColorSelectorComboView \"parameterControl\": required child \"view\""),
              std::string::npos)
        << log;
    // Once each, at creation and binding, not again for every value.
    const size_t lightLines = [&] {
        size_t count = 0;
        for (size_t at = log.find("padBackgroundColorLabel"); at != std::string::npos;
             at = log.find("padBackgroundColorLabel", at + 1))
            ++count;
        return count;
    }();
    EXPECT_EQ(lightLines, 1u) << log;

    testing::internal::CaptureStderr();
    // Every parameter of the broken pad, twice, and its pages and palette.
    for (const uint8_t byte : {uint8_t{2}, uint8_t{33}}) {
        for (int32_t offset = 0; offset < 7; ++offset)
            banks.Show(FirstID(10) + offset, {byte});
    }
    banks.ClickPageButton(1, L"showColorsButton");
    EXPECT_TRUE(banks.Shows(10, L"colorEditPanel"));
    const RCPtr<LColorPaletteView> palette = banks.Palette(10, true);
    ASSERT_TRUE(palette);
    palette->SetValue(palette->ValueToNormalized(4)); // the missing "color5"
    palette->SetValue(palette->ValueToNormalized(8));
    banks.harness.Pump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "logged again";

    // What is there works: the note's name without its field, the picked
    // colour sent, the off colour's swatch waiting for a palette.
    EXPECT_EQ(banks.NoteSelector(10)->GetNoteNameLabel()->GetText().ToStdString(), "A");
    EXPECT_FALSE(banks.NoteSelector(10)->GetOctaveNameLabel());
    const std::vector<TQTest::RecordingEngine::Write> edits = banks.harness.Engine().GetEdits();
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back().id, FirstID(10) + 5);
    EXPECT_EQ(edits.back().bytes, Bytes{8});
    EXPECT_EQ(banks.Swatch(10, false)->GetColor().ToARGB(), 0xFF000000u) << "no palette to read";
    // Its neighbours are whole.
    EXPECT_EQ(banks.Pad(9)->GetEditor(1)->GetParamDescriptor().id, FirstID(9) + 1);
    banks.Show(FirstID(11) + 6, {32});
    EXPECT_EQ(banks.Light(11)->GetColor().ToARGB(), 0xFFFFFFFFu);
}

} // namespace
} // namespace PadTesting
