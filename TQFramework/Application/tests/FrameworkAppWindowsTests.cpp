#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/RootWindow.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

RCPtr<LRootWindow> MakeWindow(IWindowOSServices* services) {
    return RCPtr<LRootWindow>(new LRootWindow(nullptr, services));
}

TEST(FrameworkAppWindows, TheActiveRootWindowIsSearchedFromTheLast) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    TQTest::FakeWindowOSServices mainHost, dialogHost, toolHost;
    auto main = MakeWindow(&mainHost), dialog = MakeWindow(&dialogHost), tool = MakeWindow(&toolHost);
    EXPECT_EQ(app.AddRootWindow(main), S_OK);
    EXPECT_EQ(app.AddRootWindow(dialog), S_OK);
    EXPECT_EQ(app.AddRootWindow(tool), S_OK);
    EXPECT_EQ(app.AddRootWindow(dialog), S_FALSE);
    EXPECT_EQ(app.AddRootWindow(nullptr), E_INVALIDARG);
    ASSERT_EQ(app.GetRootWindows().size(), 3u);
    EXPECT_EQ(app.GetRootWindows()[0].Get(), main.Get()) << "the main window's comes first";

    EXPECT_FALSE(app.GetActiveRootWindow()) << "no window is active";
    mainHost.active = true;
    dialogHost.active = true;
    EXPECT_EQ(app.GetActiveRootWindow().Get(), dialog.Get());

    EXPECT_EQ(app.RemoveRootWindow(dialog.Get()), S_OK);
    EXPECT_EQ(app.RemoveRootWindow(dialog.Get()), S_FALSE);
    EXPECT_EQ(app.GetActiveRootWindow().Get(), main.Get());
    for (auto* window : {main.Get(), dialog.Get(), tool.Get()})
        window->ReleaseReferences();
}

TEST(FrameworkAppWindows, PointerAndButtonsComeFromTheActiveWindowOnly) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    TQTest::FakeWindowOSServices host;
    auto window = MakeWindow(&host);
    app.AddRootWindow(window);
    host.cursorPos = {10, 20};
    host.buttons = 5;
    // Without an active window the system is asked, and there is no display here.
    PointT<int32_t> pointer(-7, -9);
    EXPECT_EQ(app.GetPointerPosition(pointer), E_FAIL) << "an inactive window's pointer is not the system's";
    EXPECT_EQ(pointer, PointT<int32_t>(-7, -9));

    host.active = true;
    EXPECT_EQ(app.GetPointerPosition(pointer), S_OK);
    EXPECT_EQ(pointer, PointT<int32_t>(110, 70)) << "screen coordinates";
    EXPECT_EQ(app.GetMouseButtons(), 5u);
    window->ReleaseReferences();
}

TEST(FrameworkAppWindows, StatusTextNeedsAMainWindow) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    EXPECT_EQ(app.SetStatusText(L"Ready", true), E_FAIL);
    EXPECT_EQ(app.RefreshStatusText(false), E_FAIL);
    EXPECT_EQ(app.GetStatusText(), WString());
}

TEST(FrameworkAppWindows, TheFakeApplicationRecordsMessageBoxes) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    app.SetMessageBoxAnswer(6);
    EXPECT_EQ(app.ShowMessageBox(L"Text", L"Caption", 0x34), 6);
    ASSERT_EQ(app.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(app.GetMessageBoxes()[0].text, WString(L"Text"));
    EXPECT_EQ(app.GetMessageBoxes()[0].caption, WString(L"Caption"));
    EXPECT_EQ(app.GetMessageBoxes()[0].flags, 0x34u);
}

} // namespace
} // namespace TQ
