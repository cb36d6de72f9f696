/*
 * Stands in for the desktop around the framework's application, so tests can drive windows,
 * dialogs, idle work and settings without real ones. Top-level windows and dialogs are both real
 * LRootWindow objects on fake hosts; the former stay listed until released, while a dialog lives
 * only for the ShowDialog call that runs it. Dialogs advance through RunIdlePeriod, whose OnIdle
 * calls reach the counted pump. Most other queries answer from members the test sets, and requests
 * such as message boxes and pointer moves are appended to lists it can read back.
 */
#include "testing/ui/FakeFrameworkApp.h"

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <algorithm>

namespace TQTest {

namespace {

// Where the in-memory settings files pretend to be: a folder that does not
// exist, so nothing is read, and a save fails instead of writing.
constexpr const wchar_t* kFakeSettingsPaths[] = {L"/nonexistent/corda-one-test/AppSettings.ini",
                                                 L"/nonexistent/corda-one-test/UserSettings.ini"};

} // namespace

// m_measurer copies m_recorder, so m_recorder must stay declared first in the class: members
// initialize in declaration order, not in the order written here.
FakeFrameworkApp::FakeFrameworkApp(FakeClock& clock)
    : TQ::LFrameworkApp(clock), m_fakeClock(clock), m_recorder(RecordingRenderer::Create()),
      m_measurer(m_recorder), m_settings(TQ::LIniFileManager::Create()) {}

// A top-level window's fake host: its dialog's close hides it.
struct FakeFrameworkApp::TopLevelWindow {
    class Host : public FakeWindowOSServices {
    public:
        HRESULT EndModal(int32_t result) override {
            FakeWindowOSServices::EndModal(result);
            visible = false;
            return S_OK;
        }
    };
    // Declared before window so that it is destroyed after it; the root window keeps working with
    // this host's address.
    Host host;
    TQ::RCPtr<TQ::LRootWindow> window;
};

FakeFrameworkApp::~FakeFrameworkApp() {
    ReleaseTopLevelWindows(false);
}

// Entries leave m_topLevelWindows before any window is torn down, so code that runs during the
// teardown no longer finds them there. The hosts die last, when going leaves scope.
void FakeFrameworkApp::ReleaseTopLevelWindows(bool hiddenOnly) {
    std::vector<std::unique_ptr<TopLevelWindow>> going;
    for (auto it = m_topLevelWindows.begin(); it != m_topLevelWindows.end();) {
        if (!hiddenOnly || !(*it)->host.visible) {
            going.push_back(std::move(*it));
            it = m_topLevelWindows.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::unique_ptr<TopLevelWindow>& window : going) {
        RemoveRootWindow(window->window.Get());
        window->window->ReleaseReferences();
    }
}

HRESULT FakeFrameworkApp::OpenTopLevelWindow(const TQ::RCPtr<TQ::LControl>& control, bool, bool, bool) {
    if (!control)
        return E_INVALIDARG;
    if (openWindowResult)
        return *openWindowResult;
    // A closed window is only hidden by EndModal; its entry is released here, so a pointer from
    // FindTopLevelHost must not be kept across the next opening.
    ReleaseTopLevelWindows(true);
    auto made = std::make_unique<TopLevelWindow>();
    made->host.active = true;
    made->host.focused = true;
    made->host.visible = true;
    made->window = TQ::RCPtr<TQ::LRootWindow>(new TQ::LRootWindow(nullptr, &made->host));
    AddRootWindow(made->window);
    made->window->SetRootControl(control);
    m_topLevelWindows.push_back(std::move(made));
    return S_OK;
}

FakeWindowOSServices* FakeFrameworkApp::FindTopLevelHost(const TQ::LControl* control) const {
    for (const std::unique_ptr<TopLevelWindow>& window : m_topLevelWindows)
        if (window->host.visible && window->window->GetRootControl().Get() == control)
            return &window->host;
    return nullptr;
}

bool FakeFrameworkApp::PumpNotifications(bool firstPass) {
    ++m_pumpCount;
    return TQ::LFrameworkApp::PumpNotifications(firstPass);
}

// Counts passes as the growth of m_pumpCount. If OnIdle pumps once per call and answers true,
// true, false for counts 0, 1, 2, the result is 3. There is no limit here: OnIdle must eventually
// return false.
int32_t FakeFrameworkApp::RunIdlePeriod() {
    const int32_t before = m_pumpCount;
    int32_t idleCount = 0;
    while (OnIdle(idleCount))
        ++idleCount;
    return m_pumpCount - before;
}

// On failure the three outputs are left untouched.
HRESULT FakeFrameworkApp::GetSystemFont(TQ::WString& family, float& points, int32_t& style) const {
    if (FAILED(m_systemResult))
        return m_systemResult;
    family = m_systemFamily;
    points = m_systemPoints;
    style = m_systemStyle;
    return m_systemResult;
}

void FakeFrameworkApp::SetSystemFont(const TQ::WString& family, float points, int32_t style, HRESULT result) {
    m_systemFamily = family;
    m_systemPoints = points;
    m_systemStyle = style;
    m_systemResult = result;
}

int32_t FakeFrameworkApp::ShowMessageBox(const TQ::WString& text, const TQ::WString& caption,
                                         uint32_t flags) {
    m_messageBoxes.push_back({text, caption, flags});
    return m_messageBoxAnswer;
}

TQ::CursorHandle FakeFrameworkApp::GetCursorByName(const TQ::WString& name) const {
    if (realCursors)
        return TQ::LFrameworkApp::GetCursorByName(name);
    const std::wstring text(name.GetString());
    for (std::wstring& known : m_cursorNames) {
        if (known == text)
            return &known;
    }
    // A deque keeps the addresses of its elements as it grows.
    m_cursorNames.push_back(text);
    // The handle is the address of the stored string, so asking for the same name again yields the
    // same handle.
    return &m_cursorNames.back();
}

std::wstring FakeFrameworkApp::CursorName(TQ::CursorHandle cursor) const {
    for (const std::wstring& known : m_cursorNames) {
        // Compares addresses without dereferencing cursor, so null or a number posing as a handle
        // simply matches nothing.
        if (&known == cursor)
            return known;
    }
    return {};
}

HRESULT FakeFrameworkApp::GetKeyState(int32_t virtualKey, bool& down, bool& toggled) const {
    down = std::find(keysDown.begin(), keysDown.end(), virtualKey) != keysDown.end();
    toggled = false;
    return S_OK;
}

TQ::IniFileHandle FakeFrameworkApp::GetSettingsFile(int32_t index) const {
    return index == 0 || index == 1 ? m_settingsFiles[index] : nullptr;
}

TQ::IniFileHandle FakeFrameworkApp::UseSettingsFile(int32_t index) {
    if (index != 0 && index != 1)
        return nullptr;
    if (!m_settingsFiles[index])
        m_settings->OpenFile(kFakeSettingsPaths[index], L"1_0_0", L"Corda One test", m_settingsFiles[index]);
    return m_settingsFiles[index];
}

HRESULT FakeFrameworkApp::SetCursorPos(int32_t x, int32_t y) {
    cursorMoves.push_back({x, y});
    return warpPointer ? LFrameworkApp::SetCursorPos(x, y) : S_OK;
}

int32_t FakeFrameworkApp::ShowDialog(const TQ::RCPtr<TQ::LControl>& control, uint32_t flags) {
    if (!control)
        return E_INVALIDARG;
    if (dialogWindows) {
        const int32_t result = dialogWindows(control, flags);
        dialogs.push_back({control->GetName().ToStdWString(), flags, result});
        return result;
    }
    // Lives on the stack, so the window must be unlisted and its references released before this
    // function returns.
    FakeWindowOSServices host;
    host.active = true;
    host.focused = true;
    host.modal = true;
    const TQ::RCPtr<TQ::LRootWindow> window(new TQ::LRootWindow(nullptr, &host));
    // Fetched before the new window is added, so the dialog cannot turn out to be its own owner.
    const TQ::RCPtr<TQ::LRootWindow> owner = GetActiveRootWindow();
    if (owner)
        owner->SetModalChild(window);
    AddRootWindow(window);
    window->SetRootControl(control);
    if (dialogScript)
        dialogScript(*window);
    // If dialogScript already ended the modal state, no idle period runs.
    for (int32_t period = 0; period < kDialogIdlePeriods && host.modal; ++period)
        RunIdlePeriod();
    const int32_t result = host.modal ? E_FAIL : host.modalResult;
    if (owner)
        owner->SetModalChild(nullptr);
    RemoveRootWindow(window.Get());
    window->ReleaseReferences();
    // Recorded once finished, so a dialog opened from within this one appears earlier in the list.
    dialogs.push_back({control->GetName().ToStdWString(), flags, result});
    return result;
}

} // namespace TQTest
