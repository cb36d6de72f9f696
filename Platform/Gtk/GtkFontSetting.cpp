/*
 * Takes the font string from GTK's settings and has Pango split it into family, size in points and
 * style bits, writing the result only after every check has passed.
 */
#include "Platform/Gtk/GtkFontSetting.h"

#include "Platform/Gtk/GtkRuntime.h"

#include <gtk/gtk.h>
#include <memory>

namespace Platform {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPixelsPerInch = 96.0;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};

} // namespace

bool GtkFontSetting::Read(SystemFont& font) {
    if (!GtkRuntime::IsStarted())
        return false;
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return false;
    gchar* name = nullptr;
    // g_object_get hands over a newly allocated string, which is copied and freed before parsing.
    g_object_get(settings, "gtk-font-name", &name, nullptr);
    if (name == nullptr)
        return false;
    const std::string description(name);
    g_free(name);
    return Parse(description, font);
}

bool GtkFontSetting::Parse(const std::string& description, SystemFont& font) {
    const std::unique_ptr<PangoFontDescription, FontDescriptionFree> parsed(
        pango_font_description_from_string(description.c_str()));
    if (!parsed)
        return false;
    const PangoFontMask set = pango_font_description_get_set_fields(parsed.get());
    const char* family = pango_font_description_get_family(parsed.get());
    const int size = pango_font_description_get_size(parsed.get());
    // The mask shows what the string really named; a family alone, such as "Cantarell", has no
    // size and is refused.
    if ((set & PANGO_FONT_MASK_FAMILY) == 0 || family == nullptr || *family == '\0' ||
        (set & PANGO_FONT_MASK_SIZE) == 0 || size <= 0)
        return false;
    // Pango counts in units of 1/PANGO_SCALE (1024): 11264 gives 11 points. An absolute size is in
    // pixels, so 16 pixels become 16 * 72 / 96 = 12 points.
    double points = static_cast<double>(size) / PANGO_SCALE;
    if (pango_font_description_get_size_is_absolute(parsed.get()))
        points = points * kPointsPerInch / kPixelsPerInch;
    const PangoStyle slant = pango_font_description_get_style(parsed.get());
    font.family = family;
    font.points = static_cast<float>(points);
    // An unnamed weight or slant reads as normal and sets no bit; a weight of 600 stays below
    // bold.
    font.style = (pango_font_description_get_weight(parsed.get()) >= kBoldWeight ? SystemFont::kBold : 0) |
                 (slant == PANGO_STYLE_ITALIC || slant == PANGO_STYLE_OBLIQUE ? SystemFont::kItalic : 0);
    return true;
}

} // namespace Platform
