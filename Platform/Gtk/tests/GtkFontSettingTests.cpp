/*
 * Checks how a font description is split into family, point size and style bits, and when it is
 * refused. Accepted strings run through a table with exact results; refused ones must leave the
 * caller's font alone.
 */
#include "Platform/Gtk/GtkFontSetting.h"

#include <gtest/gtest.h>
#include <string>

using Platform::GtkFontSetting;

TEST(GtkFontSettingTests, DescriptionsGiveFamilySizeAndStyle) {
    constexpr int32_t kBold = Platform::SystemFont::kBold;
    constexpr int32_t kItalic = Platform::SystemFont::kItalic;
    const struct {
        const char* description;
        const char* family;
        // A px size is converted at 96 pixels per inch, so 16px gives 16 * 72 / 96 = 12 points.
        float points;
        // Compared as a whole: Semi-Bold must give 0, while Heavy gives kBold.
        int32_t style;
    } rows[] = {
        {"Cantarell 11", "Cantarell", 11.0f, 0},
        {"DejaVu Sans Bold Italic 10", "DejaVu Sans", 10.0f, kBold | kItalic},
        {"Sans Oblique 9", "Sans", 9.0f, kItalic},
        {"Sans Semi-Bold 9", "Sans", 9.0f, 0},
        {"Sans Heavy 12", "Sans", 12.0f, kBold},
        {"Noto Sans, 10.5", "Noto Sans", 10.5f, 0},
        {"Sans 16px", "Sans", 12.0f, 0},
    };
    for (const auto& row : rows) {
        Platform::SystemFont font;
        ASSERT_TRUE(GtkFontSetting::Parse(row.description, font)) << row.description;
        EXPECT_EQ(font.family, row.family) << row.description;
        EXPECT_FLOAT_EQ(font.points, row.points) << row.description;
        EXPECT_EQ(font.style, row.style) << row.description;
    }
}

TEST(GtkFontSettingTests, DescriptionsWithoutFamilyOrSizeAreRefused) {
    // "Bold 10" fails because Bold is taken as a style, which leaves no family.
    for (const char* description : {"", "12", "Sans", "Bold 10"}) {
        Platform::SystemFont font;
        font.family = "untouched";
        EXPECT_FALSE(GtkFontSetting::Parse(description, font)) << description;
        EXPECT_EQ(font.family, "untouched") << description;
    }
}

TEST(GtkFontSettingTests, NothingIsReadBeforeGtkRuns) {
    Platform::SystemFont font;
    EXPECT_FALSE(GtkFontSetting::Read(font));
}
