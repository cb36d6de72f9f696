// Which font a control or a look's text asks for, as overrides of the font it
// inherits: every field is a value or "not set" (empty text, -1, size 0).
// Data only, shared through RCPtr and not changed once handed over.
// User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LFontDescriptor : public virtual LRefCountedObject {
public:
    // What a text too large for its box does (xOverflow, yOverflow).
    static constexpr int32_t kOverflowClip = 0;
    static constexpr int32_t kOverflowExpand = 1;
    static constexpr int32_t kOverflowWrap = 2;
    // Horizontal only: the size stays, a line too wide ends in an ellipsis.
    static constexpr int32_t kOverflowEllipsis = 3;
    // Whether a control's extent follows its text in mode (expand, wrap).
    static bool SizeFollowsText(int32_t mode) { return mode == kOverflowExpand || mode == kOverflowWrap; }
    // The "not set" value of style and the overflows.
    static constexpr int32_t kNotSet = -1;

    LFontDescriptor() = default;
    // A new descriptor with every field not set.
    static RCPtr<LFontDescriptor> Create();
    // The process-wide descriptor with every field not set; never changed.
    static const ConstRCPtr<LFontDescriptor>& Default();

    // A new descriptor with all seven fields copied.
    RCPtr<LFontDescriptor> Copy() const;
    // The font that fontOverride asks for on top of base: a copy of base (a
    // descriptor with nothing set for null) taking each field the override
    // sets (family not empty, style and overflows not -1, size not 0). A
    // relative size multiplies base's size; an absolute one replaces it and
    // is absolute in the result.
    static RCPtr<LFontDescriptor> ApplyOverride(const LFontDescriptor* fontOverride,
                                                const LFontDescriptor* base);
    // Field by field (exact texts, float sizes); the relative flag counts only
    // when the size is set. False for null.
    bool IsEqual(const LFontDescriptor* other) const;
    // A strict order over the same fields, families and decorations by code
    // units. False for null.
    bool IsLess(const LFontDescriptor* other) const;
    // "family:style:size:relative:decoration:xOverflow:yOverflow", the size
    // with 20 significant digits; ":-1:0:0::-1:-1" when nothing is set.
    WString ToString() const override;

    WString family;
    // The style bits of LFont (bold, italic, underline, strike-out).
    int32_t style = kNotSet;
    // The largest size a font is made at, in points: a letter of 1,000 points
    // is 1,333 pixels high at 96 dots an inch, taller than any screen the
    // program is drawn for, while sizes far past it (1e5, 1e30) are refused
    // by the font back end. Skin readers cut sizes (and relative factors) to
    // it as they read them; text is drawn smaller still, at most at
    // LFont::kMaxDrawnSize, with the size kept as the skin says it.
    static constexpr float kMaxSize = 1000.0f;

    // Points, or with sizeIsRelative a factor of the inherited size; 0 or less
    // takes the inherited size.
    float size = 0.0f;
    bool sizeIsRelative = false;
    // A text decoration name; no skin-model code interprets it.
    WString decoration;
    int32_t xOverflow = kNotSet;
    int32_t yOverflow = kNotSet;
};

} // namespace TQ
