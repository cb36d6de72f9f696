// The pointer shapes a host window shows: the system's cursors by their
// Windows numbers (IDC_ARROW 32512 ...), taken from GDK's cursor names, and
// cursors made from an image with a hot spot. Handles are GdkCursor pointers
// kept opaque; named cursors live until Shutdown, image cursors until
// Release. User-interface thread, after GtkRuntime::Start.
#pragma once

#include <cstdint>

namespace Platform {

class HostCursors {
public:
    // GDK's name for a system cursor number, or null for a number it does not know.
    static const char* NameOf(int32_t systemCursor);
    // The system cursor, made once; null for an unknown number or when GDK
    // has no such cursor.
    static void* System(int32_t systemCursor);
    // A cursor from straight 0xAARRGGBB pixels (rows of width words), with
    // its hot spot; null when the image is empty or GDK refuses it.
    static void* FromImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY);
    static void Release(void* cursor);
    // Frees the system cursors (at exit).
    static void Shutdown();
};

} // namespace Platform
