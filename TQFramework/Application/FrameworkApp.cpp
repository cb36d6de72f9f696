/*
 * Keeps the state that one running application shares: its root windows, notification pump, hot
 * keys, clipboard, control factory, string table and default font. Construction claims the single
 * place in g_current and destruction frees it. RunApplicationStartup needs the control factory set
 * beforehand; ShowMainWindow then pumps notifications around the message loop, and
 * ShutdownServices lets the services go. An exit notification sets a flag that stops idle work and
 * asks the windows other than the first to close. The first listed root window is treated as the
 * main one throughout.
 */
#include "TQFramework/Application/FrameworkApp.h"

#include "Platform/Clock.h"
#include "Platform/Graphics/SystemFont.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostCursors.h"
#include "Platform/Gtk/SystemState.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IStatusBar.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <stdexcept>
#include <string>

namespace TQ {

namespace {

// Atomic because AssertUIThread reads it on whatever thread it is called from, including the wrong
// ones it is there to catch.
std::atomic<LFrameworkApp*> g_current{nullptr};
// Installed by the controls library; user-interface thread.
LFrameworkApp::ControlTypeRegistration g_controlTypeRegistration = nullptr;

// The mouse buttons as virtual keys, and their bits in a button set.
struct ButtonKeyBit {
    int32_t virtualKey;
    uint32_t bit;
};
// The keys are not in the order of their bits: key 4 gives bit 2 and key 2 gives bit 4, so keys 1
// and 2 held together make 5.
constexpr ButtonKeyBit kButtonKeyBits[] = {{1, 1}, {4, 2}, {2, 4}};

// The application's stand-in at notification distributors: hands what it
// receives to the application until the application goes.
class ApplicationNotificationClient : public LNotificationClient {
public:
    explicit ApplicationNotificationClient(LFrameworkApp* app) : m_app(app) {}

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        if (m_app)
            m_app->ReceiveNotification(sender, notification);
    }
    // Distributors may still hold this client after the application is gone; from here on it drops
    // what it receives.
    void Detach() { m_app = nullptr; }

private:
    LFrameworkApp* m_app;
};

// A rectangle the system answers; E_FAIL, out untouched, when it cannot tell.
HRESULT RectFromSystem(bool (*query)(int32_t&, int32_t&, int32_t&, int32_t&), RectT<int32_t>& out) {
    // Filled locally first, so a query that fails halfway does not change out.
    RectT<int32_t> rect;
    if (!query(rect.x, rect.y, rect.width, rect.height))
        return E_FAIL;
    out = rect;
    return S_OK;
}

} // namespace

LFrameworkApp* LFrameworkApp::GetCurrent() {
    return g_current.load();
}

void LFrameworkApp::SetControlTypeRegistration(ControlTypeRegistration registration) {
    g_controlTypeRegistration = registration;
}

// Puts app into g_current only if the place is empty, in one atomic step, so two constructors
// cannot both succeed. As a member of its own, a finished claim is undone even if the rest of the
// application's constructor throws; a refused claim throws before it is complete, so its
// destructor does not run and the first application keeps its place.
LFrameworkApp::CurrentClaim::CurrentClaim(LFrameworkApp* app) : m_app(app) {
    LFrameworkApp* expected = nullptr;
    if (!g_current.compare_exchange_strong(expected, app))
        TQ_THROW_AT(std::logic_error, "Another application object exists",
                    "TQ::LFrameworkApp::LFrameworkApp");
}

LFrameworkApp::CurrentClaim::~CurrentClaim() {
    LFrameworkApp* expected = m_app;
    g_current.compare_exchange_strong(expected, nullptr);
}

LFrameworkApp::LFrameworkApp(Platform::Clock& clock)
    : m_claim(this), m_clock(clock), m_uiThread(std::this_thread::get_id()) {
    // Started before the hot-key manager is made, which is given the posting receiver of these
    // notifications. The thread running this constructor is recorded as the user-interface thread.
    m_notifications.Start();
    m_hotKeys = RCPtr<LGlobalHotKeyManager>(
        new LGlobalHotKeyManager(m_notifications.GetApplicationPostingReceiver()));
    LClipboard::Create(m_clipboard);
    m_notificationClient = RCPtr<LNotificationClient>(new ApplicationNotificationClient(this));
}

LFrameworkApp::~LFrameworkApp() {
    // The cast relies on the constructor having put an ApplicationNotificationClient here.
    // Detaching comes first, so nothing that arrives while unregistering reaches a half-destroyed
    // application.
    static_cast<ApplicationNotificationClient&>(*m_notificationClient).Detach();
    m_notificationClient->UnregisterAll();
    // A window that outlives the application must not run its pump in a
    // runtime that is gone.
    for (const RCPtr<LRootWindow>& window : m_rootWindows)
        window->DetachPump();
}

HRESULT LFrameworkApp::OnBeforeStartup(const WString&) {
    return S_OK;
}

// Sets up in order: control types, hot keys, clipboard, skin with its font, and last the skin
// editor's hook, which thus sees a started application. Needs SetControlFactory first and gives
// E_FAIL without it. Standard exceptions are logged and become E_FAIL; others pass to the caller.
HRESULT LFrameworkApp::RunApplicationStartup() {
    AssertUIThread();
    const RCPtr<LControlFactory> factory = m_controlFactory;
    if (!factory)
        return E_FAIL;
    try {
        m_notifications.Start();
        if (g_controlTypeRegistration)
            TQ_CHECK_RESULT(g_controlTypeRegistration(*factory, m_frameworkClassNames));
        if (m_stringTable)
            m_hotKeys->GetBindings().LoadFromStringTable(m_stringTable, WString(L"GHK"));
        if (m_clipboard)
            m_clipboard->Initialize();
        // A stored index outside the skins (a hand-edited settings file)
        // never reaches the factory.
        const int32_t skins = factory->GetSkinCount();
        if (skins > 0) {
            // With three skins, a stored 7 becomes 2 and a stored -1 becomes 0.
            SetSkin(std::clamp(GetCurrentSkinIndex(), 0, skins - 1));
        } else {
            // Without skins there is none to set, so the default font is made here from the
            // system's alone.
            WString family;
            float size = 0.0f;
            int32_t style = 0;
            TQ_CHECK_RESULT(GetSystemFont(family, size, style));
            MakeDefaultFont(family, size, style);
        }
        if (const auto& started = GetSkinEditorHooks().applicationStarted)
            started(*this);
    } catch (const std::exception& error) {
        DebugLog(std::string("Start-up failed: ") + error.what());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT LFrameworkApp::OnAfterStartup(const WString&) {
    return S_OK;
}

HRESULT LFrameworkApp::CreateMainWindow(int32_t) {
    return E_NOTIMPL;
}

// Fits and redraws the first root window, delivers waiting notifications, then stays in
// RunMessageLoop until that ends. An exception from the loop is reported and does not reach the
// caller. The result is that of the last pump, not of the loop.
bool LFrameworkApp::ShowMainWindow() {
    AssertUIThread();
    if (!m_rootWindows.empty()) {
        const RCPtr<LRootWindow> main = m_rootWindows.front();
        main->FitToOSWindow();
        if (IWindowOSServices* services = main->GetWindowServices())
            services->RedrawNow();
    }
    OnBeforeMessageLoop();
    PumpNotifications(true);
    try {
        RunMessageLoop();
    } catch (const std::exception& error) {
        OnMessageLoopFailure(error.what());
    } catch (...) {
        OnMessageLoopFailure("unknown exception");
    }
    // Gives an exit request posted by OnMessageLoopFailure a pass in which it can be delivered.
    return PumpNotifications(true);
}

void LFrameworkApp::OnMessageLoopFailure(const char* what) {
    DebugLog(std::string("The message loop ended with an exception: ") + what);
    WString text;
    WString caption;
    GetStartupErrorTexts(text, caption);
    ShowMessageBox(text, caption, Platform::MessageBoxes::kIconError);
    // Posted and not handled on the spot, so the windows are asked to close in a later pass, after
    // the message box is gone.
    if (const RCPtr<LNotificationCenter>& center = m_notifications.GetApplicationCenter())
        center->Post(LNotification::Create(L"NID_APP_EXIT_REQ"));
}

// Uses the framework's own string table, so it works even when the application's skins failed to
// load. Each text falls back on its own: a table with only the caption still gets the English
// message.
void LFrameworkApp::GetStartupErrorTexts(WString& text, WString& caption) {
    WString tableText;
    WString tableCaption;
    if (const RCPtr<LStringTable> table = LControlFactory::GetFrameworkStringTable()) {
        table->GetString(L"STARTUP_ERROR", tableText);
        table->GetString(L"STARTUP_ERROR_CAPTION", tableCaption);
    }
    text = tableText.IsEmpty()
               ? WString(L"The application encountered problems during startup and will now close.")
               : tableText;
    caption = tableCaption.IsEmpty() ? WString(L"Error") : tableCaption;
}

void LFrameworkApp::OnBeforeMessageLoop() {}

HRESULT LFrameworkApp::RunMessageLoop() {
    return E_NOTIMPL;
}

// After this RunApplicationStartup gives E_FAIL and SetSkin E_INVALIDARG until a factory is set
// again. The root windows are not touched.
HRESULT LFrameworkApp::ShutdownServices() {
    AssertUIThread();
    m_controlFactory = nullptr;
    // The manager stays, so keys still reach it; it only binds nothing now.
    m_hotKeys->GetBindings().Clear();
    m_clipboard = nullptr;
    return S_OK;
}

void LFrameworkApp::ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                                        const RCPtr<LNotification>& notification) {
    AssertUIThread();
    if (!notification)
        return;
    const NotificationID id = notification->GetID();
    if (id == InternNotificationID(L"NID_OPEN_APP_EDITOR_REQ")) {
        if (const auto& open = GetSkinEditorHooks().openAppEditor)
            open();
        return;
    }
    if (id != InternNotificationID(L"NID_APP_EXIT_REQ"))
        return;
    // Set before any window is asked, so OnIdle and GetIdleStepDelayMs already treat the
    // application as ending while the windows close.
    m_exitRequested = true;
    // Closing a window may take others off the list: ask those listed now,
    // from the last down to the second, while they are still listed. The
    // shell closes the main window.
    const std::vector<RCPtr<LRootWindow>> windows = m_rootWindows;
    // The test reads i before lowering it: with three windows the loop visits 2 and 1 and never 0,
    // the main window.
    for (size_t i = windows.size(); i-- > 1;) {
        if (std::find(m_rootWindows.begin(), m_rootWindows.end(), windows[i]) != m_rootWindows.end())
            windows[i]->OnCloseRequest();
    }
}

bool LFrameworkApp::IsExitRequested() const {
    return m_exitRequested;
}

// True means nothing stands in the way: no hook is installed, no window is the editor's, or the
// editor closed. False comes only from an editor that stayed open. The search runs from the newest
// window down, skips the main one and stops at the first that answers for an editor.
bool LFrameworkApp::CloseAppEditorDialog() {
    AssertUIThread();
    const auto& ask = GetSkinEditorHooks().askAppEditorToClose;
    if (!ask)
        return true;
    // A copy, since a window that closes while being asked may change m_rootWindows.
    const std::vector<RCPtr<LRootWindow>> windows = m_rootWindows;
    for (size_t i = windows.size(); i-- > 1;) {
        const SkinEditorHooks::CloseAnswer answer = ask(*windows[i]);
        if (answer != SkinEditorHooks::CloseAnswer::NoAppEditor)
            return answer == SkinEditorHooks::CloseAnswer::Closed;
    }
    return true;
}

double LFrameworkApp::GetElapsedSeconds() const {
    return static_cast<double>(m_clock.MonotonicMs64()) / 1000.0;
}

// The 32-bit count turns negative past 2147483647 ms, about 24.9 days, so compare differences and
// not the values. GetMultimediaTime gives the same count unsigned.
int32_t LFrameworkApp::GetElapsedMilliseconds() const {
    return static_cast<int32_t>(m_clock.MonotonicMs32());
}

uint32_t LFrameworkApp::GetMultimediaTime() const {
    return m_clock.MonotonicMs32();
}

bool LFrameworkApp::PumpNotifications(bool firstPass) {
    return m_notifications.PumpNotifications(firstPass);
}

bool LFrameworkApp::OnIdle(int32_t idleCount) {
    if (IsExitRequested())
        return false;
    return m_notifications.OnIdle(idleCount, [this](bool sendIdle) { return PumpNotifications(sendIdle); });
}

// The shortest wait any root window asks for, or -1 when none has a step waiting or an exit was
// requested. Delays of -1, 40 and 15 give 15; a 0 counts as due now and beats them all.
int32_t LFrameworkApp::GetIdleStepDelayMs() const {
    int32_t soonest = -1;
    if (IsExitRequested())
        return soonest;
    for (const RCPtr<LRootWindow>& window : m_rootWindows) {
        const int32_t delay = window ? window->GetIdleStepDelayMs() : -1;
        if (delay >= 0 && (soonest < 0 || delay < soonest))
            soonest = delay;
    }
    return soonest;
}

RCPtr<LStringTable> LFrameworkApp::GetStringTable() const {
    return m_stringTable;
}

void LFrameworkApp::SetStringTable(const RCPtr<LStringTable>& table) {
    m_stringTable = table;
}

RCPtr<LMeasurementRenderer> LFrameworkApp::GetMeasurementRenderer() const {
    // Root windows bring the renderers; until one exists nothing measures.
    if (m_rootWindows.empty())
        return nullptr;
    return m_rootWindows.front()->GetRenderer();
}

RCPtr<LFont> LFrameworkApp::GetDefaultFont() const {
    return m_defaultFont;
}

void LFrameworkApp::SetDefaultFont(const RCPtr<LFont>& font) {
    m_defaultFont = font;
}

// The arguments are written only on success. The platform's style bits are translated one by one
// into LFont's, as the two sets need not share values.
HRESULT LFrameworkApp::GetSystemFont(WString& family, float& points, int32_t& style) const {
    Platform::SystemFont font;
    if (!Platform::SystemFont::Query(font))
        return E_FAIL;
    family = WString(font.family.c_str());
    points = font.points;
    style = (font.style & Platform::SystemFont::kBold ? LFont::kBold : 0) |
            (font.style & Platform::SystemFont::kItalic ? LFont::kItalic : 0);
    return S_OK;
}

int32_t LFrameworkApp::GetUserLocale() const {
    return 0;
}

// The factory's index is the starting point, and the user's settings override it when both the
// manager and the file exist. With no factory the index is -1, so the settings are asked with 0 as
// the fallback. The result may lie outside the skins; RunApplicationStartup clamps it before use.
int32_t LFrameworkApp::GetCurrentSkinIndex() {
    int32_t index = m_controlFactory ? m_controlFactory->GetCurrentSkinIndex() : -1;
    IIniFileManager* settings = GetSettingsManager();
    const IniFileHandle user = GetSettingsFile(1);
    if (settings && user) {
        const int32_t fallback = std::max(index, 0);
        settings->GetInt(user, WString(L"CurrentSkinIndex"), fallback, index);
    }
    return index;
}

// Refuses an index outside the skins: with two skins, 2 is E_INVALIDARG. The system font is read
// before anything changes. Then the factory switches first, because the default font and each
// window's descriptor are taken from the current skin. The choice is written to the user's
// settings last, if there are any.
HRESULT LFrameworkApp::SetSkin(int32_t index) {
    AssertUIThread();
    const RCPtr<LControlFactory> factory = m_controlFactory;
    if (!factory || index < 0 || index >= factory->GetSkinCount())
        return E_INVALIDARG;
    WString family;
    float size = 0.0f;
    int32_t style = 0;
    TQ_CHECK_RESULT(GetSystemFont(family, size, style));
    factory->SetCurrentSkinIndex(index);
    MakeDefaultFont(family, size, style);
    const SkinEditorHooks& hooks = GetSkinEditorHooks();
    // A copy, because applying a skin may open or close windows while the loop runs.
    const std::vector<RCPtr<LRootWindow>> windows = m_rootWindows;
    for (const RCPtr<LRootWindow>& window : windows) {
        if (!hooks.isEditorWindow || !hooks.isEditorWindow(*window))
            ReapplySkin(*factory, window);
    }
    IIniFileManager* settings = GetIniFileManager();
    if (const IniFileHandle user = GetSettingsFile(1); settings && user)
        settings->SetInt(user, WString(L"CurrentSkinIndex"), index);
    return S_OK;
}

HRESULT LFrameworkApp::OpenTopLevelWindow(const RCPtr<LControl>&, bool, bool, bool) {
    return E_NOTIMPL;
}

// Takes its arguments by value, since the skin may overwrite them before the font is made.
void LFrameworkApp::MakeDefaultFont(WString family, float size, int32_t style) {
    // What the current skin's font sets replaces the system's (nothing
    // without a current skin).
    if (m_controlFactory)
        m_controlFactory->GetCurrentSkinFont(family, size, style);
    RCPtr<LFont> font;
    m_defaultFont = LFont::Create(font, family, size, style);
}

// Applies the current skin's descriptor to the window's root control and refits the window.
// Capture and focus are dropped before and the focus is restored after, but only for a window that
// was active, so the others do not take the focus. A window without a root control is just
// refitted.
void LFrameworkApp::ReapplySkin(LControlFactory& factory, const RCPtr<LRootWindow>& window) {
    const RCPtr<LControl> root = window->GetRootControl();
    // A window whose control the skin no longer has (the skin editor took
    // it away) is left as it is.
    if (root && !factory.GetControlDescriptor(root->GetName(), nullptr)) {
        DebugLog(L"The skin has no control \"" + root->GetName().ToStdWString() +
                 L"\"; its window keeps the control as it is");
        return;
    }
    const CAutoWaitCursor wait(WString(L"Loading Skin..."));
    IWindowOSServices* services = window->GetWindowServices();
    const bool wasActive = services && services->IsActive();
    if (wasActive) {
        window->CancelCapture();
        // The hover goes, and the focus leaves the tree remembering where it
        // was: re-applying the root's descriptor lets the children step out,
        // and a child keeping the focus then would not give it up.
        window->OnFocusLost();
    }
    if (root)
        factory.ApplyControlDescriptor(root);
    window->FitToOSWindow();
    if (wasActive)
        window->RestoreFocus();
}

// The order of adding counts: the first window added is the main one. A window already listed
// gives S_FALSE, which still passes as success, and its pump is not attached twice.
HRESULT LFrameworkApp::AddRootWindow(const RCPtr<LRootWindow>& window) {
    if (!window)
        return E_INVALIDARG;
    if (std::find(m_rootWindows.begin(), m_rootWindows.end(), window) != m_rootWindows.end())
        return S_FALSE;
    m_rootWindows.push_back(window);
    // The window's queues run in every pass of the pump while it is listed.
    window->AttachPump(m_notifications);
    return S_OK;
}

HRESULT LFrameworkApp::RemoveRootWindow(const LRootWindow* window) {
    const auto found =
        std::find_if(m_rootWindows.rbegin(), m_rootWindows.rend(),
                     [window](const RCPtr<LRootWindow>& entry) { return entry.Get() == window; });
    if (found == m_rootWindows.rend())
        return S_FALSE;
    // Keeps the window alive past the erase, which may drop the last other reference, so that
    // DetachPump can still be called.
    const RCPtr<LRootWindow> removed = *found;
    // A reverse iterator's base lies one element further on. For the last of three windows
    // found.base() is the end, and next(found).base() is index 2, the window itself.
    m_rootWindows.erase(std::next(found).base());
    removed->DetachPump();
    return S_OK;
}

// Searches from the newest window back, so the last one added wins if several report being active.
// A window it returns had services at that moment, which the callers below rely on.
RCPtr<LRootWindow> LFrameworkApp::GetActiveRootWindow() const {
    for (auto it = m_rootWindows.rbegin(); it != m_rootWindows.rend(); ++it) {
        const RCPtr<LRootWindow>& window = *it;
        IWindowOSServices* services = window->GetWindowServices();
        if (services && services->IsActive())
            return window;
    }
    return nullptr;
}

HRESULT LFrameworkApp::GetWorkArea(RectT<int32_t>& out) const {
    return RectFromSystem(&Platform::SystemState::GetWorkArea, out);
}

HRESULT LFrameworkApp::GetDesktopRect(RectT<int32_t>& out) const {
    return RectFromSystem(&Platform::SystemState::GetDesktopBounds, out);
}

IWindowOSServices* LFrameworkApp::GetMainWindowServices() const {
    return m_rootWindows.empty() ? nullptr : m_rootWindows.front()->GetWindowServices();
}

// Gives screen coordinates either way: the active window answers in client coordinates, which are
// converted, and without one the system is asked directly. out keeps its value when the position
// cannot be read.
HRESULT LFrameworkApp::GetPointerPosition(PointT<int32_t>& out) const {
    const RCPtr<LRootWindow> window = GetActiveRootWindow();
    if (!window) {
        PointT<int32_t> screen;
        if (!Platform::SystemState::GetPointerPosition(screen.x, screen.y))
            return E_FAIL;
        out = screen;
        return S_OK;
    }
    IWindowOSServices* services = window->GetWindowServices();
    PointT<int32_t> client;
    if (FAILED(services->GetCursorPos(client)))
        return E_FAIL;
    services->ClientToScreen(out, client);
    return S_OK;
}

HRESULT LFrameworkApp::SetCursorPos(int32_t x, int32_t y) {
    AssertUIThread();
    return Platform::SystemState::WarpPointer(x, y) ? S_OK : E_FAIL;
}

int32_t LFrameworkApp::ShowCursor(bool) {
    return 0;
}

// Asks the active window, or without one puts the set together from the state of each button's
// key. A key whose state cannot be read counts as up.
uint32_t LFrameworkApp::GetMouseButtons() const {
    if (const RCPtr<LRootWindow> window = GetActiveRootWindow())
        return window->GetWindowServices()->GetMouseButtons();
    uint32_t buttons = 0;
    for (const ButtonKeyBit& row : kButtonKeyBits) {
        bool down = false;
        bool toggled = false;
        if (SUCCEEDED(GetKeyState(row.virtualKey, down, toggled)) && down)
            buttons |= row.bit;
    }
    return buttons;
}

HRESULT LFrameworkApp::GetKeyState(int32_t virtualKey, bool& down, bool& toggled) const {
    // Checked before the cast to unsigned, which would turn -1 into 4294967295.
    if (virtualKey < 0 || virtualKey > 255)
        return E_INVALIDARG;
    return Platform::SystemState::GetKeyState(static_cast<uint32_t>(virtualKey), down, toggled) ? S_OK
                                                                                                : E_FAIL;
}

int32_t LFrameworkApp::ShowMessageBox(const WString& text, const WString& caption, uint32_t flags) {
    return DesktopServices::ShowMessageBox(DesktopServices::GetDialogParent(), text, caption, flags);
}

int32_t LFrameworkApp::GetScreenDensity() const {
    return DesktopServices::GetScreenDensity();
}

void LFrameworkApp::SetStatusBar(const RCPtr<IStatusBar>& bar) {
    m_statusBar = bar;
}

// now chooses between setting the text at once and posting it. The text is remembered even when
// there is no status bar, though the call then gives E_FAIL; with no root window it is not
// remembered either.
HRESULT LFrameworkApp::SetStatusText(const WString& text, bool now) {
    if (m_rootWindows.empty())
        return E_FAIL;
    m_statusText = text;
    const RCPtr<IStatusBar> bar = m_statusBar;
    if (!bar)
        return E_FAIL;
    return now ? bar->SetStatusTextNow(text) : bar->PostStatusText(text);
}

// Hands the bar its own current text again, not the one SetStatusText remembered.
HRESULT LFrameworkApp::RefreshStatusText(bool now) {
    const RCPtr<IStatusBar> bar = m_statusBar;
    if (m_rootWindows.empty() || !bar)
        return E_FAIL;
    const WString text = bar->GetStatusText();
    return now ? bar->SetStatusTextNow(text) : bar->PostStatusText(text);
}

CursorHandle LFrameworkApp::GetCursorByName(const WString& name) const {
    return GetSystemCursor(GetSystemCursorOfName(name));
}

CursorHandle LFrameworkApp::GetSystemCursor(int32_t systemCursor) const {
    // Cursors belong to a display: before the toolkit runs there is none.
    if (!Platform::GtkRuntime::IsStarted())
        return nullptr;
    return Platform::HostCursors::System(systemCursor);
}

HRESULT LFrameworkApp::OnCommandLine(const WString&) {
    return S_OK;
}

HRESULT LFrameworkApp::OnPowerBroadcast(uint32_t, uintptr_t) {
    return E_NOTIMPL;
}

WString LFrameworkApp::GetTitle() const {
    return WString();
}

WString LFrameworkApp::GetProductName() const {
    return WString();
}

WString LFrameworkApp::GetProductVersion() const {
    return WString();
}

WString LFrameworkApp::GetSettingsVersion() const {
    return WString();
}

WString LFrameworkApp::GetApplicationName() const {
    return WString();
}

WString LFrameworkApp::GetMainControlName() const {
    return WString();
}

WString LFrameworkApp::GetFolder(int32_t) const {
    return WString();
}

HRESULT LFrameworkApp::GetLocalTime(LocalTime&) const {
    return E_NOTIMPL;
}

// Null means there are no settings to write: SetSkin tests for it and then changes the skin
// without saving the choice.
IIniFileManager* LFrameworkApp::GetIniFileManager() const {
    return nullptr;
}

IniFileHandle LFrameworkApp::GetSettingsFile(int32_t) const {
    return nullptr;
}

RCPtr<LControl> LFrameworkApp::CreateNamedControl(const WString&) {
    return nullptr;
}

int32_t LFrameworkApp::ShowDialog(const RCPtr<LControl>&, uint32_t) {
    return E_NOTIMPL;
}

HRESULT LFrameworkApp::ShowPopupWindow(const RCPtr<LControl>&, uint32_t, int32_t, int32_t) {
    return E_NOTIMPL;
}

int32_t LFrameworkApp::GetRendererType() const {
    return 0;
}

// Points into the factory without holding a reference, and is null once ShutdownServices has let
// the factory go.
ISkinItemSource* LFrameworkApp::GetSkinItemSource() const {
    return m_controlFactory.Get();
}

// The factory's table only fills an empty place, so one given through SetStringTable stays, and so
// does the first factory's when a second is set. A null factory leaves the table alone.
void LFrameworkApp::SetControlFactory(const RCPtr<LControlFactory>& factory) {
    m_controlFactory = factory;
    if (factory && !m_stringTable)
        m_stringTable = factory->GetCurrentSkinStringTable();
}

// Checks only in builds with TQ_DEBUG and does nothing in others, so no code may count on the
// exception. It also passes while no application object exists.
void AssertUIThread() {
#ifdef TQ_DEBUG
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app && app->GetUIThreadId() != std::this_thread::get_id())
        TQ_THROW_AT(std::logic_error, "Called off the user-interface thread", "TQ::AssertUIThread");
#endif
}

} // namespace TQ
