// The export of the program's own skins as a skin author makes it: a skin
// workspace written as the skin-workspace target writes it (the build's
// descriptor, its images and the skeleton templates), read by the editor
// kit's factory, one control edited through its control edit dialog in the
// standard-density skin, and File > Export. What the export writes is
// compared with the workspace before the edit: only what the user edited
// may differ.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "testing/TempFolder.h"
#include "testing/editor/EditorKit.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ProgramSkinExportTesting {

namespace fs = std::filesystem;
using TQ::LControlDescriptor;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;

// The program's skins, as the descriptor orders them.
constexpr uint32_t kStandardSkin = 1;
constexpr const wchar_t* kStandardSkinName = L"CO1_StandardDPI";
// The colour selector of a look panel, and its hex box.
constexpr const wchar_t* kHexBox =
    L"panelTextDescriptor/panelEditTextDescriptor/colorSelectorPanelFontPartColorizor/hexPanel/textBox";
constexpr const wchar_t* kTextOverrideToggle =
    L"panelTextDescriptor/panelHeader/buttonOverrideTextDescriptor";

// Every file below root by its path from root, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = TQ::Testing::ReadText(entry.path().string());
    return files;
}

// How after differs from before: the lines only one of them holds (each as
// often as it holds it more often), with the first few of each side; empty
// when the two are equal.
std::string Difference(const std::string& before, const std::string& after) {
    if (before == after)
        return std::string();
    std::map<std::string, int> surplus;
    const auto count = [&surplus](const std::string& text, int step) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            surplus[line] += step;
    };
    count(before, -1);
    count(after, 1);
    std::vector<std::string> added;
    std::vector<std::string> removed;
    for (const auto& [line, count] : surplus)
        for (int i = 0; i < std::abs(count); ++i)
            (count > 0 ? added : removed).push_back(line);
    std::ostringstream text;
    text << added.size() << " lines added, " << removed.size() << " removed";
    if (added.empty() && removed.empty())
        text << " (lines moved)";
    constexpr size_t kShown = 8;
    for (size_t i = 0; i < added.size() && i < kShown; ++i)
        text << "\n  + " << added[i];
    for (size_t i = 0; i < removed.size() && i < kShown; ++i)
        text << "\n  - " << removed[i];
    return text.str();
}

// A workspace of the program's skins in a temporary folder, as the
// skin-workspace target makes one, and an editor kit whose factory has read
// it, the standard-density skin in use.
class ProgramSkinExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path resources(CORDA_PROGRAM_RESOURCES_DIR);
        fs::create_directories(m_root / "AppSkins");
        fs::create_directories(m_root / "Images");
        fs::copy_file(resources / "Application.dsc", m_root / "AppSkins" / "Application.dsc");
        for (const auto& entry : fs::directory_iterator(resources))
            if (entry.path().extension() == ".png")
                fs::copy_file(entry.path(), m_root / "Images" / entry.path().filename());
        AppEditorTesting::PutSkeletonTemplates(m_root.string());

        TQTest::ControlHarness::Options options;
        options.workspaceRoot = m_root.wstring();
        m_kit = std::make_unique<TQTest::EditorKit>(options);
        TQ::LControlFactory& factory = m_kit->Harness().Factory();
        ASSERT_EQ(factory.LoadSkins(WString(L"::"), 9), S_OK) << factory.GetLoadFailure();
        const RCPtr<TQ::LAppSkin>& standard =
            *factory.GetApplicationDescriptor()->GetSkins().GetAt(kStandardSkin);
        ASSERT_EQ(standard->GetSkinName().name, WString(kStandardSkinName));
        factory.SetCurrentSkinIndex(kStandardSkin);
        // The generator orders the shared items otherwise than the export:
        // the workspace compared is the one a first export wrote, as a skin
        // author keeps it to see what each export changes.
        ASSERT_NO_FATAL_FAILURE(Export());
        m_before = FilesBelow(m_root);
    }

    void TearDown() override {
        if (!m_kit)
            return;
        LControlEditDlg::CloseAllControlEditors(true);
        if (const RCPtr<TQ::LAppEditDlg> open = TQ::LAppEditDlg::GetOpenAppEditor()) {
            if (open->IsDirty())
                m_kit->AnswerMessageBox(7);
            open->RequestClose();
        }
        m_kit->Harness().RunIdle(2);
    }

    // The control edit dialog of the control at names (a top-level control
    // of the standard skin, then its descendants down), opened as Go To
    // opens it.
    RCPtr<LControlEditDlg> Open(std::initializer_list<const wchar_t*> names) {
        const RCPtr<TQ::LAppSkin>& skin =
            *m_kit->Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(kStandardSkin);
        const int32_t top = skin->FindChildIndex(WString(*names.begin()));
        RCPtr<LControlDescriptor> reached =
            top >= 0 ? *skin->GetControls().GetAt(static_cast<uint32_t>(top)) : nullptr;
        TQ::StringArray path;
        path.Add(skin->GetFullName());
        for (auto name = names.begin() + 1; reached && name != names.end(); ++name) {
            path.Add(reached->GetName());
            reached = reached->FindSubControl(WString(*name));
        }
        EXPECT_TRUE(reached) << "no such control";
        const RCPtr<LControlEditDlg> dialog =
            reached ? LControlEditDlg::OpenForDescriptor(reached, path) : nullptr;
        EXPECT_TRUE(!reached || dialog);
        return dialog;
    }

    // The look list page of dialog, with its base look (0) or overrides (1) tab.
    static void ShowLookTab(LControlEditDlg& dialog, int32_t tab) {
        ASSERT_GE(dialog.GetTabControl()->SelectTab(WString(L"looklist")), 0);
        ASSERT_TRUE(dialog.GetLookTabControl());
        ASSERT_GE(dialog.GetLookTabControl()->SelectTabAt(tab), 0);
    }

    // Types digits into the hex box of a look panel and leaves it.
    static void TypeHex(TQ::LLookEditPanel& panel, const wchar_t* digits) {
        const RCPtr<TQ::LTextBox> box(
            dynamic_cast<TQ::LTextBox*>(TQ::FindControlAtPath(panel, kHexBox).Get()));
        ASSERT_TRUE(box);
        box->ChangeText(WString(digits), true);
        box->Validate();
    }

    // File > Export of the application editor.
    void Export() {
        ASSERT_TRUE(TQ::LAppEditDlg::GetOpenAppEditor() || TQ::LAppEditDlg::OpenAppEditor());
        m_kit->AnswerMessageBox(Platform::MessageBoxes::kAnswerOk);
        ASSERT_EQ(TQ::LAppEditDlg::ExportAppEdits(), S_OK);
        m_kit->Harness().RunIdle(2);
    }

    // How each file the workspace held before differs now (a file gone is
    // named so), and each file the export added.
    std::vector<std::string> ChangedFiles() const {
        const std::map<std::string, std::string> after = FilesBelow(m_root);
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : m_before) {
            const auto now = after.find(name);
            if (now == after.end())
                changed.push_back(name + " is gone");
            else if (const std::string difference = Difference(bytes, now->second); !difference.empty())
                changed.push_back(name + ": " + difference);
        }
        for (const auto& [name, bytes] : after)
            if (!m_before.count(name))
                changed.push_back(name + " is new");
        return changed;
    }

    TQ::Testing::TempFolder m_folder{"program-skin-export"};
    fs::path m_root{m_folder.Path()};
    std::map<std::string, std::string> m_before;
    std::unique_ptr<TQTest::EditorKit> m_kit;
};

// A control's text override lives in the running program only: the look
// other controls name keeps its text in the file, whichever control's entry
// the export meets first.
TEST_F(ProgramSkinExportTest, ATextOverrideOfOneControlLeavesTheSharedLookAsItWas) {
    const RCPtr<LControlEditDlg> dialog = Open({L"mainControl", L"viewDevice", L"tabControl", L"pageHolder",
                                                L"sequencer", L"keySequencer", L"hintLabel"});
    ASSERT_TRUE(dialog);
    ShowLookTab(*dialog, 1);
    const RCPtr<TQ::LLookEditPanel> overrides = dialog->GetOverrideLookPanel();
    ASSERT_TRUE(overrides);
    const RCPtr<TQ::LButton> toggle(
        dynamic_cast<TQ::LButton*>(TQ::FindControlAtPath(*overrides, kTextOverrideToggle).Get()));
    ASSERT_TRUE(toggle);
    toggle->SetChecked(true);
    TypeHex(*overrides, L"FF40FF40");
    const RCPtr<TQ::LLookDescriptor> entry =
        *dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList()->GetAt(0);
    ASSERT_TRUE(entry && entry->GetTextOverride()) << "the override was not applied";
    ASSERT_TRUE(dialog->IsUnsaved());

    ASSERT_NO_FATAL_FAILURE(Export());
    EXPECT_EQ(ChangedFiles(), std::vector<std::string>());
}

// A colour edited and then set back by hand is no edit of the file: the
// look keeps its name throughout and is the named look again (not another
// look of the same values), its text part the standard density's
// throughout.
TEST_F(ProgramSkinExportTest, AColourSetBackByHandExportsTheFileAsItWas) {
    const RCPtr<LControlEditDlg> dialog = Open({L"mainControl", L"viewDevice", L"productLabel"});
    ASSERT_TRUE(dialog);
    ShowLookTab(*dialog, 0);
    const RCPtr<TQ::LLookEditPanel> look = dialog->GetBaseLookPanel();
    ASSERT_TRUE(look);
    const RCPtr<TQ::LLookDescriptor> before =
        *dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList()->GetAt(0);
    const WString named = before->GetBase()->GetName();
    const TQ::LVisualPartDescriptor* textPart = before->GetBase()->GetText()->GetPart().Get();
    TypeHex(*look, L"FFFF4040");
    const RCPtr<TQ::LLookDescriptor> edited =
        *dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList()->GetAt(0);
    ASSERT_NE(edited->GetBase().Get(), before->GetBase().Get()) << "the colour was not applied";
    // No other skin lists the look: the new values keep its name.
    EXPECT_EQ(edited->GetBase()->GetName(), named);
    const TQ::LVisualPartDescriptor* editedPart = edited->GetBase()->GetText()->GetPart().Get();
    EXPECT_EQ(editedPart->GetWidth(), textPart->GetWidth()) << "the keyed copy's part is of another density";
    EXPECT_EQ(editedPart->GetHeight(), textPart->GetHeight());

    // An edit in another dialog reloads this one, which shows the edited
    // look from then on; the colour is set back after that.
    ASSERT_EQ(dialog->LoadDescriptor(dialog->GetWorkingDescriptor()), S_OK);
    TypeHex(*look, L"FFE8EBEF");
    const RCPtr<TQ::LLookDescriptor> back =
        *dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList()->GetAt(0);
    EXPECT_EQ(back->GetBase()->GetName(), named);

    ASSERT_NO_FATAL_FAILURE(Export());
    EXPECT_EQ(ChangedFiles(), std::vector<std::string>());
}

// The main control's LABEL edited: the export writes the new text and
// nothing else about the control.
TEST_F(ProgramSkinExportTest, AnEditOfTheMainControlsLabelWritesOnlyTheLabel) {
    const RCPtr<LControlEditDlg> dialog = Open({L"mainControl"});
    ASSERT_TRUE(dialog);
    TQ::LControlEditStringPropertyPanel& strings = *dialog->GetStringsPanel();
    TQ::LMultiColumnListBox& rows = *strings.GetList();
    const int32_t row = rows.FindRowByText(WString(L"LABEL"), 0, true);
    ASSERT_GE(row, 0);
    rows.SetSelection(row, -1, true);
    m_kit->WhenShown(L"dialogAddEditStringTableEntry")
        .SetText(L"textBoxStringTableEntryValue", L"Corda One Program Editor (edited)")
        .Click(L"buttonOK");
    strings.FindChildByName(WString(L"buttonEditStringTableEntry"))->SendNotification(L"NID_LEFT_CLICK");
    ASSERT_TRUE(dialog->IsUnsaved());

    ASSERT_NO_FATAL_FAILURE(Export());
    const std::vector<std::string> changed = ChangedFiles();
    ASSERT_EQ(changed.size(), 1u) << ::testing::PrintToString(changed);
    EXPECT_EQ(changed[0].rfind("AppSkins/Application.dsc: ", 0), 0u) << changed[0];
    // The document as it was, the one text changed: what the file holds.
    using Json = nlohmann::ordered_json;
    Json expected = Json::parse(m_before.at("AppSkins/Application.dsc"));
    Json& skin = expected.at("skins").at(kStandardSkin);
    ASSERT_EQ(skin.at("name"), WString(kStandardSkinName).ToStdString());
    for (Json& control : skin.at("subControls"))
        if (control.at("name") == "mainControl")
            for (Json& entry : control.at("stringTable"))
                if (entry.at("id") == "LABEL")
                    entry.at("strings").at(0).at("text") = "Corda One Program Editor (edited)";
    const Json written =
        Json::parse(TQ::Testing::ReadText((m_root / "AppSkins" / "Application.dsc").string()));
    EXPECT_EQ(Json::diff(expected, written).dump(), "[]");
}

} // namespace ProgramSkinExportTesting
