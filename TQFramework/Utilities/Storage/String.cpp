/*
 * Holds wide or narrow text in a reference-counted byte buffer sized to the characters plus a
 * terminating 0. An unlocked string is changed by putting another buffer in place or, in Lock, by
 * first leaving a shared one, so strings that share the old buffer keep their text. While a lock
 * is held the room may exceed the text: Assign, Empty, Append and Insert then write into that room
 * and keep m_lockedLength in step, until Unlock trims the buffer to the text. Text of the other
 * character type enters through ConvertFromOther.
 */
#include "TQFramework/Utilities/Storage/String.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/FastLock.h"
#include "TQFramework/Utilities/Storage/StringArray.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "Platform/TextLocale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <ostream>

namespace TQ {

namespace {

// Byte size of a buffer for `count` characters of type C; throws when it cannot
// be represented.
template <class C>
uint32_t ByteSize(int64_t count) {
    // The product is taken in 64 bits: 0x40000000 characters of four bytes give 0x100000000 and
    // are refused, where 32 bits would wrap to 0.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(C);
    if (count < 0 || bytes > 0xFFFFFFFFu)
        TQ_THROW_BAD_ALLOC();
    return static_cast<uint32_t>(bytes);
}

// A new zero-filled string buffer with room for `count` characters.
template <class C>
RCPtr<LIBuffer> NewBuffer(int64_t count) {
    return LStringBuffer::Create(ByteSize<C>(count), 0, true);
}

template <class C>
C* CharsOf(const RCPtr<LIBuffer>& buffer) {
    // The pointer holds only until the buffer is resized or released.
    return reinterpret_cast<C*>(buffer->GetBytes());
}

// Number of characters before the first 0, looking at no more than max.
template <class C>
int32_t BoundedLength(const C* text, int64_t max) {
    if (max <= 0)
        return 0;
    // A maximum this large counts as no limit, and the text must then end in 0, because length()
    // reads on until it finds one. Below it the text may be unterminated: "abcd" with a maximum of
    // 2 gives 2.
    if (max >= StringT<C, std::conditional_t<std::is_same_v<C, char>, wchar_t, char>>::kMaxLength)
        return static_cast<int32_t>(
            std::min<size_t>(std::char_traits<C>::length(text), static_cast<size_t>(max)));
    const C* end = std::char_traits<C>::find(text, static_cast<size_t>(max), C(0));
    return static_cast<int32_t>(end ? end - text : max);
}

// Only these four count as blank for Trim; a form feed or a no-break space stays.
template <class C>
bool IsTrimmed(C c) {
    return c == C(' ') || c == C('\t') || c == C('\r') || c == C('\n');
}

template <class C>
C MapCase(C c, bool upper) {
    if constexpr (std::is_same_v<C, wchar_t>) {
        // Where wchar_t is signed, a negative value is no character, and the cast to wint_t could
        // turn it into a large one, so it is returned unchanged.
        if (c < 0)
            return c;
        const wint_t unit = static_cast<wint_t>(c);
        return static_cast<C>(upper ? Platform::ToUpperInTextLocale(unit) : Platform::ToLowerInTextLocale(unit));
    } else {
        // Bytes of multi-byte sequences are never changed: only ASCII letters map.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return c;
        if (upper)
            return byte >= 'a' && byte <= 'z' ? static_cast<C>(byte - 'a' + 'A') : c;
        return byte >= 'A' && byte <= 'Z' ? static_cast<C>(byte - 'A' + 'a') : c;
    }
}

// The result is the length the whole text would have, even when it was cut to the room; it is
// negative on an argument that cannot be encoded. FormatV sizes its second pass from it.
int FormatInto(char* out, size_t room, const char* format, va_list args) {
    return std::vsnprintf(out, room, format, args);
}

int FormatInto(wchar_t* out, size_t room, const wchar_t* format, va_list args) {
    return std::vswprintf(out, room, format, args);
}

// Wide formatting cannot tell how much room it needs: it fails both when the
// room is too small and on an argument it cannot convert. It grows the room up
// to this many characters before keeping what it has.
constexpr size_t kMaxWideFormatRoom = size_t(1) << 22;

} // namespace

// ---------------------------------------------------------------------------
// Construction and assignment

template <class C, class O>
StringT<C, O>::StringT(EmptyTag) : m_buffer(NewBuffer<C>(1)) {}

// The EmptyTag constructor allocates its own one-character zero buffer, so making this string does
// not need an empty string to exist already. The local static is set up once, even when several
// threads arrive here together.
template <class C, class O>
const StringT<C, O>& StringT<C, O>::GetEmptyString() {
    // Never destroyed, so strings made or released during static destruction
    // still find it.
    static const StringT* const empty = new StringT(EmptyTag{});
    return *empty;
}

template <class C, class O>
StringT<C, O>::StringT(const C* text) {
    // Null is allowed: Assign turns it into the empty string.
    Assign(text, kMaxLength);
}

template <class C, class O>
StringT<C, O>::StringT(const C* text, int32_t maxCount) {
    // A negative maxCount sets no limit of its own. A positive one still stops at the first 0, so
    // "ab\0cd" with 5 gives "ab".
    Assign(text, maxCount);
}

// A zero character gets the one-place buffer of an empty text. Any other gets two places, the
// second being the terminator that the zero fill supplies.
template <class C, class O>
StringT<C, O>::StringT(C c) : m_buffer(NewBuffer<C>(c ? 2 : 1)) {
    CharsOf<C>(m_buffer)[0] = c;
}

template <class C, class O>
StringT<C, O>::StringT(const O* text) {
    // With -1 the text is measured up to its first 0. The conversion result is not passed on here;
    // Assign returns it to callers that need it.
    ConvertFromOther(m_buffer, text, -1);
}

template <class C, class O>
StringT<C, O>::StringT(const ConstRCPtr<LIBuffer>& buffer) {
    const uint32_t size = buffer ? buffer->GetSize() : 0;
    // A null buffer, or one too small for a single character, holds no text.
    if (size < sizeof(C)) {
        m_buffer = EmptyBuffer();
        return;
    }
    const C* text = reinterpret_cast<const C*>(buffer->GetBytes());
    const int32_t units = static_cast<int32_t>(std::min<uint32_t>(size / sizeof(C), kMaxLength));
    const int32_t length = BoundedLength(text, units);
    // Taking the buffer over saves a copy, but an unlocked string's buffer must be exactly its
    // text and one 0. For narrow text, "abc\0" has 4 units and length 3 and is shared, while
    // "ab\0\0" has length 2 and is copied. An unshareable buffer, as Lock leaves it, is copied
    // too, because its holder may still write to it.
    if (buffer->IsShareable() && size % sizeof(C) == 0 && length == units - 1) {
        // Exactly one text and its terminator: the layout of a string buffer.
        m_buffer = RCPtr<LIBuffer>(const_cast<LIBuffer*>(buffer.Get()));
        return;
    }
    // The source may have no terminator at all; Assign copies length characters and its fresh
    // buffer supplies the 0.
    Assign(text, length);
}

template <class C, class O>
StringT<C, O>::StringT(const std::basic_string<C>& text) {
    // Assign also stops at the first 0, so a std::string with zeros inside keeps only the part
    // before them.
    Assign(text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), kMaxLength)));
}

template <class C, class O>
StringT<C, O>::StringT(std::basic_string_view<C> text) {
    // The view needs no terminator of its own, and an empty view may carry a null pointer, which
    // Assign tests for.
    Assign(text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), kMaxLength)));
}

template <class C, class O>
StringT<C, O>::StringT(const std::basic_string<O>& text) {
    if (text.empty()) {
        m_buffer = EmptyBuffer();
        return;
    }
    ConvertFromOther(m_buffer, text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), kMaxLength)));
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(const C* text) {
    Assign(text, kMaxLength);
    return *this;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(const O* text) {
    Assign(text, kMaxLength);
    return *this;
}

template <class C, class O>
void StringT<C, O>::Assign(const C* text, int32_t maxCount) {
    // The count is tested before text[0], so with a count of 0 the text is not read.
    if (!text || maxCount == 0 || text[0] == 0) {
        Empty();
        return;
    }
    int32_t length = BoundedLength(text, maxCount < 0 ? kMaxLength : maxCount);
    if (IsLocked()) {
        // The caller's pointer into the room stays valid: the text is cut to fit.
        length = std::min(length, Room() - 1);
        // The text may lie in this very room, as when a locked string is assigned its own tail, so
        // the ranges can overlap. A room of 8 takes 7 characters and the 0.
        std::memmove(Data(), text, static_cast<size_t>(length) * sizeof(C));
        Data()[length] = 0;
        m_lockedLength = length;
        return;
    }
    // The old buffer is released only after the copy is made, so text may point into it. The zero
    // fill of the new buffer provides the terminator.
    RCPtr<LIBuffer> fresh = NewBuffer<C>(int64_t(length) + 1);
    std::memcpy(CharsOf<C>(fresh), text, static_cast<size_t>(length) * sizeof(C));
    m_buffer = std::move(fresh);
}

template <class C, class O>
HRESULT StringT<C, O>::Assign(const O* text, int32_t maxCount) {
    if (!text || maxCount == 0 || text[0] == 0) {
        Empty();
        return S_OK;
    }
    const int32_t length = BoundedLength(text, maxCount < 0 ? kMaxLength : maxCount);
    RCPtr<LIBuffer> converted;
    const HRESULT result = ConvertFromOther(converted, text, length);
    // The converted buffer is text plus one 0, hence the - 1. The same-type Assign then cuts it to
    // the locked room. In both branches the string takes what was converted even when the result
    // is E_FAIL.
    if (IsLocked()) {
        Assign(CharsOf<C>(converted), static_cast<int32_t>(converted->GetSize() / sizeof(C)) - 1);
    } else {
        m_buffer = std::move(converted);
    }
    return result;
}

template <class C, class O>
void StringT<C, O>::Empty() {
    // A locked string keeps its room, so the pointer that Lock returned stays usable; an unlocked
    // one gives its buffer up.
    if (IsLocked()) {
        Data()[0] = 0;
        m_lockedLength = 0;
    } else
        m_buffer = EmptyBuffer();
}

// ---------------------------------------------------------------------------
// Reading

template <class C, class O>
int StringT<C, O>::Compare(const StringT& other) const {
    if (m_buffer.Get() == other.m_buffer.Get())
        return 0;
    using Unit = std::conditional_t<std::is_same_v<C, char>, unsigned char, uint32_t>;
    const C* a = GetString();
    const C* b = other.GetString();
    const int32_t lengthA = GetLength();
    const int32_t lengthB = other.GetLength();
    const int32_t common = std::min(lengthA, lengthB);
    for (int32_t i = 0; i < common; ++i) {
        // Units compare as unsigned values: the byte 0xE9 sorts after "z" (0x7A), where a signed
        // char would put it before.
        const Unit x = static_cast<Unit>(a[i]);
        const Unit y = static_cast<Unit>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: "ab" before "abc".
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

template <class C, class O>
bool StringT<C, O>::IsEqual(const StringT& other) const {
    if (m_buffer.Get() == other.m_buffer.Get())
        return true;
    return View() == other.View();
}

template <class C, class O>
bool StringT<C, O>::IsEqual(const C* text) const {
    // Null compares equal to the empty string.
    if (!text)
        return IsEmpty();
    const int32_t length = GetLength();
    // One character past the length is enough to recognise a longer text: for "ab" the limit is 3,
    // so "abcdef" measures 3 and differs without being read to its end.
    return BoundedLength(text, int64_t(length) + 1) == length &&
           std::char_traits<C>::compare(GetString(), text, static_cast<size_t>(length)) == 0;
}

template <class C, class O>
int32_t StringT<C, O>::Find(const StringT& other) const {
    // An empty other is found at 0, also in an empty string.
    const size_t at = View().find(other.View());
    return at == std::basic_string_view<C>::npos ? -1 : static_cast<int32_t>(at);
}

template <class C, class O>
int32_t StringT<C, O>::Split(const C* separators, StringArrayT<C, O>& out) const {
    out.RemoveAll();
    const std::basic_string_view<C> text = View();
    const std::basic_string_view<C> set =
        separators ? std::basic_string_view<C>(separators) : std::basic_string_view<C>();
    // An empty text and a null or empty set also end here, so the result then is one part, the
    // string itself, and not an empty array.
    size_t at = text.find_first_of(set);
    if (at == std::basic_string_view<C>::npos) {
        out.Add(*this);
        return 1;
    }
    size_t start = 0;
    // Neighbouring separators give an empty part, but a separator at the end gives none: "a,,b,"
    // split at "," yields "a", "" and "b", because start then equals the size and the loop ends.
    while (start < text.size()) {
        at = text.find_first_of(set, start);
        const size_t end = at == std::basic_string_view<C>::npos ? text.size() : at;
        out.Add(StringT(text.substr(start, end - start)));
        start = end == text.size() ? end : end + 1;
    }
    return static_cast<int32_t>(out.GetCount());
}

template <class C, class O>
StringArrayT<C, O> StringT<C, O>::Split(const C* separators) const {
    StringArrayT<C, O> parts;
    Split(separators, parts);
    return parts;
}

template <class C, class O>
bool StringT<C, O>::StartsWith(const StringT& other) const {
    if (m_buffer.Get() == other.m_buffer.Get())
        return true;
    // substr clips at the end of the text, so a longer other compares unequal. An empty other is a
    // prefix of every string.
    return View().substr(0, static_cast<size_t>(other.GetLength())) == other.View();
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Slice(int64_t start, int64_t count) const {
    const int64_t length = GetLength();
    // A negative start counts from the end, and whatever lies before the first character is taken
    // off count. For "abcdef", start -8 and count 4 become 0 and 2 and give "ab".
    if (start < 0) {
        start += length;
        if (start < 0) {
            count += start;
            start = 0;
        }
    }
    if (start >= length || count <= 0)
        return StringT();
    // A count that runs past the end is clipped: start 4 and count 5 in "abcdef" give "ef". The
    // 64-bit sum cannot overflow for the 32-bit values Mid passes.
    if (start + count > length)
        count = length - start;
    return StringT(GetString() + start, static_cast<int32_t>(count));
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Mid(int32_t start, int32_t count) const {
    return Slice(start, count);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Mid(int32_t start) const {
    // For a negative start this count is larger than what is left, and Slice clips it: -2 in
    // "abcdef" asks for 8 characters from 4 and gets "ef".
    return Slice(start, int64_t(GetLength()) - start);
}

template <class C, class O>
template <class F>
void StringT<C, O>::ReplaceEach(F map) {
    const C* text = GetString();
    const int32_t length = GetLength();
    int32_t first = 0;
    // When map changes nothing the buffer stays as it is, possibly shared, and nothing is
    // allocated.
    while (first < length && map(text[first]) == text[first])
        ++first;
    if (first == length)
        return;
    // The buffer may be shared, so an unlocked string writes to a copy. A locked string already
    // has its own, and replacing it would invalidate the pointer Lock returned.
    if (!IsLocked()) {
        RCPtr<LIBuffer> fresh = NewBuffer<C>(int64_t(length) + 1);
        std::memcpy(CharsOf<C>(fresh), text, static_cast<size_t>(length) * sizeof(C));
        m_buffer = std::move(fresh);
    }
    // Fetched again, because text may still point into the buffer just replaced.
    C* out = Data();
    for (int32_t i = first; i < length; ++i)
        out[i] = map(out[i]);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::ToUpper() const {
    // ReplaceEach moves the copy to a buffer of its own before it writes, so this string keeps its
    // text. The mapping is one character to one, so the length stays the same.
    StringT result(*this);
    result.ReplaceEach([](C c) { return MapCase(c, true); });
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::ToLower() const {
    StringT result(*this);
    result.ReplaceEach([](C c) { return MapCase(c, false); });
    return result;
}

template <class C, class O>
typename StringT<C, O>::OtherString
StringT<C, O>::ToNarrowString() const requires std::is_same_v<C, wchar_t> {
    OtherString result;
    OtherString::ConvertFromOther(result.m_buffer, GetString(), GetLength());
    return result;
}

template <class C, class O>
typename StringT<C, O>::OtherString StringT<C, O>::ToWideString() const requires std::is_same_v<C, char> {
    OtherString result;
    OtherString::ConvertFromOther(result.m_buffer, GetString(), GetLength());
    return result;
}

template <class C, class O>
std::string StringT<C, O>::ToStdString() const {
    // Narrow bytes are copied as they stand; wide text comes out as UTF-8.
    if constexpr (std::is_same_v<C, char>)
        return std::string(View());
    else
        return UTF8FromWide(View());
}

template <class C, class O>
std::wstring StringT<C, O>::ToStdWString() const {
    if constexpr (std::is_same_v<C, wchar_t>)
        return std::wstring(View());
    else
        return WideFromUTF8(View());
}

// ---------------------------------------------------------------------------
// Changing in place

template <class C, class O>
C* StringT<C, O>::Lock(int32_t n) {
    // Locks do not nest: a second Lock returns null and leaves the first in force.
    if (IsLocked() || n < 0)
        return nullptr;
    // n counts the terminator, so 0 asks for room for the present text and no more.
    if (n == 0)
        n = GetLength() + 1;
    // Worked out before the buffer is touched, so a size that cannot be represented throws with
    // the string unchanged.
    const uint32_t bytes = ByteSize<C>(n);
    if (!m_buffer) {
        m_buffer = NewBuffer<C>(n);
    } else if (m_buffer->GetRefCount() > 1) {
        // Another holder uses this buffer too, and writing to it would change that holder's text,
        // so the lock works on a private copy.
        RCPtr<LIBuffer> own;
        m_buffer->Clone(own, bytes, 0);
        m_buffer = std::move(own);
        if (!m_buffer) {
            const std::string function = std::is_same_v<C, wchar_t> ? "TQ::StringT<wchar_t,char>::Lock"
                                                                    : "TQ::StringT<char,wchar_t>::Lock";
            TQ_THROW_AT(std::runtime_error, "", function);
        }
    }
    // While the raw pointer is out, no other string may adopt this buffer; the constructor that
    // takes a buffer tests for this mark and copies instead.
    m_buffer->SetUnshareable(true);
    const uint32_t before = m_buffer->GetSize();
    m_buffer->SetSize(bytes);
    // Bytes gained by growing are cleared so that no stray characters can follow the old text.
    if (bytes > before)
        std::memset(m_buffer->GetBytes() + before, 0, bytes - before);
    // The room ends in 0 even when it is shorter than the text: Lock(3) on "abcdef" leaves "ab".
    // The measuring that follows therefore stops inside the room.
    Data()[n - 1] = 0;
    MeasureLocked();
    return Data();
}

template <class C, class O>
void StringT<C, O>::FinishUnlock(int32_t length) {
    // An empty result drops the room altogether and uses the empty buffer.
    if (length == 0) {
        m_buffer = EmptyBuffer();
        return;
    }
    // The caller must be done with the raw pointer, since the buffer may be shared again from here
    // on. Unused room is given back: after Lock(100) and a length of 5, six characters remain.
    m_buffer->SetUnshareable(false);
    m_buffer->SetSize(ByteSize<C>(int64_t(length) + 1));
    Data()[length] = 0;
}

template <class C, class O>
HRESULT StringT<C, O>::Unlock() {
    if (!IsLocked())
        return S_FALSE;
    // The length is measured anew, because the holder of the pointer may have changed the text
    // without the string knowing.
    FinishUnlock(MeasureLocked());
    return S_OK;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::Append(const StringT& other) {
    if (other.IsEmpty())
        return *this;
    if (m_buffer.Get() == other.m_buffer.Get()) {
        // Appending a string to itself: work from a copy of the characters, since
        // growing the buffer may move them.
        StringT copy;
        copy.Assign(other.GetString(), other.GetLength());
        return Append(copy);
    }
    // Noted before Lock below changes the state: at the end it decides whether the caller's lock
    // stays or the one taken here is closed.
    const bool wasLocked = IsLocked();
    const int64_t length = wasLocked ? LockedLength() : GetLength();
    const int64_t added = other.GetLength();
    const int64_t total = length + added;
    // Tested before anything is changed, so the string keeps its text when this throws.
    if (total > kMaxLength)
        TQ_THROW_BAD_ALLOC();
    C* text;
    if (wasLocked) {
        // Growing may move the room, so the text pointer is fetched afterwards. A pointer the
        // caller took from Lock earlier must then be fetched again too.
        GrowLockedRoom(total + 1);
        text = Data();
    } else {
        // Lock leaves a shared buffer and keeps the old characters, so only the added ones need
        // copying.
        text = Lock(static_cast<int32_t>(total + 1));
    }
    std::memcpy(text + length, other.GetString(), static_cast<size_t>(added) * sizeof(C));
    text[total] = 0;
    if (wasLocked)
        m_lockedLength = static_cast<int32_t>(total);
    else
        FinishUnlock(static_cast<int32_t>(total));
    return *this;
}

template <class C, class O>
void StringT<C, O>::GrowLockedRoom(int64_t n) {
    if (n <= Room())
        return;
    // The cap applies to the extra growth only, so that ByteSize does not throw for spare room
    // when n itself would fit.
    const int64_t limit = std::min<int64_t>(int64_t(kMaxLength) + 1, int64_t(0xFFFFFFFFu / sizeof(C)));
    // Growing by half keeps repeated appends from resizing each time: a room of 100 asked for 101
    // becomes 150, while one asked for 400 becomes 400.
    const int64_t grown = std::min<int64_t>(int64_t(Room()) * 3 / 2, limit);
    const uint32_t bytes = ByteSize<C>(std::max<int64_t>(n, grown));
    const uint32_t before = m_buffer->GetSize();
    m_buffer->SetSize(bytes);
    // n is larger than the room here, so bytes exceeds before and the difference cannot wrap.
    std::memset(m_buffer->GetBytes() + before, 0, bytes - before);
}

template <class C, class O>
HRESULT StringT<C, O>::Insert(int32_t index, const StringT& other) {
    const int32_t length = IsLocked() ? LockedLength() : GetLength();
    // An index equal to the length is valid and means appending.
    if (index < 0 || index > length)
        return E_INVALIDARG;
    if (other.IsEmpty())
        return S_OK;
    if (index == length) {
        Append(other);
        return S_OK;
    }
    if (m_buffer.Get() == other.m_buffer.Get()) {
        // Inserting a locked string into itself: the room may move as it grows.
        StringT copy;
        copy.Assign(other.GetString(), other.GetLength());
        return Insert(index, copy);
    }
    const int64_t added = other.GetLength();
    const int64_t total = int64_t(length) + added;
    if (total > kMaxLength)
        TQ_THROW_BAD_ALLOC();
    if (IsLocked()) {
        // In place, as Append does: the room grows and the lock stays.
        GrowLockedRoom(total + 1);
        C* text = Data();
        // The tail must move before the new text overwrites it, and the two ranges may overlap,
        // hence memmove. Inserting "cd" at 2 in "abef" first moves "ef" from 2 to 4.
        std::memmove(text + index + added, text + index, static_cast<size_t>(length - index) * sizeof(C));
        std::memcpy(text + index, other.GetString(), static_cast<size_t>(added) * sizeof(C));
        text[total] = 0;
        m_lockedLength = static_cast<int32_t>(total);
        return S_OK;
    }
    // An unlocked string is assembled in a new one from head, inserted text and tail, so a buffer
    // shared with other strings is not written to, and this string changes only once the result is
    // complete.
    StringT result;
    C* text = result.Lock(static_cast<int32_t>(total + 1));
    std::memcpy(text, GetString(), static_cast<size_t>(index) * sizeof(C));
    std::memcpy(text + index, other.GetString(), static_cast<size_t>(added) * sizeof(C));
    std::memcpy(text + index + added, GetString() + index, static_cast<size_t>(length - index) * sizeof(C));
    text[total] = 0;
    result.FinishUnlock(static_cast<int32_t>(total));
    *this = std::move(result);
    return S_OK;
}

template <class C, class O>
HRESULT StringT<C, O>::Insert(int32_t index, const C* text, int32_t maxCount) {
    // Null text or a count of 0 becomes an empty string, so with a valid index the call returns
    // S_OK and changes nothing.
    return Insert(index, StringT(text, maxCount));
}

template <class C, class O>
HRESULT StringT<C, O>::Insert(int32_t index, const O* text, int32_t maxCount) {
    // A bad index is refused before the work of converting.
    if (index < 0 || index > GetLength())
        return E_INVALIDARG;
    StringT converted;
    converted.Assign(text, maxCount);
    return Insert(index, converted);
}

// Joins what lies before index to what lies after the removed range: index 1 and count 2 in
// "abcdef" join "a" and "def".
template <class C, class O>
bool StringT<C, O>::Delete(int32_t index, int32_t count) {
    const int32_t length = GetLength();
    // index must name an existing character even when count is 0, so on an empty string the result
    // is false. The sum is taken in 64 bits, because two large values would overflow 32.
    if (index < 0 || count < 0 || index >= length || int64_t(index) + count > length)
        return false;
    if (count == 0)
        return true;
    *this = Slice(0, index) + Slice(int64_t(index) + count, length);
    return true;
}

template <class C, class O>
void StringT<C, O>::Trim() {
    const C* text = GetString();
    const int32_t length = GetLength();
    int32_t first = 0;
    while (first < length && IsTrimmed(text[first]))
        ++first;
    int32_t end = length;
    // Stopping at first keeps the count from going negative: in a text of blanks only, first
    // already equals length and Slice returns the empty string.
    while (end > first && IsTrimmed(text[end - 1]))
        --end;
    // With nothing to cut, the string keeps its buffer.
    if (first == 0 && end == length)
        return;
    *this = Slice(first, end - first);
}

template <class C, class O>
void StringT<C, O>::ReplaceChars(const C* set, C replacement) {
    // A replacement of 0 is refused, because it would end the text in the middle.
    if (replacement == 0 || !set || set[0] == 0)
        return;
    const std::basic_string_view<C> members(set);
    ReplaceEach([&](C c) { return members.find(c) != std::basic_string_view<C>::npos ? replacement : c; });
}

template <class C, class O>
int32_t StringT<C, O>::Replace(const StringT& searched, const StringT& replacement, int32_t count) {
    // An empty replacement changes nothing, so this method cannot be used to remove text.
    if (count == 0 || searched.IsEmpty() || replacement.IsEmpty())
        return 0;
    // Without a limit, a replacement that contains the searched text would be found again after
    // each step and the loop would not end. With a positive count it is allowed: "a" by "ba",
    // twice, turns "a" into "bba".
    if (count < 0 && replacement.Find(searched) >= 0)
        return 0;
    // The work is done on a copy, so this string can itself be passed as searched or replacement.
    StringT text(View());
    const int32_t searchedLength = searched.GetLength();
    int32_t done = 0;
    // The search starts again from the beginning each time, so matches formed by an earlier
    // replacement count too: "ab" by "b" turns "aabb" into "abb" and then "bb", and returns 2.
    for (int32_t at = text.Find(searched); at >= 0; at = text.Find(searched)) {
        text.Delete(at, searchedLength);
        if (FAILED(text.Insert(at, replacement)))
            break;
        if (++done == count)
            break;
    }
    *this = text;
    return done;
}

// ---------------------------------------------------------------------------
// Making strings

template <class C, class O>
StringT<C, O> StringT<C, O>::Format(const wchar_t* format, ...) requires std::is_same_v<C, wchar_t> {
    // The parameter is spelled wchar_t, not C, so that the narrow string's
    // two forms never share one signature (Clang would give them one symbol);
    // explicit instantiation may instantiate this for the narrow string too.
    StringT result;
    if constexpr (std::is_same_v<C, wchar_t>) {
        va_list args;
        va_start(args, format);
        result = FormatV(format, args);
        va_end(args);
    }
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Format(const char* format, ...) requires std::is_same_v<C, char> {
    // Explicit instantiation may instantiate this for the wide string too
    // (Clang does), where it is never called: only the narrow form formats.
    StringT result;
    if constexpr (std::is_same_v<C, char>) {
        va_list args;
        va_start(args, format);
        result = FormatV(format, args);
        va_end(args);
    }
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FormatV(const C* format, va_list args) {
    if (!format || format[0] == 0)
        return StringT();
    // One working buffer per instance, so formatting allocates only the result;
    // the lock serialises its users.
    static FastLock lock;
    static C work[kFormatRoom];
    // Held until return, because the result is copied out of the shared working buffer.
    CAutoFastLock hold(&lock);
    Platform::TextLocaleScope numbersInCLocale;

    // If the formatter fails before writing anything, the text left here by an earlier call must
    // not be taken for its output.
    work[0] = 0;
    // Formatting uses up the list it is given, so each pass gets a copy and args stays good for
    // another one.
    va_list pass;
    va_copy(pass, args);
    const int written = FormatInto(work, kFormatRoom, format, pass);
    va_end(pass);
    // written leaves out the terminator, so it must be below the room; an equal value means the
    // last character was lost to the 0.
    if (written >= 0 && written < kFormatRoom)
        return StringT(work, written);

    if constexpr (std::is_same_v<C, char>) {
        if (written < 0) {
            // An argument that cannot be converted: keep what came before it.
            work[kFormatRoom - 1] = 0;
            return StringT(work);
        }
        // The formatter said how much room the whole text needs.
        StringT result;
        // The second pass formats the same arguments, so written characters and the 0 fit exactly.
        C* text = result.Lock(written + 1);
        va_copy(pass, args);
        FormatInto(text, static_cast<size_t>(written) + 1, format, pass);
        va_end(pass);
        result.Unlock();
        return result;
    } else {
        // A wide formatter that ran out of room leaves the room full without a
        // terminator; one that met an unconvertible argument stops earlier.
        size_t room = kFormatRoom;
        const C* filled = work;
        std::unique_ptr<C[]> larger;
        // A room with no 0 among its first room - 1 characters was filled, so it doubles and the
        // formatting runs again. An earlier 0 means that more room would not help, and the loop
        // ends.
        while (BoundedLength(filled, int64_t(room) - 1) == int64_t(room) - 1 && room < kMaxWideFormatRoom) {
            room *= 2;
            larger = std::make_unique<C[]>(room);
            larger[0] = 0;
            va_copy(pass, args);
            const int grown = FormatInto(larger.get(), room, format, pass);
            va_end(pass);
            if (grown >= 0)
                return StringT(larger.get(), grown);
            filled = larger.get();
        }
        // Unconvertible argument, or a text beyond any sensible size: keep what
        // was formatted, cut within the room.
        C* last = larger ? larger.get() : work;
        // room is the size of whichever buffer last points to: the working buffer if the loop
        // never ran, otherwise the latest larger one.
        last[room - 1] = 0;
        return StringT(last);
    }
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FromInt(int32_t value, int32_t width) {
    // Widened to match the "ll" of the format. A width of 0 or more pads with zeros, sign
    // included, and never cuts: -5 with 4 gives "-005", 1234 with 2 gives "1234".
    const long long wide = value;
    if constexpr (std::is_same_v<C, char>)
        return width < 0 ? Format("%lld", wide) : Format("%0*lld", width, wide);
    else
        return width < 0 ? Format(L"%lld", wide) : Format(L"%0*lld", width, wide);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FromUInt(uint32_t value, int32_t width) {
    // As in FromInt, a negative width means no padding: 7 gives "7", and with width 3 "007".
    const unsigned long long wide = value;
    if constexpr (std::is_same_v<C, char>)
        return width < 0 ? Format("%llu", wide) : Format("%0*llu", width, wide);
    else
        return width < 0 ? Format(L"%llu", wide) : Format(L"%0*llu", width, wide);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FromDouble(double value, int32_t precision) {
    // A negative precision leaves the default of six decimals: 1.5 gives "1.500000", and with
    // precision 2 "1.50".
    if constexpr (std::is_same_v<C, char>)
        return precision < 0 ? Format("%f", value) : Format("%.*f", precision, value);
    else
        return precision < 0 ? Format(L"%f", value) : Format(L"%.*f", precision, value);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FromBinary(int32_t encoding, const void* bytes, uint32_t count) {
    // An unknown encoding gives the empty string, the same as no input.
    if (!bytes || count == 0 || (encoding != kBinaryHex && encoding != kBinaryBase64))
        return StringT();
    const auto* in = static_cast<const uint8_t*>(bytes);
    StringT result;
    if (encoding == kBinaryHex) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // Two digits a byte, high half first, so 0x3F becomes "3F". The 64-bit product lets the
        // length test see the true size.
        const int64_t length = int64_t(count) * 2;
        if (length > kMaxLength)
            TQ_THROW_BAD_ALLOC();
        C* out = result.Lock(static_cast<int32_t>(length + 1));
        for (uint32_t i = 0; i < count; ++i) {
            *out++ = static_cast<C>(kDigits[in[i] >> 4]);
            *out++ = static_cast<C>(kDigits[in[i] & 0x0F]);
        }
        result.FinishUnlock(static_cast<int32_t>(length));
        return result;
    }
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Each started group of three bytes takes four characters: 3 bytes give 4, 4 bytes give 8.
    const int64_t length = (int64_t(count) + 2) / 3 * 4;
    if (length > kMaxLength)
        TQ_THROW_BAD_ALLOC();
    C* out = result.Lock(static_cast<int32_t>(length + 1));
    uint32_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes make 24 bits, read as four indexes of six bits from the top: 4D 61 6E gives
        // 19, 22, 5 and 46, which is "TWFu".
        const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = static_cast<C>(kAlphabet[(group >> 18) & 0x3F]);
        *out++ = static_cast<C>(kAlphabet[(group >> 12) & 0x3F]);
        *out++ = static_cast<C>(kAlphabet[(group >> 6) & 0x3F]);
        *out++ = static_cast<C>(kAlphabet[group & 0x3F]);
    }
    // The absent bytes count as zero bits, and "=" fills the group up to four: 4D alone gives
    // "TQ==", 4D 61 gives "TWE=".
    if (const uint32_t left = count - i; left > 0) {
        const uint32_t group = (uint32_t(in[i]) << 16) | (left == 2 ? uint32_t(in[i + 1]) << 8 : 0u);
        *out++ = static_cast<C>(kAlphabet[(group >> 18) & 0x3F]);
        *out++ = static_cast<C>(kAlphabet[(group >> 12) & 0x3F]);
        *out++ = left == 2 ? static_cast<C>(kAlphabet[(group >> 6) & 0x3F]) : C('=');
        *out++ = C('=');
    }
    result.FinishUnlock(static_cast<int32_t>(length));
    return result;
}

// ---------------------------------------------------------------------------
// Conversions

template <class C, class O>
HRESULT StringT<C, O>::ConvertFromOther(RCPtr<LIBuffer>& target, const O* text, int32_t count) {
    if (!text || count == 0 || text[0] == 0) {
        target = EmptyBuffer();
        return S_OK;
    }
    // The + 1 takes the terminator into the conversion; the measuring at the end leaves it out
    // again.
    if (count < 0)
        count = BoundedLength(text, kMaxLength) + 1;
    // Sized from a counting pass, so the buffer is not much larger than the text.
    int64_t room;
    if constexpr (std::is_same_v<C, wchar_t>)
        room = static_cast<int64_t>(WideLengthOfUTF8(reinterpret_cast<const uint8_t*>(text), size_t(count)));
    else
        room = static_cast<int64_t>(UTF8LengthOfWide(text, size_t(count)));
    // The converter is given only room characters; the extra place is kept for the 0 written after
    // it. That write is needed, since this buffer is not requested zero-filled as in NewBuffer.
    RCPtr<LIBuffer> fresh = LStringBuffer::Create(ByteSize<C>(room + 1), 0, false);
    C* out = CharsOf<C>(fresh);
    ConversionResult converted;
    int64_t written;
    if constexpr (std::is_same_v<C, wchar_t>) {
        const auto* source = reinterpret_cast<const uint8_t*>(text);
        wchar_t* cursor = out;
        converted = ConvertUTF8ToWide(&source, source + count, &cursor, out + room);
        written = cursor - out;
    } else {
        const wchar_t* source = text;
        auto* cursor = reinterpret_cast<uint8_t*>(out);
        converted =
            ConvertWideToUTF8(&source, source + count, &cursor, reinterpret_cast<uint8_t*>(out) + room);
        written = cursor - reinterpret_cast<uint8_t*>(out);
    }
    out[written] = 0;
    // The text ends at the first 0 (a count that took in the terminator, or a 0
    // inside the source).
    const int32_t length = BoundedLength(out, written + 1);
    if (length == 0) {
        target = EmptyBuffer();
    } else {
        // The buffer must end right after the text's 0. "abc" with a count of -1 converts 4
        // characters, measures 3, and is cut from 5 places to 4.
        if (length < room)
            fresh->SetSize(ByteSize<C>(int64_t(length) + 1));
        target = std::move(fresh);
    }
    // target is set on failure too, to the text written before the converter stopped.
    return converted == ConversionResult::kConversionOK ? S_OK : E_FAIL;
}

template <class C, class O>
HRESULT StringT<C, O>::ConvertFromUTF8(RCPtr<LIBuffer>& target, const char* text,
                                       int32_t count) requires std::is_same_v<C, wchar_t> {
    // Compiled for the wide string only, also where explicit instantiation
    // reaches the narrow one.
    if constexpr (std::is_same_v<C, wchar_t>)
        return ConvertFromOther(target, text, count);
    else
        return E_NOTIMPL;
}

template <class C, class O>
HRESULT StringT<C, O>::ConvertFromUTF16(RCPtr<LIBuffer>& target, const wchar_t* text,
                                        int32_t count) requires std::is_same_v<C, char> {
    // Compiled for the narrow string only, also where explicit instantiation
    // reaches the wide one.
    if constexpr (std::is_same_v<C, char>)
        return ConvertFromOther(target, text, count);
    else
        return E_NOTIMPL;
}

std::ostream& operator<<(std::ostream& out, const WString& text) {
    // A byte stream takes the wide text as UTF-8.
    return out << text.ToStdString();
}

std::ostream& operator<<(std::ostream& out, const NString& text) {
    return out << text.View();
}

// The member bodies above are not in the header, so other code links against these two
// instantiations.
template class StringT<wchar_t, char>;
template class StringT<char, wchar_t>;

} // namespace TQ
