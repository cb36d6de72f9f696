/*
 * Keeps a picture that can be reached both by direct memory writes and by Cairo drawing, because
 * the Cairo surface lies over the same bytes. The factories pick where the pixels live: on the
 * heap, or in an image surface obtained from the window being painted. Straight colours are
 * premultiplied on the way in and converted back when a pixel is read as straight. Direct access
 * has to be bracketed for Cairo: flush before touching the bytes, mark dirty after changing them.
 * PresentRect finally copies a part of the picture to a window's cairo_t.
 */
#include "Platform/Graphics/GdiBitmap.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Platform {

namespace {

// Scales each colour channel by alpha/255, rounded to nearest. With alpha 128, a channel of 255
// becomes (32640 + 127) / 255 = 128 and one of 100 becomes 50. Opaque pixels pass unchanged, and
// fully transparent ones lose their colour.
uint32_t Premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

// Reverses Premultiply up to rounding: with alpha 128, a stored 50 gives (12750 + 64) / 128 = 100
// again. Alpha 0 returns early because it would divide by zero. The cap at 255 matters for a
// stored channel larger than its alpha, whose quotient would otherwise spill into the neighbouring
// channel.
uint32_t Unpremultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255 || a == 0)
        return argb;
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

} // namespace

namespace {

// Cairo's image surfaces hold at most 32,767 pixels a side.
constexpr int32_t kMaxExtent = 32767;

} // namespace

// The pixels come from calloc or malloc, so they must go back through free, not delete.
void GdiBitmap::FreePixels::operator()(uint8_t* pixels) const {
    std::free(pixels);
}

// calloc, not a clearing loop: a window-sized picture comes straight from the
// system already zeroed and its pages are only touched where it is drawn.
GdiBitmap::GdiBitmap(int32_t width, int32_t height, bool cleared)
    : m_width(std::clamp(width, 1, kMaxExtent)), m_height(std::clamp(height, 1, kMaxExtent)),
      m_stride(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, m_width)) {
    // Multiplied as size_t: at the largest extent the product is 131,068 * 32,767, about 4.29
    // billion, beyond int32_t.
    const size_t bytes = static_cast<size_t>(m_stride) * static_cast<size_t>(m_height);
    m_pixels.reset(static_cast<uint8_t*>(cleared ? std::calloc(bytes, 1) : std::malloc(bytes)));
    if (!m_pixels)
        throw std::bad_alloc();
    m_data = m_pixels.get();
    // The surface borrows the memory without owning it, so m_pixels has to outlive it.
    m_surface = cairo_image_surface_create_for_data(m_data, CAIRO_FORMAT_ARGB32, m_width, m_height, m_stride);
}

// Leaves m_pixels empty, since the surface owns these pixels, and takes a reference of its own on
// the device.
GdiBitmap::GdiBitmap(cairo_surface_t* surface, cairo_device_t* device)
    : m_width(cairo_image_surface_get_width(surface)), m_height(cairo_image_surface_get_height(surface)),
      m_stride(cairo_image_surface_get_stride(surface)), m_data(cairo_image_surface_get_data(surface)),
      m_surface(surface), m_forWindow(true), m_device(cairo_device_reference(device)) {
    // Memory the display shares may hold an earlier picture.
    WritePixels(0, 0, m_width, m_height, 0);
}

GdiBitmap::~GdiBitmap() {
    // Finishing detaches the surface from the pixels even if someone else still holds a reference
    // to it. This body runs before m_pixels is destroyed, so the memory is still there at that
    // moment.
    cairo_surface_finish(m_surface);
    cairo_surface_destroy(m_surface);
    if (m_device)
        cairo_device_destroy(m_device);
}

std::unique_ptr<GdiBitmap> GdiBitmap::Create(int32_t width, int32_t height) {
    return std::unique_ptr<GdiBitmap>(new GdiBitmap(width, height, true));
}

std::unique_ptr<GdiBitmap> GdiBitmap::CreateFor(void* target, int32_t width, int32_t height) {
    cairo_surface_t* window = target ? cairo_get_target(static_cast<cairo_t*>(target)) : nullptr;
    cairo_device_t* device = window ? cairo_surface_get_device(window) : nullptr;
    // Clamped before the request, so that the size check on the returned image compares like with
    // like: a width of 0 asks for 1 and expects 1.
    width = std::clamp(width, 1, kMaxExtent);
    height = std::clamp(height, 1, kMaxExtent);
    if (device) {
        cairo_surface_t* image =
            cairo_surface_create_similar_image(window, CAIRO_FORMAT_ARGB32, width, height);
        // Cairo reports failure through an error surface rather than null, so the status is tested
        // first. Type, format, data and size must all fit, because the constructor takes them from
        // the surface and Row assumes four-byte pixels.
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_get_type(image) == CAIRO_SURFACE_TYPE_IMAGE &&
            cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32 &&
            cairo_image_surface_get_data(image) && cairo_image_surface_get_width(image) == width &&
            cairo_image_surface_get_height(image) == height)
            return std::unique_ptr<GdiBitmap>(new GdiBitmap(image, device));
        cairo_surface_destroy(image);
    }
    // An image target (an offscreen paint, a display that shares nothing)
    // gets an ordinary image, still marked as made for it: asking again would
    // give the same.
    std::unique_ptr<GdiBitmap> bitmap(new GdiBitmap(width, height, true));
    bitmap->m_forWindow = true;
    bitmap->m_device = device ? cairo_device_reference(device) : nullptr;
    return bitmap;
}

bool GdiBitmap::IsMadeFor(void* target) const {
    if (!m_forWindow || !target)
        return false;
    // Compares device pointers. An image target has no device, so null matches the null stored for
    // a bitmap made for such a target.
    return cairo_surface_get_device(cairo_get_target(static_cast<cairo_t*>(target))) == m_device;
}

std::unique_ptr<GdiBitmap> GdiBitmap::FromStraightPixels(const void* pixels, int32_t width, int32_t height,
                                                         int32_t pitch) {
    // Every pixel is written below, so the memory is not cleared first.
    const bool complete = pixels && width > 0 && height > 0;
    std::unique_ptr<GdiBitmap> bitmap(new GdiBitmap(width, height, !complete));
    if (!complete)
        return bitmap;
    // The constructor may have clamped the size, so the loop uses the bitmap's own. Since rows
    // still advance by pitch, a larger source is cropped at the right and bottom rather than
    // skewed.
    width = bitmap->m_width;
    height = bitmap->m_height;
    const auto* source = static_cast<const uint8_t*>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = source + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        auto* out = bitmap->Row(y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t value;
            // Copied through memcpy because the caller's rows need not be aligned for 32-bit
            // access.
            std::memcpy(&value, in + 4 * x, 4);
            value = Premultiply(value);
            std::memcpy(out + 4 * x, &value, 4);
        }
    }
    cairo_surface_mark_dirty(bitmap->m_surface);
    return bitmap;
}

void GdiBitmap::WritePixels(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
    // In 64 bits: a rectangle reaching outside never writes outside the memory.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // For x = -5 and width = 10 the span is 0 to 5. A negative width or height ends in an empty
    // span and returns below.
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + width, m_width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + height, m_height);
    if (left >= right || top >= bottom)
        return;
    const uint32_t value = Premultiply(argb);
    // Completes any drawing Cairo still has pending, which could otherwise land on top of the new
    // pixels.
    cairo_surface_flush(m_surface);
    for (int64_t row = top; row < bottom; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(Row(row));
        std::fill(line + left, line + right, value);
    }
    cairo_surface_mark_dirty(m_surface);
}

uint32_t GdiBitmap::GetPremultipliedPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    cairo_surface_flush(m_surface);
    uint32_t value;
    std::memcpy(&value, Row(y) + 4 * x, 4);
    return value;
}

uint32_t GdiBitmap::GetPixel(int32_t x, int32_t y) const {
    return Unpremultiply(GetPremultipliedPixel(x, y));
}

void GdiBitmap::PresentRect(void* target, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!target || width <= 0 || height <= 0)
        return;
    auto* cr = static_cast<cairo_t*>(target);
    cairo_save(cr);
    // Replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    // Applies to the pattern the line above installed, so it has to follow it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    // Clipping to the request and filling the image's own rectangle paints their intersection.
    // Filling the request directly would, with the SOURCE operator, clear target pixels lying
    // beyond the image's edge.
    cairo_rectangle(cr, 0, 0, m_width, m_height);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool GdiBitmap::WritePng(const std::string& path) {
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace Platform
