/*
 * Compares, orders and names label text settings that stay fixed after construction. IsEqual and
 * IsLess go through placement, part and font in that order, and ToString turns the same three into
 * an identity text with the placement packed as base64. The constructor makes sure a font is
 * present, which the comparisons and ToString rely on when they use it without a test.
 */
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"

#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinComparison.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"

#include <bit>
#include <cstring>

namespace TQ {
namespace {

// Shifting makes the result independent of the platform's byte order. The bits of 0.5f,
// 0x3F000000, are stored as 00 00 00 3F.
void PutLittleEndian(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

int CompareInts(int32_t a, int32_t b) {
    // Compares instead of subtracting, since a difference such as -2147483648 - 1 overflows
    // int32_t.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

std::array<uint8_t, LLookTextDescriptor::Placement::kByteCount>
LLookTextDescriptor::Placement::ToBytes() const {
    // bit_cast keeps each float's exact bits, and the cast wraps a negative offset, so -1 becomes
    // 0xFFFFFFFF. The order of the words shows in the base64 text, so moving one changes identity
    // texts.
    const uint32_t words[] = {
        std::bit_cast<uint32_t>(leftRelative),  static_cast<uint32_t>(leftAbsolute),
        std::bit_cast<uint32_t>(rightRelative), static_cast<uint32_t>(rightAbsolute),
        std::bit_cast<uint32_t>(xAlignment),    std::bit_cast<uint32_t>(topRelative),
        static_cast<uint32_t>(topAbsolute),     std::bit_cast<uint32_t>(bottomRelative),
        static_cast<uint32_t>(bottomAbsolute),  std::bit_cast<uint32_t>(yAlignment),
    };
    static_assert(sizeof(words) == kByteCount);
    std::array<uint8_t, kByteCount> bytes{};
    for (size_t i = 0; i < std::size(words); ++i)
        PutLittleEndian(bytes.data() + 4 * i, words[i]);
    return bytes;
}

bool LLookTextDescriptor::Placement::IsEqual(const Placement& other) const {
    return leftRelative == other.leftRelative && leftAbsolute == other.leftAbsolute &&
           rightRelative == other.rightRelative && rightAbsolute == other.rightAbsolute &&
           xAlignment == other.xAlignment && topRelative == other.topRelative &&
           topAbsolute == other.topAbsolute && bottomRelative == other.bottomRelative &&
           bottomAbsolute == other.bottomAbsolute && yAlignment == other.yAlignment;
}

int LLookTextDescriptor::Placement::Compare(const Placement& other) const {
    // The ten results are all computed before the loop starts. With equal leftRelative and a
    // leftAbsolute of 4 against 6 the answer is -1, whatever the later fields hold.
    for (int c :
         {CompareFloats(leftRelative, other.leftRelative), CompareInts(leftAbsolute, other.leftAbsolute),
          CompareFloats(rightRelative, other.rightRelative), CompareInts(rightAbsolute, other.rightAbsolute),
          CompareFloats(xAlignment, other.xAlignment), CompareFloats(topRelative, other.topRelative),
          CompareInts(topAbsolute, other.topAbsolute), CompareFloats(bottomRelative, other.bottomRelative),
          CompareInts(bottomAbsolute, other.bottomAbsolute), CompareFloats(yAlignment, other.yAlignment)})
        if (c != 0)
            return c;
    return 0;
}

// The font is copied, so later changes to the caller's object do not reach this descriptor; the
// part is shared.
LLookTextDescriptor::LLookTextDescriptor(const Placement& placement, const RCPtr<LVisualPartDescriptor>& part,
                                         const LFontDescriptor* font)
    : m_placement(placement), m_part(part), m_font(font ? font->Copy() : LFontDescriptor::Create()) {}

RCPtr<LLookTextDescriptor> LLookTextDescriptor::Create(const Placement& placement,
                                                       const RCPtr<LVisualPartDescriptor>& part,
                                                       const LFontDescriptor* font) {
    return RCPtr<LLookTextDescriptor>(new LLookTextDescriptor(placement, part, font));
}

const RCPtr<LLookTextDescriptor>& LLookTextDescriptor::Default() {
    // Built on the first call and the same object from then on. LLookDescriptor::GetEffectiveText
    // compares addresses, so another descriptor created with these values does not mean "no text"
    // there.
    static const RCPtr<LLookTextDescriptor> noText(Create(Placement(), nullptr));
    return noText;
}

bool LLookTextDescriptor::IsEqual(const LLookTextDescriptor* other) const {
    if (other == nullptr || !m_placement.IsEqual(other->m_placement))
        return false;
    const bool sameParts = m_part ? m_part->IsIdentical(other->m_part.Get()) : !other->m_part;
    // Both fonts are always set.
    return sameParts && m_font->IsEqual(other->m_font.Get());
}

bool LLookTextDescriptor::IsLess(const LLookTextDescriptor* other) const {
    if (other == nullptr)
        return false;
    if (const int c = m_placement.Compare(other->m_placement); c != 0)
        return c < 0;
    const LVisualPartDescriptor* part = m_part.Get();
    const LVisualPartDescriptor* otherPart = other->m_part.Get();
    // With both parts null nothing returns here and the font decides; with one null, the
    // descriptor without a part sorts first.
    if (part == nullptr || otherPart == nullptr) {
        if (part != otherPart)
            return part == nullptr;
    } else if (part->IsLess(otherPart)) {
        return true;
    } else if (!part->IsIdentical(otherPart)) {
        return false;
    }
    if (m_font->IsLess(other->m_font.Get()))
        return true;
    return false;
}

WString LLookTextDescriptor::ToString() const {
    const std::array<uint8_t, Placement::kByteCount> bytes = m_placement.ToBytes();
    const WString placement =
        WString::FromBinary(WString::kBinaryBase64, bytes.data(), Placement::kByteCount);
    const WString partName = m_part ? m_part->GetName() : WString();
    // Compared by value, so a descriptor made without a font gets the short form too. The 40
    // placement bytes become 56 base64 characters, and without a part the short form ends in the
    // colon.
    if (m_font->IsEqual(LFontDescriptor::Default().Get()))
        return WString::Format(L"%ls:%ls", placement.GetString(), partName.GetString());
    return WString::Format(L"%ls:%ls:%ls", placement.GetString(), partName.GetString(),
                           m_font->ToString().GetString());
}

} // namespace TQ
