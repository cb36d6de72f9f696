#include "testing/ui/FakeFrameworkApp.h"

#include <algorithm>

namespace TQTest {

FakeFrameworkApp::FakeFrameworkApp(FakeClock& clock)
    : TQ::LFrameworkApp(clock), m_fakeClock(clock), m_recorder(RecordingRenderer::Create()),
      m_measurer(m_recorder) {}

FakeFrameworkApp::~FakeFrameworkApp() = default;

bool FakeFrameworkApp::PumpNotifications(bool firstPass) {
    ++m_pumpCount;
    return TQ::LFrameworkApp::PumpNotifications(firstPass);
}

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
    const std::wstring text(name.GetString());
    for (std::wstring& known : m_cursorNames) {
        if (known == text)
            return &known;
    }
    // A deque keeps the addresses of its elements as it grows.
    m_cursorNames.push_back(text);
    return &m_cursorNames.back();
}

std::wstring FakeFrameworkApp::CursorName(TQ::CursorHandle cursor) const {
    for (const std::wstring& known : m_cursorNames) {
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

} // namespace TQTest
