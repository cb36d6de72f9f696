/*
 * Converts between UTF-8 and wide text that holds one code point per wchar_t. ConvertUTF8ToWide
 * and ConvertWideToUTF8 work on ranges the caller supplies and move both pointers, so the caller
 * can see how far a conversion got. The std string forms size a buffer with the matching length
 * function, convert, then trim to what was written. The system-text pair builds on the same
 * stopping behaviour and escapes the bytes that do not decode.
 */
#include "TQFramework/Utilities/Storage/Utf.h"

namespace TQ {

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kSurrogateFirst = 0xD800;
constexpr uint32_t kSurrogateLast = 0xDFFF;

// What a lead byte's length adds up to before the marks of its sequence length
// are taken off: index = number of trailing bytes.
constexpr uint32_t kLeadOffsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                      0x03C82080u, 0xFA082080u, 0x82082080u};

// The mark a lead byte of an n-byte sequence carries: index = n.
constexpr uint8_t kFirstByteMarks[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// 0xD7FF and 0xE000 pass, 0xD800 to 0xDFFF and everything from 0x110000 up do not. The argument is
// unsigned, so a negative wchar_t arrives as a huge value and is refused as well.
bool IsEncodable(uint32_t codePoint) {
    return codePoint <= kMaxCodePoint && (codePoint < kSurrogateFirst || codePoint > kSurrogateLast);
}

} // namespace

int32_t UTF8SequenceLength(uint8_t firstByte) {
    if (firstByte < 0xC0)
        return 1; // ASCII, and stray trailing bytes (rejected by the legality check)
    if (firstByte < 0xE0)
        return 2;
    if (firstByte < 0xF0)
        return 3;
    if (firstByte < 0xF8)
        return 4;
    if (firstByte < 0xFC)
        return 5;
    return 6;
}

// The length is not compared with the first byte, so pass the one UTF8SequenceLength gives for it
// and make sure that many bytes are readable.
bool IsLegalUTF8Sequence(const uint8_t* bytes, int32_t length) {
    if (!bytes || length < 1 || length > 4)
        return false;
    // Every continuation byte is 80..BF; only then do the lead bytes with a
    // narrower range for the second byte narrow it further.
    for (int32_t i = 1; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    if (length >= 2) {
        const uint8_t second = bytes[1];
        switch (bytes[0]) {
        case 0xE0: // overlong three-byte forms
            if (second < 0xA0)
                return false;
            break;
        case 0xED: // encoded surrogates
            if (second > 0x9F)
                return false;
            break;
        case 0xF0: // overlong four-byte forms
            if (second < 0x90)
                return false;
            break;
        case 0xF4: // above U+10FFFF
            if (second > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    const uint8_t first = bytes[0];
    // 80 to BF are trailing bytes without a lead. C0 and C1 could only start overlong forms of
    // ASCII: C1 81 would spell 0x41.
    if (first >= 0x80 && first < 0xC2)
        return false;
    return first <= 0xF4;
}

ConversionResult ConvertUTF8ToWide(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                   wchar_t** targetStart, wchar_t* targetEnd) {
    ConversionResult result = ConversionResult::kConversionOK;
    const uint8_t* source = *sourceStart;
    wchar_t* target = *targetStart;
    while (source < sourceEnd) {
        const int32_t length = UTF8SequenceLength(*source);
        // Has to come before the legality check, which reads length bytes. A last byte of FF
        // announces 6 bytes and is therefore reported as exhausted, not as illegal.
        if (length > sourceEnd - source) {
            result = ConversionResult::kSourceExhausted;
            break;
        }
        if (!IsLegalUTF8Sequence(source, length)) {
            result = ConversionResult::kSourceIllegal;
            break;
        }
        if (target >= targetEnd) {
            result = ConversionResult::kTargetExhausted;
            break;
        }
        // The bytes are summed with their marks still on, and one subtraction removes them all.
        // For E2 82 AC the sum is 0xE412C; less 0xE2080 that leaves 0x20AC.
        uint32_t codePoint = 0;
        for (int32_t i = 0; i < length; ++i)
            codePoint = (codePoint << 6) + source[i];
        codePoint -= kLeadOffsets[length - 1];
        source += length;
        // The legality check already refuses surrogates and values above
        // U+10FFFF; the replacement keeps the output sound regardless.
        *target++ = static_cast<wchar_t>(IsEncodable(codePoint) ? codePoint : kReplacementCharacter);
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertWideToUTF8(const wchar_t** sourceStart, const wchar_t* sourceEnd,
                                   uint8_t** targetStart, uint8_t* targetEnd) {
    ConversionResult result = ConversionResult::kConversionOK;
    const wchar_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd) {
        uint32_t codePoint = static_cast<uint32_t>(*source);
        if (!IsEncodable(codePoint))
            codePoint = kReplacementCharacter;
        const int32_t length = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        // Room is checked for the whole character before a byte is written, so a full target never
        // ends in half a sequence.
        if (targetEnd - target < length) {
            result = ConversionResult::kTargetExhausted;
            break;
        }
        // Filled from the last byte backwards, six bits at a time; what remains goes into the lead
        // byte. U+20AC gives AC, then 82, then 2 | E0 = E2.
        for (int32_t i = length - 1; i > 0; --i) {
            target[i] = static_cast<uint8_t>((codePoint & 0x3F) | 0x80);
            codePoint >>= 6;
        }
        target[0] = static_cast<uint8_t>(codePoint | kFirstByteMarks[length]);
        target += length;
        ++source;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Each decoded sequence has exactly one byte that is not a trailing byte, so the count is also
// large enough when decoding stops early.
size_t WideLengthOfUTF8(const uint8_t* bytes, size_t count) {
    size_t units = 0;
    for (size_t i = 0; i < count; ++i)
        units += (bytes[i] & 0xC0) != 0x80;
    return units;
}

size_t UTF8LengthOfWide(const wchar_t* text, size_t count) {
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t codePoint = static_cast<uint32_t>(text[i]);
        if (!IsEncodable(codePoint))
            codePoint = kReplacementCharacter;
        // Must choose lengths exactly as ConvertWideToUTF8 does, replacement included; a smaller
        // sum would make UTF8FromWide lose the end of its text.
        bytes += codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
    }
    return bytes;
}

std::wstring WideFromUTF8(std::string_view text, HRESULT* result) {
    std::wstring out(WideLengthOfUTF8(reinterpret_cast<const uint8_t*>(text.data()), text.size()), L'\0');
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text.data());
    wchar_t* target = out.data();
    const ConversionResult converted =
        ConvertUTF8ToWide(&source, source + text.size(), &target, out.data() + out.size());
    // Cuts the zero characters left over when decoding stopped before the end.
    out.resize(static_cast<size_t>(target - out.data()));
    if (result)
        *result = converted == ConversionResult::kConversionOK ? S_OK : E_FAIL;
    return out;
}

std::string UTF8FromWide(std::wstring_view text) {
    std::string out(UTF8LengthOfWide(text.data(), text.size()), '\0');
    const wchar_t* source = text.data();
    uint8_t* target = reinterpret_cast<uint8_t*>(out.data());
    ConvertWideToUTF8(&source, source + text.size(), &target, target + out.size());
    out.resize(static_cast<size_t>(target - reinterpret_cast<uint8_t*>(out.data())));
    return out;
}

std::wstring WideFromSystemText(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const auto* source = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* const end = source + bytes.size();
    while (source < end) {
        // The longest run that decodes, then one escaped byte where it stopped.
        const size_t at = out.size();
        // Room for one character per remaining byte is enough, since a sequence yields one
        // character from one or more bytes. For the same reason the size stays within the capacity
        // reserved above.
        out.resize(at + static_cast<size_t>(end - source));
        wchar_t* target = out.data() + at;
        ConvertUTF8ToWide(&source, end, &target, out.data() + out.size());
        out.resize(static_cast<size_t>(target - out.data()));
        // The conversion result is not needed: a source short of the end means a byte that did not
        // decode. ASCII always decodes, so that byte is at least 0x80 and lands in U+DC80..U+DCFF.
        // The bytes 61 FF 62 become 0x61, 0xDCFF, 0x62.
        if (source < end)
            out.push_back(static_cast<wchar_t>(0xDC00u + *source++));
    }
    return out;
}

std::string SystemTextFromWide(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // Encodes the ordinary text between start and stop; two escaped bytes in a row leave an empty
    // run, which is skipped.
    const auto flush = [&](size_t stop) {
        if (stop > start)
            out += UTF8FromWide(text.substr(start, stop - start));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsEscapedSystemByte(text[i]))
            continue;
        // The pending run must go out before the raw byte to keep the order of the text.
        flush(i);
        out.push_back(static_cast<char>(static_cast<uint32_t>(text[i]) - 0xDC00u));
        start = i + 1;
    }
    flush(text.size());
    return out;
}

} // namespace TQ
