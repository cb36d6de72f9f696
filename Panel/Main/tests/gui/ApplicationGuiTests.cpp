// The application with GTK running on a real X display (Xvfb in CI): its
// interface font is GTK's setting, and its drop cursors are real cursors
// made from their embedded images.
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Platform/Gtk/GtkFontSetting.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace AppTesting {
namespace {

[[maybe_unused]] const bool kApplicationGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kApplicationGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class ApplicationGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        LApplication::Services services;
        services.clock = &clock;
        services.versionInfo = &versionInfo;
        app = std::make_unique<LApplication>(services);
    }
    void TearDown() override {
        app.reset();
        TQTest::PumpPending();
    }

    TemporaryHome home;
    TQTest::FakeClock clock{1000};
    TestVersionInfo versionInfo;
    std::unique_ptr<LApplication> app;
};

TEST_F(ApplicationGuiTest, TheInterfaceFontIsGtksSetting) {
    Platform::SystemFont setting;
    ASSERT_TRUE(Platform::GtkFontSetting::Read(setting));
    TQ::WString family;
    float points = 0;
    int32_t style = -1;
    ASSERT_EQ(app->GetSystemFont(family, points, style), S_OK);
    EXPECT_EQ(family.ToStdString(), setting.family);
    EXPECT_FLOAT_EQ(points, setting.points);
    EXPECT_EQ(style, setting.style);
}

TEST_F(ApplicationGuiTest, TheDropCursorIsMadeFromItsImage) {
    const EmbeddedImage image("CURSOR_DROP_MOVE_PNG", 32, 32, 0xFF2080C0);
    const TQ::CursorHandle arrow = app->GetSystemCursor(TQ::kSystemCursorArrow);
    ASSERT_NE(arrow, nullptr);
    const TQ::CursorHandle drop = app->GetCursorByName(TQ::UI_CURSOR_DROP_MOVE);
    ASSERT_NE(drop, nullptr);
    EXPECT_NE(drop, arrow);
    EXPECT_EQ(app->GetCursorByName(TQ::UI_CURSOR_DROP_MOVE), drop) << "made once";
    EXPECT_EQ(app->GetCursorByName(TQ::UI_CURSOR_DROP_COPY), arrow) << "no image embedded";
    EXPECT_EQ(app->GetCursorByName(TQ::UI_CURSOR_MAG), nullptr);
}

} // namespace
} // namespace AppTesting
