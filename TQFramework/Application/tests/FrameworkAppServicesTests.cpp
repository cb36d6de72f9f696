/*
 * Checks the services an application object hands out without any start-up or windows: its string
 * table, fonts, measuring renderer and hot keys. A bare subclass shows the base class's own
 * answers, and the fake application shows that a test's values come back unchanged. Each test
 * builds its own clock and then an application on it, so no state passes between them. The hot key
 * test follows one key from its binding through a queued notification to a recorder, which needs a
 * pass of the pump in between.
 */
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

// The initializer runs before the tests do, which puts the graphics environment in place before a
// font is created. The variable itself is not read.
[[maybe_unused]] const bool kFrameworkAppServicesTestsGraphics = TQTest::InstallGraphicsEnvironment();

// The application base with nothing filled in: its own answers.
class PlainApp : public LFrameworkApp {
public:
    explicit PlainApp(Platform::Clock& clock) : LFrameworkApp(clock) {}
};

TEST(FrameworkAppServicesTest, BaseAnswersBeforeTheShellFillsThemIn) {
    TQTest::FakeClock clock;
    PlainApp app(clock);
    EXPECT_FALSE(app.GetStringTable());
    EXPECT_FALSE(app.GetDefaultFont());
    EXPECT_FALSE(app.GetMeasurementRenderer());

    StringTableEntryMap entries;
    entries[L"GHK.NID_APP_TEST"].texts[kLanguageEnglish] = L"VKEY_F3";
    const RCPtr<LStringTable> table(new LStringTable(entries));
    app.SetStringTable(table);
    EXPECT_EQ(app.GetStringTable().Get(), table.Get());
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 9.0f, 0);
    app.SetDefaultFont(font);
    EXPECT_EQ(app.GetDefaultFont().Get(), font.Get());
}

TEST(FrameworkAppServicesTest, SystemFontIsFontconfigsSansSerif) {
    TQTest::FakeClock clock;
    PlainApp app(clock);
    // The starting values can't pass the checks below. A style left at -1, for example, has bits
    // set beyond bold and italic.
    WString family(L"untouched");
    float points = -1.0f;
    int32_t style = -1;
    ASSERT_EQ(app.GetSystemFont(family, points, style), S_OK);
    EXPECT_TRUE(IsFontInstalled(family)) << family;
    EXPECT_GT(points, 0.0f);
    EXPECT_EQ(style & ~(LFont::kBold | LFont::kItalic), 0);
}

TEST(FrameworkAppServicesTest, FakeAnswersWhatTheTestSets) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    EXPECT_EQ(app.GetMeasurementRenderer().Get(),
              static_cast<LMeasurementRenderer*>(app.GetRecordingRenderer().Get()));
    WString family;
    float points = 0;
    int32_t style = -1;
    EXPECT_EQ(app.GetSystemFont(family, points, style), S_OK);
    EXPECT_EQ(family, WString(L"DejaVu Sans"));
    // The last argument is the result to answer with. On failure the call has to leave the
    // caller's family alone, so "Other" must not appear.
    app.SetSystemFont(L"Other", 10.0f, 1, E_FAIL);
    family = L"kept";
    EXPECT_EQ(app.GetSystemFont(family, points, style), E_FAIL);
    EXPECT_EQ(family, WString(L"kept"));
}

TEST(FrameworkAppServicesTest, ApplicationHotKeysPostIntoTheApplicationCentre) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    const auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(),
                                   L"NID_APP_EXIT_REQ");
    app.GetHotKeyManager().GetBindings().AddBinding(KeyCode::FromString(L"Alt+VKEY_F4"), L"NID_APP_EXIT_REQ");
    // The key message, code 0x73 with Alt, has to match the binding that was read from text. S_OK
    // says that a binding took the key; the notification itself is still queued.
    EXPECT_EQ(app.GetHotKeyManager().HandleKey(KeyCode::FromKeyMessage(0x73, true, 0, KeyCode::kModAlt)),
              S_OK);
    app.PumpNotifications(false);
    const auto posted = recorder->Named(L"NID_APP_EXIT_REQ");
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(posted[0].param);
    // The notification carries the key that caused it, in the same form as the binding's text.
    EXPECT_EQ(posted[0].param->ToString(), WString(L"Alt+VKEY_F4"));
    recorder->UnregisterAll();
}

} // namespace
} // namespace TQ
