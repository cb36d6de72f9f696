// A forward walk over length-prefixed records packed back to back (the
// elements of a tagged value's list, the entries of a parameter batch, the
// records of a program file), and the little-endian word reader they all use.
// Reads only; the bytes must outlive the walk. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace TQ {

// The little-endian 32-bit word at in.
inline uint32_t ReadUInt32LE(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// One record of a walk.
struct PackedRecord {
    const uint8_t* bytes = nullptr; // where it starts: its length word
    uint32_t length = 0;            // its length word (the whole record); may claim more than is left
    uint32_t available = 0;         // bytes from its start to the end of the data
    uint32_t offset = 0;            // of its start in the data

    // The record lies within the data.
    bool IsWhole() const { return length <= available; }
    // Offset just past the record.
    uint64_t End() const { return uint64_t(offset) + length; }
};

// The records of size bytes at data. The walk yields a record whenever more
// than 4 bytes are left and its length word is at least minLength; it stops
// before a record that is shorter, so a zero length cannot loop. A record that
// claims more bytes than are left is still yielded (IsWhole is then false) and
// ends the walk.
class PackedRecords {
public:
    // The shortest record: the 12-byte header of a tagged value's record.
    static constexpr uint32_t kMinLength = 12;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PackedRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const PackedRecord*;
        using reference = const PackedRecord&;

        Iterator() = default;
        reference operator*() const { return m_record; }
        pointer operator->() const { return &m_record; }
        Iterator& operator++() {
            Load(m_record.End());
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_record.bytes == other.m_record.bytes; }

    private:
        friend class PackedRecords;
        Iterator(const uint8_t* data, uint32_t size, uint32_t minLength)
            : m_data(data), m_size(size), m_minLength(minLength) {}

        void Load(uint64_t offset) {
            m_record = PackedRecord();
            if (!m_data || offset + 4 >= m_size)
                return;
            const uint32_t length = ReadUInt32LE(m_data + offset);
            if (length < m_minLength)
                return;
            m_record.bytes = m_data + offset;
            m_record.length = length;
            m_record.offset = static_cast<uint32_t>(offset);
            m_record.available = m_size - m_record.offset;
        }

        const uint8_t* m_data = nullptr;
        uint32_t m_size = 0;
        uint32_t m_minLength = kMinLength;
        PackedRecord m_record; // bytes null at the end
    };

    PackedRecords(const uint8_t* data, uint32_t size, uint32_t minLength = kMinLength)
        : m_data(data), m_size(data ? size : 0), m_minLength(minLength) {}

    Iterator begin() const {
        Iterator first(m_data, m_size, m_minLength);
        first.Load(0);
        return first;
    }
    Iterator end() const { return Iterator(); }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_minLength;
};

} // namespace TQ
