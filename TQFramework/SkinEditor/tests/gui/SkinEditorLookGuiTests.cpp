// The skin editor's look edits on a real X display, each scenario on a
// workspace of its own: a skin's look edited in one control shows on every
// control of the skin, a skin added and exported, a look edited in a copied
// skin leaves every other skin as it was, and a colour typed back (in the
// same start or after a restart) exports the files as they were.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/gui/RoundTripGuiSupport.h"
#include "TQFramework/SkinEditor/tests/gui/WorkspaceCopySuite.h"
#include "testing/IsolatedChild.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/gui/ProgramUnderTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace RoundTripGuiTests {

// The text colour the shared look is given ("FF40FF40").
constexpr uint32_t kSharedTextRgb = 0x40FF40;

// An edit of a skin's look in one control's editor (the key sequencer's
// hint label, on the Look tab) is the skin's: the Look tab says how many
// controls share it, every running control of the skin shows the edit at
// once, and the export writes the look the window shows.
// The program reads its workspace once per process: each scenario on a
// workspace of its own is a suite of its own (one process each).
class SharedLookGuiTest : public SkinEditorRoundTripGuiTest {};
class AddedSkinGuiTest : public SkinEditorRoundTripGuiTest {};
class UndoneLookGuiTest : public SkinEditorRoundTripGuiTest {};
class CopiedSkinGuiTest : public SkinEditorRoundTripGuiTest {};
class RenamedLookGuiTest : public SkinEditorRoundTripGuiTest {};

using Json = nlohmann::json;

// The array of document at key (an empty one without).
const Json& ArrayAt(const Json& document, const char* key) {
    static const Json kNone = Json::array();
    const auto found = document.find(key);
    return found != document.end() && found->is_array() ? *found : kNone;
}

// The colour of the text of the look named look in a descriptor document:
// its text part's colorizer's; empty when a step is missing.
std::string TextColourOf(const Json& document, const std::string& look) {
    const auto named = [](const Json& array, const std::string& name) -> const Json* {
        for (const Json& item : array)
            if (item.value("name", "") == name)
                return &item;
        return nullptr;
    };
    const Json* entry = named(ArrayAt(document, "looks"), look);
    if (entry == nullptr || !entry->contains("text") || !(*entry)["text"].contains("part"))
        return {};
    const Json* part = named(ArrayAt(document, "parts"), (*entry)["text"]["part"].get<std::string>());
    const Json* colorizer =
        part != nullptr ? named(ArrayAt(document, "colorizers"), part->value("colorizer", "")) : nullptr;
    return colorizer != nullptr ? colorizer->value("color", "") : std::string();
}

// Skins > Add with the selected skin copied, the new skin named name.
void AddSkin(EditorDriver& driver, TQ::LAppEditDlg& appEditor, const char* name) {
    bool added = false;
    driver.WhenShown(L"dialogAddEditSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
        ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxSkinName", name));
        ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
        added = TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
    });
    const RCPtr<TQ::LControl> add = appEditor.GetSkinsPanel()->FindChildByName(WString(L"buttonAddSkin"));
    ASSERT_TRUE(add && EditorDriver::ClickAt(*add));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return added; }, 20000)) << "the skin was not added";
}

TEST_F(SharedLookGuiTest, ASkinsLookEditedInOneControlShowsOnEveryControlOfTheSkin) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    const std::filesystem::path descriptorFile = DescriptorFile();
    const std::string descriptorBefore = ReadFile(descriptorFile);

    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    size_t sharers = 0;
    size_t shownOnScreen = 0;
    std::string header;
    std::vector<std::string> notShowing;
    std::string editedLook;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
            ASSERT_TRUE(root);
            const RCPtr<TQ::LControl> keySequencer = TQTest::FindDescendant(*root, L"keySequencer");
            ASSERT_TRUE(keySequencer);
            const RCPtr<TQ::LControl> hint = TQTest::FindDescendant(*keySequencer, L"hintLabel");
            ASSERT_TRUE(hint && hint->GetDescriptor() && hint->GetDescriptor()->GetSkinDescriptor());
            const TQ::LSkinIdentifier* skin =
                hint->GetDescriptor()->GetSkinDescriptor()->GetSkinIdentifier().Get();
            // The other running controls of the hint's skin.
            std::vector<RCPtr<TQ::LControl>> others;
            TQ::RCPtrArray<TQ::LControl> all;
            root->GetDescendants(all);
            for (uint32_t i = 0; i < all.GetCount(); ++i) {
                const RCPtr<TQ::LControl>& control = *all.GetAt(i);
                const TQ::LSkinDescriptor* its =
                    control->GetDescriptor() ? control->GetDescriptor()->GetSkinDescriptor().Get() : nullptr;
                if (control.Get() != hint.Get() && its != nullptr && its->GetSkinIdentifier().Get() == skin)
                    others.push_back(control);
            }
            sharers = others.size() + 1;
            ASSERT_GT(others.size(), 0u) << "no other control shares the hint's skin";
            const TQ::LLookDescriptorBase* lookBefore = LookZeroOf(*hint);

            TQ::OSWindow* window = OpenLookZeroOf(driver, hint);
            ASSERT_NE(window, nullptr);
            header = TextOf(*window, kSelectorPanel + L"/labelEditLookListHeader");
            ASSERT_NO_FATAL_FAILURE(TypeTextColour(*window, "FF40FF40")); // kSharedTextRgb
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return LookZeroOf(*hint) != nullptr && LookZeroOf(*hint) != lookBefore; }, 15000))
                << "the hint did not take the edit";
            const TQ::LLookDescriptorBase* edited = LookZeroOf(*hint);
            editedLook = edited->GetName().ToStdString();
            TQTest::PumpPending();
            for (const RCPtr<TQ::LControl>& other : others)
                if (LookZeroOf(*other) != edited)
                    notShowing.push_back(other->GetName().ToStdString());
            driver.KeepScreenshots("SkinEditor-SharedLook-Edited");
            // On the screen: the SEQUENCER page, where the skin's labels
            // show their texts, in the new colour every one.
            TQ::OSWindow& main = *driver.MainWindow();
            ASSERT_TRUE(driver.BringToFront(main)) << "the main window did not come in front";
            ASSERT_TRUE(EditorDriver::ClickControl(main, L"viewDevice/tabControl/buttonHolder/sequencer"));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return hint->IsShowing(); }, 5000));
            std::vector<RCPtr<TQ::LControl>> shown;
            for (const RCPtr<TQ::LControl>& control : others)
                if (control->IsShowing() && !control->GetText().IsEmpty())
                    shown.push_back(control);
            Screenshot screen;
            const bool green = TQTest::PumpUntil(
                [&] {
                    if (!TQTest::TakeScreenshot(main.GetHost()->GetNativeWindow(), screen))
                        return false;
                    for (const RCPtr<TQ::LControl>& control : shown)
                        if (CountColour(screen, RectInWindow(*control), kSharedTextRgb) < kShownPixels)
                            return false;
                    return true;
                },
                10000);
            screen.Keep("SkinEditor-SharedLook-SequencerPage");
            shownOnScreen = shown.size();
            EXPECT_TRUE(green) << "not every label of the skin on the SEQUENCER page is in the new colour";
            TQTest::ExportAppEdits(exportBoxes);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(header.find(std::to_string(sharers)), std::string::npos)
        << "the Look tab does not say that " << sharers << " controls share the skin: " << header;
    EXPECT_GT(shownOnScreen, 0u) << "no other label of the skin shows on the SEQUENCER page";
    EXPECT_TRUE(notShowing.empty()) << notShowing.size() << " of the skin's controls do not show the edit, "
                                    << (notShowing.empty() ? "" : notShowing[0]) << " among them";
    // The export writes the look the window shows, in the new colour.
    ASSERT_FALSE(editedLook.empty());
    EXPECT_NE(TextColourOf(Json::parse(descriptorBefore), editedLook), "#40FF40FF");
    EXPECT_EQ(TextColourOf(Json::parse(ReadFile(descriptorFile)), editedLook), "#40FF40FF")
        << "the export did not write the look " << editedLook << " in the new colour";
}

// A skin added to the workspace's two and exported leaves the next start
// at standard density on the standard skin: its main window is as wide as
// before, not the high-density skin's double.
TEST_F(AddedSkinGuiTest, ASkinAddedAndExportedLeavesTheNextStartOnTheSkinOfItsDensity) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    int32_t mainWidth = 0;
    size_t skinsAfter = 0;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(appWindow, nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetSkinsPanel());
            TQ::RectT<int32_t> client;
            driver.MainWindow()->GetClientRect(client);
            mainWidth = client.width;
            ASSERT_NO_FATAL_FAILURE(AddSkin(driver, *appEditor, "CO1_Extra"));
            skinsAfter = appEditor->GetEditedDescriptor()->GetSkins().GetCount();
            TQTest::ExportAppEdits(exportBoxes);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_GE(skinsAfter, 3u);
    ASSERT_GT(mainWidth, 0);

    TQTest::ProgramUnderTest program;
    TQTest::ProgramUnderTest::Options options = TQTest::ProgramOn(workspace->Path());
    options.environment.push_back({"CORDA_DPI", "96"});
    std::string reason;
    ASSERT_TRUE(program.Start(options, reason)) << reason;
    const unsigned long main = program.WaitForWindow("CordaOnePresetEditorMainWindowClass");
    ASSERT_NE(main, 0u) << program.StandardError();
    Screenshot shot;
    const bool standard =
        TQTest::PumpUntil([&] { return program.Screenshot(main, shot) && shot.width == mainWidth; }, 30000);
    shot.Keep("SkinEditor-AddedSkin-Restarted");
    EXPECT_TRUE(standard) << "the next start's main window is " << shot.width << " wide, not " << mainWidth;
    EXPECT_EQ(program.Close(main), std::optional<int>(0)) << program.StandardError();
}

// Every file below folder by its relative path, with its bytes.
std::map<std::string, std::string> ReadFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

// What the application skin named skin of a descriptor document shows: its
// own record and every control definition it reaches, each with the looks
// of its look list, one per line in name order. Equal texts: the skin is
// as it was, down to its looks.
std::string SkinAsWritten(const Json& document, const std::string& skin) {
    std::map<std::string, const Json*> definitions;
    for (const Json& control : ArrayAt(document, "controls"))
        definitions[control.value("class", "") + "|" + control.value("skin", "")] = &control;
    std::map<std::string, const Json*> looks;
    for (const Json& look : ArrayAt(document, "looks"))
        looks[look.value("name", "")] = &look;
    std::map<std::string, std::string> reached;
    std::vector<const Json*> pending;
    std::ostringstream out;
    for (const Json& each : ArrayAt(document, "skins"))
        if (each.value("name", "") == skin) {
            out << each.dump() << "\n";
            pending.push_back(&each);
        }
    while (!pending.empty()) {
        const Json* record = pending.back();
        pending.pop_back();
        for (const Json& child : ArrayAt(*record, "subControls")) {
            const std::string key = child.value("class", "") + "|" + child.value("skin", "");
            if (reached.count(key) != 0)
                continue;
            const auto found = definitions.find(key);
            reached[key] = found == definitions.end() ? std::string("<missing>") : found->second->dump();
            if (found == definitions.end())
                continue;
            for (const Json& name : ArrayAt(*found->second, "lookList"))
                if (name.is_string() && looks.count(name.get<std::string>()) != 0)
                    reached[key] += "\n  " + looks[name.get<std::string>()]->dump();
            pending.push_back(found->second);
        }
    }
    for (const auto& [key, text] : reached)
        out << key << ": " << text << "\n";
    return out.str();
}

// The first line in which two texts differ, as "<a line> / <b line>".
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string x, y;
    while (std::getline(left, x) && std::getline(right, y))
        if (x != y)
            return x.substr(0, 300) + "\n  now: " + y.substr(0, 300);
    return "one text is longer";
}

// The application skins a descriptor document names.
std::vector<std::string> SkinNames(const Json& document) {
    std::vector<std::string> names;
    for (const Json& each : ArrayAt(document, "skins"))
        names.push_back(each.value("name", ""));
    return names;
}

// A look edited in a skin made by Add Skin is that skin's alone: the running
// skin it was copied from keeps its look, the Look tab counts only the new
// skin's controls, and the export changes nothing of the other skins (their
// controls, definitions and looks as written before) nor any other file.
TEST_F(CopiedSkinGuiTest, ALookEditedInACopiedSkinLeavesEveryOtherSkinAsItWas) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    std::map<std::string, std::string> filesBefore;
    size_t sharers = 0;
    std::string header;
    bool runningKept = false;
    bool edited = false;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetSkinsPanel());
            const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
            const RCPtr<TQ::LControl> label = EditorDriver::FindControl(*driver.MainWindow(), kLabelPath);
            ASSERT_TRUE(root && label && label->GetDescriptor() &&
                        label->GetDescriptor()->GetSkinDescriptor());
            const TQ::LLookDescriptorBase* runningLook = LookZeroOf(*label);
            // The controls of the label's skin in the running skin, running
            // or not: as many share the copy's.
            const TQ::LSkinIdentifier* skin =
                label->GetDescriptor()->GetSkinDescriptor()->GetSkinIdentifier().Get();
            const std::function<void(const TQ::LControlDescriptor&)> count =
                [&](const TQ::LControlDescriptor& descriptor) {
                    const TQ::LSkinDescriptor* its = descriptor.GetSkinDescriptor().Get();
                    sharers += its != nullptr && its->GetSkinIdentifier().Get() == skin ? 1 : 0;
                    if (its != nullptr)
                        for (const RCPtr<TQ::LControlDescriptor>& child : *its->GetSubControls())
                            count(*child);
                };
            const RCPtr<TQ::LAppSkin> running = root->GetDescriptor()->FindAppSkin();
            ASSERT_TRUE(running);
            for (const RCPtr<TQ::LControlDescriptor>& top : running->GetControls())
                count(*top);

            ASSERT_NO_FATAL_FAILURE(AddSkin(driver, *appEditor, "CO1_Extra"));
            TQTest::ExportAppEdits(exportBoxes);
            filesBefore = ReadFiles(workspace->Path());

            // The copy chosen in the skins list; Go To > mainControl, then
            // its children down to the label.
            ASSERT_TRUE(EditorDriver::ClickRow(*appEditor->GetSkinsPanel()->GetList(),
                                               TQ::LAppSkinsPanel::kNameColumn, WString(L"CO1_Extra")));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] {
                    return appEditor->GetSkinsPanel()->GetSelectedSkinName().name == WString(L"CO1_Extra");
                },
                5000));
            RCPtr<LControlEditDlg> editor = appEditor->OpenControlEditor(root->GetName(), false);
            for (const wchar_t* child : {L"viewDevice", L"productLabel"})
                editor = editor ? editor->OpenChildByName(WString(child)) : nullptr;
            ASSERT_TRUE(editor && editor->GetWorkingDescriptor());
            ASSERT_EQ(editor->GetRuntimeControl().Get(), nullptr) << "the copy is not the running skin";
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            ASSERT_NO_FATAL_FAILURE(ShowBaseLookOfLookZero(*window));
            header = TextOf(*window, kSelectorPanel + L"/labelEditLookListHeader");
            const RCPtr<TQ::LControlDescriptor> model =
                TQ::LControlDescriptor::FindInOwner(*editor->GetWorkingDescriptor());
            ASSERT_TRUE(model && model->GetSkinDescriptor() && model->GetSkinDescriptor()->GetLookList());
            const auto modelLook = [&] {
                const TQ::LLookDescriptor* look = model->GetSkinDescriptor()->GetLookList()->GetAt(0)->Get();
                return look != nullptr ? look->GetBase().Get() : nullptr;
            };
            const TQ::LLookDescriptorBase* copiedLook = modelLook();
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kHexBox))
                << "the colour's hex box cannot be reached";
            const RCPtr<TQ::LControl> hex = EditorDriver::FindControl(*window, kHexBox);
            ASSERT_TRUE(EditorDriver::ClickControl(*window, kHexBox));
            ClearFocusedBox(*hex);
            EditorDriver::TypeText("FFFF4040");
            TQTest::PressKeys("Return");
            edited = TQTest::PumpUntil([&] { return modelLook() != copiedLook; }, 15000);
            TQTest::PumpPending();
            runningKept = LookZeroOf(*label) == runningLook;
            driver.KeepScreenshots("SkinEditor-CopiedSkin-Edited");
            TQTest::ExportAppEdits(exportBoxes);
            LControlEditDlg::CloseAllControlEditors(true);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(edited) << "the copy's label did not take the colour";
    EXPECT_TRUE(runningKept) << "the edit of the copy changed the running skin's label";
    EXPECT_NE(header.find("controls sharing it: " + std::to_string(sharers) + ")"), std::string::npos)
        << "the Look tab does not count the copy's " << sharers << " controls alone: " << header;

    const std::map<std::string, std::string> filesAfter = ReadFiles(workspace->Path());
    const std::string descriptorName =
        std::filesystem::relative(DescriptorFile(), std::filesystem::path(workspace->Path())).string();
    ASSERT_EQ(filesBefore.count(descriptorName), 1u);
    for (const auto& [name, bytes] : filesBefore) {
        const auto after = filesAfter.find(name);
        EXPECT_TRUE(after != filesAfter.end()) << name << " is gone";
        if (after != filesAfter.end() && name != descriptorName) {
            EXPECT_TRUE(after->second == bytes) << name << " changed";
        }
    }
    for (const auto& [name, bytes] : filesAfter)
        EXPECT_EQ(filesBefore.count(name), 1u) << name << " is new";
    const Json before = Json::parse(filesBefore[descriptorName]);
    const Json after = Json::parse(filesAfter.at(descriptorName));
    ASSERT_EQ(SkinNames(after), SkinNames(before));
    for (const std::string& name : SkinNames(before)) {
        if (name == "CO1_Extra")
            EXPECT_NE(SkinAsWritten(after, name), SkinAsWritten(before, name))
                << "the copy's edit was not written";
        else if (SkinAsWritten(after, name) != SkinAsWritten(before, name))
            ADD_FAILURE() << "the export changed the skin " << name << ": "
                          << FirstDifference(SkinAsWritten(before, name), SkinAsWritten(after, name));
    }
}

// How many controls have the look named name in their look lists, in all
// the application's skins, and in how many skins.
size_t ControlsUsingLook(const std::wstring& name, size_t& skins) {
    skins = 0;
    const RCPtr<TQ::LLookDescriptorBase> look = TQ::LLookDescriptorBase::Find(WString(name), false);
    const RCPtr<TQ::LApplicationDescriptor>& application = TQ::LApplicationDescriptor::GetCurrent();
    if (!look || !application)
        return 0;
    size_t count = 0;
    std::function<size_t(const TQ::LControlDescriptor&)> users =
        [&](const TQ::LControlDescriptor& descriptor) {
            const TQ::LSkinDescriptor* its = descriptor.GetSkinDescriptor().Get();
            size_t found = 0;
            if (its != nullptr && its->GetLookList())
                for (const RCPtr<TQ::LLookDescriptor>& entry : *its->GetLookList())
                    if (entry && entry->GetBase().Get() == look.Get()) {
                        found = 1;
                        break;
                    }
            if (its != nullptr)
                for (const RCPtr<TQ::LControlDescriptor>& child : *its->GetSubControls())
                    found += child ? users(*child) : 0;
            return found;
        };
    for (const RCPtr<TQ::LAppSkin>& appSkin : application->GetSkins()) {
        size_t inSkin = 0;
        for (const RCPtr<TQ::LControlDescriptor>& top : appSkin->GetControls())
            inSkin += top ? users(*top) : 0;
        count += inSkin;
        skins += inSkin > 0 ? 1 : 0;
    }
    return count;
}

// Rename Look of productLabel's look, which a copied skin shares with the
// running one, says how many controls and skins the rename reaches before
// it is done: No leaves the look and both skins as they were (the export
// writes every file as before), Yes renames it for as many controls as the
// question said.
TEST_F(RenamedLookGuiTest, RenamingALookSaysHowManyControlsAndSkinsItReachesFirst) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    const std::wstring kRenamed = L"CO1.Label.title.renamed";
    std::map<std::string, std::string> filesBefore, filesAfterNo;
    std::wstring oldLook;
    size_t users = 0, skins = 0, usersAfterYes = 0, skinsAfterYes = 0;
    std::map<int32_t, std::vector<std::string>> boxes;
    bool keptAfterNo = false;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetSkinsPanel());
            ASSERT_NO_FATAL_FAILURE(AddSkin(driver, *appEditor, "CO1_Extra"));
            std::vector<std::string> exportBoxes;
            TQTest::ExportAppEdits(exportBoxes);
            filesBefore = ReadFiles(workspace->Path());

            const RCPtr<TQ::LControl> label = EditorDriver::FindControl(*driver.MainWindow(), kLabelPath);
            ASSERT_TRUE(label);
            TQ::OSWindow* window = OpenLookZeroOf(driver, label);
            ASSERT_NE(window, nullptr);
            const RCPtr<TQ::LControl> lookName =
                EditorDriver::FindControl(*window, kSelectorPanel + L"/comboBoxLookName");
            ASSERT_TRUE(lookName);
            oldLook = lookName->GetText().ToStdWString();
            users = ControlsUsingLook(oldLook, skins);
            for (const int32_t answer : {Boxes::kAnswerNo, Boxes::kAnswerYes}) {
                bool renameShown = false;
                driver.WhenShown(L"dialogRenameSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                    renameShown = true;
                    ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxNewSkinName",
                                                       WString(kRenamed).ToStdString()));
                    ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                    TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
                });
                {
                    const auto answering = EditorDriver::AnswerMessageBoxesWhile(answer, &boxes[answer]);
                    ASSERT_TRUE(
                        ScrollIntoView(*window, kLookListPage, kSelectorPanel + L"/comboBoxLookName"));
                    const RCPtr<TQ::LControl> lookNameText = lookName->FindChildByName(WString(L"textBox"));
                    ASSERT_TRUE(lookNameText);
                    ASSERT_TRUE(EditorDriver::ChooseContextMenuEntry(*lookName, L"NID_RENAME_COMPONENT",
                                                                     RectInWindow(*lookNameText).x -
                                                                         RectInWindow(*lookName).x + 8,
                                                                     RectInWindow(*lookName).height / 2));
                    ASSERT_TRUE(TQTest::PumpUntil([&] { return renameShown; }, 20000)) << "no rename dialog";
                    TQTest::PumpUntil([&] { return !boxes[answer].empty(); }, 5000);
                }
                TQTest::PumpPending();
                if (answer == Boxes::kAnswerNo) {
                    keptAfterNo = TQ::LLookDescriptorBase::Find(WString(oldLook), false) &&
                                  lookName->GetText().ToStdWString() == oldLook;
                    TQTest::ExportAppEdits(exportBoxes);
                    filesAfterNo = ReadFiles(workspace->Path());
                }
            }
            usersAfterYes = ControlsUsingLook(kRenamed, skinsAfterYes);
            driver.KeepScreenshots("SkinEditor-RenamedLook");
            LControlEditDlg::CloseAllControlEditors(true);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_GT(skins, 1u) << "the copy does not share the look " << WString(oldLook).ToStdString();
    const std::string reach =
        "(controls sharing it: " + std::to_string(users) + ", in " + std::to_string(skins) + " skins)";
    for (const int32_t answer : {Boxes::kAnswerNo, Boxes::kAnswerYes}) {
        EXPECT_EQ(boxes[answer].size(), 1u) << "the rename said nothing of its reach";
        if (!boxes[answer].empty()) {
            EXPECT_NE(boxes[answer][0].find(reach), std::string::npos)
                << reach << " in: " << boxes[answer][0];
        }
    }
    EXPECT_TRUE(keptAfterNo) << "No renamed the look all the same";
    EXPECT_EQ(TQ::Testing::DescribeFolderChanges(filesBefore, filesAfterNo), "") << "No changed the skins";
    EXPECT_EQ(usersAfterYes, users) << "Yes renamed the look for another number of controls";
    EXPECT_EQ(skinsAfterYes, skins);
}

// The hint's text colour on its Look tab typed back to what it was, in an
// editor opened again after the edit was exported: the look the skin had
// comes back under its own name, not another look of the same values, and
// the export writes the descriptor as the one before the edit.
TEST_F(UndoneLookGuiTest, AColourTypedBackAfterAnExportExportsTheLookAsItWas) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    const std::filesystem::path descriptorFile = DescriptorFile();
    std::string before, edited, oldHex, lookBefore, lookAfter;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LControl> hint = HintLabel(driver);
            ASSERT_TRUE(hint && LookZeroOf(*hint));
            lookBefore = LookZeroOf(*hint)->GetName().ToStdString();
            TQTest::ExportAppEdits(exportBoxes);
            before = ReadFile(descriptorFile);
            ASSERT_NO_FATAL_FAILURE(TypeColourAndExport(driver, hint, "FF40FF40", &oldHex, exportBoxes));
            edited = ReadFile(descriptorFile);
            ASSERT_FALSE(oldHex.empty());
            ASSERT_NO_FATAL_FAILURE(TypeColourAndExport(driver, hint, oldHex, nullptr, exportBoxes));
            lookAfter = LookZeroOf(*hint)->GetName().ToStdString();
            driver.KeepScreenshots("SkinEditor-UndoneLook-TypedBack");
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(edited, before) << "the colour edit was not exported";
    EXPECT_EQ(lookAfter, lookBefore) << "the colour typed back (" << oldHex << ") took another look";
    EXPECT_TRUE(ReadFile(descriptorFile) == before) << "the descriptor differs from the one before the edit";
}

// The failures the running test has recorded so far.
int FailuresSoFar() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ::testing::TestResult* result = test != nullptr ? test->result() : nullptr;
    int count = 0;
    for (int i = 0; result != nullptr && i < result->total_part_count(); ++i)
        count += result->GetTestPartResult(i).failed() ? 1 : 0;
    return count;
}

// Runs steps in the skin editor started in a process of its own, as a start
// of the program: what the steps find wrong is printed there, and the
// answer is 0 when they found nothing and the program ended well. The
// test's own process never starts the display, so that each child starts
// it afresh.
int RunEditorApart(const std::string& workspacePath, const std::function<void(EditorDriver&)>& steps) {
    // The child inherits what the test found before it: only its own count.
    const int before = FailuresSoFar();
    return TQ::Testing::RunIsolated({}, {}, false, [&] {
        std::string reason;
        if (!TQTest::OpenDisplay(reason)) {
            ADD_FAILURE() << "no display: " << reason;
            std::fflush(nullptr);
            return 1;
        }
        EditorDriver driver;
        driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspacePath);
        std::shared_ptr<void> leaveUnsaved;
        const int exitCode = driver.Run(
            [&] {
                const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
                steps(driver);
                leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
            },
            {"-SKIN_EDITOR"});
        leaveUnsaved.reset();
        EXPECT_EQ(exitCode, 0);
        std::fflush(nullptr);
        return FailuresSoFar() > before ? 1 : 0;
    });
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The same as UndoneLookGuiTest, with the program started again after each
// exported edit: once nothing in the files names the look the hint had (no
// skin lists it), and again once a later edit's look has the name the hint's
// look had in the files. The colour typed back takes that name again, and
// the export writes the workspace as it was, byte for byte.
class UndoneLookAfterRestartGuiTest : public SkinEditorRoundTripGuiTest {
protected:
    // The display is the child processes' (RunEditorApart).
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
    }
};

TEST_F(UndoneLookAfterRestartGuiTest, AColourTypedBackAfterRestartsExportsTheWorkspaceAsItWas) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    // The colours each start types, each edit exported; empty: the colour
    // the hint had at first.
    const struct {
        const char* edits;
        std::vector<std::vector<std::string>> starts;
    } cases[] = {
        {"one exported edit, typed back after a restart", {{"FF40FF40"}, {""}}},
        {"two exported edits with a restart between, typed back after another",
         {{"FF40FF40"}, {"FF4040FF"}, {""}}},
    };
    const TQ::Testing::TempFolder notes("tq-undone-look");
    const std::filesystem::path oldHex = std::filesystem::path(notes.Path()) / "old-hex";
    const std::filesystem::path looks = std::filesystem::path(notes.Path()) / "looks";
    const std::filesystem::path before = std::filesystem::path(notes.Path()) / "before";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edits);
        std::vector<std::string> exportBoxes;
        std::filesystem::remove_all(before);
        for (size_t start = 0; start < c.starts.size(); ++start) {
            const std::vector<std::string>& colours = c.starts[start];
            const bool first = start == 0;
            ASSERT_EQ(RunEditorApart(
                          workspace->Path(),
                          [&](EditorDriver& driver) {
                              const RCPtr<TQ::LControl> hint = HintLabel(driver);
                              ASSERT_TRUE(hint && LookZeroOf(*hint));
                              if (first) {
                                  // The workspace as the editor exports it, before any edit.
                                  TQTest::ExportAppEdits(exportBoxes);
                                  std::filesystem::copy(workspace->Path(), before,
                                                        std::filesystem::copy_options::recursive);
                                  WriteFile(looks, LookZeroOf(*hint)->GetName().ToStdString());
                              }
                              for (size_t i = 0; i < colours.size(); ++i) {
                                  std::string was;
                                  const std::string hex = colours[i].empty() ? ReadFile(oldHex) : colours[i];
                                  ASSERT_NO_FATAL_FAILURE(TypeColourAndExport(
                                      driver, hint, hex, first && i == 0 ? &was : nullptr, exportBoxes));
                                  if (first && i == 0)
                                      WriteFile(oldHex, was);
                              }
                              WriteFile(looks,
                                        ReadFile(looks) + "\n" + LookZeroOf(*hint)->GetName().ToStdString());
                          }),
                      0)
                << "start " << start + 1 << " failed";
            ASSERT_FALSE(ReadFile(oldHex).empty());
        }
        std::istringstream names(ReadFile(looks));
        std::vector<std::string> lookNames;
        for (std::string name; std::getline(names, name);)
            lookNames.push_back(name);
        ASSERT_EQ(lookNames.size(), c.starts.size() + 1);
        // Every look the hint showed after an edit has the name its look
        // had in the files.
        for (size_t i = 1; i < lookNames.size(); ++i)
            EXPECT_EQ(lookNames[i], lookNames[0])
                << "after start " << i << " the hint's look is named otherwise";
        const std::map<std::string, std::string> filesBefore = ReadFiles(before);
        const std::map<std::string, std::string> filesAfter = ReadFiles(workspace->Path());
        for (const auto& [name, bytes] : filesBefore) {
            const auto after = filesAfter.find(name);
            if (after == filesAfter.end())
                ADD_FAILURE() << name << " is gone";
            else if (after->second != bytes)
                ADD_FAILURE() << name << " differs from the one before the edits: "
                              << FirstDifference(bytes, after->second);
        }
        for (const auto& [name, bytes] : filesAfter)
            EXPECT_EQ(filesBefore.count(name), 1u) << name << " is new";
    }
}

} // namespace RoundTripGuiTests
