// The device view's menu commands with the real application: program files
// opened and saved through the scripted file chooser into a temporary
// folder (what each load result shows, which folder is stored, what a
// failed or cancelled save does), Open and Save from their hot keys, the
// user guide, the dialogs and Exit.
#include "Panel/UI/PresetEditorCommon/AboutDlg.h"
#include "Panel/UI/PresetEditorCommon/EditKeyCurveDialog.h"
#include "Panel/UI/PresetEditorCommon/tests/DeviceViewTestSupport.h"
#include "Platform/Gtk/HostMessage.h"
#include "TQFramework/System/Desktop/FileDialog.h"
#include "testing/TempFolder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace DeviceViewTesting {
namespace {

[[maybe_unused]] const bool kCommandsGraphics = TQTest::InstallGraphicsEnvironment();

using Bytes = std::vector<uint8_t>;

constexpr const wchar_t* kMenuLoad = L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE";
constexpr const wchar_t* kMenuSave = L"NID_MENU_FILE_SAVE_PRESET_TO_FILE";

// Creates or truncates the file. The stream closes on return, so the bytes are on disk before a
// load reads them. A missing folder is not created: callers make it first, because a failed open
// would pass here without a word.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A program file's header: version and the two device ids, little-endian.
Bytes Header(uint32_t version, uint32_t deviceA, uint32_t deviceB) {
    // Gives twelve bytes, the lowest byte of each word first. Header(4, 7, 0) becomes 4 0 0 0, 7 0
    // 0 0, 0 0 0 0, so the first record of a file would start at byte 12.
    Bytes bytes;
    for (const uint32_t word : {version, deviceA, deviceB})
        for (int32_t shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    return bytes;
}

// Adds the scripted chooser answers and key presses to the shared fixture, which supplies the
// view, the application, the temporary home folder and the recording desktop.
class DeviceViewCommandsTest : public DeviceViewCommandTest {
protected:
    // The chooser's next answer: path (cancelled when empty).
    void Choose(const std::string& path) {
        // Cancelling is an answer with no paths in it, not one holding an empty path. Answers
        // queue up at the back, so there must be one per dialog, given in the order the dialogs
        // open.
        desktop.fileChooser.answers.push_back(path.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{path});
    }
    // Ctrl and a letter pressed and released in the main window.
    void PressControlKey(char letter) {
        // The letter goes in unchanged as the virtual key code, so callers pass capitals: 'O' is
        // 0x4F, while 'o' would be a different code. The same message is sent twice with the
        // modifiers still held, first as the press and then as the release, and the pump lets
        // queued work finish before the test looks at the results.
        Platform::HostMessage key;
        key.kind = Platform::HostMessageKind::Key;
        key.virtualKey = static_cast<uint32_t>(letter);
        key.modifiers = Platform::HostModifiers::kControl | Platform::HostModifiers::kLeftControl;
        key.pressed = true;
        MainWindow().client.OnHostMessage(key);
        key.pressed = false;
        key.repeat = 1;
        MainWindow().client.OnHostMessage(key);
        Pump();
    }
    // Joins caption and text in the form the entries of Boxes() have, so whole lists can be
    // compared.
    std::string Box(const std::string& caption, const std::string& text) { return caption + ": " + text; }
};

TEST_F(DeviceViewCommandsTest, TheFileDialogsOfferProgramFilesAndThenAllFiles) {
    EXPECT_EQ(view->GetProgramFileExtension().ToStdString(), "cordaone");
    EXPECT_EQ(view->GetProgramFilePattern().ToStdString(), "*.cordaone");
    // The filter is one string of description and pattern pairs split by bars. The four parts here
    // must reach the chooser as the two filters compared further down.
    EXPECT_EQ(view->GetProgramFileFilter().ToStdString(),
              "Corda One Program Editor (*.cordaone)|*.cordaone|All Files (*.*)|*.*");

    Choose("");
    SendFromWindow(kMenuLoad);
    Choose("");
    SendFromWindow(kMenuSave);
    // Asserted rather than expected, since the two lines below index into the list. The references
    // are taken once both dialogs have run, so no request is added while they are in use.
    ASSERT_EQ(desktop.fileChooser.requests.size(), 2u);
    const Platform::FileChooserRequest& load = desktop.fileChooser.requests[0];
    const Platform::FileChooserRequest& save = desktop.fileChooser.requests[1];
    EXPECT_FALSE(load.save);
    EXPECT_FALSE(load.multiple);
    EXPECT_EQ(load.title, "Select Program File");
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, "Select Save Location");
    const std::vector<std::pair<std::string, std::vector<std::string>>> filters = {
        {"Corda One Program Editor (*.cordaone)", {"*.cordaone"}}, {"All Files (*.*)", {"*.*"}}};
    for (const Platform::FileChooserRequest* request : {&load, &save}) {
        EXPECT_EQ(request->filters, filters);
        // A name typed without an extension gets the program files' own.
        EXPECT_EQ(request->defaultExtension, "cordaone");
    }
    EXPECT_TRUE(Boxes().empty()) << "cancelled dialogs end silently";
}

// Each failed open shows the message of its result, with a second line
// naming the file and why it failed; the debug output says the same.
TEST_F(DeviceViewCommandsTest, EachFailedLoadShowsTheMessageOfItsResultAndWhy) {
    // Twenty bytes in all: a valid header of twelve, then a record that claims 40 where eight
    // bytes are left. The reason expected below therefore names byte 12, where that record starts.
    Bytes broken = Header(4, 0, 0);
    broken.insert(broken.end(), {40, 0, 0, 0, 1, 0, 0, 0}); // a record's length past the file's end
    // Files of other kinds, whose first words mean nothing as a header.
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const std::string text = "This is a text file, not a program.\n";
    // The fixed seed gives the same 4096 bytes on each run, so a failure can be repeated. One draw
    // fills one byte, keeping its low eight bits.
    Bytes random(4096);
    std::mt19937 generator(117);
    for (uint8_t& byte : random)
        byte = static_cast<uint8_t>(generator());
    // Byte 3 is the top byte of the little-endian version word. A value of just 1 there already
    // makes the word 16777216 or more, far beyond 255, the highest version the table below still
    // expects to be called newer.
    ASSERT_GT(random[3], 0) << "a random first word far above any version";
    // Filled to exactly the size limit, so the load must still judge the content: the expected
    // reason is the kind of file, not its length.
    const Bytes zeros(TQ::LPresetManager::kMaxFileSize, 0);
    // The rows also pin the order of the load's checks. Version 1 with device (0, 9) answers -4,
    // not -1, so a foreign device outranks an old version. Version 255 is still a newer program
    // file, but 256 is no program file at all, and neither is version 0 in the zeros. Three bytes
    // cannot hold even the version word. A missing file and a link to a missing target share
    // result -3 but differ in their reason, which is why the reason is compared as well as the
    // key.
    const struct {
        const char* name;
        std::optional<Bytes> bytes; // none: the file is not written
        int32_t result;
        const char* key;
        std::string reason;
    } files[] = {
        {"older", Header(3, 0, 0), -1, "SETTINGS_FILE_LOAD_OLDER_MESSAGE",
         "written by an older version of the program editor (file version 3)"},
        {"newer", Header(5, 0, 0), -2, "SETTINGS_FILE_LOAD_NEWER_MESSAGE",
         "written by a newer version of the program editor (file version 5)"},
        {"corrupt", Bytes{1, 2, 3}, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE",
         "too short for a program file (3 bytes)"},
        {"broken", broken, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "broken record at byte 12"},
        {"wrong-device", Header(4, 7, 0), -4, "SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE",
         "its header names another device (7, 0)"},
        {"older-wrong-device", Header(1, 0, 9), -4, "SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE",
         "its header names another device (0, 9)"},
        {"png", png, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "not a program file"},
        {"text", Bytes(text.begin(), text.end()), -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE",
         "not a program file"},
        {"random", random, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "not a program file"},
        {"zeros", zeros, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "not a program file"},
        {"version-256", Header(256, 0, 0), -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "not a program file"},
        {"newest-version", Header(255, 0, 0), -2, "SETTINGS_FILE_LOAD_NEWER_MESSAGE",
         "written by a newer version of the program editor (file version 255)"},
        {"missing", std::nullopt, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "no such file"},
        {"fifo", std::nullopt, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "not a regular file"},
        {"dangling", std::nullopt, -3, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE",
         "its link leads to \"" + (home / "gone.cordaone") + "\", which does not exist"},
    };
    for (const auto& file : files) {
        const std::string path = home / (std::string(file.name) + ".cordaone");
        if (file.bytes)
            WriteFile(path, *file.bytes);
        // A FIFO has no bytes to write beforehand. Opening one for reading normally blocks until a
        // writer comes, so a load that opened it before checking the file's kind could hang the
        // test here.
        if (std::string(file.name) == "fifo") {
            ASSERT_TRUE(TQ::Testing::MakeFifo(path));
        }
        // The link's target is never created, so the path exists as a link but leads nowhere.
        if (std::string(file.name) == "dangling")
            std::filesystem::create_symlink(home / "gone.cordaone", path);
        // Clearing first lets the comparison below demand exactly one box for this file, with
        // nothing left over from the row before.
        ForgetBoxes();
        Choose(path);
        // Google Test allows one stderr capture at a time, so the capture started here has to be
        // collected before the next round of the loop. The load is called directly, not through
        // the menu, because its result is checked too.
        testing::internal::CaptureStderr();
        EXPECT_EQ(view->LoadProgramFromFile(), file.result) << file.name;
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string why = "\"" + path + "\": " + file.reason;
        EXPECT_EQ(Boxes(),
                  (std::vector<std::string>{Box(kLoadCaption, LoadMessageText(file.key) + "\n" + why)}))
            << file.name;
        EXPECT_EQ(desktop.messageBoxes.shown.back().style, TQ::LPresetManager::kMessageFlags);
        EXPECT_NE(log.find("could not be opened: " + why), std::string::npos) << log;
    }
    // The result no file produces, and results that show nothing.
    ForgetBoxes();
    // Called without a file, so the expected text is the message alone, with no second line giving
    // a path and reason.
    view->ShowProgramFileLoadResult(-5);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           Box(kLoadCaption, LoadMessageText("SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE"))}));
    // E_FAIL is what a cancelled load returns, so its silence here is what keeps a cancelled
    // dialog quiet. The cast gives the braced list a single element type, which the loop needs to
    // deduce it.
    for (const int32_t result : {0, 1, -6, static_cast<int32_t>(E_FAIL)}) {
        ForgetBoxes();
        EXPECT_EQ(view->ShowProgramFileLoadResult(result), 0) << result;
        EXPECT_TRUE(Boxes().empty()) << result;
    }
    EXPECT_EQ(StoredFolder(), "") << "a load stores no folder";
}

TEST_F(DeviceViewCommandsTest, ASavedProgramOpensAgainAndOnlyTheSaveStoresItsFolder) {
    const std::string saved = home / "saved";
    std::filesystem::create_directories(saved);
    Choose(saved + "/mine.cordaone");
    SendFromWindow(kMenuSave);
    EXPECT_TRUE(std::filesystem::exists(saved + "/mine.cordaone"));
    EXPECT_EQ(StoredFolder(), saved);
    EXPECT_TRUE(Boxes().empty());

    // Opened from another folder: the program comes back, the setting stays.
    const std::string other = home / "other";
    // The copy lies in a different folder on purpose. Had the load used the folder of the saved
    // file, a load that wrongly stored its folder would leave the same setting and go unnoticed.
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(saved + "/mine.cordaone", other + "/copy.cordaone");
    Choose(other + "/copy.cordaone");
    EXPECT_EQ(view->LoadProgramFromFile(), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(StoredFolder(), saved);
}

TEST_F(DeviceViewCommandsTest, ASaveThatFailsIsToldAndKeepsTheStoredFolder) {
    const std::string saved = home / "saved";
    std::filesystem::create_directories(saved);
    Choose(saved + "/mine.cordaone");
    // A good save first gives the setting a value. Without it, a folder kept after a failure would
    // look the same as one that was never stored.
    ASSERT_EQ(view->SaveProgramToFile(), 0);
    ASSERT_EQ(StoredFolder(), saved);

    // The box and the debug output say which file failed and why.
    const std::string missing = home / "missing";
    const std::string folder = home / "folder.cordaone";
    // A folder that carries a program file's name, so the extension is right and the save has to
    // fail on what the path is.
    std::filesystem::create_directories(folder);
    const struct {
        std::string path;
        const char* reason;
    } failures[] = {
        {missing + "/lost.cordaone", "its folder does not exist"},
        {folder, "a folder, not a file"},
    };
    for (const auto& failure : failures) {
        ForgetBoxes();
        Choose(failure.path);
        testing::internal::CaptureStderr();
        EXPECT_LT(view->SaveProgramToFile(), 0);
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string why = "\"" + failure.path + "\": " + failure.reason;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{
                               Box(kSaveFailedCaption, std::string(kSaveFailedText) + "\n" + why)}));
        EXPECT_EQ(desktop.messageBoxes.shown.back().style, LDeviceView::kSaveFailedFlags);
        EXPECT_NE(log.find("could not be saved: " + why), std::string::npos) << log;
    }
    // The failed save must not have created the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(StoredFolder(), saved);
}

TEST_F(DeviceViewCommandsTest, ACancelledDialogDoesNothing) {
    Choose("");
    // E_FAIL lies outside the results -1 to -5 used for program files, so a caller can tell a
    // cancelled dialog from a file that failed. The two requests counted below show that both
    // dialogs did open.
    EXPECT_EQ(view->SaveProgramToFile(), E_FAIL);
    Choose("");
    EXPECT_EQ(view->LoadProgramFromFile(), E_FAIL);
    EXPECT_EQ(desktop.fileChooser.requests.size(), 2u);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(StoredFolder(), "");
}

TEST_F(DeviceViewCommandsTest, ControlOAndControlSOpenTheDialogsOfTheMenu) {
    Choose("");
    SendFromWindow(kMenuLoad);
    Choose("");
    PressControlKey('O');
    Choose("");
    SendFromWindow(kMenuSave);
    Choose("");
    PressControlKey('S');
    ASSERT_EQ(desktop.fileChooser.requests.size(), 4u);
    const auto& requests = desktop.fileChooser.requests;
    // Requests alternate between menu and key, so a menu request at 0 or 2 has its hot key's twin
    // right after it, at 1 or 3.
    for (const size_t menu : {size_t{0}, size_t{2}}) {
        const Platform::FileChooserRequest& byMenu = requests[menu];
        const Platform::FileChooserRequest& byKey = requests[menu + 1];
        EXPECT_EQ(byKey.save, byMenu.save);
        EXPECT_EQ(byKey.title, byMenu.title);
        EXPECT_EQ(byKey.folder, byMenu.folder);
        EXPECT_EQ(byKey.filters, byMenu.filters);
    }
    // The loop compares within a pair and would also pass if both keys opened the same dialog as
    // both menu items. These two lines fix which key loads and which one saves.
    EXPECT_FALSE(requests[1].save);
    EXPECT_TRUE(requests[3].save);
}

TEST_F(DeviceViewCommandsTest, AMissingUserGuideIsToldAndAPresentOneIsOpened) {
    SendFromWindow(L"NID_MENU_HELP_OPEN_USERGUIDE_REQ");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kUserGuideCaption, kUserGuideText)}));
    EXPECT_EQ(desktop.messageBoxes.shown.back().style, 0u);
    EXPECT_TRUE(desktop.launcher.opened.empty());

    ForgetBoxes();
    // The guide appears while the view is already running, so the command must look for it at the
    // time of the request and not remember the earlier miss. Four bytes are enough, as the
    // launcher here records the path.
    const std::string folder = home / "bin";
    std::filesystem::create_directories(folder);
    const std::string guide = folder + "/Corda One - User Guide - v1.0.pdf";
    WriteFile(guide, Bytes{'%', 'P', 'D', 'F'});
    SendFromWindow(L"NID_MENU_HELP_OPEN_USERGUIDE_REQ");
    EXPECT_EQ(desktop.launcher.opened, (std::vector<std::string>{guide}));
    EXPECT_TRUE(Boxes().empty());

    // A launcher that cannot start is told like a missing guide.
    desktop.launcher.succeed = false;
    EXPECT_LT(view->OpenUserGuide(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kUserGuideCaption, kUserGuideText)}));
}

TEST_F(DeviceViewCommandsTest, AboutAndTheKeyCurveRunAsDialogsMadeFromTheDescriptor) {
    SendFromWindow(L"NID_MENU_HELP_ABOUT_REQ");
    SendFromWindow(L"NID_MENU_FILE_SHOWKEYCURVEDIALOG_REQ");
    // Dialogs are recorded in the order they were shown, so index 0 is the About box and index 1
    // the key curve. Both the class and the name are checked, since the name ties the dialog to
    // its descriptor entry.
    const auto& shown = application()->shownDialogs;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(dynamic_cast<LAboutDlg*>(shown[0].control.Get()));
    EXPECT_EQ(shown[0].control->GetName().ToStdString(), "dialogAbout");
    EXPECT_TRUE(dynamic_cast<LEditKeyCurveDialog*>(shown[1].control.Get()));
    EXPECT_EQ(shown[1].control->GetName().ToStdString(), "dialogEditKeyCurve");
    for (const DeviceViewApplication::ShownDialog& dialog : shown)
        EXPECT_EQ(dialog.flags, LDeviceView::kDialogSystemMenu);
}

TEST_F(DeviceViewCommandsTest, ExitStopsPollingAndClosesThePortsOncePumped) {
    // Holding the manager keeps it alive for the questions after the exit. The two assertions make
    // sure polling and the connection were on, or finding them off later would prove nothing.
    const RCPtr<TQ::LMidiManager> manager = app->GetMidiManager();
    ASSERT_TRUE(manager->IsStatusPollingActive());
    ASSERT_TRUE(manager->IsMidiDeviceConnected());
    const RCPtr<TQ::LRootWindow>& window = view->GetRootWindow();
    // Posted, not sent, so the notification waits in the queue. That makes it possible to check
    // that polling goes on until the pump delivers the exit.
    window->Post(TQ::LNotification::Create(L"NID_MENU_FILE_EXIT_REQ"));
    EXPECT_TRUE(manager->IsStatusPollingActive()) << "nothing happens before the queues are pumped";
    Pump();
    EXPECT_TRUE(app->IsExitRequested());
    EXPECT_FALSE(manager->IsStatusPollingActive());
    EXPECT_FALSE(manager->IsMidiDeviceConnected());
}

TEST_F(DeviceViewCommandsTest, ARefusedExitLeavesTheControllerLinkAsItWas) {
    const RCPtr<TQ::LMidiManager> manager = app->GetMidiManager();
    ASSERT_TRUE(manager->IsStatusPollingActive());
    ASSERT_TRUE(manager->IsMidiDeviceConnected());
    // With the exit refused, the link must not be taken down first: polling and ports may end only
    // once the application has agreed to close.
    app->exitAllowed = false;
    SendFromWindow(L"NID_MENU_FILE_EXIT_REQ");
    EXPECT_FALSE(app->IsExitRequested());
    EXPECT_TRUE(manager->IsStatusPollingActive());
    EXPECT_TRUE(manager->IsMidiDeviceConnected());

    // The program goes on, and so does its controller: a Send reaches it.
    SendFromWindow(LDeviceView::GetMenuSendNotification(4));
    const std::vector<TQ::Testing::ControllerMessage> received = controller->GetReceivedMessages();
    // The list must hold something before back() is used. Looking at the last message leaves room
    // for other traffic that reached the controller earlier. Its program number, 4, has to match
    // the one in the menu notification.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().kind, TQ::Testing::ControllerMessageKind::ProgramDumpWrite);
    EXPECT_EQ(received.back().program, 4);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(kSendCaption, kSendText)});

    // Allowed, the exit ends the link.
    app->exitAllowed = true;
    SendFromWindow(L"NID_MENU_FILE_EXIT_REQ");
    EXPECT_TRUE(app->IsExitRequested());
    EXPECT_FALSE(manager->IsStatusPollingActive());
    EXPECT_FALSE(manager->IsMidiDeviceConnected());
}

} // namespace
} // namespace DeviceViewTesting
