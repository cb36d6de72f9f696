// The program's main window built from the generated descriptor by the real
// application with its real registrations, in each skin, without a display:
// every class is known, nothing is missing or refused, every child a class
// binds is there as what the code uses it as, and every parameter finds the
// panel that shows it.
#include "DescriptorLintSupport.h"
#include "Panel/Main/ApplicationControlTypes.h"
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Panel/UI/PresetEditorCommon/AboutDlg.h"
#include "Panel/UI/PresetEditorCommon/ArpeggiatorEditPanel.h"
#include "Panel/UI/PresetEditorCommon/CVEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DeviceView.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/JoystickAxisPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyChordPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyScalePanel.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeybedEditPanel.h"
#include "Panel/UI/PresetEditorCommon/KnobEditPanel.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/MidiChannelsAndAftertouchPanel.h"
#include "Panel/UI/PresetEditorCommon/MidiNoteSelector.h"
#include "Panel/UI/PresetEditorCommon/NameEditPanel.h"
#include "Panel/UI/PresetEditorCommon/NoteRepeatEditPanel.h"
#include "Panel/UI/PresetEditorCommon/PadBankPanel.h"
#include "Panel/UI/PresetEditorCommon/PadEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ProgramNamePanel.h"
#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "Panel/UI/PresetEditorCommon/TransportPanel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <map>
#include <set>

namespace {

using namespace DescriptorLint;

[[maybe_unused]] const bool kDescriptorTreeGraphics = TQTest::InstallGraphicsEnvironment();

// The binding table of each class the descriptor names; the parameter
// editors share one under their common prefix.
const TQ::BindingTable* TableOf(const std::wstring& className) {
    static const std::map<std::wstring, const TQ::BindingTable*> tables = {
        {L"PresetEditor.MainControl", &TQ::LMainControl::GetBindingTable()},
        {L"PresetEditor.MainControl.DeviceView", &LDeviceView::GetBindingTable()},
        {L"PresetEditor.NameEditPanel", &LNameEditPanel::GetBindingTable()},
        {L"PresetEditor.PadBank", &TQ::LPadBankPanel::GetBindingTable()},
        {L"PresetEditor.Pad", &LPadEditPanel::GetBindingTable()},
        {L"ColorSelectorComboView", &LColorSelectorComboView::GetBindingTable()},
        {L"ColorSelectorComboView.View", &LColorPaletteView::GetBindingTable()},
        {L"PresetEditor.MidiNoteSelector", &LMidiNoteSelector::GetBindingTable()},
        {L"KeySequencer", &TQ::LKeySequencerEditView::GetBindingTable()},
        {L"DrumSequencer", &TQ::LDrumSequencerEditView::GetBindingTable()},
        {L"PresetEditor.SequencerView", &TQ::LSequencerView::GetBindingTable()},
        {L"PresetEditor.PresetName", &LProgramNamePanel::GetBindingTable()},
        {L"PresetEditor.Keyboard", &LKeybedEditPanel::GetBindingTable()},
        {L"PresetEditor.KeyScale", &LKeyScalePanel::GetBindingTable()},
        {L"PresetEditor.KeyChord", &LKeyChordPanel::GetBindingTable()},
        {L"PresetEditor.Arpeggiator", &LArpeggiatorEditPanel::GetBindingTable()},
        {L"PresetEditor.NoteRepeat", &LNoteRepeatEditPanel::GetBindingTable()},
        {L"PresetEditor.CVPanel", &TQ::LCVEditPanel::GetBindingTable()},
        {L"PresetEditor.Transport", &LTransportPanel::GetBindingTable()},
        {L"PresetEditor.MidiChannels", &LMidiChannelsAndAftertouchPanel::GetBindingTable()},
        {L"PresetEditor.Joystick.Axis", &LJoystickAxisPanel::GetBindingTable()},
        {L"PresetEditor.Knob", &LKnobEditPanel::GetBindingTable()},
        {L"Framework.ComboMenu", &TQ::LComboMenu::GetBindingTable()},
        {L"PresetEditor.DialogAbout", &LAboutDlg::GetBindingTable()},
    };
    if (className.rfind(L"PresetEditor.ParameterControl.", 0) == 0)
        return &LVariantBufferSetterParameterPanel::GetBindingTable();
    const auto found = tables.find(className);
    return found == tables.end() ? nullptr : found->second;
}

// Whether factory makes controls of typeName (it throws for a name it does not know).
bool IsRegistered(const TQ::LControlFactory& factory, const std::wstring& typeName) {
    TQ::ControlCreateFunction create = nullptr;
    try {
        return factory.GetControlCreateFunction(TQ::WString(typeName), create) == S_OK && create;
    } catch (const std::exception&) {
        return false;
    }
}

// Every class name of document's control skins the program registers for its own controls.
std::set<std::wstring> ApplicationTypeNames(const Json& document) {
    const TQ::RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Registrations");
    EXPECT_EQ(RegisterApplicationControlTypes(*factory), S_OK);
    std::set<std::wstring> names;
    for (const Json& control : document["controls"]) {
        const std::wstring name = Wide(control["class"].get<std::string>());
        if (IsRegistered(*factory, name))
            names.insert(name);
    }
    return names;
}

// The application started over the generated descriptor and its main window
// built in one skin on a fake host, with what the build wrote to the debug
// output. Each test reads its own descriptor from the document its suite
// parsed.
class DescriptorTree : public SuiteRead<AppTesting::ApplicationTest>,
                       public ::testing::WithParamInterface<SkinCase> {
protected:
    void SetUp() override {
        TQ::InstallFrameworkControlTypes();
        ::testing::internal::CaptureStderr();
        TQ::RCPtr<TQ::LApplicationDescriptor> descriptor;
        try {
            TQ::JsonSkinReader reader(L"::", nullptr, loader);
            descriptor = reader.ReadApplication(Read().document);
        } catch (const std::exception& failure) {
            log += std::string("thrown: ") + failure.what() + "\n";
        }
        if (descriptor)
            StartFrom(descriptor);
        if (app) {
            EXPECT_EQ(app->SetSkin(GetParam().index), S_OK);
            app->SetHostMaker(
                [](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                    return TQTest::MakeFakeHost(options, client);
                });
            try {
                made = app->CreateMainWindow(LApplication::kRendererType);
            } catch (const std::exception& failure) {
                log += std::string("thrown: ") + failure.what() + "\n";
            }
        }
        log += ::testing::internal::GetCapturedStderr();
        if (app && !app->GetRootWindows().empty())
            main = TQ::RCPtr<TQ::LMainControl>(
                dynamic_cast<TQ::LMainControl*>(app->GetRootWindows().front()->GetRootControl().Get()));
    }
    void TearDown() override {
        main = nullptr;
        AppTesting::ApplicationTest::TearDown();
    }

    HRESULT made = E_FAIL;
    std::string log;
    TQ::RCPtr<TQ::LMainControl> main;
};

// The descriptor against the registrations and the templates, per skin, without a window.
class DescriptorClasses : public SuiteRead<::testing::TestWithParam<SkinCase>> {};

TEST_P(DescriptorClasses, EveryClassIsRegisteredAndEveryProgramTypeIsUsed) {
    std::set<std::wstring> framework;
    for (const TQ::FrameworkControlType& type : TQ::GetFrameworkControlTypes())
        framework.insert(type.typeName);
    const std::set<std::wstring> application = ApplicationTypeNames(Read().document);
    std::set<std::string> unknown;
    std::set<std::wstring> used;
    for (const Json& control : Read().document["controls"]) {
        const std::wstring name = Wide(control["class"].get<std::string>());
        used.insert(name);
        if (!framework.count(name) && !application.count(name))
            unknown.insert(control["class"].get<std::string>());
    }
    EXPECT_TRUE(unknown.empty()) << "not registered: " << ::testing::PrintToString(unknown);
    // The program's 91 type names all occur.
    const TQ::RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Count");
    ASSERT_EQ(RegisterApplicationControlTypes(*factory), S_OK);
    size_t registered = 0;
    for (const std::wstring& name : used) {
        if (!framework.count(name) && IsRegistered(*factory, name))
            ++registered;
    }
    EXPECT_EQ(registered, 91u);
}

TEST_P(DescriptorTree, TheMainWindowIsBuiltWithNothingMissingOrRefused) {
    ASSERT_EQ(made, S_OK) << log;
    ASSERT_TRUE(main) << "the main window's root is no main control";
    for (const char* problem :
         {"required child", "refused by its parent", "did not initialise", "Null Pointer"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << " in:\n" << log;
    const TQ::RCPtr<TQ::LControl> view = main->FindChildByName(L"viewDevice");
    EXPECT_TRUE(dynamic_cast<LDeviceView*>(view.Get())) << "no device view";
}

TEST_P(DescriptorTree, EveryParameterFindsThePanelThatShowsIt) {
    ASSERT_TRUE(main) << log;
    std::vector<int32_t> lost;
    for (int32_t id = 0; id <= 1732; ++id)
        if (!main->GetParamModule(id))
            lost.push_back(id);
    EXPECT_TRUE(lost.empty()) << lost.size() << " ids without a panel, the first " << lost.front();
    EXPECT_FALSE(main->GetParamModule(1733));
}

// Each class's binding table against the built tree: every child the class
// binds is there as the class it is used as, every text id it reads exists
// with the placeholders the code fills in.
TEST_P(DescriptorTree, EveryBoundChildAndTextIsThereAsTheCodeUsesIt) {
    ASSERT_TRUE(main) << log;
    std::vector<std::string> problems;
    std::map<std::wstring, int> checked;
    std::function<void(const TQ::LControl&, const std::string&)> walk = [&](const TQ::LControl& control,
                                                                            const std::string& path) {
        const TQ::RCPtr<TQ::LControlDescriptor>& descriptor = control.GetDescriptor();
        if (descriptor) {
            const std::wstring className = descriptor->GetClassName().ToStdWString();
            if (const TQ::BindingTable* table = TableOf(className)) {
                ++checked[className];
                for (const std::string& problem : table->Check(control))
                    problems.push_back(path + ": " + problem);
            }
        }
        const auto& children = control.GetChildren();
        for (uint32_t i = 0; i < children.GetCount(); ++i) {
            const TQ::RCPtr<TQ::LControl> child = children.GetAt(i);
            if (child)
                walk(*child, path + "/" + child->GetName().ToStdString());
        }
    };
    walk(*main, "mainControl");
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // The panels are all reached: a class of the table that was never seen
    // would hide a tree that was not built.
    for (const wchar_t* className :
         {L"PresetEditor.Pad", L"PresetEditor.Knob", L"KeySequencer", L"DrumSequencer",
          L"PresetEditor.MainControl.DeviceView", L"ColorSelectorComboView.View"})
        EXPECT_GT(checked[className], 0) << TQ::WString(className).ToStdString();
    EXPECT_EQ(checked[L"PresetEditor.Pad"], 16);
    EXPECT_EQ(checked[L"PresetEditor.Knob"], 8);
}

// Closed drop-downs cost nothing at start: the built main window holds no
// combo box list (with its rows and scroll bar) and no colour palette until
// one opens; the one opened then shows its items with the choice.
TEST_P(DescriptorTree, TheMainWindowHoldsNoClosedDropDownUntilOneOpens) {
    ASSERT_TRUE(main) << log;
    std::vector<TQ::RCPtr<TQ::LComboBox>> combos;
    size_t selectors = 0;
    size_t made = 0;
    std::function<void(const TQ::RCPtr<TQ::LControl>&)> walk = [&](const TQ::RCPtr<TQ::LControl>& control) {
        if (auto* combo = dynamic_cast<TQ::LComboBox*>(control.Get())) {
            combos.emplace_back(combo);
            made += combo->FindChildByName(TQ::WString(TQ::LComboBox::kListBoxName)) ? 1 : 0;
        }
        if (auto* selector = dynamic_cast<LColorSelectorComboView*>(control.Get())) {
            ++selectors;
            made += selector->FindChildByName(TQ::WString(TQ::LComboView::kViewName)) ? 1 : 0;
        }
        const auto& children = control->GetChildren();
        for (uint32_t i = 0; i < children.GetCount(); ++i)
            walk(children.GetAt(i));
    };
    walk(TQ::RCPtr<TQ::LControl>(main.Get()));
    ASSERT_FALSE(combos.empty());
    EXPECT_GT(selectors, 0u);
    EXPECT_EQ(made, 0u) << "drop-downs made before anyone opened them";
    // The first combo box with items opens with its list, rows and choice.
    for (const TQ::RCPtr<TQ::LComboBox>& combo : combos) {
        if (combo->GetItemCount() == 0 || combo->GetSelectedIndex() < 0)
            continue;
        const TQ::WString shown = combo->GetText();
        ASSERT_EQ(combo->ShowDropDown(true), S_OK);
        const TQ::RCPtr<TQ::LListBox> list = combo->GetListBox();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetItemCount(), combo->GetItemCount());
        EXPECT_TRUE(list->IsItemSelected(static_cast<uint32_t>(combo->GetSelectedIndex())));
        EXPECT_GT(list->GetPoolSize(), 0u);
        EXPECT_EQ(combo->GetText(), shown);
        combo->ShowDropDown(false);
        break;
    }
}

// The step grids' templates, which the views copy and close, are in the
// descriptor where the views look for them.
TEST_P(DescriptorClasses, TheStepGridsTemplatesAreInTheDescriptor) {
    const ReadDescriptor& read = Read();
    ASSERT_TRUE(read.application) << read.error;
    const struct {
        const wchar_t* view;
        const TQ::BindingTable& table;
    } grids[] = {{L"keySequencer", TQ::LKeySequencerEditView::GetTemplateBindingTable()},
                 {L"drumSequencer", TQ::LDrumSequencerEditView::GetTemplateBindingTable()}};
    for (const auto& grid : grids) {
        const TQ::LControlDescriptor* control = TopLevel(*read.Skin(GetParam().index), L"mainControl");
        for (const wchar_t* name : {L"viewDevice", L"tabControl", L"pageHolder", L"sequencer", grid.view})
            control = control ? Child(*control, name) : nullptr;
        ASSERT_NE(control, nullptr) << TQ::WString(grid.view).ToStdString();
        for (const TQ::ChildBinding& row : grid.table.GetChildren()) {
            const TQ::LControlDescriptor* at = control;
            const std::wstring path = TQ::BindingTable::PathOf(row);
            size_t start = 0;
            while (at && start <= path.size()) {
                const size_t end = std::min(path.find(L'/', start), path.size());
                at = Child(*at, path.substr(start, end - start));
                start = end + 1;
            }
            EXPECT_NE(at, nullptr) << TQ::WString(grid.view).ToStdString() << ": "
                                   << TQ::WString(path).ToStdString();
        }
    }
}

std::string SkinCaseName(const ::testing::TestParamInfo<SkinCase>& info) {
    return info.param.index == 0 ? "HighDensity" : "Standard";
}
INSTANTIATE_TEST_SUITE_P(BothSkins, DescriptorTree, ::testing::ValuesIn(kSkins), SkinCaseName);
INSTANTIATE_TEST_SUITE_P(BothSkins, DescriptorClasses, ::testing::ValuesIn(kSkins), SkinCaseName);

} // namespace
