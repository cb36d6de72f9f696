// The application's services: time, folders, settings files, cursors, the
// system font, message boxes and their owner, the pointer's display count
// and what the program-file manager reaches through it.
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Panel/UI/DriverCommon/IPresetManagerHost.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Platform/FileSystem.h"
#include "Platform/Folders.h"
#include "Platform/Graphics/SystemFont.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ErrorText.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingRenderer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace AppTesting {
namespace {

// The initialiser runs with the other namespace-scope objects, so the graphics environment stands
// before a test body here uses it. Nothing reads the constant; it only gives the call a place to
// run.
[[maybe_unused]] const bool kApplicationServicesGraphics = TQTest::InstallGraphicsEnvironment();

using TQ::WString;

// Follows symbolic links and answers false for a path that does not exist, so a test can ask
// before and after a folder is made.
bool IsFolder(const std::string& path) {
    return std::filesystem::is_directory(path);
}

// --- Time ---------------------------------------------------------------------------------------

TEST_F(ApplicationTest, ElapsedSecondsRunOnAcrossTheWrapOfTheMultimediaTime) {
    // 1.5 seconds before the 32-bit millisecond count wraps.
    Make(TwoSkinDescriptor(), (uint64_t{1} << 32) - 1500);
    // The count starts at 4294965796; this step takes it to 4294966796, still 500 ms short of the
    // wrap.
    clock.Advance(1000);
    EXPECT_DOUBLE_EQ(app->GetElapsedSeconds(), 1.0);
    const uint32_t before = app->GetMultimediaTime();
    // 1250 ms cross the wrap: 500 ms use up the 32-bit range and 750 remain, so the multimedia
    // time falls to a small number while the elapsed time grows to 1000 + 1250 = 2250 ms.
    clock.Advance(1250);
    EXPECT_LT(app->GetMultimediaTime(), before) << "the multimedia time wrapped";
    EXPECT_DOUBLE_EQ(app->GetElapsedSeconds(), 2.25);
    clock.Advance(125);
    EXPECT_DOUBLE_EQ(app->GetElapsedSeconds(), 2.375) << "parts of a second are kept";
    // Asked again with the clock standing still, the answer must not move: a read may not add the
    // last difference a second time.
    EXPECT_DOUBLE_EQ(app->GetElapsedSeconds(), 2.375);
}

// The result depends on the day of the run, so only ranges are checked: months count from 1 to 12,
// days of the week from 0 to 6.
TEST_F(ApplicationTest, LocalTimeIsTodays) {
    Make(TwoSkinDescriptor());
    TQ::LocalTime now;
    ASSERT_EQ(app->GetLocalTime(now), S_OK);
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.dayOfWeek, 0);
    EXPECT_LE(now.dayOfWeek, 6);
}

// --- Folders ------------------------------------------------------------------------------------

TEST_F(ApplicationTest, TheUserPresetsFolderIsMadeLevelByLevelBelowTheDocuments) {
    Make(TwoSkinDescriptor());
    const std::string documents = home / "Documents";
    const std::string expected = documents + "/Kestro Vuvazorezezo/Corda One Program Editor/User Presets";
    // Without this check a folder left from elsewhere would let the test pass although GetFolder
    // made nothing.
    ASSERT_FALSE(IsFolder(documents));
    EXPECT_EQ(app->GetFolder(LApplication::kUserPresetsFolder).ToStdString(), expected);
    EXPECT_TRUE(IsFolder(expected));
    // Three kinds share one answer, the bare documents folder, without the company and product
    // levels that the presets folder gets.
    for (const int32_t kind : {4, 5, 6})
        EXPECT_EQ(app->GetFolder(kind).ToStdString(), documents) << "kind " << kind;
}

// Walks through kinds 0 to 7, the full valid range, with a documents folder renamed by the user's
// XDG settings.
TEST_F(ApplicationTest, FoldersOfEveryKind) {
    Make(TwoSkinDescriptor());
    ASSERT_TRUE(Platform::FileSystem::CreateFolders(home / "config"));
    // Written after the application was made but before the first GetFolder: the new name must be
    // seen when a folder is asked for, not fixed at construction.
    TQ::Testing::WriteText(home / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const std::string product = "/Kestro Vuvazorezezo/Corda One Program Editor";
    // In the expected texts the slash operator binds tighter than the plus, so home / "config" is
    // joined first and product, which brings its own leading slash, is appended as plain text.
    const struct {
        int32_t kind;
        std::string expected;
    } rows[] = {
        {0, *Platform::Folders::ExecutableFolder()},
        {1, "::"},
        {2, home / "config" + product},
        {3, home / "data" + product},
        {4, home / "Dokumente"},
        {5, home / "Dokumente"},
        {6, home / "Dokumente"},
        {7, home / "Dokumente" + product + "/User Presets"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(app->GetFolder(row.kind).ToStdString(), row.expected) << "kind " << row.kind;
    // Asking for kind 3 does more than build a path: the folder exists afterwards.
    EXPECT_TRUE(IsFolder(home / "data" + product));
}

// The slash, the colon and the question mark each become an underscore, so "A/B:C" gives the
// single folder "A_B_C". A slash left in would split the company's name into two folder levels.
TEST_F(ApplicationTest, NamesFromTheVersionBlockAreCleanedForTheFileSystem) {
    versionInfo.SetTexts(L"A/B:C", L"Editor?");
    Make(TwoSkinDescriptor());
    // The title is for display and keeps the text as it was given; only the folder names are
    // changed.
    EXPECT_EQ(app->GetTitle().ToStdWString(), L"A/B:C");
    EXPECT_EQ(app->GetFolder(3).ToStdString(), home / "data/A_B_C/Editor_");
    EXPECT_EQ(app->GetFolder(7).ToStdString(), home / "Documents/A_B_C/Editor_/User Presets");
}

// 8 is one past the last valid kind and -1 one before the first. Both throw instead of answering
// empty, which is kept for a folder that cannot be made.
TEST_F(ApplicationTest, AnUnknownFolderKindIsOutOfRange) {
    Make(TwoSkinDescriptor());
    for (const int32_t kind : {8, -1}) {
        const std::string text = TQ::Testing::MessageOf<std::out_of_range>([&] { app->GetFolder(kind); });
        EXPECT_TRUE(TQ::Testing::StartsWith(text, "Out of Range : Unknown Path ID. : ")) << text;
    }
}

// A file blocks the place of the folder, so making it fails whatever rights the test runs with.
// The caller gets an empty text, not an exception, and has to check for it.
TEST_F(ApplicationTest, AFolderThatCannotBeMadeIsAnsweredEmpty) {
    Make(TwoSkinDescriptor());
    // A file where the documents folder should be.
    TQ::Testing::WriteText(home / "Documents", "not a folder");
    EXPECT_TRUE(app->GetFolder(4).IsEmpty());
    // The presets folder lies below the blocked documents folder and fails with it.
    EXPECT_TRUE(app->GetFolder(7).IsEmpty());
    TQ::Testing::WriteText(home / "data", "not a folder");
    EXPECT_TRUE(app->GetFolder(3).IsEmpty());
}

// --- Settings files -------------------------------------------------------------------------------

TEST_F(ApplicationTest, ASettingsFileIsOpenedOnceAndKept) {
    Make(TwoSkinDescriptor());
    // Index 1 is the user's file and index 0 the machine's. The handle is compared by identity, so
    // the second ask must give the very same open file.
    const TQ::IniFileHandle user = app->GetSettingsFile(1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(app->GetSettingsFile(1), user);
    const TQ::IniFileHandle machine = app->GetSettingsFile(0);
    ASSERT_NE(machine, nullptr);
    EXPECT_NE(machine, user);
    // Only 0 and 1 name a file; an index on either side of them gives null and does not throw.
    EXPECT_EQ(app->GetSettingsFile(2), nullptr);
    EXPECT_EQ(app->GetSettingsFile(-1), nullptr);
    // The same file again through the manager answers "already open": the
    // application opened it with this path.
    TQ::IniFileHandle again = nullptr;
    // The manager knows its files by path. A second open of the same path is refused with its own
    // result, yet still hands out the existing handle, and that handle proves which path the
    // application used.
    EXPECT_EQ(app->GetIniFileManager()->OpenFile(
                  WString(home / "data/Kestro Vuvazorezezo/Corda One Program Editor/UserSettings.ini"),
                  L"1_0_0", L"x", again),
              TQ::kIniAlreadyOpen);
    EXPECT_EQ(again, user);
}

TEST_F(ApplicationTest, AFailedOpenIsSaidOnceAndTriedAgainAtTheNextAsk) {
    Make(TwoSkinDescriptor());
    // Only the parent is made here, so the one thing that can fail below is the company's folder.
    ASSERT_TRUE(Platform::FileSystem::CreateFolders(home / "data"));
    // The company's folder cannot be made while a file stands in its place.
    const std::string blocker = home / "data/Kestro Vuvazorezezo";
    TQ::Testing::WriteText(blocker, "in the way");
    ::testing::internal::CaptureStderr();
    // The failure is null for the caller and one line in the log, which has to name the file so
    // that the cause can be found.
    const TQ::IniFileHandle failed = app->GetSettingsFile(1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed, nullptr);
    EXPECT_NE(log.find("UserSettings.ini"), std::string::npos) << log;
    // Each log line ends with a newline, so counting newlines counts lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // With the obstacle gone the next ask must succeed: a failure is not remembered, whereas the
    // success after it is kept.
    std::filesystem::remove(blocker);
    const TQ::IniFileHandle opened = app->GetSettingsFile(1);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(IsFolder(blocker));
    EXPECT_EQ(app->GetSettingsFile(1), opened);
}

// --- Cursors ------------------------------------------------------------------------------------

TEST_F(ApplicationTest, CursorNamesGiveTheApplicationsCursorsOrTheFrameworks) {
    // Embeds the image for the length of this test only. Its size and opaque colour are unusual
    // enough to be recognised in the cursor made from it.
    const EmbeddedImage dropMove("CURSOR_DROP_MOVE_PNG", 24, 20, 0xFF102030);
    Make(TwoSkinDescriptor());
    const auto system = [](int32_t number) { return TQTest::FakeFrameworkApp::FakeSystemCursor(number); };
    const TQ::CursorHandle arrow = system(TQ::kSystemCursorArrow);
    // The handle expected for the first cursor this test application makes. The row that needs it
    // is the first one, and no other row may make a cursor.
    const TQ::CursorHandle image = reinterpret_cast<TQ::CursorHandle>(uintptr_t{0x10001});
    // Three outcomes are told apart: a handle, null for the split, rotate and magnifier names, and
    // the arrow for a name that is unknown or whose image is missing.
    const struct {
        const wchar_t* name;
        TQ::CursorHandle expected;
    } rows[] = {
        {TQ::UI_CURSOR_DROP_MOVE, image},
        {TQ::UI_CURSOR_DROP_COPY, arrow}, // no image embedded
        {TQ::UI_CURSOR_SPLIT_V, nullptr},
        {TQ::UI_CURSOR_SPLIT_H, nullptr},
        {TQ::UI_CURSOR_ROTATE, nullptr},
        {TQ::UI_CURSOR_MAG, nullptr},
        {TQ::UI_CURSOR_MAG_PLUS, nullptr},
        {TQ::UI_CURSOR_MAG_MINUS, nullptr},
        {TQ::UI_CURSOR_ARROW, arrow},
        {TQ::UI_CURSOR_IBEAM, system(32513)},
        {TQ::UI_CURSOR_WAIT, system(32514)},
        {TQ::UI_CURSOR_CROSS, system(32515)},
        {TQ::UI_CURSOR_UP_ARROW, system(32516)},
        {TQ::UI_CURSOR_SIZE_NWSE, system(32642)},
        {TQ::UI_CURSOR_SIZE_NESW, system(32643)},
        {TQ::UI_CURSOR_SIZE_WE, system(32644)},
        {TQ::UI_CURSOR_SIZE_NS, system(32645)},
        {TQ::UI_CURSOR_SIZE_ALL, system(32646)},
        {TQ::UI_CURSOR_NO_DROP, system(32648)},
        {TQ::UI_CURSOR_HAND, system(32649)},
        {TQ::UI_CURSOR_APP_STARTING, system(32650)},
        {TQ::UI_CURSOR_HELP, system(32651)},
        {L"UI_CURSOR_SOMETHING_ELSE", arrow},
        {L"ui_cursor_mag", arrow}, // names are compared as they are written
    };
    for (const auto& row : rows) {
        // A copy of the text, not the constant itself: names match by text.
        const WString name(std::wstring(row.name).c_str());
        EXPECT_EQ(app->GetCursorByName(name), row.expected) << name.ToStdString();
    }
    // One cursor after all rows also shows that the drop-copy name, which has no image here, fell
    // back to the arrow without making anything.
    ASSERT_EQ(app->madeCursors.size(), 1u) << "the drop cursor is made once";
    EXPECT_EQ(app->madeCursors[0].width, 24);
    EXPECT_EQ(app->madeCursors[0].height, 20);
    // The hot spot is the image's top left corner, not its centre.
    EXPECT_EQ(app->madeCursors[0].hotX, 0);
    EXPECT_EQ(app->madeCursors[0].hotY, 0);
    // The first pixel must arrive with its channels in the order they were embedded in; a swap of
    // red and blue would give 0xFF302010.
    EXPECT_EQ(app->madeCursors[0].firstPixel, 0xFF102030u);
}

TEST_F(ApplicationTest, AMissingDropCursorImageGivesTheArrowAndOneLine) {
    Make(TwoSkinDescriptor());
    const TQ::CursorHandle arrow = TQTest::FakeFrameworkApp::FakeSystemCursor(TQ::kSystemCursorArrow);
    // A line the same as the last is counted, not written, in a run: the capture starts a new one.
    TQ::DebugOutput::Instance().FlushRepeats();
    ::testing::internal::CaptureStderr();
    // Asked twice on purpose: both asks get the arrow, but the missing image may be reported in
    // one line only, since a cursor is looked up again and again while the pointer moves.
    EXPECT_EQ(app->GetCursorByName(TQ::UI_CURSOR_DROP_COPY), arrow);
    EXPECT_EQ(app->GetCursorByName(TQ::UI_CURSOR_DROP_COPY), arrow);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cursor_drop_copy.png"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The fallback is the system's arrow itself, not a cursor made to look like it.
    EXPECT_TRUE(app->madeCursors.empty());
}

TEST_F(ApplicationTest, ABrokenDropCursorImageGivesTheArrow) {
    // Starts with the PNG signature and goes on with plain words where the chunks belong, so the
    // resource is found and looks like a PNG but cannot be decoded.
    std::string notAPng = "\x89PNG\r\n\x1a\n truncated";
    TQ::ResourceEntry entry{"GDIPLUS", "CURSOR_DROP_MOVE_PNG", notAPng.data(),
                            static_cast<uint32_t>(notAPng.size())};
    // The entry points into notAPng and the registration is given the entry's address. Both are
    // declared earlier and so outlive the registration; keep that order.
    const TQ::ResourceRegistration registration(&entry, 1);
    Make(TwoSkinDescriptor());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app->GetCursorByName(TQ::UI_CURSOR_DROP_MOVE),
              TQTest::FakeFrameworkApp::FakeSystemCursor(TQ::kSystemCursorArrow));
    ::testing::internal::GetCapturedStderr();
    // The broken image must be noticed before a cursor is made from it.
    EXPECT_TRUE(app->madeCursors.empty());
}

// --- Icon and font ------------------------------------------------------------------------------

TEST_F(ApplicationTest, TheIconIsTheEmbeddedLogoOrNone) {
    Make(TwoSkinDescriptor());
    // Asked before the logo is embedded and again after: the first miss gives null and must not be
    // remembered.
    EXPECT_FALSE(app->GetAppIcon()) << "nothing embedded";
    const EmbeddedImage logo("LOGO_64_PNG", 64, 64, 0xFF3366CC);
    const TQ::RCPtr<TQ::LBitmap> icon = app->GetAppIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetWidth(), 64);
}

TEST_F(ApplicationTest, WithoutGtkTheSystemFontIsTheSansSerifMatchAtNinePoints) {
    Make(TwoSkinDescriptor());
    // The expected family comes from the same query on the same machine, so the test does not
    // depend on which fonts are installed.
    Platform::SystemFont match;
    ASSERT_TRUE(Platform::SystemFont::Query(match));
    WString family;
    float points = 0;
    // Starts at -1, so a call that succeeds without filling in the style does not pass by chance.
    int32_t style = -1;
    ASSERT_EQ(app->GetSystemFont(family, points, style), S_OK);
    EXPECT_EQ(family.ToStdString(), match.family);
    EXPECT_FLOAT_EQ(points, 9.0f);
    EXPECT_EQ(style, match.style);
}

// --- Message boxes and the pointer -----------------------------------------------------------------

// A framework window on a fake native window (its toolkit window is
// nativeWindow), listed with the application.
std::unique_ptr<TQ::OSWindow> OpenWindow(void* nativeWindow) {
    auto window = std::make_unique<TQ::OSWindow>(TQTest::FakeHostMaker(nativeWindow));
    // Must be an EXPECT: the ASSERT macros return without a value, which does not compile in a
    // function that returns a window.
    EXPECT_EQ(window->AttachRenderer(TQTest::RecordingRenderer::Create()), S_OK);
    return window;
}

// Makes a window the active one the way the toolkit does, by delivering a focus message, so the
// application's own tracking of the active window is tested too.
void Activate(TQ::OSWindow& window) {
    Platform::HostMessage focus;
    focus.kind = Platform::HostMessageKind::FocusIn;
    window.OnHostMessage(focus);
}

TEST_F(ApplicationTest, AMessageBoxBelongsToTheActiveWindowElseTheFirstElseNone) {
    // Only the addresses of these two numbers matter: they stand for two distinct native windows
    // and are compared, not used as windows.
    int firstNative = 0;
    int secondNative = 0;
    const struct {
        const char* what;
        int windows;
        int active; // -1: none
        void* parent;
    } rows[] = {
        {"the active window", 2, 1, &secondNative},
        {"the active first window", 2, 0, &firstNative},
        {"none active: the first listed", 2, -1, &firstNative},
        {"no window", 0, -1, nullptr},
    };
    // Each row builds its own application, because windows stay listed and the active one stays
    // active from one row to the next.
    for (const auto& row : rows) {
        Make(TwoSkinDescriptor());
        std::vector<std::unique_ptr<TQ::OSWindow>> windows;
        if (row.windows > 0)
            windows.push_back(OpenWindow(&firstNative));
        if (row.windows > 1)
            windows.push_back(OpenWindow(&secondNative));
        if (row.active >= 0)
            Activate(*windows[static_cast<size_t>(row.active)]);
        // The desktop outlives the rows, so the boxes of the row before must be cleared for the
        // count of one below to hold.
        desktop.messageBoxes.shown.clear();
        desktop.messageBoxes.answers = {Platform::MessageBoxes::kAnswerYes};
        EXPECT_EQ(app->ShowMessageBox(L"Text", L"Caption", 0x24), Platform::MessageBoxes::kAnswerYes)
            << row.what;
        ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u) << row.what;
        EXPECT_EQ(desktop.messageBoxes.shown[0].parent, row.parent) << row.what;
        EXPECT_EQ(desktop.messageBoxes.shown[0].text, "Text") << row.what;
        EXPECT_EQ(desktop.messageBoxes.shown[0].caption, "Caption") << row.what;
        EXPECT_EQ(desktop.messageBoxes.shown[0].style, 0x24u) << row.what;
        // The windows are listed with the application and so go first; the application is dropped
        // after them.
        windows.clear();
        Drop();
    }
}

// A root window that has no native window is listed, but a message box cannot be attached to it.
// The box must still appear, without an owner.
TEST_F(ApplicationTest, AFirstWindowOffTheScreenOwnsNoBox) {
    Make(TwoSkinDescriptor());
    // Declared before the window, which keeps a pointer to it, and therefore destroyed after it.
    TQTest::FakeWindowOSServices host;
    const TQ::RCPtr<TQ::LRootWindow> window(new TQ::LRootWindow(nullptr, &host));
    app->AddRootWindow(window);
    app->ShowMessageBox(L"Text", L"Caption", 0);
    ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes.shown[0].parent, nullptr);
    // Taken off the application's list before its references are released, so the list does not
    // keep a window that is already taken apart.
    app->RemoveRootWindow(window.Get());
    window->ReleaseReferences();
}

TEST_F(ApplicationTest, ThePointerHidesWhileTheDisplayCountIsBelowZero) {
    Make(TwoSkinDescriptor());
    const std::unique_ptr<TQ::OSWindow> first = OpenWindow(nullptr);
    const std::unique_ptr<TQ::OSWindow> second = OpenWindow(nullptr);
    // Reads both windows at each step: hiding concerns the pointer of the whole program, not that
    // of one window.
    const auto hidden = [&] {
        return std::vector<bool>{static_cast<TQTest::FakeHostWindow*>(first->GetHost())->pointerHidden,
                                 static_cast<TQTest::FakeHostWindow*>(second->GetHost())->pointerHidden};
    };
    // The count starts at 0. Two hides give -1 and -2; the first show gives -1 and the pointer is
    // still hidden, and only the second, back at 0, brings it out. A show beyond that is counted
    // too, so the hide after it leaves 0 and a visible pointer.
    const struct {
        bool show;
        int32_t count;
        bool hidden;
    } steps[] = {{false, -1, true}, {false, -2, true}, {true, -1, true},
                 {true, 0, false},  {true, 1, false},  {false, 0, false}};
    for (const auto& step : steps) {
        // The return value is the count after the change, so it must agree with the separate
        // getter.
        EXPECT_EQ(app->ShowCursor(step.show), step.count);
        EXPECT_EQ(app->GetCursorDisplayCount(), step.count);
        EXPECT_EQ(hidden(), std::vector<bool>(2, step.hidden)) << "count " << step.count;
    }
}

TEST_F(ApplicationTest, PowerRequestsAreGranted) {
    Make(TwoSkinDescriptor());
    // The answer 1 is the grant; a 0 would count as a refusal.
    EXPECT_EQ(app->OnPowerBroadcast(4, 0), 1);
}

// --- What the program's parts reach ---------------------------------------------------------------

TEST_F(ApplicationTest, StringTableTextsFollowTheCurrentSkin) {
    // Both skins define TITLE, but only the second has ONLY_HERE, so a text from the wrong skin
    // and one left over from the skin before can be told apart.
    Start(DescriptorJson({SkinJson("Dense", {{"TITLE", "Dichte Haut"}}),
                          SkinJson("Standard", {{"TITLE", "Standard skin"}, {"ONLY_HERE", "Here"}})}));
    EXPECT_EQ(app->GetStringTableText(L"TITLE").ToStdString(), "Standard skin");
    EXPECT_EQ(app->GetStringTableText(L"ONLY_HERE").ToStdString(), "Here");
    EXPECT_TRUE(app->GetStringTableText(L"MISSING_KEY").IsEmpty());
    // After the change the old skin's extra key is gone: a skin without a key answers empty and
    // does not fall back to another skin's text.
    ASSERT_EQ(app->SetSkin(0), S_OK);
    EXPECT_EQ(app->GetStringTableText(L"TITLE").ToStdString(), "Dichte Haut");
    EXPECT_TRUE(app->GetStringTableText(L"ONLY_HERE").IsEmpty());
}

TEST_F(ApplicationTest, TheProgramFileManagersMessageKeepsCaptionAndTextApart) {
    // Only the Standard skin holds the message's texts, so they can be found only if the manager
    // asks through the current skin.
    Start(DescriptorJson(
        {SkinJson("Dense", {{"TITLE", "Dense"}}),
         SkinJson("Standard", {{"SETTINGS_FILE_LOAD_CAPTION", "Open Program"},
                               {"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "The program file is damaged."}})}));
    TQ::IPresetManagerHost& host = app->GetPresetManagerHost();
    // The host must hand out the application's own objects. A second engine or settings manager
    // would leave the program-file code working on other data than the rest of the program.
    EXPECT_EQ(host.GetEngine().Get(), app->GetEngine().Get());
    EXPECT_EQ(host.GetSettingsManager(), app->GetIniFileManager());
    EXPECT_EQ(host.GetSettingsFile(1), app->GetSettingsFile(1));
    EXPECT_TRUE(host.GetStringTableText(L"MISSING_KEY").IsEmpty());

    const TQ::RCPtr<TQ::LPresetManager> manager = TQ::LPresetManager::Create(host);
    // Boxes shown earlier are dropped, so the count below speaks of this message alone.
    desktop.messageBoxes.shown.clear();
    manager->ShowProgramFileCorruptMessage();
    ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
    // Caption and text come from two different keys and are compared one by one; swapping or
    // joining them fails here.
    EXPECT_EQ(desktop.messageBoxes.shown[0].caption, "Open Program");
    EXPECT_EQ(desktop.messageBoxes.shown[0].text, "The program file is damaged.");
    EXPECT_EQ(desktop.messageBoxes.shown[0].style, TQ::LPresetManager::kMessageFlags);
}

} // namespace
} // namespace AppTesting
