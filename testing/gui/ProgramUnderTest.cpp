#include "testing/gui/ProgramUnderTest.h"

#include <algorithm>
#include <filesystem>

namespace TQTest {

namespace {

constexpr const char* kStandardErrorFile = "stderr.txt";

} // namespace

ProgramUnderTest::ProgramUnderTest() : m_home("tq-program") {}

ProgramUnderTest::~ProgramUnderTest() {
    // The program goes before its screen, which would take it down with an X error.
    m_process.Terminate(10000);
    m_screen.reset();
}

bool ProgramUnderTest::Start(const Options& options, std::string& reason) {
    if (m_process.IsRunning()) {
        reason = "already started";
        return false;
    }
    if (m_home.Path().empty()) {
        reason = "no temporary home";
        return false;
    }
    TQ::Testing::ChildProcess::Environment environment{
        {"HOME", m_home.Path()},
        {"XDG_CONFIG_HOME", m_home / "config"},
        {"XDG_DATA_HOME", m_home / "data"},
        {"XDG_CACHE_HOME", m_home / "cache"},
        {"XDG_RUNTIME_DIR", m_home / "runtime"},
        {"NO_AT_BRIDGE", "1"},
        // GTK's settings (the file chooser keeps its own) stay in the
        // process: no D-Bus session or dconf database behind a test.
        {"GSETTINGS_BACKEND", "memory"},
    };
    std::error_code ignored;
    std::filesystem::create_directories(m_home / "runtime", ignored);
    std::filesystem::permissions(m_home / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    if (m_screen)
        environment.emplace_back("DISPLAY", m_screen->Name());
    else if (options.screenWidth > 0 && options.screenHeight > 0) {
        m_screen = std::make_unique<VirtualScreen>();
        if (!m_screen->Start(options.screenWidth, options.screenHeight, reason) ||
            (options.windowManager && !m_screen->StartWindowManager(reason))) {
            m_screen.reset();
            return false;
        }
        environment.emplace_back("DISPLAY", m_screen->Name());
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (!m_process.Start(options.path, options.arguments, environment, m_home / kStandardErrorFile)) {
        reason = "could not start " + options.path;
        return false;
    }
    return true;
}

std::vector<unsigned long> ProgramUnderTest::ShownWindows(const std::string& instanceName) const {
    std::vector<unsigned long> shown;
    for (const unsigned long window : FindWindowsByClass(instanceName, Display()))
        if (IsWindowShown(window, Display()))
            shown.push_back(window);
    return shown;
}

unsigned long ProgramUnderTest::WaitForWindow(const std::string& instanceName, int timeoutMs,
                                              const std::vector<unsigned long>& besides) const {
    unsigned long found = 0;
    PumpUntil(
        [&] {
            for (const unsigned long window : ShownWindows(instanceName))
                if (std::find(besides.begin(), besides.end(), window) == besides.end()) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<ProgramUnderTest::Rect> ProgramUnderTest::WindowRect(unsigned long window) const {
    Rect rect;
    if (!GetWindowScreenRect(window, rect.x, rect.y, rect.width, rect.height, Display()))
        return std::nullopt;
    return rect;
}

void ProgramUnderTest::Click(unsigned long window, int32_t x, int32_t y, uint32_t button) const {
    const std::optional<Rect> rect = WindowRect(window);
    if (!rect)
        return;
    FocusWindow(window, Display());
    TQTest::Click(rect->x + x, rect->y + y, button, Display());
}

void ProgramUnderTest::ClickAsIs(unsigned long window, int32_t x, int32_t y, uint32_t button) const {
    const std::optional<Rect> rect = WindowRect(window);
    if (rect)
        TQTest::Click(rect->x + x, rect->y + y, button, Display());
}

bool ProgramUnderTest::Screenshot(unsigned long window, TQTest::Screenshot& out) const {
    return TakeScreenshotOfWindow(window, out, Display());
}

std::optional<int> ProgramUnderTest::Close(unsigned long window, int timeoutMs) {
    RequestWindowClose(window, Display());
    return m_process.Wait(timeoutMs);
}

void ProgramUnderTest::PressKeys(const std::string& keys) const {
    TQTest::PressKeys(keys, Display());
}

void ProgramUnderTest::TypeText(const std::string& text) const {
    TQTest::TypeText(text, Display());
}

unsigned long ProgramUnderTest::WaitForWindowTitled(const std::string& title, int timeoutMs) const {
    unsigned long found = 0;
    PumpUntil(
        [&] {
            const std::vector<unsigned long> windows = FindShownWindowsByTitle(title, Display());
            found = windows.empty() ? 0 : windows.front();
            return found != 0;
        },
        timeoutMs);
    return found;
}

std::optional<int> ProgramUnderTest::Wait(int timeoutMs) {
    return m_process.Wait(timeoutMs);
}

std::string ProgramUnderTest::StandardError() const {
    return TQ::Testing::ReadText(m_home / kStandardErrorFile);
}

} // namespace TQTest
