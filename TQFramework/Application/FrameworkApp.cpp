#include "TQFramework/Application/FrameworkApp.h"

#include "Platform/Clock.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostCursors.h"
#include "Platform/Gtk/SystemState.h"
#include "Platform/Graphics/SystemFont.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/AppCursor.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/RootWindow.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <stdexcept>

namespace TQ {

namespace {

std::atomic<LFrameworkApp*> g_current{nullptr};

} // namespace

LFrameworkApp* LFrameworkApp::GetCurrent() {
    return g_current.load();
}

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
    m_notifications.Start();
    m_hotKeys = RCPtr<LGlobalHotKeyManager>(
        new LGlobalHotKeyManager(m_notifications.GetApplicationPostingReceiver()));
}

LFrameworkApp::~LFrameworkApp() {
    // A window that outlives the application must not run its pump in a
    // runtime that is gone.
    for (const RCPtr<LRootWindow>& window : m_rootWindows)
        window->DetachPump();
}

double LFrameworkApp::GetElapsedSeconds() const {
    return static_cast<double>(m_clock.MonotonicMs64()) / 1000.0;
}

int32_t LFrameworkApp::GetElapsedMilliseconds() const {
    return static_cast<int32_t>(m_clock.MonotonicMs32());
}

uint32_t LFrameworkApp::GetMultimediaTime() const {
    return m_clock.MonotonicMs32();
}

bool LFrameworkApp::PumpNotifications(bool firstPass) {
    return m_notifications.PumpNotifications(firstPass);
}

RCPtr<LStringTable> LFrameworkApp::GetStringTable() const {
    return m_stringTable;
}

void LFrameworkApp::SetStringTable(const RCPtr<LStringTable>& table) {
    m_stringTable = table;
}

RCPtr<LMeasurementRenderer> LFrameworkApp::GetMeasurementRenderer() const {
    // Root windows bring the renderers; until one exists nothing measures.
    return nullptr;
}

RCPtr<LFont> LFrameworkApp::GetDefaultFont() const {
    return m_defaultFont;
}

void LFrameworkApp::SetDefaultFont(const RCPtr<LFont>& font) {
    m_defaultFont = font;
}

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
    const RCPtr<LRootWindow> removed = *found;
    m_rootWindows.erase(std::next(found).base());
    removed->DetachPump();
    return S_OK;
}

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
    RectT<int32_t> area;
    if (!Platform::SystemState::GetWorkArea(area.x, area.y, area.width, area.height))
        return E_FAIL;
    out = area;
    return S_OK;
}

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

uint32_t LFrameworkApp::GetMouseButtons() const {
    const RCPtr<LRootWindow> window = GetActiveRootWindow();
    return window ? window->GetWindowServices()->GetMouseButtons() : 0;
}

HRESULT LFrameworkApp::GetKeyState(int32_t virtualKey, bool& down, bool& toggled) const {
    if (virtualKey < 0 || virtualKey > 255)
        return E_INVALIDARG;
    return Platform::SystemState::GetKeyState(static_cast<uint32_t>(virtualKey), down, toggled) ? S_OK : E_FAIL;
}

int32_t LFrameworkApp::ShowMessageBox(const WString& text, const WString& caption, uint32_t flags) {
    Platform::MessageBoxes* boxes = DesktopServices::Get().messageBoxes;
    if (boxes == nullptr)
        return 0;
    return boxes->Show(DesktopServices::GetDialogParent(), UTF8FromWide(text.View()),
                       UTF8FromWide(caption.View()), flags);
}

int32_t LFrameworkApp::GetScreenDensity() const {
    return DesktopServices::GetScreenDensity();
}

HRESULT LFrameworkApp::SetStatusText(const WString& text, bool now) {
    if (m_rootWindows.empty())
        return E_FAIL;
    m_statusText = text;
    return RefreshStatusText(now);
}

HRESULT LFrameworkApp::RefreshStatusText(bool) {
    if (m_rootWindows.empty())
        return E_FAIL;
    return E_NOTIMPL;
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

ISkinItemSource* LFrameworkApp::GetSkinItemSource() const {
    return m_controlFactory.Get();
}

void LFrameworkApp::SetControlFactory(const RCPtr<LControlFactory>& factory) {
    m_controlFactory = factory;
    if (factory && !m_stringTable)
        m_stringTable = factory->GetCurrentSkinStringTable();
}

void AssertUIThread() {
#ifdef TQ_DEBUG
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app && app->GetUIThreadId() != std::this_thread::get_id())
        TQ_THROW_AT(std::logic_error, "Called off the user-interface thread", "TQ::AssertUIThread");
#endif
}

} // namespace TQ
