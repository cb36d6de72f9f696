// Fonts: shared, immutable descriptions (family, size in points, style bits)
// with the metrics the application's measuring renderer reports on first use
// and a unique id the renderers key their caches on. Create hands out the one
// registered font of each (family, size, style); registered fonts live until
// the process ends. A size past kMaxDrawnSize is drawn at it. User-interface
// thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LFont : public virtual LRefCountedObject {
public:
    // Style bits (the GDI+ font style).
    static constexpr int32_t kBold = 1;
    static constexpr int32_t kItalic = 2;
    static constexpr int32_t kUnderline = 4;
    static constexpr int32_t kStrikeout = 8;

    // The largest size text is drawn and measured at, in points. The
    // renderers draw a point as 4/3 pixels whatever the screen's resolution,
    // so this is an em of 240 pixels: a line of the installed families is
    // under 300, whole and legible inside the work area of any screen the
    // main window is held to. Past it a letter is a fragment of a glyph
    // taller than the window, each one cached as an image of its size.
    static constexpr float kMaxDrawnSize = 180.0f;

    // The registered font with that family (letter case ignored), exactly that
    // size and style; made and registered when there is none. The family text
    // of the first request stays the font's. Making one whose size is past
    // kMaxDrawnSize writes one debug line naming both sizes.
    static RCPtr<LFont>& Create(RCPtr<LFont>& out, const WString& family, float size, int32_t style);
    // The registry index of such a font, searching from the newest; -1 when
    // there is none (a NaN size never matches).
    static int32_t FindFont(const WString& family, float size, int32_t style);
    // The number of fonts registered.
    static int32_t GetRegisteredCount();

    // The line height, asking the measuring renderer while it is unknown.
    int32_t QueryMetrics();
    int32_t GetAscent();
    int32_t GetDescent();
    static int32_t GetUniqueID(const LFont& font) { return font.m_uniqueId; }
    int32_t GetUniqueID() const { return m_uniqueId; }

    const WString& GetFamily() const { return m_family; }
    // The size text is drawn and measured at: the size asked for, at most
    // kMaxDrawnSize.
    float GetSize() const { return m_drawnSize; }
    // The size the font was made for, as the skin or the user wrote it.
    float GetAskedSize() const { return m_size; }
    int32_t GetStyle() const { return m_style; }

    // Removes the font from the registry: S_OK, or E_FAIL when no registered
    // font has its family, size and style. Nothing calls it on its own: a
    // font holds no references on itself.
    HRESULT ReleaseReferences() override;

private:
    LFont(const WString& family, float size, int32_t style, int32_t uniqueId);

    WString m_family;
    float m_size;
    float m_drawnSize;
    int32_t m_style;
    int32_t m_lineHeight = -1;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    int32_t m_uniqueId;
};

// Whether a font of that full name is installed ("Arial", "DejaVu Sans Bold";
// letter case ignored). The list of installed fonts is read once, at the
// first call that finds it empty.
bool IsFontInstalled(const WString& name);

} // namespace TQ
