// Fuzz target of text conversion: the bytes as UTF-8 (file contents, paths,
// keys) and as wide characters (text the program writes out). Decoding stops
// at the first sequence that is not well-formed and keeps what came before;
// well-formed text survives the round trip; encoding always gives UTF-8 that
// is well-formed.
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "testing/FuzzTarget.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

bool IsWellFormedUTF8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto* at = reinterpret_cast<const uint8_t*>(text.data() + i);
        const int32_t length = TQ::UTF8SequenceLength(*at);
        if (length > static_cast<int64_t>(text.size() - i) || !TQ::IsLegalUTF8Sequence(at, length))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

} // namespace

TQ_FUZZ_TARGET(Utf)(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<int32_t>::max() / 8)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    HRESULT result = S_OK;
    const std::wstring wide = TQ::WideFromUTF8(bytes, &result);
    const std::string back = TQ::UTF8FromWide(wide);
    TQ_FUZZ_CHECK(IsWellFormedUTF8(back));
    TQ_FUZZ_CHECK(bytes.substr(0, back.size()) == back); // the decoded prefix
    TQ_FUZZ_CHECK((result == S_OK) == (back.size() == bytes.size()));
    TQ_FUZZ_CHECK((result == S_OK) == IsWellFormedUTF8(bytes));

    // The framework's buffer conversions agree with the std helpers.
    TQ::RCPtr<TQ::LIBuffer> converted;
    const HRESULT bufferResult =
        TQ::WString::ConvertFromUTF8(converted, bytes.data(), static_cast<int32_t>(bytes.size()));
    const TQ::WString fromBuffer{TQ::ConstRCPtr<TQ::LIBuffer>(converted)};
    if (std::memchr(data, 0, size) == nullptr) {
        TQ_FUZZ_CHECK(bufferResult == result);
        TQ_FUZZ_CHECK(fromBuffer.ToStdWString() == wide);
    }

    // The same bytes as wide characters: whatever they are, the UTF-8 made of
    // them is well-formed (values without a UTF-8 form become U+FFFD).
    std::wstring units(size / sizeof(wchar_t), L'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(wchar_t));
    const std::string encoded = TQ::UTF8FromWide(units);
    TQ_FUZZ_CHECK(IsWellFormedUTF8(encoded));
    TQ_FUZZ_CHECK(encoded.size() == TQ::UTF8LengthOfWide(units.data(), units.size()));
    TQ::RCPtr<TQ::LIBuffer> narrow;
    TQ::NString::ConvertFromUTF16(narrow, units.data(), static_cast<int32_t>(units.size()));
    return 0;
}
