/*
 * Turns cursor numbers and raw images into GdkCursor handles with two kinds of ownership. Named
 * cursors are looked up in a table, created on first use and kept in a map that holds their
 * reference until Shutdown. Image cursors are converted through a temporary cairo surface and
 * belong to the caller, who gives them back through Release.
 */
#include "Platform/Gtk/HostCursors.h"

#include <algorithm>
#include <cairo.h>
#include <gtk/gtk.h>
#include <map>

namespace Platform {

namespace {

// Windows' system cursor numbers and GDK's names for them. GDK has no
// up-arrow; the arrow stands in.
constexpr struct {
    int32_t systemCursor;
    const char* name;
} kSystemCursors[] = {
    {32512, "default"},     // arrow
    {32513, "text"},        // I-beam
    {32514, "wait"},        //
    {32515, "crosshair"},   // cross
    {32516, "default"},     // up-arrow
    {32642, "nwse-resize"}, // size north-west / south-east
    {32643, "nesw-resize"}, // size north-east / south-west
    {32644, "ew-resize"},   // size west-east
    {32645, "ns-resize"},   // size north-south
    {32646, "move"},        // size all
    {32648, "not-allowed"}, // no
    {32649, "pointer"},     // hand
    {32650, "progress"},    // app starting
    {32651, "help"},        //
};

std::map<int32_t, GdkCursor*>& SystemCursors() {
    static std::map<int32_t, GdkCursor*> cursors;
    return cursors;
}

} // namespace

const char* HostCursors::NameOf(int32_t systemCursor) {
    for (const auto& entry : kSystemCursors)
        if (entry.systemCursor == systemCursor)
            return entry.name;
    return nullptr;
}

// The map is keyed by number, not by name, so 32512 and 32516 get separate entries although both
// resolve to "default". A failed creation is not stored, and the next call tries again.
void* HostCursors::System(int32_t systemCursor) {
    const char* name = NameOf(systemCursor);
    GdkDisplay* display = gdk_display_get_default();
    if (!name || !display)
        return nullptr;
    auto& cursors = SystemCursors();
    auto found = cursors.find(systemCursor);
    if (found != cursors.end())
        return found->second;
    GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
    if (cursor)
        cursors.emplace(systemCursor, cursor);
    return cursor;
}

void* HostCursors::FromImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                             int32_t hotY) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !pixels || width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface rather than null, so even that one is
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed width * 4, so the row start is computed on the
        // byte pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            // Cairo keeps premultiplied pixels.
            const uint32_t argb = pixels[static_cast<size_t>(y) * width + x];
            const uint32_t alpha = argb >> 24;
            // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100. Alpha 0 turns every channel to 0.
            auto premultiply = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (premultiply((argb >> 16) & 0xFF) << 16) |
                     (premultiply((argb >> 8) & 0xFF) << 8) | premultiply(argb & 0xFF);
        }
    }
    // Pixels were written behind cairo's back; this makes it drop anything it cached about the
    // surface.
    cairo_surface_mark_dirty(surface);
    // GDK refuses a hot spot outside the image.
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, surface, std::clamp(hotX, 0, width - 1),
                                                    std::clamp(hotY, 0, height - 1));
    cairo_surface_destroy(surface);
    return cursor;
}

// Only for cursors from FromImage: releasing one from System would drop the map's reference and
// leave a dangling entry.
void HostCursors::Release(void* cursor) {
    if (cursor)
        g_object_unref(cursor);
}

void HostCursors::Shutdown() {
    for (auto& [number, cursor] : SystemCursors())
        g_object_unref(cursor);
    // Without this, a later System call would return a pointer whose reference is already gone.
    SystemCursors().clear();
}

} // namespace Platform
