// A colour of a skin: a fill type with a colour, a gradient end colour and
// gradient points, fixed once made. Colorizers are interned: every user of
// the same values (and name) shares one object from the process-wide
// registry, under a user name given by the skin or the automatic name "*"
// followed by the identity text. User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LColorizer : public LTaggableObject, public LInterned<LColorizer> {
public:
    enum FillType : int32_t { Solid = 0, LinearGradient = 1, RadialGradient = 2 };
    static constexpr bool kAutomaticNames = true;

    // The colorizer registered under name with these values, registered now
    // when the name is new; an automatically named one with these values takes
    // the name. Null (nothing changed) for an empty name, a name beginning with
    // "*", or a name registered with other values.
    static RCPtr<LColorizer> CreateNamed(const WString& name, const RGBAColor& color, FillType type,
                                         const RGBAColor& endColor, float startX, float startY, float endX,
                                         float endY);
    // The registered colorizer with these values (the one whose name sorts
    // first), else a new one named "*" + identity text. Never null.
    static RCPtr<LColorizer> FindOrCreate(const RGBAColor& color, FillType type, const RGBAColor& endColor,
                                          float startX, float startY, float endX, float endY);
    // The same values under name in an object that no registry holds: the
    // item of a skin document whose name another item, of other values,
    // already has in this process keeps its name that way, so the document
    // is saved as it was read. Null for an empty name or one beginning with
    // "*".
    static RCPtr<LColorizer> CreateUnregisteredNamed(const WString& name, const RGBAColor& color,
                                                     FillType type, const RGBAColor& endColor, float startX,
                                                     float startY, float endX, float endY);
    // Sorted by IsLess; one held reference per entry.
    static InternRegistry<LColorizer>& Registry();

    // "type:color", and for a gradient ":endColor:startX:startY:endX:endY"
    // with six decimals; colours as RGBAColor::ToText.
    WString ToString() const override;
    // Same type and colour, and for a gradient the same end colour and points;
    // floats compare exactly, names are ignored. False for null.
    bool HasEqualValues(const LColorizer* other) const;
    // Equal values and the same name (code units).
    bool IsIdentical(const LColorizer* other) const;
    // The registry order: type, colour packed as a signed 0xAARRGGBB word (so
    // alpha 0x80 and above comes first), then the exact channels, for a
    // gradient the end colour and the points likewise, then the name. A
    // strict weak order; false for null.
    bool IsLess(const LColorizer* other) const;
    bool IsLessOrIdentical(const LColorizer* other) const { return IsIdentical(other) || IsLess(other); }
    // A gradient whose two colours are equal draws as a solid colour.
    bool IsDrawnSolid() const { return m_type == Solid || m_color == m_endColor; }

    const WString& GetName() const { return m_name; }
    FillType GetType() const { return m_type; }
    const RGBAColor& GetColor() const { return m_color; }
    const RGBAColor& GetGradientEndColor() const { return m_endColor; }
    float GetGradientStartX() const { return m_startX; }
    float GetGradientStartY() const { return m_startY; }
    float GetGradientEndX() const { return m_endX; }
    float GetGradientEndY() const { return m_endY; }

private:
    friend class InternRegistry<LColorizer>;
    // A solid colorizer keeps a zero end colour and zero points, whatever is
    // passed.
    LColorizer(const WString& name, FillType type, const RGBAColor& color, const RGBAColor& endColor,
               float startX, float startY, float endX, float endY);
    // Only the registry renames, from an automatic name to a user name.
    void SetName(const WString& name) { m_name = name; }

    WString m_name;
    FillType m_type;
    RGBAColor m_color;
    RGBAColor m_endColor;
    float m_startX;
    float m_startY;
    float m_endX;
    float m_endY;
};

} // namespace TQ
