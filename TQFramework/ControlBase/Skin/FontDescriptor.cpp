/*
 * Copies, merges, compares and prints font requests whose fields may be unset. ApplyOverride works
 * on a fresh copy, so neither of its inputs changes. IsEqual and IsLess cover the same fields and
 * both skip the relative flag when the size is 0; they must stay in step, or equal descriptors
 * could sort apart.
 */
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"

namespace TQ {

RCPtr<LFontDescriptor> LFontDescriptor::Create() {
    return RCPtr<LFontDescriptor>(new LFontDescriptor());
}

const ConstRCPtr<LFontDescriptor>& LFontDescriptor::Default() {
    // Made on the first call and shared by all later callers, hence the pointer to const.
    static const ConstRCPtr<LFontDescriptor> unset(Create());
    return unset;
}

RCPtr<LFontDescriptor> LFontDescriptor::Copy() const {
    // The counted base of a copy starts fresh: unheld and shareable.
    return RCPtr<LFontDescriptor>(new LFontDescriptor(*this));
}

RCPtr<LFontDescriptor> LFontDescriptor::ApplyOverride(const LFontDescriptor* fontOverride,
                                                      const LFontDescriptor* base) {
    RCPtr<LFontDescriptor> font = base != nullptr ? base->Copy() : Create();
    if (fontOverride == nullptr)
        return font;
    if (!fontOverride->family.IsEmpty())
        font->family = fontOverride->family;
    if (fontOverride->style != kNotSet)
        font->style = fontOverride->style;
    if (fontOverride->size != 0.0f) {
        // Factor 1.5 on a base of 12 gives 18. The base's own flag is kept, so 1.5 on a relative 2
        // gives a relative 3, and a base size of 0 stays 0, which is not set.
        if (fontOverride->sizeIsRelative) {
            font->size = fontOverride->size * font->size;
        } else {
            font->size = fontOverride->size;
            // The copied base may have been relative; without this, 12 points would be read as a
            // factor of 12.
            font->sizeIsRelative = false;
        }
    }
    if (fontOverride->xOverflow != kNotSet)
        font->xOverflow = fontOverride->xOverflow;
    if (fontOverride->yOverflow != kNotSet)
        font->yOverflow = fontOverride->yOverflow;
    return font;
}

bool LFontDescriptor::IsEqual(const LFontDescriptor* other) const {
    if (other == nullptr)
        return false;
    // A size that is not set makes the relative flag meaningless.
    const bool sameRelative = size == 0.0f || sizeIsRelative == other->sizeIsRelative;
    return family.IsEqual(other->family) && style == other->style && size == other->size && sameRelative &&
           decoration.IsEqual(other->decoration) && xOverflow == other->xOverflow &&
           yOverflow == other->yOverflow;
}

bool LFontDescriptor::IsLess(const LFontDescriptor* other) const {
    if (other == nullptr)
        return false;
    if (family < other->family)
        return true;
    // Not less and not equal means greater, so the later fields must not be consulted.
    if (!family.IsEqual(other->family))
        return false;
    if (style != other->style)
        return style < other->style;
    if (size < other->size)
        return true;
    if (size != other->size) // also a NaN on either side
        return false;
    // At equal sizes, an absolute one sorts before a relative one.
    if (size != 0.0f && sizeIsRelative != other->sizeIsRelative)
        return !sizeIsRelative;
    if (decoration < other->decoration)
        return true;
    if (!decoration.IsEqual(other->decoration))
        return false;
    if (xOverflow != other->xOverflow)
        return xOverflow < other->xOverflow;
    return yOverflow < other->yOverflow;
}

WString LFontDescriptor::ToString() const {
    // Twenty digits keep nearby floats apart: 0.1f prints as 0.10000000149011611938. The flag is
    // printed even for size 0, so descriptors that IsEqual accepts can give different texts.
    return WString::Format(L"%ls:%d:%.20g:%d:%ls:%d:%d", family.GetString(), style, static_cast<double>(size),
                           sizeIsRelative ? 1 : 0, decoration.GetString(), xOverflow, yOverflow);
}

} // namespace TQ
