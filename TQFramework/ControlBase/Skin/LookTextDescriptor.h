// Where and how a look draws its control's label text: the text box as
// offsets relative to the control's size plus absolute pixels, the text's
// alignment in that box, the visual part whose colour the text takes and a
// font override. Fixed once made; shared through RCPtr by look definitions
// and look-list entries. User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <array>
#include <cstdint>

namespace TQ {

class LFontDescriptor;
class LVisualPartDescriptor;

class LLookTextDescriptor : public virtual LRefCountedObject {
public:
    // The text box, left = leftAbsolute + width * leftRelative and so on, and
    // the alignment factors of the text in it (0 left or top, 0.5 centred,
    // 1 right or bottom). Ten 32-bit values in this order.
    struct Placement {
        float leftRelative = 0.0f;
        int32_t leftAbsolute = 0;
        float rightRelative = 0.0f;
        int32_t rightAbsolute = 0;
        float xAlignment = 0.0f;
        float topRelative = 0.0f;
        int32_t topAbsolute = 0;
        float bottomRelative = 0.0f;
        int32_t bottomAbsolute = 0;
        float yAlignment = 0.0f;

        static constexpr uint32_t kByteCount = 40;
        // The ten values little-endian, in field order.
        std::array<uint8_t, kByteCount> ToBytes() const;
        // Floats by floating-point equality, integers exactly.
        bool IsEqual(const Placement& other) const;
        // Field by field, the first unequal value decides.
        int Compare(const Placement& other) const;
    };

    // A descriptor holding the placement, the part (may be null) and a copy of
    // the font, or a font with nothing set when none is given.
    static RCPtr<LLookTextDescriptor> Create(const Placement& placement,
                                             const RCPtr<LVisualPartDescriptor>& part,
                                             const LFontDescriptor* font = nullptr);
    // The one process-wide descriptor with an all-zero placement, no part and
    // a font with nothing set. Known by its identity: a look-list entry whose
    // text override is this object has no text.
    static const RCPtr<LLookTextDescriptor>& Default();

    const Placement& GetPlacement() const { return m_placement; }
    const RCPtr<LVisualPartDescriptor>& GetPart() const { return m_part; }
    // Never null.
    const RCPtr<LFontDescriptor>& GetFont() const { return m_font; }

    // Equal placements, parts both null or identical (values and name), fonts
    // equal. False for null.
    bool IsEqual(const LLookTextDescriptor* other) const;
    // Placement, then part (none first), then font (none first); false for
    // null and for equal descriptors.
    bool IsLess(const LLookTextDescriptor* other) const;
    // "base64:part name", and ":font text" when the font is not the one with
    // nothing set. The base64 text (RFC 4648, padded) is of the placement's
    // 40 bytes.
    WString ToString() const override;

private:
    LLookTextDescriptor(const Placement& placement, const RCPtr<LVisualPartDescriptor>& part,
                        const LFontDescriptor* font);

    Placement m_placement;
    RCPtr<LVisualPartDescriptor> m_part;
    RCPtr<LFontDescriptor> m_font;
};

} // namespace TQ
