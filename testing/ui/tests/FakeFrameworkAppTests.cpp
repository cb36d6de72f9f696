// What the fake application and the fake host add for the controls' tests:
// settings files that live in memory, recorded pointer moves and repaints.
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace TQTest {
namespace {

// Checks the fakes by calling them directly, without a control tree. A settings file is absent
// until UseSettingsFile creates it for its index, after which GetSettingsFile returns the same
// handle and values can be set and read, while saving does not succeed. Pointer moves and host
// calls are kept in lists that the tests compare in order.
TEST(FakeFrameworkAppTest, SettingsFilesLiveInMemoryOnceUsed) {
    FakeClock clock;
    FakeFrameworkApp app(clock);
    EXPECT_FALSE(app.GetSettingsFile(0));
    EXPECT_FALSE(app.GetSettingsFile(1));
    const TQ::IniFileHandle user = app.UseSettingsFile(1);
    ASSERT_TRUE(user);
    EXPECT_EQ(app.GetSettingsFile(1), user);
    EXPECT_EQ(app.UseSettingsFile(1), user) << "the same file again";
    EXPECT_FALSE(app.GetSettingsFile(0)) << "each file on its own";
    EXPECT_FALSE(app.UseSettingsFile(2));

    TQ::IIniFileManager& settings = *app.GetSettingsManager();
    EXPECT_EQ(settings.SetInt(user, L"CurrentSkinIndex", 3), TQ::kIniOK);
    int32_t value = 0;
    // The default of -1 differs from the stored 3, so a lookup that missed would show.
    EXPECT_EQ(settings.GetInt(user, L"CurrentSkinIndex", -1, value), TQ::kIniOK);
    EXPECT_EQ(value, 3);
    EXPECT_NE(settings.SaveFile(user), TQ::kIniOK) << "nothing reaches a disk";
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/corda-one-test"));
}

// Positions are kept as given, the negative one included.
TEST(FakeFrameworkAppTest, PointerMovesAreRecorded) {
    FakeClock clock;
    FakeFrameworkApp app(clock);
    EXPECT_EQ(app.SetCursorPos(12, -4), S_OK);
    EXPECT_EQ(app.SetCursorPos(300, 200), S_OK);
    EXPECT_EQ(app.cursorMoves, (std::vector<TQ::PointT<int32_t>>{{12, -4}, {300, 200}}));
}

// RedrawNow is counted as well as listed, and InvalidateAll leaves that count alone.
TEST(FakeWindowOSServicesTest, ImmediateRepaintsAreRecordedInOrder) {
    FakeWindowOSServices host;
    host.InvalidateAll();
    host.RedrawNow();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"InvalidateAll", "RedrawNow"}));
    EXPECT_EQ(host.redrawNowCount, 1);
}

} // namespace
} // namespace TQTest
