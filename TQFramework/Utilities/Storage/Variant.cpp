/*
 * Holds one tagged value: scalars as bits in a value field, text, bytes and lists in an owned heap
 * block, and borrowed buffers as a pointer to memory owned elsewhere. Setters end in Reset
 * followed by new content, or overwrite an owned block of equal size in place. Getters convert
 * according to the tag. A list is one block of records laid end to end, in the same format that
 * Serialize writes and Deserialize reads, so its elements are decoded on access. Comparison works
 * on the tag first, then on the field or the bytes.
 */
#include "TQFramework/Utilities/Storage/Variant.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/PackedRecords.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

namespace TQ {

namespace {

// Tags of the version-0 record format, indexed by the old type code.
constexpr int32_t kVersion0Tags[] = {
    Variant::TagEmpty, Variant::TagBool,   Variant::TagInt32,          Variant::TagInt64,
    Variant::TagFloat, Variant::TagDouble, Variant::TagBorrowedBuffer, Variant::TagBorrowedConstBuffer,
    Variant::TagBytes, Variant::TagString, Variant::TagArray,
};

// Bytes a scalar occupies in records and in GetDataConst (0 for other kinds).
constexpr uint32_t ScalarWidth(int32_t tag) {
    return Variant::ScalarWidthOf(tag);
}

// This test and the two below rely on the order of the tags: scalars, then borrowed buffers, then
// owned kinds. A new tag has to be placed in the range whose handling it needs.
bool IsScalar(int32_t tag) {
    return tag >= Variant::TagBool && tag <= Variant::TagUInt64;
}
bool HasData(int32_t tag) {
    return tag >= Variant::TagBorrowedBuffer && tag <= Variant::TagArray;
}
// True for bytes, text and lists, whose block Reset frees.
bool IsOwned(int32_t tag) {
    return tag > Variant::TagBorrowedConstBuffer;
}

// Built byte by byte, so the input needs no alignment and the host's byte order does not matter:
// 34 12 with width 2 gives 0x1234. The width may be at most 8.
uint64_t ReadLittleEndian(const uint8_t* in, uint32_t width) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value |= uint64_t(in[i]) << (8 * i);
    return value;
}

void WriteLittleEndian(uint8_t* out, uint64_t value, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Half away from zero.
double Round(double x) {
    // 2.5 gives 3 and -2.5 gives -3. NaN passes through and is left to the conversions below.
    return x < 0 ? std::trunc(x - 0.5) : std::trunc(x + 0.5);
}

// Conversions of rounded values that stay defined out of range: NaN gives 0,
// values beyond the 64-bit range stop at its ends; narrower results keep the
// low bits of the 64-bit value.
int64_t ToInt64(double r) {
    // NaN fails both range comparisons and would reach the cast, which is undefined for it.
    if (std::isnan(r))
        return 0;
    // The bound is 2^63, because INT64_MAX has no exact double. The lower bound is exact, so -2^63
    // itself may still be cast.
    if (r >= 9223372036854775808.0)
        return INT64_MAX;
    if (r < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(r);
}

uint64_t ToUInt64(double r) {
    if (std::isnan(r))
        return 0;
    if (r >= 18446744073709551616.0)
        return UINT64_MAX;
    if (r >= 0)
        return static_cast<uint64_t>(r);
    // Negative values take the signed route and keep its bit pattern: -1.0 gives
    // 0xFFFFFFFFFFFFFFFF.
    return static_cast<uint64_t>(ToInt64(r));
}

float BitsToFloat(uint64_t bits) {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}
double BitsToDouble(uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// The value field of a signed kind of at most 32 bits widened with its sign.
uint64_t SignExtended(int32_t tag, uint64_t bits) {
    // The field holds narrow values zero-extended, so an Int8 of -1 is stored as 0xFF and becomes
    // all ones here. Other kinds pass unchanged.
    switch (tag) {
    case Variant::TagInt8:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(bits)));
    case Variant::TagInt16:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(bits)));
    case Variant::TagInt32:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(bits)));
    default:
        return bits;
    }
}

// True when [p, p + n) and [begin, begin + count) share a byte.
bool Overlaps(const void* p, uint32_t n, const uint8_t* begin, uint32_t count) {
    if (!p || !begin || n == 0 || count == 0)
        return false;
    // Compared as integers, since ordering pointers into unrelated blocks with < has no specified
    // result.
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto b = reinterpret_cast<uintptr_t>(begin);
    return a < b + count && b < a + n;
}

// Reads a record header: true, with the record length and the tag (version-0
// codes translated), when the header is acceptable within length bytes.
bool ReadHeader(const uint8_t* in, uint32_t length, uint32_t& recordLength, int32_t& tag) {
    if (!in || length < Variant::kRecordHeaderSize)
        return false;
    recordLength = static_cast<uint32_t>(ReadLittleEndian(in, 4));
    const uint32_t version = static_cast<uint32_t>(ReadLittleEndian(in + 4, 4));
    const int32_t code = static_cast<int32_t>(ReadLittleEndian(in + 8, 4));
    // Both bounds matter to the callers: they subtract the header size without a check for
    // underflow, and read up to recordLength bytes from the input. The payload size is not matched
    // against the tag here; Deserialize does that.
    if (recordLength > length || recordLength < Variant::kRecordHeaderSize)
        return false;
    if (version == Variant::kRecordVersion) {
        if (code < 0 || code > Variant::TagLast)
            return false;
        tag = code;
        return true;
    }
    // Old codes go through the table, so code 2 becomes TagInt32 and code 9 becomes TagString.
    if (version == 0) {
        if (code < 0 || code >= static_cast<int32_t>(std::size(kVersion0Tags)))
            return false;
        tag = kVersion0Tags[code];
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, assignment, setters

Variant::Variant(const Variant& other) {
    *this = other;
}

Variant::~Variant() {
    Reset();
}

Variant& Variant::operator=(const Variant& other) {
    if (this == &other)
        return *this;
    // The blocks belong to two different values and cannot overlap, so memcpy is enough here.
    if (IsOwned(other.m_tag) && IsOwned(m_tag) && m_data && other.m_data && other.m_count != 0 &&
        m_count == other.m_count) {
        // Owned storage of the right size is reused.
        if (m_tag == TagArray)
            OnListChanging();
        std::memcpy(m_data, other.m_data, m_count);
        m_tag = other.m_tag;
        return *this;
    }
    // From here on the old content is gone; if the allocation below fails, the value stays empty.
    Reset();
    if (IsOwned(other.m_tag)) {
        // Owned data is copied into storage of this value's own kind; an owned
        // kind without data keeps no pointer.
        if (other.m_count != 0 && other.m_data) {
            uint8_t* copy = AllocateBuffer(other.m_count);
            if (!copy)
                return *this;
            std::memcpy(copy, other.m_data, other.m_count);
            m_data = copy;
            m_count = other.m_count;
        }
    } else {
        // Scalars and borrowed buffers are copied as they are. A copied borrowed buffer refers to
        // the same outside memory, which must outlive both values.
        m_bits = other.m_bits;
        m_count = other.m_count;
    }
    m_tag = other.m_tag;
    return *this;
}

// Returns the value to TagEmpty. OnListChanging runs while the list's block still exists, and the
// field is zeroed so that no pointer to the freed block remains.
void Variant::Reset() {
    if (m_tag == TagArray)
        OnListChanging();
    if (IsOwned(m_tag) && m_data)
        FreeBuffer(m_data);
    m_bits = 0;
    m_count = 0;
    m_tag = TagEmpty;
}

void Variant::Clear() {
    Reset();
}

// Gives null instead of throwing when memory is short, so callers must test the result. FreeBuffer
// is the matching release.
uint8_t* Variant::AllocateBuffer(uint32_t n) {
    return new (std::nothrow) uint8_t[n];
}

void Variant::FreeBuffer(uint8_t* data) {
    delete[] data;
}

// The bits must arrive zero-extended beyond the width of the kind, because operator== compares the
// whole field.
void Variant::SetScalar(int32_t tag, uint64_t bits) {
    Reset();
    m_bits = bits;
    m_tag = tag;
}

void Variant::SetBool(bool value) {
    SetScalar(TagBool, value ? 1 : 0);
}
void Variant::SetInt8(int8_t value) {
    // The cast through the unsigned type keeps the upper bits zero: -1 is stored as 0xFF. The
    // other signed setters of up to 32 bits do the same.
    SetScalar(TagInt8, static_cast<uint8_t>(value));
}
void Variant::SetUInt8(uint8_t value) {
    SetScalar(TagUInt8, value);
}
void Variant::SetInt16(int16_t value) {
    SetScalar(TagInt16, static_cast<uint16_t>(value));
}
void Variant::SetUInt16(uint16_t value) {
    SetScalar(TagUInt16, value);
}
void Variant::SetInt32(int32_t value) {
    SetScalar(TagInt32, static_cast<uint32_t>(value));
}
void Variant::SetUInt32(uint32_t value) {
    SetScalar(TagUInt32, value);
}
void Variant::SetInt64(int64_t value) {
    SetScalar(TagInt64, static_cast<uint64_t>(value));
}
void Variant::SetUInt64(uint64_t value) {
    SetScalar(TagUInt64, value);
}
void Variant::SetFloat(float value) {
    SetScalar(TagFloat, std::bit_cast<uint32_t>(value));
}
void Variant::SetDouble(double value) {
    SetScalar(TagDouble, std::bit_cast<uint64_t>(value));
}

// Takes a copy of the bytes, or makes a zero-filled block when bytes is null and count is not 0.
// Returns the tag, or TagEmpty when the allocation fails, in which case the value is empty too.
// With a count of 0 the kind is set without a block.
int32_t Variant::SetOwned(int32_t tag, const void* bytes, uint32_t count) {
    // Owned storage of the right size is reused: no allocation for a value
    // rewritten in place (memmove, since the source may be the data itself).
    if (IsOwned(m_tag) && m_data && count != 0 && m_count == count) {
        if (m_tag == TagArray)
            OnListChanging();
        if (bytes)
            std::memmove(m_data, bytes, count);
        else
            std::memset(m_data, 0, count);
        m_tag = tag;
        return tag;
    }
    // The source may be this value's own data (v.SetString(v.GetString())).
    std::vector<uint8_t> keep;
    // Reached when the sizes differ, for example for a part of the value's own block. Reset would
    // free the source before it is copied, so it is saved first.
    if (Overlaps(bytes, count, IsOwned(m_tag) ? m_data : nullptr, m_count)) {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        keep.assign(begin, begin + count);
        bytes = keep.data();
    }
    Reset();
    if (count != 0) {
        uint8_t* data = AllocateBuffer(count);
        if (!data)
            return TagEmpty;
        if (bytes)
            std::memcpy(data, bytes, count);
        else
            std::memset(data, 0, count);
        m_data = data;
        m_count = count;
    }
    m_tag = tag;
    return tag;
}

namespace {

// The text and its terminator as one block, for SetOwned.
std::vector<uint8_t> TextWithTerminator(const char* text, size_t length) {
    // The block is one byte longer than the text and its size must fit in 32 bits, so UINT32_MAX -
    // 1 is the longest text accepted.
    if (length >= UINT32_MAX)
        TQ_THROW_OUT_OF_RANGE("text too long for a tagged value");
    std::vector<uint8_t> block(length + 1, 0);
    if (length)
        std::memcpy(block.data(), text, length);
    return block;
}

} // namespace

// Null text is stored as an empty string. The stored count includes the terminator: "ab" takes 3
// bytes and the empty string 1.
int32_t Variant::SetString(const char* text) {
    const std::vector<uint8_t> block = TextWithTerminator(text, text ? std::strlen(text) : 0);
    return SetOwned(TagString, block.data(), static_cast<uint32_t>(block.size()));
}

// Nothing is copied: the caller keeps ownership and must keep the memory alive while this value,
// or a copy of it, refers to it. A null pointer forces the count to 0.
void Variant::SetBorrowedBuffer(void* bytes, uint32_t count) {
    Reset();
    m_data = static_cast<uint8_t*>(bytes);
    m_count = bytes ? count : 0;
    m_tag = TagBorrowedBuffer;
}

void Variant::SetBorrowedConstBuffer(const void* bytes, uint32_t count) {
    Reset();
    // The constness dropped here is kept by the tag, for which GetData refuses a writable pointer.
    m_data = const_cast<uint8_t*>(static_cast<const uint8_t*>(bytes));
    m_count = bytes ? count : 0;
    m_tag = TagBorrowedConstBuffer;
}

Variant Variant::FromBool(bool value) {
    Variant v;
    v.SetBool(value);
    return v;
}
Variant Variant::FromInt8(int8_t value) {
    Variant v;
    v.SetInt8(value);
    return v;
}
Variant Variant::FromUInt8(uint8_t value) {
    Variant v;
    v.SetUInt8(value);
    return v;
}
Variant Variant::FromInt16(int16_t value) {
    Variant v;
    v.SetInt16(value);
    return v;
}
Variant Variant::FromUInt16(uint16_t value) {
    Variant v;
    v.SetUInt16(value);
    return v;
}
Variant Variant::FromInt32(int32_t value) {
    Variant v;
    v.SetInt32(value);
    return v;
}
Variant Variant::FromUInt32(uint32_t value) {
    Variant v;
    v.SetUInt32(value);
    return v;
}
Variant Variant::FromInt64(int64_t value) {
    Variant v;
    v.SetInt64(value);
    return v;
}
Variant Variant::FromUInt64(uint64_t value) {
    Variant v;
    v.SetUInt64(value);
    return v;
}
Variant Variant::FromFloat(float value) {
    Variant v;
    v.SetFloat(value);
    return v;
}
Variant Variant::FromDouble(double value) {
    Variant v;
    v.SetDouble(value);
    return v;
}
Variant Variant::FromString(const char* text) {
    Variant v;
    // The result of SetString is dropped; if the value's block cannot be allocated, the caller
    // sees it as TagEmpty.
    v.SetString(text);
    return v;
}
Variant Variant::FromBytes(const void* bytes, uint32_t count) {
    Variant v;
    v.SetBytes(bytes, count);
    return v;
}

// ---------------------------------------------------------------------------
// Getters

uint64_t Variant::FirstDataWord(uint32_t width) const {
    if (!m_data)
        return 0;
    // A block shorter than the width reads as if padded with zeros: 01 02 with width 4 gives
    // 0x0201.
    return ReadLittleEndian(m_data, m_count < width ? m_count : width);
}

// One conversion serves the four unsigned getters; T is the result type and
// every result keeps the low bits of a 64-bit value. Results of 32 bits and
// more widen the signed kinds with their sign and round floating values into
// the unsigned 64-bit range; the 8- and 16-bit results take the value field
// as stored and round through the signed range. Only the 8-bit result reads
// a bool as 0 or 1, whatever byte its record held.
template <class T>
T Variant::UnsignedValue() const {
    static_assert(std::is_unsigned_v<T> && sizeof(T) <= sizeof(uint64_t),
                  "an unsigned result of at most 64 bits");
    constexpr bool kWide = sizeof(T) >= sizeof(uint32_t);
    switch (m_tag) {
    case TagBool:
        return sizeof(T) == 1 ? static_cast<T>(m_bits != 0 ? 1 : 0) : static_cast<T>(m_bits);
    case TagInt8:
    case TagInt16:
    case TagInt32:
        // An Int8 of -1 gives 0xFFFFFFFF as a 32-bit result but 0x00FF as a 16-bit one.
        return static_cast<T>(kWide ? SignExtended(m_tag, m_bits) : m_bits);
    case TagUInt8:
    case TagUInt16:
    case TagUInt32:
    case TagInt64:
    case TagUInt64:
        return static_cast<T>(m_bits);
    case TagFloat:
    case TagDouble: {
        const double rounded = Round(m_tag == TagFloat ? BitsToFloat(m_bits) : BitsToDouble(m_bits));
        // 300.0 read as 8 bits keeps the low byte, 44. The narrow results go through ToInt64, so
        // -1.0 gives 255.
        return static_cast<T>(kWide ? ToUInt64(rounded) : static_cast<uint64_t>(ToInt64(rounded)));
    }
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
    case TagBytes:
        return static_cast<T>(FirstDataWord(sizeof(T)));
    case TagString:
        // Text converts to its length without the terminator, not to a number parsed from it.
        return static_cast<T>(m_count != 0 ? m_count - 1 : 0);
    default:
        return 0;
    }
}

bool Variant::GetBool() const {
    switch (m_tag) {
    case TagBool:
    case TagInt8:
    case TagUInt8:
    case TagInt16:
    case TagUInt16:
    case TagInt32:
    case TagUInt32:
    case TagInt64:
    case TagUInt64:
        return m_bits != 0;
    case TagFloat:
        // Compared as a number, not as bits, so -0.0 is false and NaN is true.
        return BitsToFloat(m_bits) != 0;
    case TagDouble:
        return BitsToDouble(m_bits) != 0;
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
        // The pointer decides, so a borrowed buffer of 0 bytes at a valid address is true.
        return m_data != nullptr;
    case TagBytes:
    case TagArray:
        return m_count != 0;
    case TagString:
        // A count of 1 is the terminator alone, which is the empty string.
        return m_count > 1;
    default:
        return false;
    }
}

int8_t Variant::GetInt8() const {
    return static_cast<int8_t>(GetUInt8());
}

uint8_t Variant::GetUInt8() const {
    return UnsignedValue<uint8_t>();
}

int16_t Variant::GetInt16() const {
    // The 16-bit conversion takes the field as stored and would give 255 for an Int8 of -1, so the
    // sign is restored here.
    if (m_tag == TagInt8)
        return static_cast<int8_t>(m_bits);
    return static_cast<int16_t>(GetUInt16());
}

uint16_t Variant::GetUInt16() const {
    return UnsignedValue<uint16_t>();
}

int32_t Variant::GetInt32() const {
    // Floating values are limited to the signed 64-bit range, then cut to the low 32 bits:
    // 3000000000.0 gives -1294967296.
    if (m_tag == TagFloat)
        return static_cast<int32_t>(ToInt64(Round(BitsToFloat(m_bits))));
    if (m_tag == TagDouble)
        return static_cast<int32_t>(ToInt64(Round(BitsToDouble(m_bits))));
    return static_cast<int32_t>(GetUInt32());
}

uint32_t Variant::GetUInt32() const {
    return UnsignedValue<uint32_t>();
}

int64_t Variant::GetInt64() const {
    // The unsigned route would turn 1e19 into a negative number; this one stops at INT64_MAX.
    if (m_tag == TagFloat)
        return ToInt64(Round(BitsToFloat(m_bits)));
    if (m_tag == TagDouble)
        return ToInt64(Round(BitsToDouble(m_bits)));
    return static_cast<int64_t>(GetUInt64());
}

uint64_t Variant::GetUInt64() const {
    return UnsignedValue<uint64_t>();
}

double Variant::GetDouble() const {
    switch (m_tag) {
    case TagBool:
    case TagUInt8:
    case TagUInt16:
    case TagUInt32:
    case TagUInt64:
        return static_cast<double>(m_bits);
    // The signed kinds are cast back to their own width first, since the field holds them
    // zero-extended.
    case TagInt8:
        return static_cast<int8_t>(m_bits);
    case TagInt16:
        return static_cast<int16_t>(m_bits);
    case TagInt32:
        return static_cast<int32_t>(m_bits);
    case TagInt64:
        return static_cast<double>(static_cast<int64_t>(m_bits));
    case TagFloat:
        return BitsToFloat(m_bits);
    case TagDouble:
        return BitsToDouble(m_bits);
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
    case TagBytes:
    case TagString:
        // Bytes give their first eight as a signed little-endian integer and text gives its
        // length, so "abc" reads as 3.0.
        return static_cast<double>(GetInt64());
    default:
        return 0;
    }
}

float Variant::GetFloat() const {
    switch (m_tag) {
    case TagFloat:
        return BitsToFloat(m_bits);
    // 64-bit integers are converted directly. Going through double could round twice and end on a
    // different float.
    case TagInt64:
        return static_cast<float>(static_cast<int64_t>(m_bits));
    case TagUInt64:
        return static_cast<float>(m_bits);
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
    case TagBytes:
    case TagString:
        // Reads four bytes at most, where GetDouble reads up to eight, so the two can give
        // different numbers for the same buffer.
        return static_cast<float>(GetInt32());
    default:
        // The narrower kinds are exact as double, so one rounding remains.
        return static_cast<float>(Variant::GetDouble());
    }
}

// No copy is made. For a scalar the pointer leads into this object and the bytes are in host
// order, unlike those of a record; for an owned kind it is good until the block is replaced or
// freed.
const uint8_t* Variant::GetDataConst(uint32_t& size) const {
    if (IsScalar(m_tag)) {
        size = ScalarWidth(m_tag);
        // The low bytes of the value field, wherever the host keeps them.
        const auto* field = reinterpret_cast<const uint8_t*>(&m_bits);
        // On a big-endian host the low bytes come last, so a 2-byte kind starts at offset 6.
        return std::endian::native == std::endian::little ? field : field + (8 - size);
    }
    if (HasData(m_tag)) {
        size = m_count;
        return m_data;
    }
    size = 0;
    return nullptr;
}

// Refuses read-only borrowed memory, and lists, whose records could otherwise be changed without
// OnListChanging. Writing through a scalar's pointer touches the bytes of its width and leaves the
// zero extension intact.
uint8_t* Variant::GetData(uint32_t& size) {
    if (m_tag == TagBorrowedConstBuffer || m_tag == TagArray || !(IsScalar(m_tag) || HasData(m_tag))) {
        size = 0;
        return nullptr;
    }
    return const_cast<uint8_t*>(GetDataConst(size));
}

const char* Variant::GetString() const {
    return m_tag == TagString ? reinterpret_cast<const char*>(m_data) : nullptr;
}

// ---------------------------------------------------------------------------
// Records

uint32_t Variant::GetDataSize() const {
    return IsScalar(m_tag) ? ScalarWidth(m_tag) : m_count;
}

void Variant::ThrowRecordTooLarge() {
    TQ_THROW_OUT_OF_RANGE("value too large for a record");
}

// The caller provides GetRecordSize() bytes at out. For a borrowed buffer the content is written
// under the borrowed tag, not the address.
void Variant::WriteRecord(uint8_t* out) const {
    const uint32_t length = GetRecordSize();
    WriteRecordHeader(out, length, m_tag);
    if (IsScalar(m_tag))
        WriteLittleEndian(out + kRecordHeaderSize, m_bits, ScalarWidth(m_tag));
    else if (HasData(m_tag) && m_count && m_data)
        std::memcpy(out + kRecordHeaderSize, m_data, m_count);
}

// Returns the bytes written, or 0 with nothing written when out is null or too small.
uint32_t Variant::Serialize(void* out, uint32_t capacity) const {
    const uint32_t length = GetRecordSize();
    if (!out || capacity < length)
        return 0;
    WriteRecord(static_cast<uint8_t*>(out));
    return length;
}

void Variant::Serialize(std::vector<uint8_t>& out) const {
    const uint32_t length = GetRecordSize();
    // The offset is kept rather than a pointer, because resize may move the vector's storage.
    const size_t at = out.size();
    out.resize(at + length);
    WriteRecord(out.data() + at);
}

HRESULT Variant::Deserialize(const void* bytes, uint32_t length) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    uint32_t recordLength = 0;
    int32_t tag = TagEmpty;
    // A bad header leaves the present value untouched, as do the two payload checks below.
    // Failures after those can leave the value changed or empty.
    if (!ReadHeader(in, length, recordLength, tag))
        return E_FAIL;
    const uint32_t size = recordLength - kRecordHeaderSize;
    if (size == 0) {
        // A record without payload is accepted for the empty value and for a list with no
        // elements.
        if (tag != TagEmpty && tag != TagArray)
            return E_FAIL;
        Reset();
        m_tag = tag;
        return S_OK;
    }
    if (tag == TagEmpty)
        return E_FAIL;

    // The record may lie in this value's own data (a list loading one of its
    // elements into itself): keep a copy before the data is freed.
    std::vector<uint8_t> keep;
    if (Overlaps(in, recordLength, IsOwned(m_tag) ? m_data : nullptr, m_count)) {
        keep.assign(in, in + recordLength);
        in = keep.data();
    }
    const uint8_t* data = in + kRecordHeaderSize;
    // Owned kinds are stored through SetOwned, which reuses a buffer of the
    // right size; every other path starts from an empty value.
    if (tag != TagString && tag != TagBytes && tag != TagArray)
        Reset();
    switch (tag) {
    case TagBool:
    case TagInt8:
    case TagUInt8:
    case TagInt16:
    case TagUInt16:
    case TagInt32:
    case TagUInt32:
    case TagFloat:
    case TagDouble:
    case TagInt64:
    case TagUInt64:
        // The payload must have exactly the width of the kind. On a mismatch the value has already
        // been reset and stays empty.
        if (size != ScalarWidth(tag))
            return E_FAIL;
        SetScalar(tag, ReadLittleEndian(data, size));
        return S_OK;
    case TagString: {
        // Text ends at the first zero byte, or at the end of the payload if there is none, and
        // gets a fresh terminator: 61 62 00 63 is stored as "ab" with a count of 3.
        const void* end = std::memchr(data, 0, size);
        const size_t textLength = end ? static_cast<const uint8_t*>(end) - data : size;
        const std::vector<uint8_t> block =
            TextWithTerminator(reinterpret_cast<const char*>(data), textLength);
        return SetOwned(TagString, block.data(), static_cast<uint32_t>(block.size())) == TagString ? S_OK
                                                                                                   : E_FAIL;
    }
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
        // Borrowed memory never travels: the bytes are kept as an owned copy.
        SetOwned(TagBytes, data, size);
        // The call reports failure although the bytes are now held as TagBytes; LoadElement
        // depends on this and accepts them.
        return E_FAIL;
    case TagBytes:
    case TagArray:
        return SetOwned(tag, data, size) == tag ? S_OK : E_FAIL;
    default:
        return E_FAIL;
    }
}

bool Variant::ReadRecordHeader(const uint8_t* in, uint32_t available, uint32_t& recordLength, int32_t& tag) {
    return ReadHeader(in, available, recordLength, tag);
}

// Returns 0 with the element in out, or -1 with out empty. After Deserialize has run, the local
// length and tag are used instead of data, since data may lie in a block of out that was freed.
int32_t Variant::LoadElement(const uint8_t* data, uint32_t available, Variant& out) {
    uint32_t recordLength = 0;
    int32_t tag = TagEmpty;
    if (!ReadHeader(data, available, recordLength, tag)) {
        out.Clear();
        return -1;
    }
    if (SUCCEEDED(out.Deserialize(data, available)))
        return 0;
    if (tag == TagBorrowedBuffer || tag == TagBorrowedConstBuffer) {
        // A list keeps a borrowed buffer's bytes; they come back owned.
        if (recordLength == kRecordHeaderSize)
            out.SetBytes(nullptr, 0);
        // Deserialize leaves TagBytes behind for a borrowed record whose bytes it could store. If
        // that allocation failed, out is empty and the element counts as unreadable.
        if (out.m_tag == TagBytes)
            return 0;
    }
    out.Clear();
    return -1;
}

bool Variant::ViewArrayRecord(const uint8_t* bytes, uint32_t length, const uint8_t*& data, uint32_t& count) {
    uint32_t recordLength = 0;
    int32_t tag = TagEmpty;
    if (!ReadHeader(bytes, length, recordLength, tag) || tag != TagArray)
        return false;
    // The view points into the caller's bytes and lasts as long as they do. ReadHeader has ensured
    // that count stays within length.
    data = bytes + kRecordHeaderSize;
    count = recordLength - kRecordHeaderSize;
    return true;
}

// Succeeds when the list holds exactly n records. Both output arrays need n entries, and after a
// failure they may be partly filled.
bool Variant::ViewFields(const uint8_t* bytes, uint32_t available, uint32_t n, const uint8_t** fields,
                         uint32_t* room) {
    const uint8_t* entry = nullptr;
    uint32_t count = 0;
    if (!ViewArrayRecord(bytes, available, entry, count) || count <= 4)
        return false;
    uint32_t found = 0;
    for (const PackedRecord& record : PackedRecords(entry, count)) {
        // An extra record is refused before it could be stored past the end of the caller's
        // arrays.
        if (found == n)
            return false;
        fields[found] = record.bytes;
        room[found] = record.available;
        ++found;
    }
    return found == n;
}

const uint8_t* Variant::GetArrayData(uint32_t& count) const {
    if (m_tag != TagArray || !m_data) {
        count = 0;
        return nullptr;
    }
    count = m_count;
    return m_data;
}

// ---------------------------------------------------------------------------
// Packed lists

uint8_t* Variant::PrepareArray(uint32_t total) {
    // Null is returned both for an empty list and for a failed allocation; the tag tells them
    // apart, TagArray against TagEmpty. The block is not initialised, so the caller must fill all
    // of it.
    Reset();
    if (total == 0) {
        m_tag = TagArray;
        return nullptr;
    }
    uint8_t* data = AllocateBuffer(total);
    if (!data)
        return nullptr;
    m_data = data;
    m_count = total;
    m_tag = TagArray;
    return data;
}

// Runs over the elements twice, once to add up the sizes and once to write, so element(i) must
// give the same result both times. A null element is written as an empty value.
template <class Source>
int32_t Variant::BuildArray(uint32_t n, Source element) {
    // An element may be this value itself: it is read from a copy.
    Variant self;
    bool aliased = false;
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Variant* v = element(i);
        if (v == this)
            aliased = true;
        total += v ? v->GetRecordSize() : kRecordHeaderSize;
    }
    // The sum is kept in 64 bits so that it cannot wrap unnoticed: two records of 3 GB would
    // otherwise look like about 2 GB. The throw comes before the present value is changed.
    if (total > UINT32_MAX)
        TQ_THROW_OUT_OF_RANGE("packed list too large");
    // Has to happen before PrepareArray, whose Reset destroys the content that the element refers
    // to.
    if (aliased)
        self = *this;

    const Variant empty{};
    // Handled apart because PrepareArray gives null here as well, which below would read as a
    // failed allocation.
    if (n == 0) {
        PrepareArray(0);
        return TagArray;
    }
    uint8_t* out = PrepareArray(static_cast<uint32_t>(total));
    if (!out)
        return TagEmpty;
    for (uint32_t i = 0; i < n; ++i) {
        const Variant* v = element(i);
        if (v == this)
            v = &self;
        else if (!v)
            v = &empty;
        v->WriteRecord(out);
        // Advances by the same size that was summed above, so the last record ends exactly at the
        // end of the block.
        out += v->GetRecordSize();
    }
    return TagArray;
}

int32_t Variant::SetArray(const Variant* values, uint32_t n) {
    if (!values)
        n = 0;
    return BuildArray(n, [values](uint32_t i) { return values + i; });
}

int32_t Variant::SetArrayOfPointers(const Variant* const* values, uint32_t n) {
    if (!values)
        n = 0;
    return BuildArray(n, [values](uint32_t i) { return values[i]; });
}

// Gives a view into the list's own block, which must not be changed while the view is in use.
// Other kinds give an empty range.
PackedRecords Variant::GetRecords() const {
    uint32_t count = 0;
    const uint8_t* data = GetArrayData(count);
    return PackedRecords(data, count);
}

// The number of elements is not stored; it is found by walking the records, so the cost grows with
// the list.
uint32_t Variant::GetArrayCount() const {
    uint32_t n = 0;
    for ([[maybe_unused]] const PackedRecord& element : GetRecords())
        ++n;
    return n;
}

// Walks from the first record, so reading a whole list by index takes quadratic time. For that,
// GetRecords is the better loop.
bool Variant::FindElement(uint32_t index, PackedRecord& record) const {
    uint32_t i = 0;
    for (const PackedRecord& element : GetRecords()) {
        if (i++ == index) {
            record = element;
            return true;
        }
    }
    return false;
}

int32_t Variant::GetArrayItem(uint32_t index, Variant& out) const {
    // Clearing out would destroy the list being read, so a copy serves as the source.
    if (&out == this) {
        const Variant list(*this);
        return list.GetArrayItem(index, out);
    }
    out.Clear();
    PackedRecord record;
    if (!FindElement(index, record))
        return -1;
    return LoadElement(record.bytes, record.available, out);
}

// ---------------------------------------------------------------------------
// Comparison

bool Variant::operator==(const Variant& other) const {
    // Kinds must match: an Int32 of 5 does not equal an Int64 of 5.
    if (m_tag != other.m_tag || m_tag < TagEmpty || m_tag > TagLast)
        return false;
    switch (m_tag) {
    case TagEmpty:
        return true;
    case TagFloat:
        // Compared as numbers: 0.0 equals -0.0, and NaN does not equal itself.
        return BitsToFloat(m_bits) == BitsToFloat(other.m_bits);
    case TagDouble:
        return BitsToDouble(m_bits) == BitsToDouble(other.m_bits);
    case TagBorrowedBuffer:
    case TagBorrowedConstBuffer:
        // Borrowed buffers are equal when they are the same memory, not when their contents match.
        return m_data == other.m_data && m_count == other.m_count;
    case TagBytes:
    case TagString:
    case TagArray:
        // Lists are compared as packed bytes, so a float inside one is compared by its bits: there
        // 0.0 and -0.0 differ, and identical NaNs match.
        return m_count == other.m_count &&
               (m_count == 0 || (m_data && other.m_data && std::memcmp(m_data, other.m_data, m_count) == 0));
    default:
        // Scalars are kept zero-extended, so equal values have equal fields.
        return m_bits == other.m_bits;
    }
}

namespace {

// Byte strings: the shorter first, then the first differing byte decides.
template <class Byte>
bool BytesLess(const uint8_t* a, uint32_t na, const uint8_t* b, uint32_t nb) {
    // The length outranks the content, so "b" sorts before "aa". Byte decides how bytes compare:
    // as int8_t, E9 is -23 and sorts before 61.
    if (na != nb)
        return na < nb;
    for (uint32_t i = 0; i < na; ++i) {
        const Byte x = static_cast<Byte>(a[i]);
        const Byte y = static_cast<Byte>(b[i]);
        if (x != y)
            return x < y;
    }
    return false;
}

// Unsigned kinds and bools are not negative, and neither are -0.0 and NaN.
bool IsNegative(const Variant& v) {
    switch (v.GetTag()) {
    case Variant::TagInt8:
    case Variant::TagInt16:
    case Variant::TagInt32:
    case Variant::TagInt64:
        return v.Variant::GetInt64() < 0;
    case Variant::TagFloat:
    case Variant::TagDouble:
        return v.Variant::GetDouble() < 0;
    default:
        return false;
    }
}

bool IsFloating(int32_t tag) {
    return tag == Variant::TagFloat || tag == Variant::TagDouble;
}

// A 64-bit integer against another scalar, neither side negative or both.
bool MixedLess(const Variant& a, const Variant& b) {
    const bool na = IsNegative(a);
    const bool nb = IsNegative(b);
    // With different signs the negative side is the smaller, and no conversion is needed.
    if (na != nb)
        return na;
    const Variant* floating = IsFloating(a.GetTag()) ? &a : IsFloating(b.GetTag()) ? &b : nullptr;
    if (!floating)
        return a.Variant::GetDouble() < b.Variant::GetDouble();
    const double d = floating->Variant::GetDouble();
    // Beyond 2^64 the conversion would stop at UINT64_MAX and could tie with a real UInt64, so the
    // answer is given here.
    if (!(d < 0) && d > 18446744073709551616.0)
        return floating == &b; // the floating side is the greater
    if (d < -9223372036854775808.0)
        return floating == &a; // the floating side is the smaller
    // The floating side is rounded by the getter: 5 is less than 5.5, which becomes 6, but ties
    // with 5.4. NaN counts as 0.
    if (!(d < 0))
        return a.Variant::GetUInt64() < b.Variant::GetUInt64();
    return a.Variant::GetInt64() < b.Variant::GetInt64();
}

} // namespace

bool Variant::operator<(const Variant& other) const {
    // Nested lists use up one level of depth each, which bounds the recursion.
    return LessThan(other, kMaxNesting);
}

// Values of the same kind compare by their own rules. Different kinds are handled in order: empty
// first, then scalars that are exact as double, then byte comparison when a buffer, text or list
// is involved, and last the pairs with a 64-bit integer.
bool Variant::LessThan(const Variant& other, int depth) const {
    const int32_t a = m_tag;
    const int32_t b = other.m_tag;
    if (a == b) {
        switch (a) {
        case TagBool:
        case TagUInt8:
            return static_cast<uint8_t>(m_bits) < static_cast<uint8_t>(other.m_bits);
        case TagInt8:
            return static_cast<int8_t>(m_bits) < static_cast<int8_t>(other.m_bits);
        case TagInt16:
            return static_cast<int16_t>(m_bits) < static_cast<int16_t>(other.m_bits);
        case TagUInt16:
            return static_cast<uint16_t>(m_bits) < static_cast<uint16_t>(other.m_bits);
        case TagInt32:
            return static_cast<int32_t>(m_bits) < static_cast<int32_t>(other.m_bits);
        case TagUInt32:
            return static_cast<uint32_t>(m_bits) < static_cast<uint32_t>(other.m_bits);
        case TagFloat:
            return BitsToFloat(m_bits) < BitsToFloat(other.m_bits);
        case TagDouble:
            return BitsToDouble(m_bits) < BitsToDouble(other.m_bits);
        case TagInt64:
            return static_cast<int64_t>(m_bits) < static_cast<int64_t>(other.m_bits);
        case TagUInt64:
            return m_bits < other.m_bits;
        case TagBorrowedBuffer:
        case TagBorrowedConstBuffer:
            if (m_count != other.m_count)
                return m_count < other.m_count;
            // std::less orders pointers into unrelated blocks consistently, which the plain
            // operator does not promise.
            return std::less<const uint8_t*>()(m_data, other.m_data);
        case TagBytes:
            return BytesLess<uint8_t>(m_data, m_count, other.m_data, other.m_count);
        case TagString:
            return BytesLess<int8_t>(m_data, m_count, other.m_data, other.m_count);
        case TagArray: {
            if (depth <= 0) // deeper than any real value: order by the bytes
                return BytesLess<uint8_t>(m_data, m_count, other.m_data, other.m_count);
            const uint32_t na = GetArrayCount();
            const uint32_t nb = other.GetArrayCount();
            Variant x, y;
            for (uint32_t i = 0; i < na && i < nb; ++i) {
                // The result is ignored: an element that cannot be read leaves x empty, and empty
                // sorts first.
                GetArrayItem(i, x);
                other.GetArrayItem(i, y);
                // The first unequal pair decides, so [1, 2] sorts before [1, 3]. The element count
                // matters only when one list begins with the other, as [1] does before [1, 2].
                if (!(x == y))
                    return x.LessThan(y, depth - 1);
            }
            return na < nb;
        }
        default:
            return false;
        }
    }
    // TagEmpty is the lowest tag, so comparing the tags puts an empty value before everything
    // else.
    if (a == TagEmpty || b == TagEmpty)
        return a < b;
    // Both sides are exact as double here, so an Int32 of 3 is less than a Float of 3.5. This
    // relies on the 64-bit integer tags coming after TagDouble.
    if (a <= TagDouble && b <= TagDouble)
        return Variant::GetDouble() < other.Variant::GetDouble();
    if (a > TagUInt64 || b > TagUInt64) {
        uint8_t mine[8], theirs[8];
        const uint8_t* pa = m_data;
        const uint8_t* pb = other.m_data;
        uint32_t ca = m_count, cb = other.m_count;
        // A scalar takes part as the eight little-endian bytes of its field. Since the shorter
        // side sorts first, the text "ab" with its 3 bytes comes before an Int32 of 5.
        if (a <= TagUInt64) {
            WriteLittleEndian(mine, m_bits, 8);
            pa = mine;
            ca = 8;
        }
        if (b <= TagUInt64) {
            WriteLittleEndian(theirs, other.m_bits, 8);
            pb = theirs;
            cb = 8;
        }
        return BytesLess<uint8_t>(pa, ca, pb, cb);
    }
    return MixedLess(*this, other);
}

// Arrays are equal when they have the same count and equal values at the same positions, so an
// array holding a NaN does not equal itself.
bool operator==(const Array<Variant>& a, const Array<Variant>& b) {
    if (a.GetCount() != b.GetCount())
        return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
        if (!(*a.GetAt(i) == *b.GetAt(i)))
            return false;
    }
    return true;
}

} // namespace TQ
