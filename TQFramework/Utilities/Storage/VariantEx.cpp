/*
 * Keeps a tagged value's owned data in a buffer object that callers can share, reads numbers out
 * of text values and prints values as wide text. The base Variant does the copying and loading and
 * reaches the buffer through the AllocateBuffer and FreeBuffer overrides, so m_data is a bare
 * pointer into m_buffer and the two must change together. For a text value the getters take the
 * wide text from ValueToString and pass it to the parsers here; other kinds go to the base getter.
 * Nested lists are printed by Indented, which loads each record into a temporary VariantEx and
 * calls itself on it.
 */
#include "TQFramework/Utilities/Storage/VariantEx.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/PackedRecords.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace TQ {

namespace {

// The text of a number as wide text (number text is plain ASCII).
std::wstring Widen(const char* text) {
    return std::wstring(text, text + std::strlen(text));
}

template <class... Args>
std::wstring Printf(const char* format, Args... args) {
    // Longer output is cut off by snprintf, so formats must stay short; the longest number here, a
    // negative 64-bit one with its hex form, takes 41 characters.
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    return Widen(text);
}

// "%f": fixed point with six decimals, whatever the user's locale.
std::wstring FixedSix(double value) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so to_chars cannot run out of room. One byte is held back for the 0,
    // which to_chars does not write.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    *result.ptr = 0;
    return Widen(text);
}

bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// Decimal conversion of the C library kind: leading blanks, an optional
// sign, the digits up to the first non-digit (0 when there is none). Out of
// range values stop at the limit.
int64_t ParseDecimal(std::wstring_view text, int64_t lowest, int64_t highest) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // Accumulated as a negative number, whose range is the larger.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const int digit = text[i] - L'0';
        // Tests for overflow before multiplying. With the 32-bit limits and value -214748364,
        // digit 8 gives the bound -2147483640 / 10 = -214748364 and is accepted, making exactly
        // -2147483648; digit 9 gives -214748363, so the value stops at the lowest. The division
        // must truncate toward zero for this to hold.
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, and negating it in 64 bits would overflow, so
    // it is caught here and becomes the highest.
    return value < -highest ? highest : -value;
}

// Floating conversion of the C library kind: leading blanks, then the longest
// number that reads as decimal, exponent, "inf" or "nan"; 0 when none.
double ParseFloating(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::string ascii;
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars reads a minus sign itself, so without this test "+-5" or "--5" would pass as
    // numbers.
    if (begin != end && (*begin == '+' || *begin == '-'))
        return 0;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset; the C library answers HUGE_VAL or 0.
        const bool tiny = [&] {
            // The sign of the exponent decides which end of the range was passed: "1e-400" gives 0
            // and "1e400" infinity. The sign of the number is applied afterwards.
            for (const char* p = begin; p != result.ptr; ++p) {
                if (*p == 'e' || *p == 'E')
                    return p + 1 != result.ptr && p[1] == '-';
            }
            return false;
        }();
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

bool EqualsTrueIgnoringCase(std::wstring_view text) {
    static constexpr wchar_t kTrue[] = L"true";
    // The whole text must match: "1", "yes" and " true" with a leading blank are all false.
    if (text.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kTrue[i])
            return false;
    }
    return true;
}

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

} // namespace

// ---------------------------------------------------------------------------

VariantEx::VariantEx(const VariantEx& other) : Variant() {
    // Assigned in the body rather than by the base copy constructor: virtual calls made while the
    // base is being constructed would not reach this class's AllocateBuffer.
    VariantEx::operator=(other);
}

VariantEx::VariantEx(const Variant& other) : Variant() {
    VariantEx::operator=(other);
}

VariantEx::~VariantEx() {
    // Owned data lives in the buffer: give it back here, while the buffer is
    // still ours, so the base destructor finds nothing left to free.
    Reset();
}

VariantEx& VariantEx::operator=(const VariantEx& other) {
    Variant::operator=(other);
    return *this;
}

VariantEx& VariantEx::operator=(const Variant& other) {
    Variant::operator=(other);
    return *this;
}

// Replacing m_buffer lets go of the previous buffer, so earlier data pointers must not be used
// afterwards. Only bad_alloc becomes the null answer the base expects; other exceptions pass
// through.
uint8_t* VariantEx::AllocateBuffer(uint32_t n) {
    try {
        m_buffer = LStringBuffer::Create(n, 0, true);
    } catch (const std::bad_alloc&) {
        m_buffer = nullptr;
        return nullptr;
    }
    return reinterpret_cast<uint8_t*>(m_buffer->GetBytes());
}

// The pointer only tells whether there is data; the storage is released by dropping this value's
// hold on the buffer, so it lives on for whoever else still holds it.
void VariantEx::FreeBuffer(uint8_t* data) {
    if (data)
        m_buffer = nullptr;
}

// Throws for lists too, although their data is also owned. The result refers to the member itself,
// so copy the pointer to keep the buffer past the next change of the value. SetBytes with an
// unchanged size writes in place, which a holder of the buffer will see.
const ConstRCPtr<LIBuffer>& VariantEx::GetBuffer() const {
    if (m_tag != TagBytes && m_tag != TagString)
        TQ_THROW_RUNTIME("");
    return m_buffer;
}

int32_t VariantEx::SetBuffer(const ConstRCPtr<LIBuffer>& buffer) {
    // Copy first: the buffer may be this value's own.
    const uint32_t size = buffer ? buffer->GetSize() : 0;
    const bool terminated = size != 0 && buffer->GetBytes()[size - 1] == 0;
    if (!terminated && size == UINT32_MAX)
        TQ_THROW_OUT_OF_RANGE("text too long for a tagged value");
    // The count includes the closing 0, added only when the last byte is not one: "ab" without it
    // and "ab" with it both give 3, and a null or empty buffer gives 1. The check above keeps size
    // + 1 from wrapping to 0.
    const uint32_t count = terminated ? size : size + 1;
    RCPtr<LIBuffer> copy;
    if (buffer)
        buffer->Clone(copy, count, 0);
    else
        copy = LStringBuffer::Create(count, 0, true);
    // Reset must come before the new buffer is stored, since it lets go of whatever m_buffer
    // holds. Everything that can throw has been done by now, so a failed copy leaves the old value
    // intact.
    Reset();
    m_buffer = copy;
    m_data = reinterpret_cast<uint8_t*>(copy->GetBytes());
    m_count = count;
    m_tag = TagString;
    return TagString;
}

// ---------------------------------------------------------------------------
// Getters

WString VariantEx::ParsedText() const {
    return ValueToString(-1);
}

bool VariantEx::GetBool() const {
    if (m_tag != TagString)
        return Variant::GetBool();
    return EqualsTrueIgnoringCase(ParsedText().View());
}

int8_t VariantEx::GetInt8() const {
    if (m_tag != TagString)
        return Variant::GetInt8();
    // Limited to 32 bits first, then cut to the low 8: "300" gives 44, and "4294967296" stops at
    // 2147483647 and gives -1.
    return static_cast<int8_t>(ParseDecimal(ParsedText().View(), kInt32Min, kInt32Max));
}

uint8_t VariantEx::GetUInt8() const {
    if (m_tag != TagString)
        return Variant::GetUInt8();
    return static_cast<uint8_t>(ParseDecimal(ParsedText().View(), kInt32Min, kInt32Max));
}

int16_t VariantEx::GetInt16() const {
    if (m_tag != TagString)
        return Variant::GetInt16();
    return static_cast<int16_t>(ParseDecimal(ParsedText().View(), kInt32Min, kInt32Max));
}

uint16_t VariantEx::GetUInt16() const {
    if (m_tag != TagString)
        return Variant::GetUInt16();
    return static_cast<uint16_t>(ParseDecimal(ParsedText().View(), kInt32Min, kInt32Max));
}

int32_t VariantEx::GetInt32() const {
    if (m_tag != TagString)
        return Variant::GetInt32();
    return static_cast<int32_t>(ParseDecimal(ParsedText().View(), kInt32Min, kInt32Max));
}

int64_t VariantEx::GetInt64() const {
    if (m_tag != TagString)
        return Variant::GetInt64();
    return ParseDecimal(ParsedText().View(), kInt64Min, kInt64Max);
}

uint32_t VariantEx::GetUInt32() const {
    if (m_tag != TagString)
        return Variant::GetUInt32();
    // Goes through 64 bits so that the upper half of the range survives: "4294967295" is kept,
    // where the 32-bit limits would stop at 2147483647. "-1" gives 4294967295.
    return static_cast<uint32_t>(GetInt64());
}

uint64_t VariantEx::GetUInt64() const {
    if (m_tag != TagString)
        return Variant::GetUInt64();
    return static_cast<uint64_t>(GetInt64());
}

float VariantEx::GetFloat() const {
    if (m_tag != TagString)
        return Variant::GetFloat();
    return static_cast<float>(ParseFloating(ParsedText().View()));
}

double VariantEx::GetDouble() const {
    if (m_tag != TagString)
        return Variant::GetDouble();
    return ParseFloating(ParsedText().View());
}

// ---------------------------------------------------------------------------
// Text

WString VariantEx::ToString() const {
    return ValueToString(-1);
}

// The depth matters only for lists, where a negative one counts as 0.
WString VariantEx::ValueToString(int32_t depth) const {
    const uint64_t bits = m_bits;
    switch (m_tag) {
    case TagEmpty:
        return WString(L"<empty>");
    case TagBool:
        return WString(bits != 0 ? L"true" : L"false");
    case TagInt8: {
        // The value field is zero-extended, so the cast brings the sign back. The hex part then
        // shows all 32 bits of a negative number: -1 prints as "-1 (0xFFFFFFFF)", 5 as "5 (0x05)".
        const int32_t v = static_cast<int8_t>(bits);
        return WString(Printf("%" PRId32 " (0x%02" PRIX32 ")", v, static_cast<uint32_t>(v)));
    }
    case TagUInt8:
        return WString(Printf("%" PRIu32 " (0x%02" PRIX32 ")", static_cast<uint32_t>(bits & 0xFF),
                              static_cast<uint32_t>(bits & 0xFF)));
    case TagInt16: {
        const int32_t v = static_cast<int16_t>(bits);
        return WString(Printf("%" PRId32 " (0x%04" PRIX32 ")", v, static_cast<uint32_t>(v)));
    }
    case TagUInt16:
        return WString(Printf("%" PRIu32 " (0x%04" PRIX32 ")", static_cast<uint32_t>(bits & 0xFFFF),
                              static_cast<uint32_t>(bits & 0xFFFF)));
    case TagInt32:
        return WString(
            Printf("%" PRId32 " (0x%08" PRIX32 ")", static_cast<int32_t>(bits), static_cast<uint32_t>(bits)));
    case TagUInt32:
        return WString(Printf("%" PRIu32 " (0x%08" PRIX32 ")", static_cast<uint32_t>(bits),
                              static_cast<uint32_t>(bits)));
    case TagFloat:
        return WString(FixedSix(Variant::GetFloat()));
    case TagDouble:
        return WString(FixedSix(Variant::GetDouble()));
    case TagInt64:
        return WString(Printf("%" PRId64 " (0x%" PRIX64 ")", static_cast<int64_t>(bits), bits));
    case TagUInt64:
        return WString(Printf("%" PRIX64, bits));
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
    case TagBytes:
        // For these kinds the value field holds the data pointer, so the text is an address in hex
        // and not the content; it can differ from run to run.
        return WString(Printf("%" PRIX64, bits));
    case TagString:
        if (!m_buffer)
            return WString();
        return NString(m_buffer).ToWideString();
    case TagArray:
        return ToStringIndented(depth < 0 ? 0 : depth);
    default:
        return WString();
    }
}

WString VariantEx::ToStringIndented(int32_t depth) const {
    return Indented(depth, kMaxNesting);
}

WString VariantEx::Indented(int32_t depth, int levels) const {
    if (m_tag != TagArray)
        return ValueToString(-1);
    uint32_t count = 0;
    const uint8_t* data = GetArrayData(count);
    std::vector<VariantEx> elements;
    for (const PackedRecord& record : PackedRecords(data, count)) {
        elements.emplace_back();
        // The result is not looked at: an element that does not load stays empty, keeps its index
        // and prints as "<empty>", and a borrowed-buffer record is still loaded as owned bytes.
        elements.back().Deserialize(record.bytes, record.available);
    }
    if (elements.empty())
        return WString(L"<empty array>");
    std::wstring text = Printf("array(%u):", static_cast<unsigned>(elements.size()));
    // At the nesting limit only the element count is printed, followed by dots.
    if (levels <= 0)
        return WString(text + L" ...");
    std::wstring indent;
    // Two blanks per level, starting with one step at depth 0, so the elements of a list inside
    // the outermost list are indented by four.
    for (int32_t i = 0; i <= depth; ++i)
        indent += L"  ";
    for (size_t i = 0; i < elements.size(); ++i) {
        text += L"\n";
        text += indent;
        text += Printf("[%u] ", static_cast<unsigned>(i));
        // Recurses directly and not through ValueToString, which would start again with the full
        // nesting limit for each inner list.
        text += elements[i].Indented(depth + 1, levels - 1).ToStdWString();
    }
    return WString(text);
}

} // namespace TQ
