// The framework's copy-on-write strings: a handle to a shared, reference-
// counted character buffer. WString (wchar_t, one code point per unit) holds
// the text of the program; NString (char, UTF-8) holds file contents, keys and
// conversions. One string object is used by one thread at a time; strings on
// different threads may share a buffer. Format may be called from any thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/SharedBuffer.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace TQ {

template <class C, class O>
class StringArrayT;

// C is the character type, O the character type of the other instance, the one
// this string converts from and to (UTF-8 <-> wide).
//
// An unlocked string's buffer is shareable and holds exactly its characters and
// one 0. Lock makes the buffer the string's own and hands out a writable pointer
// until Unlock; copies of a locked string copy its characters, and so do moves
// from one (the lock stays with the string that took it).
//
// A locked string keeps the length of its text, so that appending piece by
// piece under one lock costs the pieces, not the text built so far. Lock and
// GetLength measure the text (up to the first 0 in the room); the string's own
// changes keep the length. Writing through the pointer past the end is noticed
// by the next change; after writing a 0 inside the text, call GetLength (or
// Unlock) before changing the string further.
template <class C, class O>
class StringT {
    static_assert((std::is_same_v<C, wchar_t> && std::is_same_v<O, char>) ||
                      (std::is_same_v<C, char> && std::is_same_v<O, wchar_t>),
                  "StringT exists as StringT<wchar_t,char> and StringT<char,wchar_t>");

public:
    using CharType = C;
    using OtherString = StringT<O, C>;

    // The largest count of characters a string may hold; also "no limit" for
    // the maximum-count arguments.
    static constexpr int32_t kMaxLength = 0x7FFFFFFE;
    // Characters Format produces without allocating beyond the result.
    static constexpr int32_t kFormatRoom = 16384;
    // FromBinary encodings.
    static constexpr int32_t kBinaryHex = 0;
    static constexpr int32_t kBinaryBase64 = 1;

    StringT();
    StringT(const StringT& other);
    // Takes other's buffer, which leaves other empty; a locked other is copied
    // and keeps its lock and text.
    StringT(StringT&& other);
    StringT(const C* text);
    // At most maxCount characters of text (fewer when a 0 comes first).
    StringT(const C* text, int32_t maxCount);
    // A one-character string (c = 0 gives an empty text in a buffer of its own).
    explicit StringT(C c);
    // Converted from the other encoding; an illegal or truncated UTF-8 sequence
    // ends the text there.
    StringT(const O* text);
    // The text in a byte buffer: its characters up to the first 0 (all when
    // there is none). A shareable buffer that holds exactly one text and its 0
    // is shared; any other is copied.
    explicit StringT(const ConstRCPtr<LIBuffer>& buffer);
    StringT(const std::basic_string<C>& text);
    explicit StringT(std::basic_string_view<C> text);
    StringT(const std::basic_string<O>& text);
    virtual ~StringT() = default;

    StringT& operator=(const StringT& other);
    StringT& operator=(StringT&& other);
    StringT& operator=(const C* text);
    StringT& operator=(const O* text);

    // Sets the text to at most maxCount characters of text (a negative count
    // means no limit). Into a locked string the text is copied into the locked
    // room, cut to fit it.
    void Assign(const C* text, int32_t maxCount = kMaxLength);
    // Converted from the other encoding; E_FAIL (the converted prefix kept)
    // when the UTF-8 was illegal or truncated.
    HRESULT Assign(const O* text, int32_t maxCount = kMaxLength);
    // Locked: writes a 0 at the start. Unlocked: shares the empty string.
    void Empty();

    int32_t GetLength() const;
    // The characters, 0-terminated; never null.
    const C* GetString() const { return reinterpret_cast<const C*>(m_buffer->GetBytes()); }
    bool IsEmpty() const { return GetString()[0] == 0; }
    bool IsLocked() const { return m_buffer && !m_buffer->IsShareable(); }
    std::basic_string_view<C> View() const { return {GetString(), static_cast<size_t>(GetLength())}; }
    // The buffer holding the characters, for holders that share text as bytes.
    const ConstRCPtr<LIBuffer>& GetBuffer() const { return m_buffer; }

    bool IsEqual(const StringT& other) const;
    // A null text equals an empty string.
    bool IsEqual(const C* text) const;
    // Position of the first occurrence of other, or -1.
    int32_t Find(const StringT& other) const;
    bool StartsWith(const StringT& other) const;
    // count characters from start. A negative start counts from the end; what
    // lies before the beginning is taken off count. Cut at the end.
    StringT Mid(int32_t start, int32_t count) const;
    StringT Mid(int32_t start) const;
    // The parts between separators (any character of separators). A text
    // without a separator is its own only part, an empty text included; two
    // separators in a row give an empty part between them, while a trailing
    // separator adds none. Fills out (emptied first) and returns the count.
    // Callers include StringArray.h.
    int32_t Split(const C* separators, StringArrayT<C, O>& out) const;
    StringArrayT<C, O> Split(const C* separators) const;
    // Copies with each code unit case-mapped (locale-independent).
    StringT ToUpper() const;
    StringT ToLower() const;

    OtherString ToNarrowString() const requires std::is_same_v<C, wchar_t>;
    OtherString ToWideString() const requires std::is_same_v<C, char>;
    // The text as UTF-8 and as wide standard strings (either instance).
    std::string ToStdString() const;
    std::wstring ToStdWString() const;

    // Writable room for n characters including the terminating 0 (n = 0: the
    // length + 1), with the text kept as far as it fits. Null when the string
    // is already locked or n is negative.
    C* Lock(int32_t n = 0);
    // Ends a lock: S_FALSE when the string was not locked, else S_OK. The text
    // ends at the first 0 within the room.
    HRESULT Unlock();

    // Appending to a locked string grows its room and keeps it locked.
    StringT& Append(const StringT& other);
    StringT& operator+=(const StringT& other) { return Append(other); }
    // E_INVALIDARG (nothing changed) when index is outside 0..length. Into a
    // locked string, as Append: the room grows, no text is lost, the lock stays.
    HRESULT Insert(int32_t index, const StringT& other);
    HRESULT Insert(int32_t index, const C* text, int32_t maxCount);
    HRESULT Insert(int32_t index, const O* text, int32_t maxCount);
    // False (nothing changed) unless index..index+count lies inside the text.
    bool Delete(int32_t index, int32_t count);
    // Removes leading and trailing blanks, tabs, carriage returns and line feeds.
    void Trim();
    // Replaces every character found in set by replacement (0: no change).
    void ReplaceChars(const C* set, C replacement);
    // Replaces the first occurrence of searched by replacement, then searches
    // again from the start, until none is left or count replacements were
    // made (a negative count: no limit). The number of replacements; 0 and
    // no change for a count of 0 or an empty searched text or replacement,
    // and, with no limit, for a replacement holding searched (it would be
    // found again for ever). Work is done on a copy stored back at the end.
    int32_t Replace(const StringT& searched, const StringT& replacement, int32_t count);

    // printf-style formatting in the C locale (wide text: wide arguments are
    // %ls, narrow UTF-8 arguments %s). Never overflows: longer results get a
    // larger working buffer.
    static StringT Format(const wchar_t* format, ...) requires std::is_same_v<C, wchar_t>;
    [[gnu::format(printf, 1, 2)]] static StringT Format(const char* format,
                                                        ...) requires std::is_same_v<C, char>;
    static StringT FormatV(const C* format, va_list args);
    // Decimal text; width >= 0 zero-pads to at least that many characters
    // (a minus sign counts).
    static StringT FromInt(int32_t value, int32_t width = -1);
    static StringT FromUInt(uint32_t value, int32_t width = -1);
    // Fixed-point text with precision decimals (six when negative).
    static StringT FromDouble(double value, int32_t precision = -1);
    // kBinaryHex: two upper-case digits per byte; kBinaryBase64: RFC 4648
    // base64 with padding. Other encodings give an empty string.
    static StringT FromBinary(int32_t encoding, const void* bytes, uint32_t count);

    // Fills target with the wide text of count UTF-8 bytes (count < 0: up to
    // and including the terminator). E_FAIL when a sequence is illegal or
    // truncated; the text before it stays.
    static HRESULT ConvertFromUTF8(RCPtr<LIBuffer>& target, const char* text,
                                   int32_t count) requires std::is_same_v<C, wchar_t>;
    // Fills target with the UTF-8 text of count wide characters (count < 0: up
    // to and including the terminator). Characters without a UTF-8 form become
    // U+FFFD.
    static HRESULT ConvertFromUTF16(RCPtr<LIBuffer>& target, const wchar_t* text,
                                    int32_t count) requires std::is_same_v<C, char>;

    // The process-wide empty string whose buffer every empty result shares.
    static const StringT& GetEmptyString();

    friend bool operator==(const StringT& a, const StringT& b) { return a.IsEqual(b); }
    friend bool operator==(const StringT& a, const C* b) { return a.IsEqual(b); }
    // Ordered by code unit values compared unsigned, a prefix first.
    friend bool operator<(const StringT& a, const StringT& b) { return a.Compare(b) < 0; }
    friend bool operator<=(const StringT& a, const StringT& b) { return a.Compare(b) <= 0; }
    friend bool operator>(const StringT& a, const StringT& b) { return a.Compare(b) > 0; }
    friend bool operator>=(const StringT& a, const StringT& b) { return a.Compare(b) >= 0; }
    friend StringT operator+(const StringT& a, const StringT& b) {
        StringT result(a);
        result.Append(b);
        return result;
    }

private:
    friend class StringT<O, C>;
    struct EmptyTag {};
    explicit StringT(EmptyTag);

    // Negative, zero or positive, as this string orders before, with or after other.
    int Compare(const StringT& other) const;
    StringT Slice(int64_t start, int64_t count) const;
    // Maps every character through map; copies the text first unless locked.
    template <class F>
    void ReplaceEach(F map);
    C* Data() const { return reinterpret_cast<C*>(m_buffer->GetBytes()); }
    int32_t Room() const { return static_cast<int32_t>(m_buffer->GetSize() / sizeof(C)); }
    // Unlocks after the caller wrote length characters and a 0 into the room.
    void FinishUnlock(int32_t length);
    // A locked string's length: the kept one while the character there is
    // still the end of the text, else measured again.
    int32_t LockedLength() const;
    int32_t MeasureLocked() const;
    // Makes a locked string's room hold at least n characters (growing by half
    // at least, so text built piece by piece is copied a bounded number of times).
    void GrowLockedRoom(int64_t n);
    static HRESULT ConvertFromOther(RCPtr<LIBuffer>& target, const O* text, int32_t count);
    static const RCPtr<LIBuffer>& EmptyBuffer() { return GetEmptyString().m_buffer; }

    RCPtr<LIBuffer> m_buffer;
    // The text's length while locked (see LockedLength); unused otherwise.
    mutable int32_t m_lockedLength = 0;
};

using WString = StringT<wchar_t, char>;
using NString = StringT<char, wchar_t>;

// Writes the text as UTF-8 (test messages, logs).
std::ostream& operator<<(std::ostream& out, const WString& text);
std::ostream& operator<<(std::ostream& out, const NString& text);

// ---------------------------------------------------------------------------

template <class C, class O>
inline StringT<C, O>::StringT() : m_buffer(EmptyBuffer()) {}

template <class C, class O>
inline StringT<C, O>::StringT(const StringT& other) {
    if (other.IsLocked())
        Assign(other.GetString(), other.GetLength());
    else
        m_buffer = other.m_buffer;
}

template <class C, class O>
inline StringT<C, O>::StringT(StringT&& other) {
    if (other.IsLocked()) {
        Assign(other.GetString(), other.LockedLength());
        return;
    }
    m_buffer = std::move(other.m_buffer);
    other.m_buffer = EmptyBuffer();
}

template <class C, class O>
inline StringT<C, O>& StringT<C, O>::operator=(const StringT& other) {
    if (this == &other)
        return *this;
    if (!IsLocked() && !other.IsLocked())
        m_buffer = other.m_buffer;
    else
        Assign(other.GetString(), other.GetLength());
    return *this;
}

template <class C, class O>
inline StringT<C, O>& StringT<C, O>::operator=(StringT&& other) {
    if (this == &other)
        return *this;
    if (IsLocked() || other.IsLocked()) {
        // A locked target keeps its room; a locked source keeps its lock.
        Assign(other.GetString(), other.GetLength());
        return *this;
    }
    m_buffer = std::move(other.m_buffer);
    other.m_buffer = EmptyBuffer();
    return *this;
}

template <class C, class O>
inline int32_t StringT<C, O>::GetLength() const {
    if (!IsLocked())
        return static_cast<int32_t>(m_buffer->GetSize() / sizeof(C)) - 1;
    return MeasureLocked();
}

template <class C, class O>
inline int32_t StringT<C, O>::MeasureLocked() const {
    const C* text = Data();
    const int32_t room = Room();
    const C* end = std::char_traits<C>::find(text, static_cast<size_t>(room), C(0));
    m_lockedLength = end ? static_cast<int32_t>(end - text) : room;
    return m_lockedLength;
}

template <class C, class O>
inline int32_t StringT<C, O>::LockedLength() const {
    if (m_lockedLength >= 0 && m_lockedLength < Room() && Data()[m_lockedLength] == 0)
        return m_lockedLength;
    return MeasureLocked();
}

extern template class StringT<wchar_t, char>;
extern template class StringT<char, wchar_t>;

} // namespace TQ

template <class C, class O>
struct std::hash<TQ::StringT<C, O>> {
    size_t operator()(const TQ::StringT<C, O>& text) const noexcept {
        return std::hash<std::basic_string_view<C>>{}(text.View());
    }
};
