// GTK's interface font setting read on a real X display (Xvfb in CI), as the
// desktop changes it.
#include "Platform/Gtk/GtkFontSetting.h"
#include "testing/gui/GuiTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using Platform::GtkFontSetting;

// The default GtkSettings object is shared by the whole process, so the font name found at the
// start is put back after each test.
class GtkFontSettingGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the settings are touched: without a display GTK has no default settings
        // object.
        TQ_DISPLAY_OR_SKIP();
        g_object_get(gtk_settings_get_default(), "gtk-font-name", &m_saved, nullptr);
    }
    void TearDown() override {
        // Still null when SetUp skipped, as TearDown runs even then.
        if (m_saved) {
            g_object_set(gtk_settings_get_default(), "gtk-font-name", m_saved, nullptr);
            g_free(m_saved);
        }
    }

private:
    gchar* m_saved = nullptr;
};

TEST_F(GtkFontSettingGuiTest, TheSettingIsReadAsTheDesktopChangesIt) {
    // Oblique is expected as kItalic, and 8.5 keeps its fraction.
    const struct {
        const char* setting;
        const char* family;
        float points;
        int32_t style;
    } rows[] = {
        {"Liberation Serif Bold 13", "Liberation Serif", 13.0f, Platform::SystemFont::kBold},
        {"DejaVu Sans Oblique 8.5", "DejaVu Sans", 8.5f, Platform::SystemFont::kItalic},
    };
    for (const auto& row : rows) {
        g_object_set(gtk_settings_get_default(), "gtk-font-name", row.setting, nullptr);
        // Made anew for each row, so no value left from the row before can pass.
        Platform::SystemFont font;
        ASSERT_TRUE(GtkFontSetting::Read(font)) << row.setting;
        EXPECT_EQ(font.family, row.family) << row.setting;
        EXPECT_FLOAT_EQ(font.points, row.points) << row.setting;
        EXPECT_EQ(font.style, row.style) << row.setting;
    }
}

} // namespace
