// What a control keeps of its font and text fit: the resolved font, which of
// its attributes come from the parent or the application's default, and the
// overflow modes per axis its size follows. A base of LControl, which alone
// writes it; user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>

namespace TQ {

class LControl;
class LFont;

class LControlFontState {
public:
    // A reference to the resolved font (null until resolved).
    const RCPtr<LFont>& GetFont() const { return m_font; }
    // Whether the font follows the parent's (the descriptor's
    // "inheritsFromParent"); SetFont reads it.
    void SetInheritsFontFromParent(bool inherits) { m_inheritsFontFromParent = inherits; }
    bool InheritsFontFromParent() const { return m_inheritsFontFromParent; }
    // The text overflow modes per axis (LFontDescriptor's kOverflowClip,
    // kOverflowExpand, kOverflowWrap, kOverflowEllipsis) the size follows or
    // the text shows by; the next layout applies them.
    void SetTextFit(int32_t x, int32_t y) {
        m_textFitX = x;
        m_textFitY = y;
    }
    int32_t GetTextFitX() const { return m_textFitX; }
    int32_t GetTextFitY() const { return m_textFitY; }

private:
    friend class LControl;

    // Font attributes taken from the parent or the application's default.
    bool m_inheritsFontFromParent = false;
    bool m_inheritsFontFamily = false;
    bool m_inheritsFontSize = false;
    bool m_inheritsFontStyle = false;
    bool m_fontSizeIsRelative = false;
    float m_fontSizeFactor = 1.0f;
    bool m_inheritsFontXOverflow = false;
    bool m_inheritsFontYOverflow = false;
    RCPtr<LFont> m_font;
    int32_t m_textFitX = 0;
    int32_t m_textFitY = 0;
};

} // namespace TQ
