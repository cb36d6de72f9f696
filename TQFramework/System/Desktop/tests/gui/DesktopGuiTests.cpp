// The desktop services' GTK back ends on a real X display: the clipboard
// against another program (xclip), a message box and the file chooser
// answered through XTest input, and the splash window read back from the
// screen.
#include "Platform/FileSystem.h"
#include "Platform/Gtk/GtkDesktopClipboard.h"
#include "Platform/Gtk/GtkDesktopFileChooser.h"
#include "Platform/Gtk/GtkMessageBoxes.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/GtkSplashWindow.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/System/Desktop/FileDialog.h"
#include "TQFramework/System/Desktop/SplashScreen.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "testing/FakeClock.h"
#include "testing/TempFolder.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace TQ {
namespace {

[[maybe_unused]] const bool kDesktopGuiTestsGraphics = TQTest::InstallGraphicsEnvironment();
// The file chooser keeps its settings (size, sort order) in memory, not in
// the user's settings store.
[[maybe_unused]] const bool kDesktopGuiTestsSettings = g_setenv("GSETTINGS_BACKEND", "memory", TRUE) != FALSE;
// Local files only: no desktop session bus for a virtual-file-system daemon.
[[maybe_unused]] const bool kDesktopGuiTestsLocalFiles = g_setenv("GIO_USE_VFS", "local", TRUE) != FALSE;

// The application base, with the desktop services of its own code.
class DesktopGuiApp : public LFrameworkApp {
public:
    explicit DesktopGuiApp(Platform::Clock& clock) : LFrameworkApp(clock) {}
};

// A program started with pipes; its output is collected while the main loop
// runs, so it may talk to this process's X selections meanwhile.
class ChildProgram {
public:
    ~ChildProgram() {
        if (m_running)
            kill(m_pid, SIGTERM);
        PumpUntilExited();
        if (m_output != nullptr)
            g_io_channel_unref(m_output);
    }

    bool Start(const std::vector<std::string>& arguments, const std::string& input) {
        std::vector<char*> argv;
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        gint in = -1;
        gint out = -1;
        GError* error = nullptr;
        if (!g_spawn_async_with_pipes(
                nullptr, argv.data(), nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                &m_pid, &in, &out, nullptr, &error)) {
            ADD_FAILURE() << arguments[0] << ": " << (error != nullptr ? error->message : "");
            g_clear_error(&error);
            return false;
        }
        m_running = true;
        g_child_watch_add(m_pid, &ChildProgram::OnExit, this);
        if (!input.empty() && write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            ADD_FAILURE() << "input not written";
        close(in);
        m_output = g_io_channel_unix_new(out);
        g_io_channel_set_close_on_unref(m_output, TRUE);
        g_io_channel_set_flags(m_output, G_IO_FLAG_NONBLOCK, nullptr);
        g_io_add_watch(m_output, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &ChildProgram::OnOutput,
                       this);
        return true;
    }

    bool PumpUntilExited() {
        return TQTest::PumpUntil([this] { return !m_running && m_outputClosed; });
    }
    const std::string& Output() const { return m_text; }
    int ExitStatus() const { return m_status; }

private:
    static void OnExit(GPid pid, gint status, gpointer self) {
        auto* me = static_cast<ChildProgram*>(self);
        me->m_status = status;
        me->m_running = false;
        g_spawn_close_pid(pid);
    }
    static gboolean OnOutput(GIOChannel* channel, GIOCondition, gpointer self) {
        auto* me = static_cast<ChildProgram*>(self);
        char buffer[512];
        gsize read = 0;
        const GIOStatus status = g_io_channel_read_chars(channel, buffer, sizeof(buffer), &read, nullptr);
        me->m_text.append(buffer, read);
        if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
            me->m_outputClosed = true;
            return FALSE;
        }
        return TRUE;
    }

    GPid m_pid = 0;
    bool m_running = false;
    bool m_outputClosed = false;
    int m_status = -1;
    GIOChannel* m_output = nullptr;
    std::string m_text;
};

class DesktopGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }

    // A framework window on the screen, with a renderer (so its root window
    // is listed by the application), shown and active: the dialogs' parent.
    void OpenParent() {
        Platform::HostWindow::Options options;
        options.title = "Parent";
        options.clientWidth = 300;
        options.clientHeight = 200;
        parent = OSWindow::Create(options);
        ASSERT_NE(parent, nullptr);
        parent->GetHost()->SetClientRect(20, 20, 300, 200);
        ASSERT_EQ(parent->CreateRenderer(LRenderer::kGdiPlus), S_OK);
        parent->Show(1);
        ActivateParent();
    }

    // Without a window manager the focus does not come back to the parent
    // when a dialog closes; the program's user would click it.
    void ActivateParent() {
        parent->GetHost()->Activate();
        ASSERT_TRUE(TQTest::PumpUntil([&] { return parent->IsActive(); }))
            << "the parent never became active";
        ASSERT_EQ(app.GetActiveRootWindow().Get(), parent->GetRootWindow().Get());
        TQTest::PumpPending();
    }

    // The toolkit window of the parent's host.
    GtkWindow* ParentWindow() const { return GTK_WINDOW(parent->GetHost()->GetNativeWindow()); }

    void TearDown() override {
        parent.reset();
        TQTest::PumpPending();
        // Closing the main window ends the program's loop.
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // Runs action from the main loop once check(widget) holds for the dialog
    // that dialogOf answers (polled while the dialog's own loop runs).
    static void WhenShown(std::function<void*()> dialogOf, std::function<void(GtkWidget*)> action) {
        struct Pending {
            std::function<void*()> dialogOf;
            std::function<void(GtkWidget*)> action;
            int rounds = 0;
        };
        auto* pending = new Pending{std::move(dialogOf), std::move(action)};
        g_timeout_add(
            50,
            [](gpointer data) -> gboolean {
                auto* p = static_cast<Pending*>(data);
                auto* dialog = static_cast<GtkWidget*>(p->dialogOf());
                // Gives up after a while so a broken test cannot hang.
                if (++p->rounds > 400) {
                    delete p;
                    return FALSE;
                }
                if (dialog == nullptr || !gtk_widget_get_mapped(dialog))
                    return TRUE;
                // Without a window manager the focus may have gone with an
                // earlier window; the keys must reach the dialog.
                if (!gtk_window_is_active(GTK_WINDOW(dialog))) {
                    gdk_window_focus(gtk_widget_get_window(dialog), GDK_CURRENT_TIME);
                    return TRUE;
                }
                p->action(dialog);
                // An action that failed may have left the dialog open (keys
                // lost to a busy program): ending it here ends its modal loop,
                // so the test reports the failure instead of hanging.
                if (::testing::Test::HasFailure() && p->dialogOf() == dialog && GTK_IS_DIALOG(dialog))
                    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                delete p;
                return FALSE;
            },
            pending);
    }

    static void PointAt(GtkWidget* dialog) {
        gint x = 0;
        gint y = 0;
        gdk_window_get_origin(gtk_widget_get_window(dialog), &x, &y);
        TQTest::MovePointer(x + 5, y + 5);
    }

    // In the save chooser: name typed over the proposed one, then Enter.
    static void TypeNameAndEnter(GtkWidget* dialog, const std::string& name) {
        PointAt(dialog);
        TQTest::PressKeys("ctrl+a");
        TQTest::PressKeys(name);
        TQTest::PumpPending();
        TQTest::PressKeys("Return");
    }

    TQTest::FakeClock clock;
    DesktopGuiApp app{clock};
    std::unique_ptr<OSWindow> parent;
};

using ClipboardTextObject = LWrapperStringable<WString>;

DesktopBackends ClipboardBackends(Platform::DesktopClipboard& clipboard) {
    DesktopBackends backends;
    backends.clipboard = &clipboard;
    return backends;
}

TEST_F(DesktopGuiTest, TextRoundTripsThroughTheSelectionWithAnotherProgram) {
    Platform::GtkDesktopClipboard backend;
    DesktopBackendsScope scope(ClipboardBackends(backend));
    RCPtr<LClipboard> clipboard;
    LClipboard::Create(clipboard);
    ASSERT_EQ(clipboard->Initialize(), S_OK);

    // Out: another program pastes our text.
    const RCPtr<LRefCountedObject> ours(
        ClipboardTextObject::Create(WString(L"Gr\u00fc\u00dfe from Corda \u266b")));
    ASSERT_EQ(clipboard->SetData(ours), S_OK);
    {
        ChildProgram paste;
        ASSERT_TRUE(paste.Start({"xclip", "-selection", "clipboard", "-o"}, ""));
        ASSERT_TRUE(paste.PumpUntilExited());
        EXPECT_EQ(paste.Output(), "Gr\xc3\xbc\xc3\x9f"
                                  "e from Corda \xe2\x99\xab");
    }
    RCPtr<LRefCountedObject> read;
    EXPECT_EQ(clipboard->GetData(read).Get(), ours.Get()) << "still ours";

    // In: another program copies; the first read makes a new object, the
    // second gives it again.
    ChildProgram copy;
    ASSERT_TRUE(copy.Start({"xclip", "-selection", "clipboard", "-quiet", "-i"}, "from xclip \xc3\xa9"));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !clipboard->GetData(read) || read.Get() != ours.Get(); }));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return clipboard->GetData(read) && read.Get() != ours.Get(); }));
    const auto* text = dynamic_cast<const ClipboardTextObject*>(read.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), WString(L"from xclip \u00e9"));
    RCPtr<LRefCountedObject> again;
    EXPECT_EQ(clipboard->GetData(again).Get(), read.Get());
    clipboard->ReleaseReferences();
}

// Text longer than any text box holds is not read: a paste of it does
// nothing instead of holding up the program for seconds. Another program's
// text is tried against a small limit (text of megabytes crosses the X
// server in pieces, which GTK's selection code leaks a byte of).
TEST_F(DesktopGuiTest, ClipboardTextOverTheLimitIsNotRead) {
    constexpr size_t kLimit = 4096;
    Platform::GtkDesktopClipboard backend(kLimit);
    DesktopBackendsScope scope(ClipboardBackends(backend));
    RCPtr<LClipboard> clipboard;
    LClipboard::Create(clipboard);
    ASSERT_EQ(clipboard->Initialize(), S_OK);
    const std::string limit(kLimit, 'a');
    {
        ChildProgram copy;
        ASSERT_TRUE(copy.Start({"xclip", "-selection", "clipboard", "-quiet", "-i"}, limit));
        std::string read;
        ASSERT_TRUE(TQTest::PumpUntil([&] { return backend.ReadText(read) && read == limit; }));
    }
    // The first program has ended, and the clipboard with it: text is there
    // again once the second one holds it.
    ChildProgram copy;
    ASSERT_TRUE(copy.Start({"xclip", "-selection", "clipboard", "-quiet", "-i"}, limit + "b"));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return backend.HasText(); }));
    ::testing::internal::CaptureStderr();
    RCPtr<LRefCountedObject> pasted;
    clipboard->GetData(pasted);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(pasted) << "a paste of it gives nothing";
    EXPECT_EQ(log, "clipboard text of 4097 bytes not read: over the 4096 a paste takes\n");
    clipboard->ReleaseReferences();
}

// The program's own limit is 16 MiB, for its own text as for another program's.
TEST_F(DesktopGuiTest, ClipboardTextOver16MiBIsNotRead) {
    Platform::GtkDesktopClipboard backend;
    std::string text(Platform::DesktopClipboard::kMaxTextBytes, 'a');
    ASSERT_TRUE(backend.WriteText(text));
    std::string read;
    ASSERT_TRUE(backend.ReadText(read));
    EXPECT_EQ(read.size(), text.size());
    ASSERT_TRUE(backend.WriteText(text + "b"));
    read = "unchanged";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(backend.ReadText(read));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "clipboard text of 16777217 bytes not read: over the 16777216 a paste takes\n");
    EXPECT_EQ(read, "unchanged");
}

TEST_F(DesktopGuiTest, AnObjectIsOnlyAMarkerOutsideAndIsDroppedWhenAnotherProgramCopies) {
    Platform::GtkDesktopClipboard backend;
    DesktopBackendsScope scope(ClipboardBackends(backend));
    RCPtr<LClipboard> clipboard;
    LClipboard::Create(clipboard);
    ASSERT_EQ(clipboard->Initialize(), S_OK);

    const RCPtr<LRefCountedObject> object(new LTaggableObject());
    ASSERT_EQ(clipboard->SetData(object), S_OK);
    {
        ChildProgram targets;
        ASSERT_TRUE(targets.Start({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, ""));
        ASSERT_TRUE(targets.PumpUntilExited());
        EXPECT_NE(targets.Output().find(backend.GetMarkerTarget()), std::string::npos) << targets.Output();
        EXPECT_EQ(targets.Output().find("UTF8_STRING"), std::string::npos) << "no text is offered";
    }
    RCPtr<LRefCountedObject> read;
    EXPECT_EQ(clipboard->GetData(read).Get(), object.Get());
    const int32_t held = object->GetRefCount();

    ChildProgram copy;
    ASSERT_TRUE(copy.Start({"xclip", "-selection", "clipboard", "-quiet", "-i"}, "taken"));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return object->GetRefCount() < held; }))
        << "the held object is dropped";
    EXPECT_FALSE(backend.HasObjectMarker());
    ASSERT_TRUE(TQTest::PumpUntil([&] { return clipboard->GetData(read) && read.Get() != object.Get(); }));
    clipboard->ReleaseReferences();
}

TEST_F(DesktopGuiTest, AYesNoCancelBoxAnswersEscapeWithCancel) {
    Platform::GtkMessageBoxes boxes;
    // A parent that is no window counts as none: the box still shows.
    GtkWidget* notAWindow = gtk_label_new("not a window");
    g_object_ref_sink(notAWindow);
    bool shown = false;
    GtkWindow* transientFor = nullptr;
    WhenShown(&Platform::GtkMessageBoxes::GetOpenBoxForTests, [&](GtkWidget* box) {
        shown = true;
        transientFor = gtk_window_get_transient_for(GTK_WINDOW(box));
        PointAt(box);
        TQTest::PressKeys("Escape");
    });
    EXPECT_EQ(boxes.Show(notAWindow, "Save the changes?", "Corda One", 0x23), 2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(transientFor, nullptr);
    g_object_unref(notAWindow);
}

// Clicks the box's button of answer.
void ClickMessageBoxButton(GtkWidget* box, int32_t answer) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), answer);
    ASSERT_NE(button, nullptr) << "no button answers " << answer;
    gint x = 0;
    gint y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(button, box, 0, 0, &x, &y));
    gint originX = 0;
    gint originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(box), &originX, &originY);
    TQTest::Click(originX + x + gtk_widget_get_allocated_width(button) / 2,
                  originY + y + gtk_widget_get_allocated_height(button) / 2);
}

TEST_F(DesktopGuiTest, AMessageBoxOfTheActiveWindowAnswersTheButtonChosen) {
    OpenParent();
    Platform::GtkMessageBoxes boxes;
    DesktopBackends backends;
    backends.messageBoxes = &boxes;
    DesktopBackendsScope scope(backends);
    const struct {
        uint32_t style;
        const char* key; // pressed, or null to click the button of clicked
        int32_t clicked;
        int32_t expected;
    } cases[] = {
        {0x10, "Return", 0, Platform::MessageBoxes::kAnswerOk},
        {0x24, nullptr, Platform::MessageBoxes::kAnswerNo, Platform::MessageBoxes::kAnswerNo},
        {0x31, nullptr, Platform::MessageBoxes::kAnswerCancel, Platform::MessageBoxes::kAnswerCancel},
    };
    for (const auto& c : cases) {
        ActivateParent();
        GtkWindow* transientFor = nullptr;
        WhenShown(&Platform::GtkMessageBoxes::GetOpenBoxForTests, [&](GtkWidget* box) {
            transientFor = gtk_window_get_transient_for(GTK_WINDOW(box));
            TQTest::Screenshot shot;
            if (TQTest::TakeScreenshot(box, shot))
                shot.Keep("desktop-message-box-" + std::to_string(c.style));
            PointAt(box);
            if (c.key != nullptr)
                TQTest::PressKeys(c.key);
            else
                ClickMessageBoxButton(box, c.clicked);
        });
        EXPECT_EQ(app.ShowMessageBox(L"The program file could not be read.", L"Corda One", c.style),
                  c.expected)
            << "style 0x" << std::hex << c.style;
        EXPECT_EQ(transientFor, ParentWindow()) << "modal to the active framework window";
        EXPECT_EQ(Platform::GtkMessageBoxes::GetOpenBoxForTests(), nullptr);
    }
}

// A box whose text is taller than the screen (the paths an export could not
// write) stays within the work area, its text scrolling, and its button can
// be clicked; with a parent and without.
TEST_F(DesktopGuiTest, AMessageBoxTallerThanTheScreenFitsTheWorkAreaAndItsButtonIsClicked) {
    OpenParent();
    Platform::GtkMessageBoxes boxes;
    std::string text = "The skin files were written, but not all of the generated code:";
    for (int path = 0; path < 90; ++path)
        text +=
            "\n/home/user/skins/workspace/Generated/Controls/ControlClass" + std::to_string(path) + ".cpp";
    for (const bool withParent : {true, false}) {
        SCOPED_TRACE(withParent ? "with a parent" : "without a parent");
        WhenShown(&Platform::GtkMessageBoxes::GetOpenBoxForTests, [&](GtkWidget* box) {
            GdkWindow* window = gtk_widget_get_window(box);
            GdkRectangle area{};
            gdk_monitor_get_workarea(
                gdk_display_get_monitor_at_window(gdk_window_get_display(window), window), &area);
            GdkRectangle frame{};
            gdk_window_get_frame_extents(window, &frame);
            EXPECT_GE(frame.x, area.x);
            EXPECT_LE(frame.x + frame.width, area.x + area.width);
            EXPECT_GE(frame.y, area.y);
            EXPECT_LE(frame.y + frame.height, area.y + area.height)
                << "the box is " << frame.height << " high, the work area " << area.height;
            GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1);
            ASSERT_NE(button, nullptr);
            gint x = 0;
            gint y = 0;
            ASSERT_TRUE(gtk_widget_translate_coordinates(button, box, 0, 0, &x, &y));
            gint originY = 0;
            gdk_window_get_origin(window, nullptr, &originY);
            EXPECT_LE(originY + y + gtk_widget_get_allocated_height(button), area.y + area.height)
                << "the OK button is off the screen";
            PointAt(box);
            ClickMessageBoxButton(box, Platform::MessageBoxes::kAnswerOk);
        });
        EXPECT_EQ(boxes.Show(withParent ? ParentWindow() : nullptr, text, "Corda One", 0x30),
                  Platform::MessageBoxes::kAnswerOk);
    }
}

// GTK's file chooser keeps memory until exit that only the whole stacks of
// its allocations match to their suppressions: these tests alone run with
// the slow unwinder (FULL_STACKS in CMakeLists.txt), which would make every
// other test's allocations, a tall message box's text layout above all,
// many times dearer.
class DesktopFileChooserGuiTest : public DesktopGuiTest {};

TEST_F(DesktopFileChooserGuiTest, AFileDialogIsTransientForItsParentAndCancelsWithEscape) {
    OpenParent();
    TQ::Testing::TempFolder folder("tq-start");
    Platform::GtkDesktopFileChooser chooser;
    DesktopBackends backends;
    backends.fileChooser = &chooser;
    DesktopBackendsScope scope(backends);
    GtkWindow* transientFor = nullptr;
    std::string startFolder;
    WhenShown(&Platform::GtkDesktopFileChooser::GetOpenDialogForTests, [&](GtkWidget* dialog) {
        transientFor = gtk_window_get_transient_for(GTK_WINDOW(dialog));
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        startFolder = current != nullptr ? current : "";
        g_free(current);
        TQTest::Screenshot shot;
        if (TQTest::TakeScreenshot(dialog, shot))
            shot.Keep("desktop-file-dialog");
        PointAt(dialog);
        TQTest::PressKeys("Escape");
    });
    RCPtr<LFileDialog> dialog(new LFileDialog(WString(WideFromUTF8(folder.Path()))));
    EXPECT_EQ(dialog->ShowOpen(L"Program Files (*.c1p)|*.c1p", L"c1p", L"Open Program", false), E_FAIL);
    EXPECT_EQ(transientFor, ParentWindow());
    EXPECT_EQ(startFolder, folder.Path());
    EXPECT_EQ(dialog->GetFolder(), WString(WideFromUTF8(folder.Path())));
}

// Key names XTest types a path with (the temporary folders' names need no more).
std::string KeyNameOfPathCharacter(char c) {
    switch (c) {
    case '/':
        return "slash";
    case '-':
        return "minus";
    case '.':
        return "period";
    default:
        return std::string(1, c);
    }
}

TEST_F(DesktopFileChooserGuiTest, AFileDialogPicksAFileByTypedPath) {
    OpenParent();
    // A small folder of its own: the location entry completes each typed
    // character against the folder's listing.
    TQ::Testing::TempFolder folder("tq-pick");
    const std::string programs = folder / "programs";
    ASSERT_EQ(mkdir(programs.c_str(), 0700), 0);
    const std::string file = programs + "/lead1.c1p";
    TQ::Testing::WriteText(file, "program");
    Platform::GtkDesktopFileChooser chooser;
    DesktopBackends backends;
    backends.fileChooser = &chooser;
    DesktopBackendsScope scope(backends);
    WhenShown(&Platform::GtkDesktopFileChooser::GetOpenDialogForTests, [&](GtkWidget* dialog) {
        PointAt(dialog);
        TQTest::PressKeys("ctrl+l");
        TQTest::PumpPending();
        // Typed relative to the folder the dialog starts in, each key handled
        // before the next, as a typist's would be.
        for (char c : std::string("programs/lead1.c1p")) {
            TQTest::PressKeys(KeyNameOfPathCharacter(c));
            TQTest::PumpPending();
        }
        TQTest::Screenshot shot;
        if (TQTest::TakeScreenshot(dialog, shot))
            shot.Keep("desktop-file-dialog-typed");
        TQTest::PressKeys("Return");
    });
    RCPtr<LFileDialog> dialog(new LFileDialog(WString(WideFromUTF8(folder.Path()))));
    ASSERT_EQ(dialog->ShowOpen(L"Program Files (*.c1p)|*.c1p", L"c1p", L"Open Program", false), S_OK);
    EXPECT_EQ(dialog->GetFilePath(), WString(WideFromUTF8(file)));
    EXPECT_EQ(dialog->GetFolder(), WString(WideFromUTF8(programs)));
}

// The real chooser hands over the very bytes of the file chosen: names that
// are not UTF-8 or hold a "\" are picked in its list, beside the files their
// names would become if cut at the first such byte or split at the "\".
TEST_F(DesktopFileChooserGuiTest, AFileDialogAnswersTheChosenFilesBytes) {
    OpenParent();
    TQ::Testing::TempFolder folder("tq-bytes");
    ASSERT_EQ(mkdir((folder / "x").c_str(), 0700), 0);
    for (const char* name : {"prog", "x/y.c1p"})
        TQ::Testing::WriteText(folder / name, "the sibling");
    Platform::GtkDesktopFileChooser chooser;
    DesktopBackends backends;
    backends.fileChooser = &chooser;
    DesktopBackendsScope scope(backends);
    for (const std::string name : {"prog\xff.c1p", "x\\y.c1p"}) {
        SCOPED_TRACE(::testing::PrintToString(name));
        const std::string file = folder / name;
        TQ::Testing::WriteText(file, "chosen");
        bool selected = false;
        WhenShown(&Platform::GtkDesktopFileChooser::GetOpenDialogForTests, [&](GtkWidget* dialog) {
            PointAt(dialog);
            GtkFileChooser* files = GTK_FILE_CHOOSER(dialog);
            gtk_file_chooser_select_filename(files, file.c_str());
            // The list is filled as the folder is read: the choice holds once it is there.
            selected = TQTest::PumpUntil([&] {
                gchar* chosen = gtk_file_chooser_get_filename(files);
                const bool same = chosen != nullptr && file == chosen;
                g_free(chosen);
                return same;
            });
            TQTest::PressKeys("Return");
        });
        RCPtr<LFileDialog> dialog(new LFileDialog(WString(WideFromUTF8(folder.Path()))));
        ASSERT_EQ(dialog->ShowOpen(L"All Files (*.*)|*.*", L"c1p", L"Open Program", false), S_OK);
        EXPECT_TRUE(selected);
        EXPECT_EQ(ToSystemPath(dialog->GetFilePath()), file);
        EXPECT_EQ(ToSystemPath(dialog->GetFolder()), folder.Path());
    }
}

// The text of a message box's main line.
std::string MessageBoxText(GtkWidget* box) {
    gchar* text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

// The box while one is open, else the chooser: the chooser's turn comes once
// the question is gone.
void* FileChooserWithoutQuestion() {
    return Platform::GtkMessageBoxes::GetOpenBoxForTests() != nullptr
               ? nullptr
               : Platform::GtkDesktopFileChooser::GetOpenDialogForTests();
}

// The real file chooser and message boxes, installed for its lifetime.
class RealSaveDialogs {
public:
    RealSaveDialogs() : m_scope(Backends(m_chooser, m_boxes)) {}

private:
    static DesktopBackends Backends(Platform::GtkDesktopFileChooser& chooser,
                                    Platform::GtkMessageBoxes& boxes) {
        DesktopBackends backends;
        backends.fileChooser = &chooser;
        backends.messageBoxes = &boxes;
        return backends;
    }
    Platform::GtkDesktopFileChooser m_chooser;
    Platform::GtkMessageBoxes m_boxes;
    DesktopBackendsScope m_scope;
};

TEST_F(DesktopFileChooserGuiTest, SavingOverAFileNamedOnlyWithTheAddedExtensionAsksFirst) {
    OpenParent();
    TQ::Testing::TempFolder folder("tq-save");
    const std::string existing = folder / "x.c1p";
    TQ::Testing::WriteText(existing, "keep me");
    const RealSaveDialogs dialogs;

    std::vector<std::string> questions;
    GtkWindow* questionParent = nullptr;
    GtkWindow* chooserWindow = nullptr;
    bool chooserOpenAfterNo = false;
    std::string contentAfterNo;
    // Types "x" (the file is "x.c1p") and Enter; refuses the question with
    // Escape; in the chooser, still open, Enter again and accepts with Enter.
    WhenShown(&Platform::GtkDesktopFileChooser::GetOpenDialogForTests, [&](GtkWidget* dialog) {
        chooserWindow = GTK_WINDOW(dialog);
        TypeNameAndEnter(dialog, "x");
        WhenShown(&Platform::GtkMessageBoxes::GetOpenBoxForTests, [&](GtkWidget* box) {
            questions.push_back(MessageBoxText(box));
            questionParent = gtk_window_get_transient_for(GTK_WINDOW(box));
            TQTest::Screenshot shot;
            if (TQTest::TakeScreenshot(box, shot))
                shot.Keep("desktop-save-replace-question");
            PointAt(box);
            TQTest::PressKeys("Escape");
            WhenShown(&FileChooserWithoutQuestion, [&](GtkWidget* again) {
                chooserOpenAfterNo = true;
                contentAfterNo = TQ::Testing::ReadText(existing);
                PointAt(again);
                TQTest::PressKeys("Return");
                WhenShown(&Platform::GtkMessageBoxes::GetOpenBoxForTests, [&](GtkWidget* box2) {
                    questions.push_back(MessageBoxText(box2));
                    PointAt(box2);
                    TQTest::PressKeys("Return");
                });
            });
        });
    });
    RCPtr<LFileDialog> dialog(new LFileDialog(WString(WideFromUTF8(folder.Path()))));
    ASSERT_EQ(dialog->ShowSave(L"Program Files (*.c1p)|*.c1p", L"c1p", L"Save Program", 16), S_OK);
    ASSERT_EQ(questions.size(), 2u) << "asked each time";
    EXPECT_NE(questions[0].find("x.c1p"), std::string::npos) << questions[0];
    EXPECT_EQ(questionParent, chooserWindow) << "the question belongs to the chooser";
    EXPECT_TRUE(chooserOpenAfterNo) << "No keeps the chooser open";
    EXPECT_EQ(contentAfterNo, "keep me");
    EXPECT_EQ(dialog->GetFilePath(), WString(WideFromUTF8(existing))) << "Yes chooses the existing file";
}

// Where the chosen name leads is recorded as the chooser asks whether to
// replace the file: a link on its way turned elsewhere while the question is
// open is not followed, and a write to the destination recorded is refused;
// the file it leads to now comes out byte for byte. (The link turned lies
// outside the folder the chooser lists: GTK's list leaks the texts of an
// entry that changes while it shows it.)
TEST_F(DesktopFileChooserGuiTest, TheFileAskedAboutIsTheOneASaveMayWrite) {
    OpenParent();
    TQ::Testing::TempFolder folder("tq-asked");
    TQ::Testing::TempFolder places("tq-places");
    for (const char* place : {"asked", "other"}) {
        ASSERT_EQ(mkdir((places / place).c_str(), 0700), 0);
        TQ::Testing::WriteText(places / place + "/x.c1p", std::string("the ") + place + " file's own");
    }
    const std::string way = places / "way";
    ASSERT_EQ(symlink("asked", way.c_str()), 0);
    const std::string chosen = folder / "x.c1p";
    ASSERT_EQ(symlink((way + "/x.c1p").c_str(), chosen.c_str()), 0);
    const RealSaveDialogs dialogs;
    bool asking = false;
    // Types "x" (the name is "x.c1p") and Enter; while the question is open
    // the link on its way turns to the other folder; Enter answers Yes.
    WhenShown(&Platform::GtkDesktopFileChooser::GetOpenDialogForTests, [&](GtkWidget* dialog) {
        TypeNameAndEnter(dialog, "x");
        WhenShown(&Platform::GtkMessageBoxes::GetOpenBoxForTests, [&](GtkWidget* box) {
            asking = true;
            EXPECT_EQ(unlink(way.c_str()), 0);
            EXPECT_EQ(symlink("other", way.c_str()), 0);
            PointAt(box);
            TQTest::PressKeys("Return");
        });
    });
    RCPtr<LFileDialog> dialog(new LFileDialog(WString(WideFromUTF8(folder.Path()))));
    ASSERT_EQ(dialog->ShowSave(L"Program Files (*.c1p)|*.c1p", L"c1p", L"Save Program", 16), S_OK);
    ASSERT_TRUE(asking) << "the chooser asked";
    EXPECT_EQ(ToSystemPath(dialog->GetFilePath()), chosen);
    const std::optional<Platform::FileDestination> destination = dialog->GetDestination();
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->path, places / "asked/x.c1p") << "recorded as the question was asked";
    int32_t code = 0;
    EXPECT_FALSE(Platform::FileSystem::WriteFileAtomic(chosen, {'n', 'e', 'w'}, nullptr,
                                                       Platform::WriteFailPoint::None,
                                                       Platform::WriteSync::Synced, &code, destination));
    EXPECT_EQ(code, Platform::FileSystem::kReplacedWhileSaving);
    for (const char* place : {"asked", "other"}) {
        EXPECT_EQ(TQ::Testing::ReadText(places / place + "/x.c1p"),
                  std::string("the ") + place + " file's own");
        EXPECT_EQ(TQ::Testing::FolderEntries(places / place), std::vector<std::string>{"x.c1p"}) << place;
    }
}

// Remembers the splash window it made, for reading it back.
class RememberingSplashMaker : public Platform::SplashWindowMaker {
public:
    std::unique_ptr<Platform::SplashWindow> Make() override {
        auto window = std::make_unique<Platform::GtkSplashWindow>();
        made = window.get();
        return window;
    }
    Platform::GtkSplashWindow* made = nullptr;
};

TEST_F(DesktopGuiTest, ASplashShowsItsImageAndProgressCentred) {
    RememberingSplashMaker maker;
    DesktopBackends backends;
    backends.splash = &maker;
    DesktopBackendsScope scope(backends);
    // Half-transparent red over opaque black shows dark red.
    RGBAColor halfRed;
    halfRed.FromARGB(0x80FF0000);
    LSplashScreen splash;
    splash.SetImage(LBitmap::CreateFilledBitmap(PointT<long>(400, 240), halfRed));
    splash.Start();
    ASSERT_TRUE(splash.IsRunning());
    splash.SetProgress(50);
    auto* native = static_cast<GtkWidget*>(maker.made->GetNativeWindow());
    ASSERT_TRUE(TQTest::PumpUntil([&] { return gtk_widget_get_mapped(native); }));
    TQTest::PumpPending();

    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()) != nullptr
                                 ? gdk_display_get_primary_monitor(gdk_display_get_default())
                                 : gdk_display_get_monitor(gdk_display_get_default(), 0),
                             &area);
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(gtk_widget_get_window(native), &x, &y);
    EXPECT_EQ(x, area.x + (area.width - 400) / 2);
    EXPECT_EQ(y, area.y + (area.height - 240) / 2);

    TQTest::Screenshot shot;
    // The image and the bar, once both are painted.
    const int32_t barY = 240 - 20 + 8;
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        return TQTest::TakeScreenshot(native, shot) && shot.width == 400 && shot.height == 240 &&
               shot.At(200, 100) != 0 && shot.At(16 + 40, barY) != shot.At(200, 100);
    }));
    shot.Keep("desktop-splash-50");
    ASSERT_EQ(shot.width, 400);
    ASSERT_EQ(shot.height, 240);
    const auto red = [](uint32_t pixel) { return (pixel >> 16) & 0xFF; };
    EXPECT_NEAR(red(shot.At(200, 100)), 128, 2) << std::hex << shot.At(200, 100);
    EXPECT_EQ(shot.At(200, 100) & 0xFFFF, 0u);
    // The bar: 16 pixels high, 20 above the bottom, margins of 400 / 25 = 16;
    // the left half filled, the right half its trough.
    EXPECT_NE(shot.At(16 + 40, barY), shot.At(384 - 40, barY)) << "filled and empty parts differ";
    EXPECT_EQ(shot.At(8, barY), shot.At(200, 100)) << "the margin shows the image";
    EXPECT_EQ(shot.At(200, 240 - 20 - 2), shot.At(200, 100)) << "above the bar is the image";
    splash.Close();
    EXPECT_FALSE(splash.IsRunning());
}

} // namespace
} // namespace TQ
