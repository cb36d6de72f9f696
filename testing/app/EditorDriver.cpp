#include "testing/app/EditorDriver.h"

#include "Platform/Gtk/GtkMessageBoxes.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostWindow.h"
#include "Platform/Gtk/X11Handles.h"
#include "Platform/MidiLoopbackBackend.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/gui/XErrorTrap.h"
#include "testing/gui/XWindowTree.h"
#include "testing/ui/ControlHarness.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gdk/gdkx.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <utility>

namespace TQTest {

namespace {

// The keys of the printable characters that are no letter or digit on the
// US layout (Xvfb's): the key symbol's name, and whether shift is held.
struct CharacterKey {
    char character;
    const char* keySym;
    bool shift;
};
constexpr CharacterKey kCharacterKeys[] = {
    {' ', "space", false},
    {'.', "period", false},
    {',', "comma", false},
    {'-', "minus", false},
    {'_', "minus", true},
    {'=', "equal", false},
    {'+', "equal", true},
    {'/', "slash", false},
    {'?', "slash", true},
    {';', "semicolon", false},
    {':', "semicolon", true},
    {'\'', "apostrophe", false},
    {'"', "apostrophe", true},
    {'\\', "backslash", false},
    {'|', "backslash", true},
    {'[', "bracketleft", false},
    {'{', "bracketleft", true},
    {']', "bracketright", false},
    {'}', "bracketright", true},
    {'<', "comma", true},
    {'>', "period", true},
    {'!', "1", true},
    {'@', "2", true},
    {'#', "3", true},
    {'$', "4", true},
    {'%', "5", true},
    {'^', "6", true},
    {'&', "7", true},
    {'*', "8", true},
    {'(', "9", true},
    {')', "0", true},
    {'`', "grave", false},
    {'~', "grave", true},
};

// The X id of the top-level window of a host window's native window.
unsigned long TopLevelXid(TQ::OSWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHost()->GetNativeWindow());
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    return gdk ? gdk_x11_window_get_xid(gdk) : 0;
}

TQ::OSWindow* OSWindowOf(const TQ::RCPtr<TQ::LRootWindow>& root) {
    return root ? dynamic_cast<TQ::OSWindow*>(root->GetWindowServices()) : nullptr;
}

// The button presses and releases the program's widgets have taken so far
// (each widget an event passes through counts it).
struct ButtonsTaken {
    uint64_t presses = 0;
    uint64_t releases = 0;
};

const ButtonsTaken& CountButtonsTaken() {
    static ButtonsTaken taken;
    [[maybe_unused]] static const bool hooked = [] {
        const GSignalEmissionHook count = [](GSignalInvocationHint*, guint, const GValue*, gpointer data) {
            ++*static_cast<uint64_t*>(data);
            return gboolean{TRUE};
        };
        gpointer widgets = g_type_class_ref(GTK_TYPE_WIDGET);
        g_signal_add_emission_hook(g_signal_lookup("button-press-event", GTK_TYPE_WIDGET), 0, count,
                                   &taken.presses, nullptr);
        g_signal_add_emission_hook(g_signal_lookup("button-release-event", GTK_TYPE_WIDGET), 0, count,
                                   &taken.releases, nullptr);
        g_type_class_unref(widgets);
        return true;
    }();
    return taken;
}

// Clicks the screen point x, y of window as its user does, once no other
// window covers it there. A window the program has just closed (a message
// box) may still be on the screen a while: its window manager's frame goes
// only once the manager has seen the window go, and a click meanwhile lands
// on that frame and is lost. False (a test failure naming what) when the
// point stays covered or the click does not reach the program.
bool ClickUncovered(TQ::OSWindow& window, int32_t x, int32_t y, uint32_t button, const std::string& what) {
    const unsigned long xid = TopLevelXid(window);
    if (!TQTest::PumpUntil([&] { return IsWindowAtPoint(xid, x, y); }, 5000)) {
        ADD_FAILURE() << what << " is covered by another window";
        return false;
    }
    // As a window manager gives a clicked window the keyboard.
    FocusWindow(xid);
    // A window manager holds a press until it has acted on it (it focuses
    // the window clicked), while keys typed meanwhile go on to the window
    // that has the focus: what follows a click waits until the program has
    // taken it.
    const ButtonsTaken& taken = CountButtonsTaken();
    const ButtonsTaken before = taken;
    Click(x, y, button);
    if (!TQTest::PumpUntil([&] { return taken.presses > before.presses && taken.releases > before.releases; },
                           5000)) {
        ADD_FAILURE() << "the click on " << what << " did not reach the program";
        return false;
    }
    PumpPending();
    return true;
}

// The program shows the window and the X server has it on the screen: a
// window manager maps it only once it has framed and placed it, and a click
// before that lands where the window is not yet.
bool IsOnTheScreen(TQ::OSWindow& window) {
    return window.GetHost() && window.GetHost()->IsVisible() && IsWindowShown(TopLevelXid(window));
}

// The window shows, big enough for its root control.
bool IsShownAtItsSize(TQ::OSWindow& window) {
    const TQ::RCPtr<TQ::LRootWindow>& root = window.GetRootWindow();
    if (!IsOnTheScreen(window) || !root || !root->GetRootControl())
        return false;
    TQ::RectT<int32_t> client;
    window.GetClientRect(client);
    const TQ::RectT<double>& bounds = root->GetRootControl()->GetBounds();
    // At least as big: a window may come out taller than its control (a
    // small dialog's window is held to a minimum height). A main window held
    // to a screen smaller than its control scrolls it.
    return root->GetViewport().IsScrollable() || (client.width >= TQ::RoundToInt32(bounds.width) &&
                                                  client.height >= TQ::RoundToInt32(bounds.height));
}

// The pixels that differ between what the screen shows of a window and what
// its renderer draws offscreen, but in the window's corners: a rounded root
// control leaves them to what is behind it, which differs between the two.
int64_t CountDifferencesInside(const Screenshot& screen, const Screenshot& drawn) {
    constexpr int32_t kCorner = 8;
    if (screen.width != drawn.width || screen.height != drawn.height)
        return CountDifferentPixels(screen, drawn, 2);
    // Row by row through pointers, an equal row at memcmp's speed: the test
    // code is built unoptimised, and this runs for every picture kept.
    const size_t width = static_cast<size_t>(drawn.width);
    int64_t differing = 0;
    for (int32_t y = 0; y < drawn.height; ++y) {
        const uint32_t* shown = screen.pixels.data() + y * width;
        const uint32_t* painted = drawn.pixels.data() + y * width;
        if (std::memcmp(shown, painted, width * sizeof(uint32_t)) == 0)
            continue;
        const bool cornerRow = y < kCorner || y >= drawn.height - kCorner;
        for (int32_t x = 0; x < drawn.width; ++x)
            if (shown[x] != painted[x] && !IsCloseColor(shown[x], painted[x], 2) &&
                !(cornerRow && (x < kCorner || x >= drawn.width - kCorner)))
                ++differing;
    }
    return differing;
}

// Runs the main loop for about ms milliseconds.
void PumpFor(int32_t ms) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(ms) * 1000;
    PumpUntil([end] { return g_get_monotonic_time() >= end; }, ms + 1000);
}

// Where ShowModally's steps run: looked at from the main loop every few
// milliseconds until the dialog's window shows in its modal loop, then the
// steps, then the loop ended when they left it running.
struct ModalStepsState {
    LApplication* app;
    TQ::RCPtr<TQ::LControl> dialog;
    EditorDriver::DialogSteps steps;
    gint64 deadline;
    bool ran = false;
    // ShowModally returned: nothing more to do.
    bool finished = false;
    // A dialog the program shows: the name of its root control (the dialog
    // is taken once a modal window shows it).
    std::wstring rootName;
};

TQ::OSWindow* DialogWindowOf(ModalStepsState& state) {
    // The program the steps were queued in has ended.
    if (TQ::LFrameworkApp::GetCurrent() != state.app)
        return nullptr;
    for (const TQ::RCPtr<TQ::LRootWindow>& root : state.app->GetRootWindows()) {
        if (!root || !root->GetRootControl())
            continue;
        if (!state.dialog && !state.rootName.empty() &&
            root->GetRootControl()->GetName() == TQ::WString(state.rootName.c_str())) {
            TQ::OSWindow* window = OSWindowOf(root);
            if (window && window->IsModal())
                state.dialog = root->GetRootControl();
        }
        if (root->GetRootControl() == state.dialog)
            return OSWindowOf(root);
    }
    return nullptr;
}

guint AddModalStepsPoll(const std::shared_ptr<ModalStepsState>& state);

// One look; true while the dialog is still awaited.
bool PollModalSteps(ModalStepsState& state) {
    if (state.finished)
        return false;
    TQ::OSWindow* window = DialogWindowOf(state);
    // Not inside the dialog's modal loop yet: look again later rather than
    // pumping here, which might be below the loop's start.
    if (!window || !window->IsModal() || !IsShownAtItsSize(*window)) {
        if (g_get_monotonic_time() < state.deadline)
            return true;
        std::string seen = "no window";
        if (window) {
            TQ::RectT<int32_t> client;
            window->GetClientRect(client);
            const TQ::RectT<double>& bounds = state.dialog->GetBounds();
            seen = "window " + std::to_string(client.width) + " x " + std::to_string(client.height) +
                   (window->GetHost()->IsVisible() ? ", shown" : ", hidden") +
                   (window->IsModal() ? ", modal" : ", not modal") + "; control " +
                   std::to_string(bounds.width) + " x " + std::to_string(bounds.height);
        }
        ADD_FAILURE() << "the dialog's window did not show in its modal loop (" << seen << ")";
        if (window && window->IsModal())
            window->EndModal(EditorDriver::kLeftOpen);
        return false;
    }
    PumpPending();
    state.ran = true;
    state.steps(*state.dialog, *window);
    // The steps may have closed it; a closing stays pending until they return.
    TQ::OSWindow* still = DialogWindowOf(state);
    if (still && still->IsModal())
        still->EndModal(EditorDriver::kLeftOpen);
    return false;
}

} // namespace

EditorDriver::EditorDriver() {
    // A home of its own: settings, placement and the single-instance lock
    // start empty, no skin workspace, the display's own density.
    m_environment.Set("HOME", m_home.Path());
    m_environment.Set("XDG_CONFIG_HOME", m_home / "config");
    m_environment.Set("XDG_DATA_HOME", m_home / "data");
    m_environment.Set("XDG_CACHE_HOME", m_home / "cache");
    m_environment.Set("XDG_RUNTIME_DIR", m_home / "runtime");
    m_environment.Set("CORDA_SKIN_WORKSPACE", "");
    m_environment.Set("CORDA_DPI", "");
    m_store = std::make_shared<Platform::RegistryStore>(m_home / "registry.json");
    TQ::OSWindow::SetPlacementStore(m_store);
    Platform::GtkRuntime::ResetQuitForTests();
    m_services.services.midiPorts =
        std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
}

EditorDriver::~EditorDriver() {
    TQ::OSWindow::SetPlacementStore(nullptr);
    PumpPending();
    Platform::GtkRuntime::ResetQuitForTests();
}

namespace {

// A check repeated every 50 ms from the main loop (nested ones too) until
// it answers true or the rounds run out.
struct Poll {
    std::function<bool()> check;
    std::function<void()> onTimeout;
    int32_t roundsLeft = 0;
};

void StartPoll(std::function<bool()> check, std::function<void()> onTimeout, int32_t timeoutMs) {
    auto* poll = new Poll{std::move(check), std::move(onTimeout), std::max(1, timeoutMs / 50)};
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            auto* current = static_cast<Poll*>(data);
            if (current->check()) {
                delete current;
                return G_SOURCE_REMOVE;
            }
            if (--current->roundsLeft > 0)
                return G_SOURCE_CONTINUE;
            current->onTimeout();
            delete current;
            return G_SOURCE_REMOVE;
        },
        poll);
}

// A token owning state (which has a member source), whose check runs every
// 50 ms from the main loop (nested ones too) as long as the token lives.
template <class State>
std::shared_ptr<void> CheckWhileHeld(State* state, GSourceFunc check) {
    state->source = g_timeout_add(50, check, state);
    return std::shared_ptr<void>(state, [](void* data) {
        auto* current = static_cast<State*>(data);
        if (GSource* source = g_main_context_find_source_by_id(nullptr, current->source))
            g_source_destroy(source);
        delete current;
    });
}

} // namespace

void EditorDriver::WhenWindowShows(const std::wstring& rootName,
                                   std::function<void(TQ::OSWindow& window)> step, int32_t timeoutMs) const {
    auto running = std::make_shared<bool>(false);
    // Ends the modal loop of the window named rootName, when one is open.
    const auto endLeftOpen = [this, rootName] {
        if (TQ::OSWindow* open = FindWindow(rootName); open && open->IsModal())
            open->EndModal(kLeftOpen);
    };
    StartPoll(
        [this, rootName, step = std::move(step), running, timeoutMs, endLeftOpen]() {
            if (*running)
                return false;
            TQ::OSWindow* window = FindWindow(rootName);
            if (!window || !IsShownAtItsSize(*window))
                return false;
            // The step may pump: this check must not run it again meanwhile.
            *running = true;
            step(*window);
            // The step's clicks close its window a little later. A modal one
            // they leave open would hold the loop that opened it, and the
            // test with it, for ever: after timeoutMs it fails and ends.
            if (TQ::OSWindow* still = FindWindow(rootName); still && still->IsModal())
                StartPoll(
                    [this, rootName] {
                        TQ::OSWindow* open = FindWindow(rootName);
                        return !open || !open->IsModal();
                    },
                    [rootName, endLeftOpen] {
                        ADD_FAILURE() << "the window \"" << TQ::WString(rootName).ToStdString()
                                      << "\" stayed open after its step";
                        endLeftOpen();
                    },
                    timeoutMs);
            return true;
        },
        [rootName, endLeftOpen] {
            ADD_FAILURE() << "no window \"" << TQ::WString(rootName).ToStdString() << "\" showed";
            endLeftOpen();
        },
        timeoutMs);
}

void EditorDriver::AnswerNextMessageBox(int32_t answer, std::string* text, int32_t timeoutMs) {
    StartPoll(
        [answer, text]() {
            auto* box = static_cast<GtkWidget*>(Platform::GtkMessageBoxes::GetOpenBoxForTests());
            if (box == nullptr || !gtk_widget_get_mapped(box))
                return false;
            if (text != nullptr) {
                gchar* primary = nullptr;
                g_object_get(box, "text", &primary, nullptr);
                *text = primary ? primary : "";
                g_free(primary);
            }
            gtk_dialog_response(GTK_DIALOG(box), answer);
            return true;
        },
        [] { ADD_FAILURE() << "no message box showed"; }, timeoutMs);
}

bool EditorDriver::IsMessageBoxShown() {
    auto* box = static_cast<GtkWidget*>(Platform::GtkMessageBoxes::GetOpenBoxForTests());
    return box != nullptr && gtk_widget_get_mapped(box);
}

void EditorDriver::PressKeysInNextMessageBox(const std::string& keys, std::string* text, int32_t timeoutMs,
                                             const std::string& textStart) {
    StartPoll(
        [keys, text, textStart]() {
            auto* box = static_cast<GtkWidget*>(Platform::GtkMessageBoxes::GetOpenBoxForTests());
            if (box == nullptr || !gtk_widget_get_mapped(box) || !gtk_window_is_active(GTK_WINDOW(box)))
                return false;
            gchar* primary = nullptr;
            g_object_get(box, "text", &primary, nullptr);
            const std::string shown = primary ? primary : "";
            g_free(primary);
            if (shown.rfind(textStart, 0) != 0)
                return false;
            if (text != nullptr)
                *text = shown;
            PressKeys(keys);
            return true;
        },
        [] { ADD_FAILURE() << "no message box showed with the keyboard focus"; }, timeoutMs);
}

std::shared_ptr<void> EditorDriver::AnswerMessageBoxesWhile(int32_t answer, std::vector<std::string>* texts,
                                                            int32_t focusTimeoutMs) {
    struct Answerer {
        int32_t answer;
        std::vector<std::string>* texts;
        int32_t focusTimeoutMs;
        guint source = 0;
        // The box answered last while it is still on the screen: answered once.
        void* answered = nullptr;
        // The box waited for to get the focus, and since when (monotonic us).
        void* waitedFor = nullptr;
        gint64 waitingSince = 0;
    };
    return CheckWhileHeld(new Answerer{answer, texts, focusTimeoutMs}, [](gpointer data) -> gboolean {
        auto* current = static_cast<Answerer*>(data);
        auto* box = static_cast<GtkWidget*>(Platform::GtkMessageBoxes::GetOpenBoxForTests());
        if (box == nullptr || !gtk_widget_get_mapped(box)) {
            current->answered = nullptr;
            return G_SOURCE_CONTINUE;
        }
        if (box == current->answered)
            return G_SOURCE_CONTINUE;
        gchar* primary = nullptr;
        g_object_get(box, "text", &primary, nullptr);
        const std::string text = primary ? primary : "";
        g_free(primary);
        if (!gtk_window_is_active(GTK_WINDOW(box))) {
            if (box != current->waitedFor) {
                current->waitedFor = box;
                current->waitingSince = g_get_monotonic_time();
            }
            if (g_get_monotonic_time() - current->waitingSince <
                static_cast<gint64>(current->focusTimeoutMs) * 1000)
                return G_SOURCE_CONTINUE;
            // Left unanswered, the box would hold the test in its loop.
            ADD_FAILURE() << "a message box did not get the keyboard focus within " << current->focusTimeoutMs
                          << " ms: \"" << text << "\"";
        }
        current->answered = box;
        current->waitedFor = nullptr;
        if (current->texts != nullptr)
            current->texts->push_back(text);
        gtk_dialog_response(GTK_DIALOG(box), current->answer);
        return G_SOURCE_CONTINUE;
    });
}

namespace {

// What a message box says: its title, its text and the text below it.
std::string MessageBoxWords(GtkWidget* box) {
    gchar* primary = nullptr;
    gchar* secondary = nullptr;
    g_object_get(box, "text", &primary, "secondary-text", &secondary, nullptr);
    const gchar* title = gtk_window_get_title(GTK_WINDOW(box));
    std::string words = std::string(title ? title : "") + ": " + (primary ? primary : "");
    if (secondary && *secondary)
        words += std::string("\n") + secondary;
    g_free(primary);
    g_free(secondary);
    return words;
}

// Until reachedLoop, a message box that shows is the start-up box: the
// program failed to start and waits for its user. The box ends the test at
// once, quoted as a failure, and is closed, so that the start ends as it
// does for the user.
std::shared_ptr<void> FailOnStartupBox(const bool& reachedLoop) {
    struct Watch {
        const bool& reachedLoop;
        guint source = 0;
    };
    return CheckWhileHeld(new Watch{reachedLoop}, [](gpointer data) -> gboolean {
        const auto* current = static_cast<Watch*>(data);
        if (current->reachedLoop)
            return G_SOURCE_CONTINUE;
        auto* box = static_cast<GtkWidget*>(Platform::GtkMessageBoxes::GetOpenBoxForTests());
        if (box == nullptr || !gtk_widget_get_mapped(box))
            return G_SOURCE_CONTINUE;
        ADD_FAILURE() << "the program showed a box instead of its main window: \"" << MessageBoxWords(box)
                      << "\"";
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
        return G_SOURCE_CONTINUE;
    });
}

} // namespace

int EditorDriver::Run(const std::function<void()>& steps, const std::vector<std::string>& arguments) {
    // The program takes its skin workspace at its first start in a process
    // and keeps it: a run on another (or a later run on one that has gone)
    // would start on the wrong files, or show the start-up box. A test on a
    // workspace runs in a process of its own.
    const TQ::WString workspace = TQ::SkinWorkspace::RootFromEnvironment();
    if (!workspace.IsEmpty() && !IsProcessOfItsOwn()) {
        ADD_FAILURE() << "a run on the skin workspace \"" << workspace.ToStdString()
                      << "\" needs a process of its own (RanInAProcessOfItsOwn): the program keeps the "
                         "workspace of its first start in a process";
        return -1;
    }
    if (const TQ::WString& taken = TQ::SkinWorkspace::Get().GetRoot(); taken != workspace) {
        ADD_FAILURE() << "the program in this process took the skin workspace \"" << taken.ToStdString()
                      << "\" at its first start and keeps it; this run asks for \"" << workspace.ToStdString()
                      << "\"";
        return -1;
    }
    bool reachedLoop = false;
    const std::shared_ptr<void> startupBox = FailOnStartupBox(reachedLoop);
    m_services.beforeMainLoop = [this, &steps, &reachedLoop](LApplication& app) {
        m_application = &app;
        reachedLoop = true;
        RunFromMainLoop([this, &steps, &app] {
            TQ::OSWindow* main = MainWindow();
            if (!main || !PumpUntil([main] { return IsShownAtItsSize(*main); }, 60000)) {
                ADD_FAILURE() << "the main window did not show its main control";
            } else {
                PumpPending();
                steps();
            }
            app.GetNotificationRuntime().GetApplicationCenter()->Post(
                TQ::LNotification::Create(L"NID_APP_EXIT_REQ"));
        });
    };
    std::vector<const char*> argv{"CordaOneEditor"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const int exitCode = TQ::RunEditor(static_cast<int>(argv.size()), argv.data(), m_services);
    m_application = nullptr;
    m_services.beforeMainLoop = nullptr;
    EXPECT_TRUE(reachedLoop) << "the program did not reach its main loop (exit code " << exitCode << ")";
    PumpPending();
    Platform::GtkRuntime::ResetQuitForTests();
    return exitCode;
}

TQ::OSWindow* EditorDriver::MainWindow() const {
    return m_application ? m_application->GetMainOSWindow() : nullptr;
}

std::vector<TQ::OSWindow*> EditorDriver::Windows() const {
    std::vector<TQ::OSWindow*> windows;
    if (!m_application)
        return windows;
    for (const TQ::RCPtr<TQ::LRootWindow>& root : m_application->GetRootWindows())
        if (TQ::OSWindow* window = OSWindowOf(root))
            windows.push_back(window);
    return windows;
}

std::wstring EditorDriver::RootName(TQ::OSWindow& window) {
    const TQ::RCPtr<TQ::LRootWindow>& root = window.GetRootWindow();
    return root && root->GetRootControl() ? root->GetRootControl()->GetName().ToStdWString() : std::wstring();
}

bool EditorDriver::MoveWindowTo(TQ::OSWindow& window, int32_t x, int32_t y) {
    const unsigned long xid = TopLevelXid(window);
    if (xid == 0)
        return false;
    TQTest::MoveWindow(xid, x, y);
    return PumpUntil(
        [&] {
            TQ::PointT<int32_t> corner;
            window.ClientToScreen(corner, TQ::PointT<int32_t>(0, 0));
            return corner.x == x && corner.y == y;
        },
        5000);
}

bool EditorDriver::HasKeyboardFocus(TQ::OSWindow& window) {
    // The focus may rest on a window inside the top-level one (GTK's own).
    auto* widget = static_cast<GtkWidget*>(window.GetHost()->GetNativeWindow());
    return widget && Platform::X11HasInputFocus(gtk_widget_get_window(widget));
}

bool EditorDriver::IsStackedAbove(TQ::OSWindow& upper, TQ::OSWindow& lower) {
    const XErrorTrap trap(gdk_x11_get_default_xdisplay());
    Display* display = gdk_x11_get_default_xdisplay();
    const Window upperLevel = XWindowTree::ScreenLevelOf(display, TopLevelXid(upper));
    const Window lowerLevel = XWindowTree::ScreenLevelOf(display, TopLevelXid(lower));
    if (upperLevel == 0 || lowerLevel == 0)
        return false;
    // The children come bottom first.
    const std::vector<unsigned long> children = XWindowTree::ChildrenOf(display, DefaultRootWindow(display));
    int64_t upperAt = -1;
    int64_t lowerAt = -1;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == upperLevel)
            upperAt = static_cast<int64_t>(i);
        if (children[i] == lowerLevel)
            lowerAt = static_cast<int64_t>(i);
    }
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

bool EditorDriver::BringToFront(TQ::OSWindow& window, int32_t timeoutMs) const {
    const unsigned long xid = TopLevelXid(window);
    Display* display = gdk_x11_get_default_xdisplay();
    const Window level = xid != 0 ? XWindowTree::ScreenLevelOf(display, xid) : 0;
    if (level == 0)
        return false;
    XRaiseWindow(display, level);
    XSync(display, False);
    FocusWindow(xid);
    return PumpUntil(
        [&] {
            if (!window.IsActive())
                return false;
            for (TQ::OSWindow* other : Windows())
                if (other != &window && other->GetHost() && other->GetHost()->IsVisible() &&
                    !IsStackedAbove(window, *other))
                    return false;
            return true;
        },
        timeoutMs);
}

void EditorDriver::RequestClose(TQ::OSWindow& window) {
    if (const unsigned long xid = TopLevelXid(window))
        RequestWindowClose(xid);
    PumpPending();
}

TQ::OSWindow* EditorDriver::FindWindow(const std::wstring& rootName) const {
    const std::vector<TQ::OSWindow*> windows = Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (RootName(**it) == rootName)
            return *it;
    return nullptr;
}

TQ::OSWindow* EditorDriver::WaitForWindow(const std::wstring& rootName, int32_t timeoutMs) const {
    TQ::OSWindow* found = nullptr;
    PumpUntil(
        [&] {
            found = FindWindow(rootName);
            return found && IsOnTheScreen(*found);
        },
        timeoutMs);
    return found && IsOnTheScreen(*found) ? found : nullptr;
}

TQ::RCPtr<TQ::LControl> EditorDriver::FindControl(TQ::OSWindow& window, const std::wstring& path) {
    const TQ::RCPtr<TQ::LRootWindow>& root = window.GetRootWindow();
    return root ? FindControlByPath(root->GetRootControl(), path) : nullptr;
}

bool EditorDriver::ScreenCentre(const TQ::LControl& control, int32_t& x, int32_t& y) {
    const TQ::RCPtr<TQ::LRootWindow>& root = control.GetRootWindow();
    TQ::OSWindow* window = OSWindowOf(root);
    if (!window)
        return false;
    const TQ::PointT<double> at = control.GetWindowPosition();
    const TQ::RectT<double>& bounds = control.GetBounds();
    TQ::PointT<int32_t> screen;
    window->ClientToScreen(screen, TQ::PointT<int32_t>(TQ::RoundToInt32(at.x + bounds.width / 2),
                                                       TQ::RoundToInt32(at.y + bounds.height / 2)));
    x = screen.x;
    y = screen.y;
    return true;
}

bool EditorDriver::ClickControl(TQ::OSWindow& window, const std::wstring& path, uint32_t button) {
    const std::string what =
        TQ::WString(path).ToStdString() + " of " + TQ::WString(RootName(window)).ToStdString();
    // A control on a page that an earlier click chose shows once that click
    // has come through the X server, which a loaded server may not have
    // passed on yet: waited for, not failed at once.
    TQ::RCPtr<TQ::LControl> control;
    PumpUntil(
        [&] {
            control = FindControl(window, path);
            return control && control->IsShowing();
        },
        5000);
    int32_t x = 0;
    int32_t y = 0;
    if (!control || !control->IsShowing() || !ScreenCentre(*control, x, y)) {
        ADD_FAILURE() << what << (control ? " is not showing" : " is missing");
        return false;
    }
    // Scrolled out of its window, the click would land on something else.
    TQ::RectT<int32_t> client;
    window.GetClientRect(client);
    TQ::PointT<int32_t> corner;
    window.ClientToScreen(corner, TQ::PointT<int32_t>(0, 0));
    if (x < corner.x || y < corner.y || x >= corner.x + client.width || y >= corner.y + client.height) {
        ADD_FAILURE() << what << " is outside the window's client area";
        return false;
    }
    return ClickUncovered(window, x, y, button, what);
}

bool EditorDriver::ClickAt(const TQ::LControl& control, uint32_t button) {
    int32_t x = 0;
    int32_t y = 0;
    TQ::OSWindow* window = OSWindowOf(control.GetRootWindow());
    if (!window || !ScreenCentre(control, x, y))
        return false;
    return ClickUncovered(*window, x, y, button, control.GetName().ToStdString());
}

TQ::RCPtr<TQ::LListBoxItem> EditorDriver::RowOf(TQ::LListBox& list, uint32_t index) {
    const int32_t position = list.GetControlIndexOfItem(index);
    return position < 0 ? TQ::RCPtr<TQ::LListBoxItem>()
                        : list.GetItemControl(static_cast<uint32_t>(position));
}

bool EditorDriver::ClickRow(TQ::LMultiColumnListBox& list, uint32_t column, const TQ::WString& text) {
    const int32_t row = list.FindRowByText(text, column, true);
    const TQ::RCPtr<TQ::LListBox>& cells = list.GetColumn(column);
    const TQ::RCPtr<TQ::LListBoxItem> item =
        cells && row >= 0 ? RowOf(*cells, static_cast<uint32_t>(row)) : TQ::RCPtr<TQ::LListBoxItem>();
    if (!item || !ClickAt(*item))
        return false;
    return PumpUntil([&] { return list.GetSelectedRow() == row; }, 5000);
}

bool EditorDriver::ChooseComboItem(TQ::LComboBox& combo, uint32_t index) {
    const TQ::RCPtr<TQ::LListBox> list = combo.GetListBox();
    if (!list || !ClickAt(combo)) {
        ADD_FAILURE() << "combo box " << combo.GetName().ToStdString() << " cannot be clicked";
        return false;
    }
    if (!PumpUntil([&] { return combo.IsDropDownOpen(); }, 5000)) {
        ADD_FAILURE() << "a click did not open the list of " << combo.GetName().ToStdString();
        return false;
    }
    const TQ::RCPtr<TQ::LListBoxItem> row = RowOf(*list, index);
    if (!row || !ClickAt(*row)) {
        ADD_FAILURE() << "item " << index << " of " << combo.GetName().ToStdString() << " has no row";
        return false;
    }
    return PumpUntil([&] { return !combo.IsDropDownOpen(); }, 5000) &&
           combo.GetSelectedIndex() == static_cast<int32_t>(index);
}

namespace {

// The shown pop-up menu named name in the tree below control, or null.
TQ::LPopupMenu* FindShownPopup(const TQ::LControl& control, const TQ::WString& name) {
    const TQ::LControl::ChildControlList& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const TQ::RCPtr<TQ::LControl>& child = children.GetAt(i);
        if (!child)
            continue;
        auto* popup = dynamic_cast<TQ::LPopupMenu*>(child.Get());
        if (popup && child->GetName() == name && child->IsShowing())
            return popup;
        if (TQ::LPopupMenu* found = FindShownPopup(*child, name))
            return found;
    }
    return nullptr;
}

// Clicks the row of the entry of popup that sends command.
bool ClickMenuEntry(TQ::LPopupMenu& popup, const wchar_t* command) {
    const TQ::RCPtr<TQ::LMenuDescriptor>& menu = popup.GetMenuDescriptor();
    for (uint32_t i = 0; menu && i < menu->GetItemCount(); ++i) {
        const TQ::RCPtr<TQ::LMenuItemDescriptor> item = menu->GetItemAt(i);
        if (!item || item->notificationId != TQ::WString(command))
            continue;
        const TQ::RCPtr<TQ::LListBoxItem> row = EditorDriver::RowOf(popup, i);
        if (row && EditorDriver::ClickAt(*row))
            return true;
        ADD_FAILURE() << "the menu entry " << TQ::WString(command).ToStdString() << " has no row to click";
        return false;
    }
    std::string entries;
    for (uint32_t i = 0; menu && i < menu->GetItemCount(); ++i)
        entries += " " + menu->GetItemAt(i)->notificationId.ToStdString();
    ADD_FAILURE() << "the menu has no entry " << TQ::WString(command).ToStdString() << "; it has" << entries;
    return false;
}

} // namespace

bool EditorDriver::ChooseContextMenuEntry(const TQ::LControl& control, const wchar_t* command, int32_t x,
                                          int32_t y) {
    const TQ::RCPtr<TQ::LRootWindow>& root = control.GetRootWindow();
    TQ::OSWindow* window = OSWindowOf(root);
    if (!root || !root->GetRootControl() || !window) {
        ADD_FAILURE() << control.GetName().ToStdString() << " is in no window";
        return false;
    }
    if (x < 0) {
        ClickAt(control, 3);
    } else {
        const TQ::PointT<double> origin = control.GetWindowPosition();
        TQ::PointT<int32_t> screen;
        window->ClientToScreen(
            screen, TQ::PointT<int32_t>(TQ::RoundToInt32(origin.x) + x, TQ::RoundToInt32(origin.y) + y));
        if (const unsigned long xid = TopLevelXid(*window))
            FocusWindow(xid);
        Click(screen.x, screen.y, 3);
        PumpPending();
    }
    TQ::LPopupMenu* popup = nullptr;
    PumpUntil(
        [&] {
            popup = FindShownPopup(*root->GetRootControl(), TQ::WString(L"contextMenu"));
            return popup != nullptr;
        },
        5000);
    if (!popup) {
        ADD_FAILURE() << "a right click on " << control.GetName().ToStdString() << " opened no context menu";
        return false;
    }
    const TQ::RCPtr<TQ::LControl> keep(popup);
    return ClickMenuEntry(*popup, command);
}

bool EditorDriver::ChooseMenuEntry(TQ::OSWindow& window, const std::wstring& path, const wchar_t* command) {
    const TQ::RCPtr<TQ::LControl> found = FindControl(window, path);
    auto* entry = dynamic_cast<TQ::LComboMenu*>(found.Get());
    if (!entry || !ClickControl(window, path)) {
        ADD_FAILURE() << "no menu bar entry " << TQ::WString(path).ToStdString();
        return false;
    }
    const TQ::RCPtr<TQ::LControl> keep(found);
    if (!PumpUntil([&] { return entry->IsDropDownOpen(); }, 5000) || !entry->GetPopupMenu()) {
        ADD_FAILURE() << "a click on " << TQ::WString(path).ToStdString() << " opened no menu";
        return false;
    }
    return ClickMenuEntry(*entry->GetPopupMenu(), command);
}

bool EditorDriver::SendContextMenuChoice(TQ::LControl& control, const wchar_t* command) {
    const TQ::RCPtr<TQ::LMenuDescriptor>& menu = control.GetContextMenu();
    for (uint32_t i = 0; menu && i < menu->GetItemCount(); ++i) {
        if (menu->GetItemAt(i)->notificationId != TQ::WString(command))
            continue;
        TQ::RCPtr<TQ::LMenuActivationParam> choice;
        TQ::LMenuActivationParam::Create(choice, menu, static_cast<int32_t>(i));
        const TQ::RCPtr<TQ::LNotificationReceiver>& target = control.GetNotificationTarget();
        (target ? target.Get() : static_cast<TQ::LNotificationReceiver*>(&control))
            ->ReceiveNotification(
                nullptr, TQ::LNotification::Create(command, TQ::RCPtr<TQ::LRefCountedObject>(choice.Get())));
        PumpPending();
        return true;
    }
    return false;
}

bool EditorDriver::TypeInto(TQ::OSWindow& window, const std::wstring& path, const std::string& text) {
    if (!ClickControl(window, path))
        return false;
    TypeText(text);
    return true;
}

void EditorDriver::TypeText(const std::string& text) {
    for (const char character : text) {
        const unsigned char byte = static_cast<unsigned char>(character);
        std::string keys;
        if (std::islower(byte) || std::isdigit(byte)) {
            keys = std::string(1, character);
        } else if (std::isupper(byte)) {
            keys = "shift+" + std::string(1, static_cast<char>(std::tolower(byte)));
        } else {
            const auto found =
                std::find_if(std::begin(kCharacterKeys), std::end(kCharacterKeys),
                             [character](const CharacterKey& key) { return key.character == character; });
            if (found == std::end(kCharacterKeys)) {
                ADD_FAILURE() << "no key types '" << character << "'";
                continue;
            }
            keys = found->shift ? std::string("shift+") + found->keySym : std::string(found->keySym);
        }
        PressKeys(keys);
    }
    PumpPending();
}

bool EditorDriver::KeepScreenshot(TQ::OSWindow& window, const std::string& name, Screenshot* out,
                                  int32_t timeoutMs) {
    Screenshot shot;
    Screenshot drawn;
    bool settled = false;
    int64_t differing = -1;
    // On top while it is photographed: the screen holds only what shows of
    // a window, so one that others cover (an editor over the main window)
    // would never match its rendering. Raising it exposes the covered parts,
    // which it then repaints.
    const std::shared_ptr<void> raised = RaiseWindowWhile(TopLevelXid(window));
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    for (;;) {
        PumpPending();
        const bool taken = TakeScreenshot(window.GetHost()->GetNativeWindow(), shot);
        drawn = RenderOffscreen(window);
        differing = taken && !drawn.pixels.empty() ? CountDifferencesInside(shot, drawn) : -1;
        settled = differing == 0;
        if (settled || g_get_monotonic_time() >= end)
            break;
        PumpFor(50);
    }
    EXPECT_FALSE(shot.pixels.empty() || shot.Keep(name).empty()) << name << " could not be kept";
    // What the renderer draws beside it, to see what the screen lacks.
    if (!settled && !drawn.pixels.empty()) {
        drawn.Keep(name + "-Offscreen");
        std::printf("%s: the screen never showed what the window draws (%lld pixels differ)\n", name.c_str(),
                    static_cast<long long>(differing));
    }
    if (out)
        *out = shot;
    return settled;
}

size_t EditorDriver::KeepScreenshots(const std::string& prefix) const {
    size_t settled = 0;
    for (TQ::OSWindow* window : Windows()) {
        if (!window->GetHost() || !window->GetHost()->IsVisible())
            continue;
        const std::string name = prefix + "-" + TQ::WString(RootName(*window)).ToStdString();
        if (KeepScreenshot(*window, name))
            ++settled;
    }
    return settled;
}

int32_t EditorDriver::ShowModally(const std::wstring& name, const TQ::RCPtr<TQ::LAppSkin>& skin,
                                  const DialogSteps& steps,
                                  const std::function<void(TQ::LControl& dialog)>& prepare) {
    if (!m_application || !m_application->GetControlFactory())
        return E_FAIL;
    const TQ::RCPtr<TQ::LControl> control =
        m_application->GetControlFactory()->CreateNamedControl(TQ::WString(name), nullptr, skin);
    if (!control)
        return E_FAIL;
    if (prepare)
        prepare(*control);
    // The dialog goes over the active window: the main window, as its user
    // would have clicked it.
    if (TQ::OSWindow* main = MainWindow()) {
        if (const unsigned long xid = TopLevelXid(*main))
            FocusWindow(xid);
        PumpUntil([main] { return main->IsActive(); }, 2000);
    }
    const auto state = std::make_shared<ModalStepsState>(
        ModalStepsState{m_application, control, steps, g_get_monotonic_time() + 30 * G_USEC_PER_SEC, false,
                        false, std::wstring()});
    const guint source = AddModalStepsPoll(state);
    int32_t result = 0;
    if (auto* dialog = dynamic_cast<TQ::LDialog*>(control.Get()))
        result = dialog->ShowModal();
    else
        result = m_application->ShowDialog(control, 1);
    state->finished = true;
    if (GSource* waiting = g_main_context_find_source_by_id(nullptr, source))
        g_source_destroy(waiting);
    EXPECT_TRUE(state->ran) << "the steps did not run inside the dialog's modal loop";
    PumpPending();
    return result;
}

void EditorDriver::WhenShown(const std::wstring& rootName, const DialogSteps& steps, int32_t timeoutMs) {
    if (!m_application) {
        ADD_FAILURE() << "no program runs to show a dialog";
        return;
    }
    AddModalStepsPoll(std::make_shared<ModalStepsState>(ModalStepsState{
        m_application, nullptr, steps, g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000, false,
        false, rootName}));
}

namespace {

guint AddModalStepsPoll(const std::shared_ptr<ModalStepsState>& state) {
    return g_timeout_add_full(
        G_PRIORITY_DEFAULT_IDLE, 10,
        [](gpointer data) -> gboolean {
            return PollModalSteps(**static_cast<std::shared_ptr<ModalStepsState>*>(data)) ? G_SOURCE_CONTINUE
                                                                                          : G_SOURCE_REMOVE;
        },
        new std::shared_ptr<ModalStepsState>(state),
        [](gpointer data) { delete static_cast<std::shared_ptr<ModalStepsState>*>(data); });
}

} // namespace

} // namespace TQTest
