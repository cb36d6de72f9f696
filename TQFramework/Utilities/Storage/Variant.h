// The framework's tagged value: one scalar, a byte buffer (borrowed or owned),
// a UTF-8 text or a packed list of further values, converted on request and
// packed into one self-describing little-endian record. A value is owned by
// one thread at a time; its holder serialises access.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/PackedRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace TQ {

class Variant {
public:
    // The kind of the value. The numbers are stored in records and files.
    enum Tag : int32_t {
        TagEmpty = 0,
        TagBool = 1,
        TagInt8 = 2,
        TagUInt8 = 3,
        TagInt16 = 4,
        TagUInt16 = 5,
        TagInt32 = 6,
        TagUInt32 = 7,
        TagFloat = 8,
        TagDouble = 9,
        TagInt64 = 10,
        TagUInt64 = 11,
        TagBorrowedBuffer = 12,      // writable bytes the value does not own
        TagBorrowedConstBuffer = 13, // read-only bytes the value does not own
        TagBytes = 14,               // owned bytes
        TagString = 15,              // owned UTF-8 text and its 0
        TagArray = 16,               // owned packed list of records
        TagLast = TagArray,
    };

    // Record header: length (header included), format version, tag.
    static constexpr uint32_t kRecordHeaderSize = 12;
    // A whole record holding one 32-bit integer.
    static constexpr uint32_t kInt32RecordSize = kRecordHeaderSize + 4;
    static constexpr uint32_t kRecordVersion = 1;
    // Bytes a scalar kind occupies in records (0 for other kinds).
    static constexpr uint32_t ScalarWidthOf(int32_t tag) {
        switch (tag) {
        case TagBool:
        case TagInt8:
        case TagUInt8:
            return 1;
        case TagInt16:
        case TagUInt16:
            return 2;
        case TagInt32:
        case TagUInt32:
        case TagFloat:
            return 4;
        case TagDouble:
        case TagInt64:
        case TagUInt64:
            return 8;
        default:
            return 0;
        }
    }

    Variant() = default;
    Variant(const Variant& other);
    virtual ~Variant();

    // Frees own data, then copies other: owned data is copied into storage of
    // this value's own kind; a borrowed buffer is borrowed again.
    Variant& operator=(const Variant& other);

    // Scalars (zero-extended into the 8-byte value field).
    static Variant FromBool(bool value);
    static Variant FromInt8(int8_t value);
    static Variant FromUInt8(uint8_t value);
    static Variant FromInt16(int16_t value);
    static Variant FromUInt16(uint16_t value);
    static Variant FromInt32(int32_t value);
    static Variant FromUInt32(uint32_t value);
    static Variant FromInt64(int64_t value);
    static Variant FromUInt64(uint64_t value);
    static Variant FromFloat(float value);
    static Variant FromDouble(double value);
    static Variant FromString(const char* text);
    static Variant FromBytes(const void* bytes, uint32_t count);

    // Getters never fail: a kind without meaning for the getter yields 0.
    // Floating values are rounded half away from zero; narrower results keep
    // the low bits.
    virtual bool GetBool() const;
    virtual int8_t GetInt8() const;
    virtual int16_t GetInt16() const;
    virtual int32_t GetInt32() const;
    virtual int64_t GetInt64() const;
    virtual uint8_t GetUInt8() const;
    virtual uint16_t GetUInt16() const;
    virtual uint32_t GetUInt32() const;
    virtual uint64_t GetUInt64() const;
    virtual float GetFloat() const;
    virtual double GetDouble() const;
    // The value's bytes: a scalar's value field in its natural width, the data
    // of a buffer, text (with its 0) or list; null and 0 when empty.
    virtual const uint8_t* GetDataConst(uint32_t& size) const;
    // Like GetDataConst, for writable storage only: scalars and tags 12, 14,
    // 15. Null and 0 for a read-only buffer, a list and the empty value.
    virtual uint8_t* GetData(uint32_t& size);
    // The text when the tag is TagString, else null.
    virtual const char* GetString() const;
    // New uninitialised owned storage of n bytes (null when none is left),
    // and giving it back.
    virtual uint8_t* AllocateBuffer(uint32_t n);
    virtual void FreeBuffer(uint8_t* data);

    int32_t GetTag() const { return m_tag; }
    bool IsEmpty() const { return m_tag == TagEmpty; }
    // Bytes of data of a buffer, text (with its 0) or list; 0 for scalars.
    uint32_t GetByteCount() const { return m_count; }
    // The size of the value's data: a scalar's natural width, the byte count of
    // a buffer, text or list, 0 when empty.
    uint32_t GetDataSize() const;

    // Frees owned data and makes the value empty.
    void Clear();

    void SetBool(bool value);
    void SetInt8(int8_t value);
    void SetUInt8(uint8_t value);
    void SetInt16(int16_t value);
    void SetUInt16(uint16_t value);
    void SetInt32(int32_t value);
    void SetUInt32(uint32_t value);
    void SetInt64(int64_t value);
    void SetUInt64(uint64_t value);
    void SetFloat(float value);
    void SetDouble(double value);

    // An owned copy of the text and its 0 (a null text is the empty text).
    // Returns the new tag: TagString, or TagEmpty when no storage was left.
    int32_t SetString(const char* text);
    // An owned copy of count bytes (TagBytes); count 0 gives an empty buffer.
    // Returns the new tag (TagEmpty when no storage was left). Inline for the
    // common rewrite of a buffer of the same size (a program's values).
    int32_t SetBytes(const void* bytes, uint32_t count) {
        if (m_tag == TagBytes && count != 0 && m_count == count && m_data && bytes) {
            MoveBytes(m_data, static_cast<const uint8_t*>(bytes), count);
            return TagBytes;
        }
        return SetOwned(TagBytes, bytes, count);
    }
    // Borrows count bytes that must outlive the value (never freed by it).
    void SetBorrowedBuffer(void* bytes, uint32_t count);
    void SetBorrowedConstBuffer(const void* bytes, uint32_t count);

    // The packed list of the n values, one record each (n = 0: an empty list).
    // Returns the new tag: TagArray, or TagEmpty when no storage was left.
    int32_t SetArray(const Variant* values, uint32_t n);
    int32_t SetArrayOfPointers(const Variant* const* values, uint32_t n);
    // The element records of a packed list, in order, without loading them
    // (none for any other kind). Valid while the value is unchanged.
    PackedRecords GetRecords() const;
    // Number of elements of a packed list (0 for any other kind).
    uint32_t GetArrayCount() const;
    // Loads element index of a packed list into out: 0, or -1 (out empty) when
    // this is not a list, index is out of range or the element does not load.
    int32_t GetArrayItem(uint32_t index, Variant& out) const;

    // Loads one record of at most length bytes: S_OK when the loaded kind is
    // the record's kind. E_FAIL on a malformed record: the value is unchanged
    // when the header is refused or the data can belong to no value of the
    // tag (a scalar without data, an empty value with data), else empty. A
    // borrowed-buffer record is loaded as an owned copy (TagBytes) and also
    // answers E_FAIL.
    HRESULT Deserialize(const void* bytes, uint32_t length);
    // Size of this value's record: header plus data. Inline: lists add it up
    // for every element they pack.
    uint32_t GetRecordSize() const {
        const uint32_t data = m_tag >= TagBool && m_tag <= TagUInt64            ? ScalarWidthOf(m_tag)
                              : m_tag >= TagBorrowedBuffer && m_tag <= TagArray ? m_count
                                                                                : 0;
        if (data > UINT32_MAX - kRecordHeaderSize)
            ThrowRecordTooLarge();
        return kRecordHeaderSize + data;
    }
    // Writes this value's record; returns its size, or 0 (nothing written)
    // when capacity is too small.
    uint32_t Serialize(void* out, uint32_t capacity) const;
    // Appends this value's record.
    void Serialize(std::vector<uint8_t>& out) const;

    // Reads the header of the record at in, of which available bytes are
    // there: true, with the record's length and its tag (the codes of the old
    // version-0 form translated), when the header is acceptable and the record
    // lies within available.
    static bool ReadRecordHeader(const uint8_t* in, uint32_t available, uint32_t& recordLength, int32_t& tag);

    // Same kind and equal value: buffers borrowed by the same pointer and
    // count, owned data by the same bytes; floating values as numbers.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }
    // The order of values used as keys of sorted maps.
    bool operator<(const Variant& other) const;

protected:
    // Makes the value an owned list of total bytes and returns its storage,
    // or null (value empty) when no storage was left. For builders of lists.
    uint8_t* PrepareArray(uint32_t total);
    // Writes this value's record at out, which has GetRecordSize() bytes.
    void WriteRecord(uint8_t* out) const;
    static void WriteRecordHeader(uint8_t* out, uint32_t recordLength, int32_t tag) {
        WriteUInt32(out, recordLength);
        WriteUInt32(out + 4, kRecordVersion);
        WriteUInt32(out + 8, static_cast<uint32_t>(tag));
    }
    static void WriteUInt32(uint8_t* out, uint32_t value) {
        for (uint32_t i = 0; i < 4; ++i)
            out[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    // Loads the record at data + offset (available bytes) the way list
    // elements load: 0 when it loaded, else -1 with out empty.
    static int32_t LoadElement(const uint8_t* data, uint32_t available, Variant& out);
    // The packed list inside a record, without copying it: the data of a
    // well-formed list record of at most length bytes, or false.
    static bool ViewArrayRecord(const uint8_t* bytes, uint32_t length, const uint8_t*& data, uint32_t& count);
    // The fields of an entry of a list of lists: true when the record at
    // bytes (available bytes) is a list of more than 4 bytes holding exactly
    // n records; fields and room then give each record and the bytes from it
    // to the end of the entry.
    static bool ViewFields(const uint8_t* bytes, uint32_t available, uint32_t n, const uint8_t** fields,
                           uint32_t* room);
    // The record of element index of this list; false when there is no such element.
    bool FindElement(uint32_t index, PackedRecord& record) const;
    // The list data of this value (null and 0 unless it is a list).
    const uint8_t* GetArrayData(uint32_t& count) const;
    // Called before the data of a list value is changed in place or let go
    // (whatever the value becomes), so a subclass can drop what it derived
    // from the records.
    virtual void OnListChanging() {}

    // Frees owned data and zeroes value, count and tag.
    void Reset();
    // Like operator<, comparing nested lists at most depth levels down.
    bool LessThan(const Variant& other, int depth) const;
    // Nested lists are compared and printed at most this many levels deep.
    static constexpr int kMaxNesting = 64;

    // A scalar in the low bytes (the rest zero), or the data pointer of tags
    // 12 to 16.
    union {
        uint64_t m_bits = 0;
        uint8_t* m_data;
    };
    uint32_t m_count = 0;
    int32_t m_tag = TagEmpty;

private:
    // memmove, with the few bytes of most values moved inline: the first and
    // the last Word of them, both read before either is written, so any
    // overlap of source and destination is safe (sizeof(Word) <= count <=
    // 2 * sizeof(Word)).
    template <class Word>
    static void MoveEnds(uint8_t* to, const uint8_t* from, uint32_t count) {
        Word head, tail;
        std::memcpy(&head, from, sizeof(Word));
        std::memcpy(&tail, from + count - sizeof(Word), sizeof(Word));
        std::memcpy(to, &head, sizeof(Word));
        std::memcpy(to + count - sizeof(Word), &tail, sizeof(Word));
    }
    static void MoveBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
        if (count > 16)
            std::memmove(to, from, count);
        else if (count >= 8)
            MoveEnds<uint64_t>(to, from, count);
        else if (count >= 4)
            MoveEnds<uint32_t>(to, from, count);
        else if (count >= 2)
            MoveEnds<uint16_t>(to, from, count);
        else if (count == 1)
            *to = *from;
    }
    [[noreturn]] static void ThrowRecordTooLarge();
    void SetScalar(int32_t tag, uint64_t bits);
    int32_t SetOwned(int32_t tag, const void* bytes, uint32_t count);
    template <class Source>
    int32_t BuildArray(uint32_t n, Source element);
    // The first width bytes of a buffer's data, little-endian, zero-extended.
    uint64_t FirstDataWord(uint32_t width) const;
    // The conversion behind GetUInt8, GetUInt16, GetUInt32 and GetUInt64.
    template <class T>
    T UnsignedValue() const;
};

static_assert(sizeof(void*) <= sizeof(uint64_t), "a data pointer must fit the value field");

template <class T>
class Array;
// Arrays of values are equal when they hold as many values, pairwise equal.
bool operator==(const Array<Variant>& a, const Array<Variant>& b);

} // namespace TQ
