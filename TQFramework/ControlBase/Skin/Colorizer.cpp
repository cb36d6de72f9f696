/*
 * Creates colorizers and defines the equality, order and text by which the registry shares them.
 * The registering functions build a candidate object and pass it to the registry, which answers
 * with the object to use. HasEqualValues, IsLess and ToString must look at the same fields, with
 * end colour and points counting only for gradients; a field added to one belongs in all three.
 */
#include "TQFramework/ControlBase/Skin/Colorizer.h"

#include "TQFramework/ControlBase/Skin/SkinComparison.h"

namespace TQ {
namespace {

// Colours by their signed packed word, then channel by channel.
int CompareColors(const RGBAColor& a, const RGBAColor& b) {
    // The sign bit is the top bit of alpha, so opaque black, 0xFF000000, is -16777216 and sorts
    // before fully transparent black, which is 0.
    const int32_t packedA = static_cast<int32_t>(a.ToARGB());
    const int32_t packedB = static_cast<int32_t>(b.ToARGB());
    if (packedA != packedB)
        return packedA < packedB ? -1 : 1;
    // Reached when the packed words are equal; float channels can still differ by less than a
    // packed step. The first channel that differs decides.
    for (int c : {CompareFloats(a.red, b.red), CompareFloats(a.green, b.green), CompareFloats(a.blue, b.blue),
                  CompareFloats(a.alpha, b.alpha)})
        if (c != 0)
            return c;
    return 0;
}

} // namespace

LColorizer::LColorizer(const WString& name, FillType type, const RGBAColor& color, const RGBAColor& endColor,
                       float startX, float startY, float endX, float endY)
    : m_name(name), m_type(type), m_color(color), m_endColor(endColor), m_startX(startX), m_startY(startY),
      m_endX(endX), m_endY(endY) {
    // Clearing the unused values makes the getters agree for all solid colorizers of one colour,
    // whatever the caller passed.
    if (m_type == Solid) {
        m_endColor = RGBAColor();
        m_startX = m_startY = m_endX = m_endY = 0.0f;
    }
}

InternRegistry<LColorizer>& LColorizer::Registry() {
    static InternRegistry<LColorizer> registry;
    return registry;
}

RCPtr<LColorizer> LColorizer::CreateNamed(const WString& name, const RGBAColor& color, FillType type,
                                          const RGBAColor& endColor, float startX, float startY, float endX,
                                          float endY) {
    // A leading "*" is kept for automatic names, so a user name can never be mistaken for one.
    if (name.IsEmpty() || InternRegistry<LColorizer>::IsAutomaticName(name))
        return nullptr;
    return Registry().CreateNamed(
        RCPtr<LColorizer>(new LColorizer(name, type, color, endColor, startX, startY, endX, endY)));
}

RCPtr<LColorizer> LColorizer::CreateUnregisteredNamed(const WString& name, const RGBAColor& color,
                                                      FillType type, const RGBAColor& endColor, float startX,
                                                      float startY, float endX, float endY) {
    if (name.IsEmpty() || InternRegistry<LColorizer>::IsAutomaticName(name))
        return nullptr;
    // The registry is bypassed, so a later FindOrCreate with the same values does not find this
    // object.
    return RCPtr<LColorizer>(new LColorizer(name, type, color, endColor, startX, startY, endX, endY));
}

RCPtr<LColorizer> LColorizer::FindOrCreate(const RGBAColor& color, FillType type, const RGBAColor& endColor,
                                           float startX, float startY, float endX, float endY) {
    // The candidate has no name yet; the registry compares its values with those of the registered
    // colorizers.
    return Registry().FindOrCreate(
        RCPtr<LColorizer>(new LColorizer(WString(), type, color, endColor, startX, startY, endX, endY)));
}

WString LColorizer::ToString() const {
    // A solid colour gives "0:" and the colour text; a linear gradient starts with "1:" and ends
    // in points such as ":0.000000:0.000000:1.000000:0.000000". Automatic names contain this text,
    // so a change of format changes them.
    WString text = WString::Format(L"%d:%ls", static_cast<int32_t>(m_type), m_color.ToText().GetString());
    if (m_type != Solid)
        text += WString::Format(L":%ls:%f:%f:%f:%f", m_endColor.ToText().GetString(),
                                static_cast<double>(m_startX), static_cast<double>(m_startY),
                                static_cast<double>(m_endX), static_cast<double>(m_endY));
    return text;
}

bool LColorizer::HasEqualValues(const LColorizer* other) const {
    if (other == nullptr || m_type != other->m_type || !(m_color == other->m_color))
        return false;
    if (m_type == Solid)
        return true;
    return m_endColor == other->m_endColor && m_startX == other->m_startX && m_startY == other->m_startY &&
           m_endX == other->m_endX && m_endY == other->m_endY;
}

bool LColorizer::IsIdentical(const LColorizer* other) const {
    return HasEqualValues(other) && m_name.IsEqual(other->m_name);
}

bool LColorizer::IsLess(const LColorizer* other) const {
    if (other == nullptr)
        return false;
    if (m_type != other->m_type)
        return m_type < other->m_type;
    if (const int c = CompareColors(m_color, other->m_color); c != 0)
        return c < 0;
    // Both types are equal by now, so testing one side is enough.
    if (m_type != Solid) {
        if (const int c = CompareColors(m_endColor, other->m_endColor); c != 0)
            return c < 0;
        for (int c : {CompareFloats(m_startX, other->m_startX), CompareFloats(m_startY, other->m_startY),
                      CompareFloats(m_endX, other->m_endX), CompareFloats(m_endY, other->m_endY)})
            if (c != 0)
                return c < 0;
    }
    // The name comes last, which keeps colorizers of equal values side by side in the registry,
    // ordered by name.
    return m_name < other->m_name;
}

} // namespace TQ
