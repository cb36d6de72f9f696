// Start-up (the control types, hot keys, clipboard and the stored skin),
// switching skins with windows open, the main window's message loop and
// shutting the services down.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IStatusBar.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "TQFramework/System/StringTable.h"
#include "testing/ErrorText.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

// This runs during static initialization, before the fixture creates a harness or loads a skin
// that needs fonts.
[[maybe_unused]] const bool kFrameworkAppStartupGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::ControlHarness;
using TQTest::LayoutJson;

// Two skins: "Standard" (DejaVu Sans 10, style left to the system, the field
// at x 10) and "Dense" (DejaVu Serif 14 bold, the field at x 60), each with a
// root control "main" holding a focusable "field".
std::string TwoSkinDescriptor() {
    // Each control skin places the field at a different x, 10 or 60, so the field's position alone
    // tells which skin a window is using.
    const auto box = [](const char* skin, double fieldX) {
        return std::string(R"({"class": "Test.Box", "skin": ")") + skin +
               R"(", "lookList": [], "subControls": [{"name": "field", "class": "Test.Field", "skin": "Plain",
               "layout": )" +
               LayoutJson(fieldX, 10, 50, 20) + "}]}";
    };
    // The string table entry joins "GHK." and a notification name, and its text names the key.
    // Start-up turns it into a binding of VKEY_F3 to "NID_TEST_HOT_KEY".
    const auto skin = [](const char* name, const char* font, const char* boxSkin) {
        return std::string(R"({"name": ")") + name + R"(", "font": )" + font +
               R"(, "stringTable": [{"id": "GHK.NID_TEST_HOT_KEY", "strings": [{"lcid": 9, "text": "VKEY_F3"}]}],
               "subControls": [{"name": "main", "class": "Test.Box", "skin": ")" +
               boxSkin + R"(", "layout": )" + LayoutJson(0, 0, 200, 100) + "}]}";
    };
    // A style of -1 sets nothing, so "Standard" ends up with the system font's style, while the 1
    // in "Dense" replaces it.
    return R"({"name": "Skin test", "controls": [)" + box("Standard", 10) + ", " + box("Dense", 60) +
           R"(, {"class": "Test.Field", "skin": "Plain", "lookList": []}], "skins": [)" +
           skin("Standard", R"({"family": "DejaVu Sans", "size": 10, "style": -1})", "Standard") + ", " +
           skin("Dense", R"({"family": "DejaVu Serif", "size": 14, "style": 1})", "Dense") + "]}";
}

// A field that takes the focus.
class FieldControl : public TQTest::RecordingControl {
public:
    FieldControl(const RCPtr<LControl>& parent, const WString& name) : RecordingControl(parent, name) {
        SetNotFocusable(false);
    }
};

// A status bar that logs what it is asked to show.
class LoggingStatusBar : public IStatusBar {
public:
    // Only text shown at once is logged. Text given to PostStatusText is dropped, so a skin change
    // has to use this method to satisfy the tests.
    HRESULT SetStatusTextNow(const WString& text) override {
        shown.push_back(text.ToStdString());
        return S_OK;
    }
    HRESULT PostStatusText(const WString&) override { return S_OK; }
    WString GetStatusText() const override { return L"Ready"; }
    std::vector<std::string> shown;
};

// What a test's registration saw and answers.
struct RegistrationLog {
    int calls = 0;
    HRESULT answer = S_OK;
};
// The registration is installed as a plain function pointer, which can't carry a test's own state,
// so the log is global. MakeHarness resets it for each harness.
RegistrationLog g_startupRegistration;

HRESULT RegisterTestTypes(LControlFactory& factory, StringArray& classNames) {
    ++g_startupRegistration.calls;
    // The type is registered before the answer is returned, so a failing answer still leaves the
    // type in the factory. The failure test relies on that.
    factory.RegisterControlCreateFunction(L"Framework.TestBox",
                                          &LControl::CreateFromDescriptor<FieldControl>);
    classNames.Add(L"LTestBox");
    return g_startupRegistration.answer;
}

// Every test starts with a harness holding the two-skin descriptor, but start-up has not run yet:
// no hot keys are bound, the clipboard is not set up and there is no default font.
class FrameworkAppStartup : public testing::Test {
protected:
    void SetUp() override { MakeHarness(); }
    void TearDown() override { DropHarness(); }

    // The control classes are registered before the descriptor that uses them is loaded. A failed
    // assertion here leaves only this function, so a test that calls it directly carries on.
    void MakeHarness() {
        g_startupRegistration = RegistrationLog();
        harness = std::make_unique<ControlHarness>();
        harness->Register<TQTest::RecordingControl>(L"Test.Box");
        harness->Register<FieldControl>(L"Test.Field");
        std::string error;
        ASSERT_EQ(harness->LoadDescriptor(TwoSkinDescriptor(), &error), S_OK) << error;
    }
    // This needs a harness, because App() reaches through it. The registration and the hooks
    // outlive the harness and are reset first. The extra windows are unlisted while the
    // application still exists and released before the hosts they point to; the harness goes last.
    void DropHarness() {
        LFrameworkApp::SetControlTypeRegistration(nullptr);
        GetSkinEditorHooks() = SkinEditorHooks();
        App().SetStatusBar(nullptr);
        for (const RCPtr<LRootWindow>& window : extraWindows) {
            App().RemoveRootWindow(window.Get());
            window->ReleaseReferences();
        }
        extraWindows.clear();
        extraHosts.clear();
        harness.reset();
    }

    TQTest::FakeFrameworkApp& App() { return harness->App(); }
    LControlFactory& Factory() { return harness->Factory(); }
    // The user settings file's "CurrentSkinIndex", when it has one.
    std::optional<int32_t> StoredIndex() {
        // No settings file and no such key both give nullopt, which keeps "nothing was stored"
        // apart from any stored number. The -99 would show up if a key were present but its value
        // could not be read.
        const IniFileHandle user = App().GetSettingsFile(1);
        if (!user || !App().GetIniFileManager()->KeyExists(user, L"CurrentSkinIndex"))
            return std::nullopt;
        int32_t value = -99;
        App().GetIniFileManager()->GetInt(user, L"CurrentSkinIndex", -99, value);
        return value;
    }
    void Store(int32_t index) {
        // UseSettingsFile provides the file to write to, so storing an index also gives the
        // application a user settings file.
        App().GetIniFileManager()->SetInt(App().UseSettingsFile(1), L"CurrentSkinIndex", index);
    }
    // The family, size and style of the default font, as one text.
    std::string DefaultFont() {
        // The size is cut to a whole number, so "DejaVu Serif 14 1" stands for size 14 and style
        // 1. "none" means that no default font has been set.
        const RCPtr<LFont> font = App().GetDefaultFont();
        if (!font)
            return "none";
        return font->GetFamily().ToStdString() + " " + std::to_string(static_cast<int>(font->GetSize())) +
               " " + std::to_string(font->GetStyle());
    }
    // A second window holding the current skin's "main", inactive, listed last.
    LRootWindow& OpenSecondWindow() {
        // The host is stored before the window is built on it, and the fixture keeps both until
        // DropHarness.
        extraHosts.push_back(std::make_unique<TQTest::FakeWindowOSServices>());
        extraWindows.emplace_back(new LRootWindow(nullptr, extraHosts.back().get()));
        App().AddRootWindow(extraWindows.back());
        extraWindows.back()->FitToOSWindow();
        // An ASSERT can't be used here, as it needs a function that returns void. A failure is
        // recorded, and the window is returned all the same.
        EXPECT_EQ(extraWindows.back()->CreateRootControl(L"main"), S_OK);
        return *extraWindows.back();
    }
    // The result is -1 when there is no root control or no field, which can't be mistaken for the
    // 10 or 60 the skins use.
    static double FieldX(LRootWindow& window) {
        const RCPtr<LControl>& root = window.GetRootControl();
        const RCPtr<LControl>& field = root ? root->FindChildByName(L"field") : RCPtr<LControl>::Null();
        return field ? field->GetBounds().x : -1;
    }
    // Two things must hold: the application has a clipboard, and that clipboard is registered for
    // the copy request with the application centre. The flags are only there to satisfy the call.
    bool ClipboardAnswersEdits() {
        uint32_t flags = 0;
        const RCPtr<LClipboard>& clipboard = App().GetClipboard();
        return clipboard &&
               SUCCEEDED(App().GetNotificationRuntime().GetApplicationCenter()->GetRegistrationFlags(
                   clipboard.Get(), L"NID_EDIT_COPY_REQ", flags));
    }
    bool HotKeyBound() { return App().GetHotKeyManager().GetBindings().HasBindings(L"NID_TEST_HOT_KEY"); }

    // The extra windows use the harness's application and the extra hosts, so the harness is
    // declared first and the hosts come before the windows.
    std::unique_ptr<ControlHarness> harness;
    std::vector<std::unique_ptr<TQTest::FakeWindowOSServices>> extraHosts;
    std::vector<RCPtr<LRootWindow>> extraWindows;
};

// With two skins the valid indices are 0 and 1. A stored 5 becomes 1 and a stored -3 becomes 0,
// and the corrected index is written back. The factory's index counts only when nothing is stored,
// which is why it differs from the expected one in the first three rows.
TEST_F(FrameworkAppStartup, TheStoredSkinIsSelectedWithinTheSkinsThereAre) {
    const struct {
        const char* why;
        bool settingsFile;
        std::optional<int32_t> stored;
        int32_t factoryIndex;
        int32_t selected;
        std::optional<int32_t> storedAfter;
        const char* font;
    } cases[] = {
        {"beyond the last skin: the last", true, 5, 0, 1, 1, "DejaVu Serif 14 1"},
        {"the first skin", true, 0, 1, 0, 0, "DejaVu Sans 10 0"},
        {"below the first skin: the first", true, -3, 1, 0, 0, "DejaVu Sans 10 0"},
        {"nothing stored yet: the factory's", true, std::nullopt, 1, 1, 1, "DejaVu Serif 14 1"},
        {"no settings file: the factory's, nothing stored", false, std::nullopt, 1, 1, std::nullopt,
         "DejaVu Serif 14 1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        // Each row gets a new harness, so the settings and the skin index of one row can't reach
        // the next. The first round drops the one SetUp made.
        DropHarness();
        MakeHarness();
        if (row.settingsFile)
            App().UseSettingsFile(1);
        if (row.stored)
            Store(*row.stored);
        // This has to come before start-up, which reads the factory's index as the fallback when
        // no index is stored.
        Factory().SetCurrentSkinIndex(row.factoryIndex);
        ASSERT_EQ(App().RunApplicationStartup(), S_OK);
        EXPECT_EQ(Factory().GetCurrentSkinIndex(), row.selected);
        EXPECT_EQ(StoredIndex(), row.storedAfter);
        EXPECT_EQ(DefaultFont(), row.font) << "the system font with what the skin's font sets";
    }
}

TEST_F(FrameworkAppStartup, WithoutSkinsTheDefaultFontIsTheSystemFontAndNothingIsStored) {
    // The empty descriptor replaces the one the fixture loaded. With no skin to add to it, the
    // default font is the system font as it is, and index 0 is already out of range.
    ASSERT_EQ(harness->LoadDescriptor(R"({"name": "No skins", "skins": []})"), S_OK);
    ASSERT_EQ(Factory().GetSkinCount(), 0);
    App().UseSettingsFile(1);
    ASSERT_EQ(App().RunApplicationStartup(), S_OK);
    EXPECT_EQ(DefaultFont(), "DejaVu Sans 9 0");
    EXPECT_EQ(StoredIndex(), std::nullopt);
    EXPECT_EQ(App().SetSkin(0), E_INVALIDARG);
}

// The checks before start-up matter: the descriptor with the hot key's text is already loaded, so
// loading alone must not bind the key.
TEST_F(FrameworkAppStartup, StartUpRegistersTheControlTypesBindsHotKeysAndSetsUpTheClipboard) {
    LFrameworkApp::SetControlTypeRegistration(&RegisterTestTypes);
    EXPECT_FALSE(HotKeyBound());
    EXPECT_FALSE(ClipboardAnswersEdits());
    ASSERT_EQ(App().RunApplicationStartup(), S_OK);
    EXPECT_EQ(g_startupRegistration.calls, 1);
    ControlCreateFunction create = nullptr;
    EXPECT_EQ(Factory().GetControlCreateFunction(L"Framework.TestBox", create), S_OK);
    // The registration function also fills a list of class names, which the application keeps and
    // hands out through GetFrameworkClassNames.
    ASSERT_EQ(App().GetFrameworkClassNames().GetCount(), 1u);
    EXPECT_EQ(*App().GetFrameworkClassNames().GetAt(0), WString(L"LTestBox"));
    EXPECT_TRUE(HotKeyBound()) << "from the application string table's \"GHK\" entries";
    EXPECT_TRUE(ClipboardAnswersEdits());
}

// Start-up goes in the order types, hot keys and clipboard, then skin and font. A failure in the
// first step must leave the later ones undone.
TEST_F(FrameworkAppStartup, AFailedRegistrationEndsStartUpBeforeHotKeysClipboardAndSkin) {
    LFrameworkApp::SetControlTypeRegistration(&RegisterTestTypes);
    // The log was reset when the harness was made, so the failing answer has to be set after that
    // and before start-up.
    g_startupRegistration.answer = E_OUTOFMEMORY;
    testing::internal::CaptureStderr();
    // The registration's own E_OUTOFMEMORY is not passed on: start-up answers E_FAIL and reports
    // the failure on stderr with its own name.
    EXPECT_EQ(App().RunApplicationStartup(), E_FAIL);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("TQ::LFrameworkApp::RunApplicationStartup"), std::string::npos) << said;
    ControlCreateFunction create = nullptr;
    EXPECT_EQ(Factory().GetControlCreateFunction(L"Framework.TestBox", create), S_OK)
        << "what was registered stays";
    EXPECT_FALSE(HotKeyBound());
    EXPECT_FALSE(ClipboardAnswersEdits());
    EXPECT_EQ(DefaultFont(), "none");
}

TEST_F(FrameworkAppStartup, AMissingSystemFontFailsStartUpAfterHotKeysAndClipboard) {
    // The system font is needed only when the skin is applied, so start-up gets through the hot
    // keys and the clipboard before it fails.
    App().SetSystemFont(L"DejaVu Sans", 9.0f, 0, E_FAIL);
    App().UseSettingsFile(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(App().RunApplicationStartup(), E_FAIL);
    // The text isn't checked here, but the capture has to be ended, because only one capture of
    // stderr can be open at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(HotKeyBound());
    EXPECT_TRUE(ClipboardAnswersEdits());
    EXPECT_EQ(DefaultFont(), "none");
    // The index isn't written although the settings file is there: the step that fails comes
    // before the one that stores it.
    EXPECT_EQ(StoredIndex(), std::nullopt);
}

// Without a factory there is nothing to register types with or take skins from, so start-up fails
// before it sets up the clipboard.
TEST_F(FrameworkAppStartup, StartUpNeedsAControlFactory) {
    App().SetControlFactory(nullptr);
    EXPECT_EQ(App().RunApplicationStartup(), E_FAIL);
    EXPECT_FALSE(ClipboardAnswersEdits());
}

// Two windows show the same root control when the skin goes from 0 to 1, and the field of the
// harness's window has the focus. One call has to move both fields from x 10 to 60, set the new
// font and store the index.
TEST_F(FrameworkAppStartup, ASkinChangeReskinsEveryWindowUnderTheWaitCursorAndRestoresTheFocus) {
    const RCPtr<LControl> main = harness->Open(L"main");
    ASSERT_TRUE(main);
    LRootWindow& second = OpenSecondWindow();
    const RCPtr<LoggingStatusBar> bar(new LoggingStatusBar());
    App().SetStatusBar(bar);
    App().UseSettingsFile(1);
    const RCPtr<LControl> field = harness->Find(L"field");
    ASSERT_TRUE(field);
    ASSERT_EQ(field->SetFocus(true), S_OK);
    ASSERT_EQ(harness->Window().GetFocusControl().Get(), field.Get());
    ASSERT_EQ(FieldX(harness->Window()), 10);
    ASSERT_EQ(FieldX(second), 10);
    // Opening the windows and setting the focus may have left entries here. Clearing them makes
    // the first cursor below the first one the skin change sets.
    harness->Host().cursors.clear();
    harness->Host().invalidated.clear();

    ASSERT_EQ(App().SetSkin(1), S_OK);
    EXPECT_EQ(FieldX(harness->Window()), 60);
    EXPECT_EQ(FieldX(second), 60);
    EXPECT_EQ(bar->shown, (std::vector<std::string>{"Loading Skin...", "Loading Skin..."}))
        << "once per window";
    ASSERT_GE(harness->Host().cursors.size(), 2u);
    EXPECT_EQ(App().CursorName(harness->Host().cursors.front()), L"UI_CURSOR_WAIT");
    EXPECT_NE(App().CursorName(harness->Host().cursors.back()), L"UI_CURSOR_WAIT") << "and back";
    EXPECT_FALSE(harness->Host().invalidated.empty()) << "the window repaints";
    // The pointer was taken before the change, so the focus has to return to the same field object
    // and not to another control of that name.
    EXPECT_EQ(harness->Window().GetFocusControl().Get(), field.Get())
        << "the active window's focus comes back";
    EXPECT_EQ(main->GetConditions() & LControl::kConditionHasFocus, 0u) << "and only the field has it";
    EXPECT_EQ(DefaultFont(), "DejaVu Serif 14 1");
    EXPECT_EQ(StoredIndex(), 1);
}

TEST_F(FrameworkAppStartup, ASkinChangeLeavesTheSkinEditorsWindowsAlone) {
    ASSERT_TRUE(harness->Open(L"main"));
    LRootWindow& editor = OpenSecondWindow();
    const RCPtr<LoggingStatusBar> bar(new LoggingStatusBar());
    App().SetStatusBar(bar);
    // The hook marks the second window as the editor's. It refers to a window of this test, so
    // DropHarness resets the hooks before it releases that window.
    GetSkinEditorHooks().isEditorWindow = [&](const LRootWindow& window) { return &window == &editor; };
    ASSERT_EQ(App().SetSkin(1), S_OK);
    EXPECT_EQ(FieldX(harness->Window()), 60);
    EXPECT_EQ(FieldX(editor), 10) << "unchanged";
    // The text is shown once for each window that is reskinned, so a single entry confirms that
    // the editor's window was passed over.
    EXPECT_EQ(bar->shown.size(), 1u);
}

TEST_F(FrameworkAppStartup, ASkinOutsideTheListOrWithoutASystemFontChangesNothing) {
    App().UseSettingsFile(1);
    // Applying the first skin gives the test a known font, index and stored value to compare with
    // after each refused change.
    ASSERT_EQ(App().SetSkin(0), S_OK);
    const RCPtr<LFont> font = App().GetDefaultFont();
    // There are two skins, so -1 and 2 are the nearest indices outside the list on either side.
    for (const int32_t index : {-1, 2, 1000}) {
        EXPECT_EQ(App().SetSkin(index), E_INVALIDARG) << index;
        EXPECT_EQ(Factory().GetCurrentSkinIndex(), 0);
        // The pointers are compared and not the font's values, so even an equal font made anew
        // would count as a change.
        EXPECT_EQ(App().GetDefaultFont().Get(), font.Get());
        EXPECT_EQ(StoredIndex(), 0);
    }
    App().SetSystemFont(L"DejaVu Sans", 9.0f, 0, E_FAIL);
    // An index outside the list is answered with E_INVALIDARG, but a missing system font is thrown
    // as an exception. The 80004005 in the message is E_FAIL in hexadecimal.
    const std::string thrown = Testing::MessageOf<FailedResultException>([&] { App().SetSkin(1); });
    EXPECT_TRUE(
        Testing::StartsWith(thrown, "Failed Result : TQRESULT = 80004005 : TQ::LFrameworkApp::SetSkin : "))
        << thrown;
    // The font is looked up before anything is changed, so index, default font and stored value
    // all stay with the first skin.
    EXPECT_EQ(Factory().GetCurrentSkinIndex(), 0);
    EXPECT_EQ(App().GetDefaultFont().Get(), font.Get());
    EXPECT_EQ(StoredIndex(), 0);
}

// A message loop that throws, and a log of the hooks around it.
class ThrowingLoopApp : public TQTest::FakeFrameworkApp {
public:
    explicit ThrowingLoopApp(TQTest::FakeClock& clock) : FakeFrameworkApp(clock) {}
    void OnBeforeMessageLoop() override {
        log.push_back("before loop, pumps " + std::to_string(GetPumpCount()));
    }
    HRESULT RunMessageLoop() override {
        // Logging the pump count shows how many passes came before each step, which reveals a pass
        // made between the hook and the loop.
        log.push_back("loop, pumps " + std::to_string(GetPumpCount()));
        throw std::runtime_error("the loop broke");
    }
    std::vector<std::string> log;
};

// The expected course is: the hook with no pass made, one pass, then the loop, which throws. The
// exception is caught, a message box is shown, the exit request is posted, and a second pass
// delivers it.
TEST(FrameworkAppMainWindow, AnExceptionOutOfTheLoopShowsTheStartUpErrorAndAsksToExit) {
    TQTest::FakeClock clock;
    ThrowingLoopApp app(clock);
    // The host is declared before the window that keeps a pointer to it, so it is still there when
    // the window's reference goes.
    TQTest::FakeWindowOSServices host;
    const RCPtr<LRootWindow> main(new LRootWindow(nullptr, &host));
    app.AddRootWindow(main);
    const auto exits = TQTest::NotificationRecorder::Create();
    exits->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(),
                                L"NID_APP_EXIT_REQ");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.ShowMainWindow());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the loop broke"), std::string::npos) << said;
    EXPECT_EQ(host.redrawNowCount, 1) << "the main window is fitted and repainted first";
    EXPECT_FALSE(host.invalidated.empty());
    EXPECT_EQ(app.log, (std::vector<std::string>{"before loop, pumps 0", "loop, pumps 1"}));
    // The expected texts come from the framework's string table, so a change of their wording
    // doesn't break the test.
    const RCPtr<LStringTable> texts = LControlFactory::GetFrameworkStringTable();
    WString text;
    WString caption;
    ASSERT_TRUE(texts->GetString(L"STARTUP_ERROR", text));
    ASSERT_TRUE(texts->GetString(L"STARTUP_ERROR_CAPTION", caption));
    ASSERT_EQ(app.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(app.GetMessageBoxes()[0].text, text);
    EXPECT_EQ(app.GetMessageBoxes()[0].caption, caption);
    EXPECT_EQ(app.GetMessageBoxes()[0].flags, 0x10u);
    EXPECT_EQ(app.GetPumpCount(), 2) << "the pass after the loop still runs";
    EXPECT_EQ(exits->Named(L"NID_APP_EXIT_REQ").size(), 1u) << "posted, and delivered by that pass";
    exits->UnregisterAll();
    // The application still lists this window, so it is taken off the list and releases its
    // references before the local objects are destroyed.
    app.RemoveRootWindow(main.Get());
    main->ReleaseReferences();
}

// Start-up has to run first, since it creates the clipboard and the hot key binding that the
// shutdown is expected to remove.
TEST_F(FrameworkAppStartup, ShuttingDownDropsTheFactoryTheHotKeysAndTheClipboard) {
    ASSERT_EQ(App().RunApplicationStartup(), S_OK);
    ASSERT_TRUE(HotKeyBound());
    const RCPtr<LClipboard> clipboard = App().GetClipboard();
    EXPECT_EQ(App().ShutdownServices(), S_OK);
    EXPECT_FALSE(App().GetControlFactory());
    EXPECT_FALSE(App().GetClipboard());
    EXPECT_FALSE(HotKeyBound());
    // VKEY_F3 is the key that start-up bound from the skin's string table. S_FALSE says that no
    // binding took it, whereas a bound key gives S_OK.
    EXPECT_EQ(App().GetHotKeyManager().HandleKey(KeyCode::FromString(L"VKEY_F3")), S_FALSE)
        << "keys still reach the manager, which binds nothing";
}

} // namespace
} // namespace TQ
