// The framework application for tests: its clocks read a FakeClock the test
// moves, and it owns a real notification runtime (the application centre and
// the pump work as in the program). Later services answer fixed, settable
// values; settings files live in memory, pointer moves are recorded and
// dialogs run in root windows of their own on a fake host. One at a time,
// made on the test's thread.
#pragma once

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/IniFileManager.h"
#include "testing/FakeClock.h"
#include "testing/ui/RecordingRenderer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TQTest {

class FakeWindowOSServices;

class FakeFrameworkApp : public TQ::LFrameworkApp {
public:
    explicit FakeFrameworkApp(FakeClock& clock);
    ~FakeFrameworkApp() override;

    FakeClock& GetFakeClock() const { return m_fakeClock; }

    bool PumpNotifications(bool firstPass) override;
    // Passes of the pump so far.
    int32_t GetPumpCount() const { return m_pumpCount; }
    // One idle period as the host's idle source runs it (OnIdle with counts
    // 0, 1, 2 while it asks for more); the passes it ran.
    int32_t RunIdlePeriod();

    // Measuring goes to a RecordingRenderer of the application's own unless a
    // test sets another (null: no measuring renderer, as before any window).
    TQ::RCPtr<TQ::LMeasurementRenderer> GetMeasurementRenderer() const override { return m_measurer; }
    void SetMeasurementRenderer(const TQ::RCPtr<TQ::LMeasurementRenderer>& renderer) {
        m_measurer = renderer;
    }
    const TQ::RCPtr<RecordingRenderer>& GetRecordingRenderer() const { return m_recorder; }

    // A fixed system font ("DejaVu Sans", 9 points, style 0) a test may change,
    // failure included.
    HRESULT GetSystemFont(TQ::WString& family, float& points, int32_t& style) const override;
    void SetSystemFont(const TQ::WString& family, float points, int32_t style, HRESULT result = S_OK);

    // The source a test sets (it stays the test's), else the application's
    // own: its control factory, when it has one.
    TQ::ISkinItemSource* GetSkinItemSource() const override {
        return m_skinItems != nullptr ? m_skinItems : LFrameworkApp::GetSkinItemSource();
    }
    void SetSkinItemSource(TQ::ISkinItemSource* source) { m_skinItems = source; }

    // The desktop's work area: (0, 0, 1280, 1024) unless a test sets another.
    HRESULT GetWorkArea(TQ::RectT<int32_t>& out) const override {
        out = m_workArea;
        return S_OK;
    }
    void SetWorkArea(const TQ::RectT<int32_t>& area) { m_workArea = area; }

    // Message boxes are recorded, not shown; each answers the set answer.
    struct ShownMessage {
        TQ::WString text;
        TQ::WString caption;
        uint32_t flags;
    };
    int32_t ShowMessageBox(const TQ::WString& text, const TQ::WString& caption, uint32_t flags) override;
    const std::vector<ShownMessage>& GetMessageBoxes() const { return m_messageBoxes; }
    void SetMessageBoxAnswer(int32_t answer) { m_messageBoxAnswer = answer; }

    // Every "UI_CURSOR_..." name has a handle of its own; CursorName turns a
    // handle back into its name (empty for null or a handle not made here).
    TQ::CursorHandle GetCursorByName(const TQ::WString& name) const override;
    std::wstring CursorName(TQ::CursorHandle cursor) const;
    // The framework's own table (LFrameworkApp::GetCursorByName) ends in
    // stand-in system cursors holding their Windows number, never
    // dereferenced.
    TQ::CursorHandle GetSystemCursor(int32_t systemCursor) const override {
        return realCursors ? TQ::LFrameworkApp::GetSystemCursor(systemCursor)
                           : FakeSystemCursor(systemCursor);
    }
    // GUI tests, whose real windows show the cursors, set this: the names
    // and numbers then give the framework's own cursors (the system's, once
    // GTK runs), which CursorName does not know.
    bool realCursors = false;
    static TQ::CursorHandle FakeSystemCursor(int32_t systemCursor) {
        return reinterpret_cast<TQ::CursorHandle>(static_cast<uintptr_t>(systemCursor));
    }

    // Keys reported down by the key-state query (virtual keys).
    HRESULT GetKeyState(int32_t virtualKey, bool& down, bool& toggled) const override;
    std::vector<int32_t> keysDown;

    // Settings: the real settings manager over files kept in memory (paths
    // in a folder that does not exist, never saved). A file is there for
    // GetSettingsFile once UseSettingsFile opened it (0 the application's,
    // 1 the user's); its handle, for the test to fill or read.
    TQ::IIniFileManager* GetIniFileManager() const override { return m_settings.Get(); }
    TQ::IniFileHandle GetSettingsFile(int32_t index) const override;
    TQ::IniFileHandle UseSettingsFile(int32_t index);

    // Pointer moves are recorded (screen coordinates), S_OK. With
    // warpPointer set (the GUI tests) they also move the display's pointer,
    // and the framework's answer is returned.
    HRESULT SetCursorPos(int32_t x, int32_t y) override;
    std::vector<TQ::PointT<int32_t>> cursorMoves;
    bool warpPointer = false;

    // A dialog runs in a root window of its own on a fake host that is
    // active and modal, listed last and made the active window's modal
    // child: dialogScript (when set) runs once the window holds control,
    // then idle periods run until the window's modal state ends. The result
    // the dialog ended with; E_FAIL when it did not end within
    // kDialogIdlePeriods periods; E_INVALIDARG for null. The window goes
    // afterwards (which closes control).
    static constexpr int32_t kDialogIdlePeriods = 1000;
    // With dialogWindows set, dialogs go there instead (the GUI tests run
    // them in real windows) and are recorded all the same.
    int32_t ShowDialog(const TQ::RCPtr<TQ::LControl>& control, uint32_t flags) override;
    std::function<void(TQ::LRootWindow& dialog)> dialogScript;
    std::function<int32_t(const TQ::RCPtr<TQ::LControl>& control, uint32_t flags)> dialogWindows;
    struct ShownDialog {
        std::wstring name;
        uint32_t flags;
        int32_t result;
    };
    std::vector<ShownDialog> dialogs;

    // A top-level window runs on a fake host of its own that is active,
    // listed last, holding control. Its dialog's close hides it (as the
    // system's windows do); hidden ones go when the next one opens and with
    // the application. E_INVALIDARG for null; openWindowResult, when set, is
    // answered instead (nothing opens).
    HRESULT OpenTopLevelWindow(const TQ::RCPtr<TQ::LControl>& control, bool systemMenu, bool minimizeBox,
                               bool maximizeBox) override;
    std::optional<HRESULT> openWindowResult;
    // The host of the top-level window showing control now, or null.
    FakeWindowOSServices* FindTopLevelHost(const TQ::LControl* control) const;

private:
    struct TopLevelWindow;
    void ReleaseTopLevelWindows(bool hiddenOnly);

    std::vector<std::unique_ptr<TopLevelWindow>> m_topLevelWindows;
    FakeClock& m_fakeClock;
    mutable std::deque<std::wstring> m_cursorNames;
    int32_t m_pumpCount = 0;
    TQ::RCPtr<RecordingRenderer> m_recorder;
    TQ::RCPtr<TQ::LMeasurementRenderer> m_measurer;
    TQ::WString m_systemFamily{L"DejaVu Sans"};
    float m_systemPoints = 9.0f;
    int32_t m_systemStyle = 0;
    HRESULT m_systemResult = S_OK;
    TQ::ISkinItemSource* m_skinItems = nullptr;
    TQ::RectT<int32_t> m_workArea{0, 0, 1280, 1024};
    std::vector<ShownMessage> m_messageBoxes;
    int32_t m_messageBoxAnswer = 1;
    TQ::RCPtr<TQ::LIniFileManager> m_settings;
    TQ::IniFileHandle m_settingsFiles[2] = {nullptr, nullptr};
};

} // namespace TQTest
