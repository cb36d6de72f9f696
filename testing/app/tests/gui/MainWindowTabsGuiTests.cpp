// The real program's main window (Xvfb in CI) under keys and the wheel where
// the user did not aim them: a click on a page tab leaves the keys on the tab
// (Left and Right move between the tabs, Tab enters the page), so that no
// key edits a parameter before the user moved into the page; Tab goes round
// the FAVORITES page; a letter typed at the start replaces the program name;
// a paste that does not fit goes in as typing would; and the wheel turned
// away from an open drop-down list scrolls nothing.
// Screenshots: test-artifacts/MainWindowTabs-*.png.
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "Panel/Main/Application.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "testing/ChildProcess.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace MainWindowTabs {

[[maybe_unused]] const bool kTabsGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kTabsNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQTest::EditorDriver;

constexpr const wchar_t* kProgramName = L"viewDevice/presetName/editPanel/textBox";
constexpr const wchar_t* kTabControl = L"viewDevice/tabControl";
constexpr const wchar_t* kScale = L"viewDevice/tabControl/pageHolder/controls/keyScale/keyScaleType/comboBox";
constexpr const wchar_t* kPadBankA = L"viewDevice/tabControl/pageHolder/controls/padBank1";
// The program name's parameter.
constexpr int32_t kNameID = 0;

class MainWindowTabsGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

std::wstring TabPath(const std::string& tab) {
    return L"viewDevice/tabControl/buttonHolder/" + std::wstring(tab.begin(), tab.end());
}

TQ::LTabControl* TabsOf(TQ::OSWindow& main) {
    return dynamic_cast<TQ::LTabControl*>(EditorDriver::FindControl(main, kTabControl).Get());
}

TQ::LControl* FocusOf(TQ::OSWindow& main) {
    return main.GetRootWindow() ? main.GetRootWindow()->GetFocusControl().Get() : nullptr;
}

std::string NameOf(const TQ::LControl* control) {
    return control ? control->GetName().ToStdString() : std::string("nothing");
}

// Every parameter of the program as the model holds it now.
std::vector<std::vector<uint8_t>> Program(LRootModuleEngine& engine) {
    std::vector<std::vector<uint8_t>> values;
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id) {
        TQ::Variant value;
        engine.GetParamValue(TQ::ParamDescriptor(id), value);
        uint32_t size = 0;
        const uint8_t* bytes = value.GetDataConst(size);
        values.emplace_back(bytes, bytes + (bytes ? size : 0));
    }
    return values;
}

// The ids of the parameters that differ between two pictures of the program.
std::string ChangedIDs(const std::vector<std::vector<uint8_t>>& before,
                       const std::vector<std::vector<uint8_t>>& after) {
    std::string ids;
    for (size_t id = 0; id < before.size() && id < after.size(); ++id) {
        if (before[id] != after[id])
            ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    }
    return ids;
}

// The text the program's clipboard holds (UTF-8).
std::string ClipboardText() {
    TQ::LFrameworkApp* app = TQ::LFrameworkApp::GetCurrent();
    TQ::RCPtr<TQ::LRefCountedObject> data;
    if (app == nullptr || !app->GetClipboard())
        return {};
    const auto* text =
        dynamic_cast<const TQ::LWrapperStringable<TQ::WString>*>(app->GetClipboard()->GetData(data).Get());
    return text ? TQ::UTF8FromWide(text->GetValue().View()) : std::string();
}

// Presses each chord of keys in turn; once the program handled them all
// (and the work they handed over). The program's loop is never at rest
// while it runs (a caret blinks, the pump's wake-up), so waiting for that
// only ever ran out its time.
void Press(const std::vector<std::string>& keys) {
    for (const std::string& chord : keys)
        TQTest::PressKeys(chord);
    TQTest::PumpPending();
}

// A click on a page tab, after the user typed into the program name: the
// keys pressed next stay on the tab's button, whose page shows, and change
// no parameter (the first field of the page or the page's scroll bar took
// them before).
TEST_F(MainWindowTabsGuiTest, KeysAfterAClickOnATabChangeNoParameter) {
    const struct {
        const char* tab;
        std::vector<std::string> keys;
    } cases[] = {
        {"sequencer", {"Down", "Down", "Down"}}, {"sequencer", {"Up", "Page_Down", "End", "5"}},
        {"controls", {"Down", "Down", "Down"}},  {"controls", {"Up", "7", "Return"}},
        {"favorites", {"Down", "space"}},
    };
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<LRootModuleEngine> engine = driver.Application()->GetEngine();
        TQ::LTabControl* tabs = TabsOf(*main);
        ASSERT_TRUE(engine && tabs);
        for (const auto& test : cases) {
            const std::string what = std::string(test.tab) + " then " + std::to_string(test.keys.size()) +
                                     " keys from " + test.keys.front();
            SCOPED_TRACE(what);
            // The keys the user had go to the program name first.
            ASSERT_TRUE(EditorDriver::TypeInto(*main, kProgramName, "Q"));
            ASSERT_TRUE(EditorDriver::ClickControl(*main, TabPath(test.tab)));
            const TQ::RCPtr<TQ::LControl> button = EditorDriver::FindControl(*main, TabPath(test.tab));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return tabs->GetSelectedTabName().ToStdString() == test.tab; }, 3000));
            const std::vector<std::vector<uint8_t>> before = Program(*engine);
            Press(test.keys);
            EXPECT_EQ(ChangedIDs(before, Program(*engine)), "") << "parameters the keys changed";
            EXPECT_EQ(NameOf(FocusOf(*main)), NameOf(button.Get())) << "the keys stay on the tab";
            EXPECT_EQ(tabs->GetSelectedTabName().ToStdString(), test.tab);
        }
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-KeysOnTheTab");
    });
}

// On a tab's button Right and Left select the next and the previous tab (no
// further than the last and the first), the keys staying on the tab; Tab
// enters the page shown, and Ctrl+Shift+Tab from the page goes back to its
// tab.
TEST_F(MainWindowTabsGuiTest, LeftAndRightMoveBetweenTheTabsAndTabEntersThePage) {
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        TQ::LTabControl* tabs = TabsOf(*main);
        ASSERT_NE(tabs, nullptr);
        ASSERT_TRUE(EditorDriver::ClickControl(*main, TabPath("sequencer")));
        const struct {
            const char* key;
            const char* selected;
        } steps[] = {{"Right", "favorites"}, {"Right", "favorites"}, {"Left", "sequencer"},
                     {"Left", "controls"},   {"Left", "controls"},   {"Right", "sequencer"}};
        for (const auto& step : steps) {
            Press({step.key});
            EXPECT_EQ(tabs->GetSelectedTabName().ToStdString(), step.selected) << step.key;
            EXPECT_EQ(NameOf(FocusOf(*main)), step.selected) << step.key << ": the keys stay on the tab";
        }
        Press({"Tab"});
        EXPECT_TRUE(tabs->GetSelectedPage()->ContainsFocus())
            << "Tab from the tab went to " << NameOf(FocusOf(*main)) << ", not into the page";
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-TabIntoThePage");
        // Tab goes round inside a page; Ctrl+Shift+Tab leaves it backwards,
        // for the tab selected (not the last of the row).
        ASSERT_TRUE(EditorDriver::ClickControl(*main, TabPath("controls")));
        Press({"Tab"});
        ASSERT_TRUE(tabs->GetSelectedPage()->ContainsFocus()) << NameOf(FocusOf(*main));
        Press({"ctrl+shift+Tab"});
        EXPECT_EQ(NameOf(FocusOf(*main)), "controls") << "Ctrl+Shift+Tab from the page";
    });
}

// At the start the program gives the program name the keys, its whole
// text selected: a letter typed replaces the name. Two rules select it here,
// each enough alone: the name field selects a name the loaded program
// brought, and the window's first focus selects a text box's whole text
// (that one is TextBoxFirstFocusTest's to guard).
TEST_F(MainWindowTabsGuiTest, ALetterTypedAtTheStartReplacesTheProgramName) {
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> found = EditorDriver::FindControl(*main, kProgramName);
        auto* box = dynamic_cast<TQ::LTextBox*>(found.Get());
        ASSERT_TRUE(box);
        ASSERT_TRUE(driver.BringToFront(*main));
        ASSERT_TRUE(TQTest::PumpUntil([&] { return box->HasFocus(); }, 3000))
            << "the keys are on " << NameOf(FocusOf(*main));
        EditorDriver::TypeText("Q");
        EXPECT_TRUE(TQTest::PumpUntil([&] { return box->GetText() == TQ::WString(L"Q"); }, 3000))
            << "the name shows \"" << box->GetText().ToStdString() << "\"";
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-NameTypedAtTheStart");
    });
}

// Tab goes round the FAVORITES page as round the other pages: after SEND
// TO RAM comes PROGRAM 1's SEND, and Shift+Tab goes the other way.
TEST_F(MainWindowTabsGuiTest, TabGoesRoundTheFavoritesPage) {
    const std::wstring bank = L"viewDevice/tabControl/pageHolder/favorites/favoriteBankPanel/";
    const struct {
        const char* key;
        const wchar_t* from;
        const wchar_t* to;
    } cases[] = {
        {"Tab", L"sendToRamButton", L"fav1/sendButton"},
        {"shift+Tab", L"fav1/sendButton", L"sendToRamButton"},
    };
    // A control's name with its parent's, which tells the favourites' buttons apart.
    const auto pathOf = [](const TQ::LControl* control) {
        if (!control)
            return std::string("nothing");
        const TQ::RCPtr<TQ::LControl>& parent = control->GetParent();
        return (parent ? parent->GetName().ToStdString() + "/" : std::string()) +
               control->GetName().ToStdString();
    };
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(EditorDriver::ClickControl(*main, TabPath("favorites")));
        for (const auto& test : cases) {
            SCOPED_TRACE(test.key);
            const TQ::RCPtr<TQ::LControl> from = EditorDriver::FindControl(*main, bank + test.from);
            const TQ::RCPtr<TQ::LControl> to = EditorDriver::FindControl(*main, bank + test.to);
            ASSERT_TRUE(from && to);
            ASSERT_EQ(from->SetFocus(true), S_OK);
            Press({test.key});
            EXPECT_EQ(pathOf(FocusOf(*main)), pathOf(to.Get())) << "from " << pathOf(from.Get());
        }
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-FavoritesGoneRound");
    });
}

// A paste into the program name goes in as the same text typed would: cut
// to the sixteen characters the name holds, without a line feed, a tab or a
// character the device has no code for, over the selected text.
TEST_F(MainWindowTabsGuiTest, APasteIntoTheProgramNameGoesInAsTypingWould) {
    const struct {
        const char* copied;
        const wchar_t* name;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", L"ABCDEFGHIJKLMNOP"},
        {"ONE\nTWO", L"ONETWO"},
        {"ONE\tTWO", L"ONETWO"},
        {"CAF\xc3\x89 NOIR", L"CAF NOIR"},
        {"\xc3\xa9\n", L"KEEP"},
    };
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<LRootModuleEngine> engine = driver.Application()->GetEngine();
        const TQ::RCPtr<TQ::LControl> found = EditorDriver::FindControl(*main, kProgramName);
        auto* box = dynamic_cast<TQ::LTextBox*>(found.Get());
        ASSERT_TRUE(engine && box);
        const auto modelName = [&] {
            TQ::Variant value;
            engine->GetParamValue(TQ::ParamDescriptor(kNameID), value);
            uint32_t size = 0;
            const uint8_t* bytes = value.GetDataConst(size);
            std::wstring name;
            for (uint32_t i = 0; bytes && i < size && bytes[i] != 0; ++i)
                name += static_cast<wchar_t>(bytes[i]);
            // Without the blanks that pad it.
            return name.substr(0, name.find_last_not_of(L' ') + 1);
        };
        TQ::Testing::TempFolder folder("tq-paste");
        std::unique_ptr<TQ::Testing::ChildProcess> copier;
        for (const auto& test : cases) {
            SCOPED_TRACE(test.copied);
            ASSERT_TRUE(EditorDriver::TypeInto(*main, kProgramName, "KEEP"));
            TQTest::PressKeys("ctrl+a");
            TQTest::TypeText("KEEP");
            ASSERT_TRUE(TQTest::PumpUntil([&] { return modelName() == L"KEEP"; }, 3000));
            // Copied in another program (xclip keeps the clipboard until
            // another takes it or it is ended).
            const std::string path = folder / "copied.txt";
            std::ofstream(path, std::ios::trunc) << test.copied;
            copier = std::make_unique<TQ::Testing::ChildProcess>();
            ASSERT_TRUE(copier->Start("/usr/bin/xclip", {"-selection", "clipboard", "-quiet", "-i", path}));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return ClipboardText() == test.copied; }, 5000))
                << "the program's clipboard holds \"" << ClipboardText() << "\"";
            TQTest::PressKeys("ctrl+a");
            TQTest::PressKeys("ctrl+v");
            EXPECT_TRUE(TQTest::PumpUntil([&] { return box->GetText() == TQ::WString(test.name); }, 3000))
                << "the name shows \"" << box->GetText().ToStdString() << "\"";
            EXPECT_TRUE(TQTest::PumpUntil([&] { return modelName() == test.name; }, 3000))
                << "the program's name is \"" << TQ::WString(modelName()).ToStdString() << "\"";
            EXPECT_EQ(box->GetCaretPosition(), box->GetTextLength()) << "the caret after what went in";
        }
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-Pasted");
    });
}

// With SCALE's list open, the wheel turned over PAD BANK A, over SCALE's own
// field or over the list's neighbour scrolls nothing: the list keeps its
// rows where they were. Over the list the wheel scrolls it.
TEST_F(MainWindowTabsGuiTest, TheWheelScrollsAnOpenListOnlyOverTheList) {
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> found = EditorDriver::FindControl(*main, kScale);
        auto* scale = dynamic_cast<TQ::LComboBox*>(found.Get());
        const TQ::RCPtr<TQ::LControl> pads = EditorDriver::FindControl(*main, kPadBankA);
        ASSERT_TRUE(scale && pads);
        const auto open = [&] {
            if (!scale->IsDropDownOpen()) {
                EXPECT_TRUE(EditorDriver::ClickAt(*scale));
            }
            return TQTest::PumpUntil([&] { return scale->IsDropDownOpen(); }, 3000);
        };
        ASSERT_TRUE(open());
        const TQ::RCPtr<TQ::LListBox> list = scale->GetListBox();
        ASSERT_TRUE(list);
        const double top = list->GetScrollOffset().y;
        // Buttons 5 and 4: the wheel turned down and up.
        const struct {
            const char* where;
            const TQ::LControl* control;
            uint32_t button;
        } away[] = {
            {"PAD BANK A", pads.Get(), 5}, {"PAD BANK A", pads.Get(), 4}, {"SCALE's field", scale, 5}};
        for (const auto& turn : away) {
            SCOPED_TRACE(turn.where);
            ASSERT_TRUE(open());
            int32_t x = 0;
            int32_t y = 0;
            ASSERT_TRUE(EditorDriver::ScreenCentre(*turn.control, x, y));
            // Over SCALE's field: its left end, which the list does not cover.
            if (turn.control == scale)
                x -= static_cast<int32_t>(scale->GetBounds().width / 2) - 4;
            for (int32_t notch = 0; notch < 3; ++notch)
                TQTest::Click(x, y, turn.button);
            TQTest::PumpPending();
            EXPECT_EQ(list->GetScrollOffset().y, top) << "the list scrolled unseen";
        }
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-WheelAway");
        // Over the list itself the wheel scrolls it.
        ASSERT_TRUE(open());
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(EditorDriver::ScreenCentre(*list, x, y));
        TQTest::Click(x, y, 5);
        EXPECT_TRUE(TQTest::PumpUntil([&] { return list->GetScrollOffset().y != top; }, 3000))
            << "the wheel over the list scrolls it";
        EditorDriver::KeepScreenshot(*main, "MainWindowTabs-WheelOverTheList");
    });
}

} // namespace MainWindowTabs
