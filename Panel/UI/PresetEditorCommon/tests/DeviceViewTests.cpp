// The device view built from a descriptor of the whole view with the
// program's registrations: every module panel found where the program's
// module tree has it, every parameter id owning a panel, what start-up does
// to the tab control, the banks' captions and the menu bar, the favourites'
// panel missing or incomplete, the file dialog's first folder, and the view
// scrolling in a window smaller than the program's.
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "Panel/UI/PresetEditorCommon/tests/DeviceViewTestSupport.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/Desktop/FileDialog.h"
#include "testing/app/FixtureDeviceView.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace DeviceViewTesting {
namespace {

// The editors' text boxes measure their texts with the fonts.
[[maybe_unused]] const bool kDeviceViewGraphics = TQTest::InstallGraphicsEnvironment();

// The trailing slash lets a child's path be appended as it stands. A string_view has no operator+
// with a wide literal, so the uses below wrap it in std::wstring first.
constexpr std::wstring_view kControlsPath = L"tabControl/pageHolder/controls/";

TEST_F(DeviceViewTest, TheMainControlHoldsTheDeviceViewAndEveryIdFindsItsModule) {
    ASSERT_TRUE(mainControl);
    ASSERT_TRUE(view);
    EXPECT_EQ(mainControl->GetDevice().Get(), static_cast<IDevice*>(view.Get()));
    // Misses are counted and the first one kept, so a broken module tree gives one failure with a
    // starting point instead of a failure for each parameter id. A first of -1 means that none was
    // missing.
    int32_t without = 0;
    int32_t first = -1;
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id) {
        if (!mainControl->GetParamModule(id)) {
            ++without;
            if (first < 0)
                first = id;
        }
    }
    EXPECT_EQ(without, 0) << "the first id without a module: " << first;
    // Ids run from 0 to kParamCount - 1, so kParamCount itself is one past the last. Ids outside
    // that range, negative ones included, must give an empty pointer rather than some neighbouring
    // panel.
    for (const int32_t id : {-1, -2, -4, -8, -129, -256, LRootModuleEngine::kParamCount, 5000})
        EXPECT_FALSE(mainControl->GetParamModule(id)) << id;
}

TEST_F(DeviceViewTest, EachModuleGetterFindsThePanelTheFixtureViewNames) {
    // The panels' tests place every module where the program's view does,
    // without the tab control: the two tables must agree.
    for (const TQTest::FixtureDeviceView::ModulePath& module : TQTest::FixtureDeviceView::GetModulePaths()) {
        // A place with a null page lies outside the tab control, and the fixture's path is then
        // used from the view's root. The assertion matters because place is dereferenced from here
        // on.
        const LDeviceView::ModulePlace* place = LDeviceView::FindModulePlace(module.kind, module.index);
        ASSERT_NE(place, nullptr) << WString(module.path).ToStdString();
        std::wstring path = module.path;
        // For page "controls" and path "keyboard" this gives
        // "tabControl/pageHolder/controls/keyboard". An empty path adds no slash, so the result
        // names the page itself, as in "tabControl/pageHolder/sequencer".
        if (place->page != nullptr)
            path = std::wstring(L"tabControl/pageHolder/") + place->page + (*place->path ? L"/" : L"") +
                   place->path;
        // "sequencer" is the one entry where the two tables are meant to differ: the fixture has a
        // named child for this panel, while in the program the panel is the tab page, so its path
        // within the page is empty.
        if (std::wstring_view(module.path) == L"sequencer")
            EXPECT_EQ(std::wstring_view(place->path), L"") << "the page itself";
        else
            EXPECT_EQ(std::wstring(module.path), std::wstring(place->path));
        EXPECT_TRUE(At(path)) << WString(path).ToStdString();
    }
    struct Getter {
        const char* name;
        ::LParameterizedModule* found;
        std::wstring path;
    };
    // Getter indices count from 0 across the banks, while the names in the view count from 1
    // within each bank. Pads come eight to a bank, so pad 8 is padBank2/pad1; knobs come four to a
    // bank, so knob 7 is knobBank2/knob4. The pad rows take both ends of each bank, where an index
    // off by one would show.
    const Getter getters[] = {
        {"program name", view->GetProgramName().Get(), L"presetName"},
        {"MIDI channels", view->GetMidiChannelsAndAftertouch().Get(),
         std::wstring(kControlsPath) + L"midiChannels"},
        {"keybed", view->GetKeybed().Get(), std::wstring(kControlsPath) + L"keyboard"},
        {"transport", view->GetTransport().Get(), std::wstring(kControlsPath) + L"transport"},
        {"arpeggiator", view->GetArpeggiator().Get(), std::wstring(kControlsPath) + L"arpeggiator"},
        {"note repeat", view->GetNoteRepeat().Get(), std::wstring(kControlsPath) + L"noteRepeat"},
        {"control voltage", view->GetControlVoltage().Get(), std::wstring(kControlsPath) + L"controlVoltage"},
        {"key scale", view->GetKeyboardScale().Get(), std::wstring(kControlsPath) + L"keyScale"},
        {"key chord", view->GetKeyboardChord().Get(), std::wstring(kControlsPath) + L"keyChord"},
        {"joystick 0", view->GetJoystick(0).Get(), std::wstring(kControlsPath) + L"joystick/xAxis"},
        {"joystick 1", view->GetJoystick(1).Get(), std::wstring(kControlsPath) + L"joystick/yAxis"},
        {"pad 0", view->GetPad(0).Get(), std::wstring(kControlsPath) + L"padBank1/pad1"},
        {"pad 7", view->GetPad(7).Get(), std::wstring(kControlsPath) + L"padBank1/pad8"},
        {"pad 8", view->GetPad(8).Get(), std::wstring(kControlsPath) + L"padBank2/pad1"},
        {"pad 15", view->GetPad(15).Get(), std::wstring(kControlsPath) + L"padBank2/pad8"},
        {"knob 3", view->GetHardwareKnob(3).Get(), std::wstring(kControlsPath) + L"knobBank1/knob4"},
        {"knob 4", view->GetHardwareKnob(4).Get(), std::wstring(kControlsPath) + L"knobBank2/knob1"},
        {"knob 7", view->GetHardwareKnob(7).Get(), std::wstring(kControlsPath) + L"knobBank2/knob4"},
        {"sequencer settings", view->GetSequencerSettings().Get(), L"tabControl/pageHolder/sequencer"},
    };
    for (const Getter& getter : getters) {
        const RCPtr<TQ::LControl> expected = At(getter.path);
        ASSERT_TRUE(expected) << getter.name;
        // The two pointers have different static types, so found is cast to LControl before
        // comparing. A getter that returned null stays null through the cast and fails here,
        // because expected was just asserted to be set.
        EXPECT_EQ(dynamic_cast<TQ::LControl*>(getter.found), expected.Get()) << getter.name;
    }
    // The joystick has indices 0 and 1, the pads 0 to 15 and the knobs 0 to 7. These loops try the
    // index just past each range as well as -1, which must give an empty pointer and not an
    // element outside a table.
    for (const int32_t index : {2, 3, -1})
        EXPECT_FALSE(view->GetJoystick(index)) << index;
    for (const int32_t index : {16, -1, 1000})
        EXPECT_FALSE(view->GetPad(index)) << index;
    for (const int32_t index : {8, -1})
        EXPECT_FALSE(view->GetHardwareKnob(index)) << index;
}

TEST_F(DeviceViewTest, StartUpPressesTheControlsTabNamesTheSecondBanksAndLinksTheMenu) {
    EXPECT_EQ(At(L"tabControl/buttonHolder/controls")->GetValue(), 1.0);
    EXPECT_EQ(At(L"tabControl/buttonHolder/sequencer")->GetValue(), 0.0);
    EXPECT_EQ(At(std::wstring(kControlsPath) + L"padBank2/label")->GetText().ToStdString(), "PAD BANK B");
    EXPECT_EQ(At(std::wstring(kControlsPath) + L"knobBank2/label")->GetText().ToStdString(), "KNOBS 5-8");
    EXPECT_EQ(At(std::wstring(kControlsPath) + L"knobBank1/label")->GetText().ToStdString(), "KNOBS 1-4");
    EXPECT_EQ(At(std::wstring(kControlsPath) + L"padBank1/label")->GetText().ToStdString(), "PAD BANK A");
    EXPECT_EQ(view->GetAutoClientExtentMode(), TQ::LScrollView::kAutoExtentBoth);
    ASSERT_TRUE(view->GetStatusView());
    ASSERT_TRUE(view->GetPresetManager());

    // The menu bar asks the view about its entries, which it answers as they are.
    const RCPtr<TQ::LMainMenu> menu(
        dynamic_cast<TQ::LMainMenu*>(mainControl->FindChildByName(L"mainMenu").Get()));
    ASSERT_TRUE(menu);
    TQ::LMenuDescriptor::ItemState state;
    state.enabled = false;
    EXPECT_EQ(menu->GetCommandState(nullptr, 0, WString(L"NID_MENU_FILE_EXIT_REQ"), state), S_OK);
    EXPECT_FALSE(state.enabled) << "changes nothing";
    // The MIDI manager polls once the view has started.
    EXPECT_TRUE(app->GetMidiManager()->IsStatusPollingActive());
}

TEST_F(DeviceViewTest, TheWholeViewHoldsEveryChildAndTextTheViewBinds) {
    // Check returns one text per problem, so an empty list means that the view has what the
    // binding table asks for. Comparing with an empty vector prints the problems when the check
    // fails.
    EXPECT_EQ(LDeviceView::GetBindingTable().Check(*view), std::vector<std::string>{});
    // Without a bank's caption and a text, the table says so.
    DeviceViewSpec spec;
    spec.sequencerPage = false;
    spec.leftOut = {"controls/knobBank2/label"};
    spec.stringsLeftOut = {"SAVE_PRESET_FAILED_MSGBOX_TEXT"};
    ASSERT_TRUE(Open(spec));
    const std::vector<std::string> problems = LDeviceView::GetBindingTable().Check(*view);
    ASSERT_EQ(problems.size(), 2u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("\"tabControl/pageHolder/controls/knobBank2/label\" is missing"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("SAVE_PRESET_FAILED_MSGBOX_TEXT"), std::string::npos) << problems[1];
}

TEST_F(DeviceViewTest, TheKeySequencerIsTheSequencerPagesPianoRoll) {
    const RCPtr<TQ::LControl> keys = At(L"tabControl/pageHolder/sequencer/keySequencer");
    ASSERT_TRUE(keys);
    EXPECT_EQ(static_cast<TQ::LControl*>(view->GetKeySequencerEditView().Get()), keys.Get());
    EXPECT_TRUE(dynamic_cast<TQ::LSequencerView*>(view->GetSequencerSettings().Get()));

    // A sequencer page without a piano roll.
    DeviceViewSpec spec;
    spec.sequencerPage = false;
    ASSERT_TRUE(Open(spec));
    // With sequencerPage false the page itself is still built, without its piano roll. Code that
    // uses the key sequencer therefore has to cope with an empty pointer even where the sequencer
    // settings are found.
    EXPECT_FALSE(view->GetKeySequencerEditView());
    EXPECT_TRUE(view->GetSequencerSettings());
}

TEST_F(DeviceViewTest, WithoutTheFavoritesPanelStartUpSucceeds) {
    DeviceViewSpec spec;
    spec.sequencerPage = false;
    spec.favorites = false;
    ASSERT_TRUE(Open(spec));
    EXPECT_FALSE(At(L"tabControl/pageHolder/favorites/favoriteBankPanel"));
    // The panel as a whole is optional, unlike the buttons inside it, which the next test leaves
    // out. A pad of the second bank and the pressed tab show that the rest of start-up still took
    // place.
    EXPECT_TRUE(view->GetPad(8));
    EXPECT_EQ(At(L"tabControl/buttonHolder/controls")->GetValue(), 1.0);
}

TEST_F(DeviceViewTest, AFavoriteWithoutItsGetButtonStopsStartUp) {
    const struct {
        const char* leftOut;
        const char* detail;
    } cases[] = {
        {"favorites/favoriteBankPanel/fav3/recButton", "Null Pointer : cannot find child recButton"},
        {"favorites/favoriteBankPanel/fav8/sendButton", "Null Pointer : cannot find child sendButton"},
        {"favorites/favoriteBankPanel/sendToRamButton", "Null Pointer : cannot find child sendToRamButton"},
    };
    for (const auto& entry : cases) {
        DeviceViewSpec spec;
        spec.sequencerPage = false;
        spec.leftOut = {entry.leftOut};
        // The start is spelt out step by step here, so the exception from CreateMainWindow reaches
        // the catch below. The fixture classes and the host maker must be in place before that
        // call, which builds the view.
        Start(DeviceViewDescriptorJson(spec));
        RegisterFixtureClasses(*factory);
        app->SetHostMaker(
            [](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                return TQTest::MakeFakeHost(options, client);
            });
        try {
            app->CreateMainWindow(LApplication::kRendererType);
            ADD_FAILURE() << entry.leftOut << ": start-up went on";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("Runtime Error : ", 0), 0u) << text;
            EXPECT_NE(text.find(entry.detail), std::string::npos) << text;
            EXPECT_NE(text.find("LDeviceView::Initialize"), std::string::npos) << text;
        }
    }
}

TEST_F(DeviceViewTest, MissingPartsOfTheScreenAreLeftOutNotFollowed) {
    // Without the tab control nothing can be found, yet the view starts.
    DeviceViewSpec spec;
    spec.sequencerPage = false;
    spec.leftOut = {"tabControl"};
    ASSERT_TRUE(Open(spec));
    EXPECT_FALSE(view->GetTabControl());
    EXPECT_FALSE(view->GetPad(0));
    EXPECT_FALSE(view->GetSequencerSettings());
    // The program name's path, "presetName", does not pass through the tab control, so this panel
    // is still found when everything below the tab control is lost.
    EXPECT_TRUE(view->GetProgramName());

    // Without the second pad bank and the second knob bank's caption.
    spec.leftOut = {"controls/padBank2", "controls/knobBank2/label"};
    ASSERT_TRUE(Open(spec));
    EXPECT_FALSE(view->GetPad(8));
    EXPECT_TRUE(view->GetPad(7));
    EXPECT_TRUE(view->GetHardwareKnob(4));
    EXPECT_EQ(At(std::wstring(kControlsPath) + L"knobBank1/label")->GetText().ToStdString(), "KNOBS 1-4");

    // Without the "controls" tab button there is no "controls" page to
    // reach; the other tabs stay.
    spec.leftOut = {"tabControl/buttonHolder/controls"};
    ASSERT_TRUE(Open(spec));
    EXPECT_FALSE(view->GetPad(0));
    EXPECT_TRUE(view->GetSequencerSettings());
}

TEST_F(DeviceViewTest, TheFileDialogStartsInTheStoredFolderOrInTheUserPrograms) {
    // Nothing stored: the user's program folder.
    desktop.fileChooser.answers.push_back({});
    WString path;
    // The queued answer has no path in it, so the dialog call gives E_FAIL. The request is
    // recorded all the same, which is what lets its folder be read below.
    EXPECT_EQ(view->ShowLoadProgramDialog(path), E_FAIL);
    ASSERT_EQ(desktop.fileChooser.requests.size(), 1u);
    const std::string programs = app->GetFolder(LApplication::kUserPresetsFolder).ToStdString();
    EXPECT_EQ(desktop.fileChooser.requests[0].folder, programs);
    EXPECT_NE(programs.find("User Presets"), std::string::npos) << programs;

    // A stored folder: the next start opens there.
    const std::string stored = home / "elsewhere";
    TQ::IIniFileManager* settings = app->GetIniFileManager();
    ASSERT_EQ(
        settings->SetString(app->GetSettingsFile(1), WString(LDeviceView::kLastFolderKey), WString(stored)),
        0);
    DeviceViewSpec again;
    again.sequencerPage = false;
    ASSERT_TRUE(Open(again));
    desktop.fileChooser.answers.push_back({});
    EXPECT_EQ(view->ShowSaveProgramDialog(path), E_FAIL);
    ASSERT_FALSE(desktop.fileChooser.requests.empty());
    EXPECT_EQ(desktop.fileChooser.requests.back().folder, stored);
}

TEST_F(DeviceViewTest, InAWindowSmallerThanTheProgramsTheViewScrollsToEveryControl) {
    DeviceViewSpec spec;
    spec.windowWidth = 900;
    spec.windowHeight = 600;
    ASSERT_TRUE(Open(spec));
    EXPECT_TRUE(view->IsScrollBarShown(0));
    EXPECT_TRUE(view->IsScrollBarShown(1));

    const RCPtr<TQ::LControl> bank = At(std::wstring(kControlsPath) + L"knobBank2");
    ASSERT_TRUE(bank);
    // The bank (taller than this window) in the view's visible area: how
    // much of it shows, and whether its bottom edge does.
    const auto visible = [&](bool& bottomShows) {
        const double top = bank->GetWindowPosition().y;
        const double bottom = top + bank->GetBounds().height;
        const double viewTop = view->GetWindowPosition().y;
        const double viewBottom = viewTop + view->GetViewportRect().height;
        // The first condition rules out a bank scrolled off above the view. The extra 0.5 lets a
        // bottom edge that lands a fraction below the view's own still count as shown.
        bottomShows = bottom > viewTop && bottom <= viewBottom + 0.5;
        // This is the overlap of two vertical spans: with the view from 100 to 600 and the bank
        // from 500 to 1100 it is 600 - 500 = 100. Spans that do not meet give a negative number,
        // which the outer max turns into 0.
        return std::max(0.0, std::min(bottom, viewBottom) - std::max(top, viewTop));
    };
    // Starts as true, so that the EXPECT_FALSE below can pass only if the lambda has written to
    // it.
    bool bottomShows = true;
    EXPECT_EQ(visible(bottomShows), 0.0) << "below the fold at first";
    EXPECT_FALSE(bottomShows);
    const TQ::RectT<double> range = view->GetScrollRange();
    EXPECT_GT(range.width, 0.0);
    EXPECT_GT(range.height, 0.0);
    // The range's width and height serve as the offsets of the far corner. The lambda holds
    // references and asks for the positions anew, so the same call afterwards measures the
    // scrolled layout.
    ASSERT_GE(view->SetScrollOffset({range.width, range.height}), 0);
    EXPECT_GT(visible(bottomShows), 0.0);
    EXPECT_TRUE(bottomShows);
}

} // namespace
} // namespace DeviceViewTesting
