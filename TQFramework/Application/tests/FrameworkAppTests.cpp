/*
 * Exercises the application base class through its fake: which application is current, cursor
 * lookup, clock readings, the notification pump and the user-interface thread check. A clock is
 * built before the application that reads it, so it is destroyed after it. Where notifications
 * matter, a recorder is registered on the application centre, the pump is run by hand, the
 * arrivals are counted, and the recorder is unregistered while the application still lives.
 */
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using TQ::LFrameworkApp;
using TQTest::FakeClock;
using TQTest::FakeFrameworkApp;

TEST(FrameworkAppTest, TheApplicationIsCurrentWhileItLives) {
    EXPECT_EQ(LFrameworkApp::GetCurrent(), nullptr);
    FakeClock clock;
    {
        FakeFrameworkApp app(clock);
        EXPECT_EQ(LFrameworkApp::GetCurrent(), &app);
    }
    EXPECT_EQ(LFrameworkApp::GetCurrent(), nullptr);
}

TEST(FrameworkAppTest, ThereAreNoSystemCursorsBeforeTheToolkitRuns) {
    FakeClock clock;
    FakeFrameworkApp app(clock);
    EXPECT_EQ(app.LFrameworkApp::GetSystemCursor(32512), nullptr);
    // The base's lookup by name ends at the fake's cursor, though the base's own GetSystemCursor
    // has just given null, so it must go through the overridden GetSystemCursor.
    EXPECT_EQ(app.LFrameworkApp::GetCursorByName(L"UI_CURSOR_ARROW"),
              FakeFrameworkApp::FakeSystemCursor(32512))
        << "names still reach the system cursor of their number";
}

TEST(FrameworkAppTest, ASecondApplicationFailsAndLeavesTheFirstWorking) {
    FakeClock clock;
    FakeFrameworkApp app(clock);
    std::string message;
    try {
        // The constructor throws, so no destructor runs for this object. The failing constructor
        // itself must therefore leave the first application registered as current.
        FakeFrameworkApp second(clock);
    } catch (const std::logic_error& e) {
        message = e.what();
    }
    // Searching backwards from position 0 can match at index 0 alone, which makes this a prefix
    // test. Had nothing been thrown, message would be empty and the test would fail here.
    EXPECT_EQ(message.rfind("Logic Error : Another application object exists : ", 0), 0u) << message;
    EXPECT_EQ(LFrameworkApp::GetCurrent(), &app);
    // The first application's notifications still run.
    auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(), L"NID_IDLE");
    app.PumpNotifications(true);
    EXPECT_EQ(recorder->Count(), 1u);
    recorder->UnregisterAll();
}

TEST(FrameworkAppTest, ClocksReadThePlatformClock) {
    // Beyond 32 bits, with the low 32 bits above the signed range.
    FakeClock clock(0x1F0000000ull + 1234);
    FakeFrameworkApp app(clock);
    // The seconds come from the full 64-bit count, 8321500370 ms giving 8321500.37. The two
    // millisecond readings keep the low 32 bits, 4026533074 unsigned, which is -268434222 as a
    // signed value.
    EXPECT_DOUBLE_EQ(app.GetElapsedSeconds(), static_cast<double>(0x1F0000000ull + 1234) / 1000.0);
    EXPECT_EQ(app.GetMultimediaTime(), 0xF0000000u + 1234u);
    EXPECT_EQ(app.GetElapsedMilliseconds(), static_cast<int32_t>(0xF0000000u + 1234u));
    EXPECT_LT(app.GetElapsedMilliseconds(), 0);
    // The multimedia clock wraps; differences stay right.
    clock.Set(0x1FFFFFFF0ull);
    // The reading here is 0xFFFFFFF0. After 100 ms it has wrapped to 84, and the unsigned
    // subtraction 84 - 0xFFFFFFF0 still gives 100.
    const uint32_t then = app.GetMultimediaTime();
    clock.Advance(100);
    EXPECT_EQ(app.GetMultimediaTime() - then, 100u);
    EXPECT_LT(app.GetMultimediaTime(), then);
}

TEST(FrameworkAppTest, PumpRunsTheApplicationCentreAndSendsIdleOnTheFirstPass) {
    FakeClock clock;
    FakeFrameworkApp app(clock);
    auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(), L"NID_IDLE");
    bool extraPumpRan = false;
    app.GetNotificationRuntime().AddPump([&](bool) {
        extraPumpRan = true;
        return true;
    });
    // A pass flagged true delivers NID_IDLE once. The later pass flagged false adds none, so the
    // recorder stays at 1 while the pump count reaches 2.
    EXPECT_TRUE(app.PumpNotifications(true));
    EXPECT_EQ(recorder->Named(L"NID_IDLE").size(), 1u);
    EXPECT_TRUE(extraPumpRan);
    app.PumpNotifications(false);
    EXPECT_EQ(recorder->Count(), 1u);
    EXPECT_EQ(app.GetPumpCount(), 2);
    recorder->UnregisterAll();
}

TEST(FrameworkAppTest, UIThreadCheckFailsOnAnotherThread) {
    FakeClock clock;
    FakeFrameworkApp app(clock);
    EXPECT_NO_THROW(TQ::AssertUIThread());
    std::optional<std::string> message;
    // The exception has to be caught inside the thread, since one that leaves a thread function
    // ends the process. An unset message would mean the body reached neither outcome, and an empty
    // one that the check passed. Joining first makes the read of message below free of a race.
    std::thread other([&] {
        try {
            TQ::AssertUIThread();
            message = "";
        } catch (const std::logic_error& e) {
            message = e.what();
        }
    });
    other.join();
    ASSERT_TRUE(message);
#ifdef TQ_DEBUG
    EXPECT_EQ(message->rfind("Logic Error : Called off the user-interface thread : TQ::AssertUIThread : ", 0),
              0u)
        << *message;
#else
    EXPECT_EQ(*message, "");
#endif
}

} // namespace
