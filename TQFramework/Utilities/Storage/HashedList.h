// A hash table of 2^Bits buckets mapping unique keys to copies of values,
// each pair held as a counted LPair in its bucket's array. The key of a value
// comes from KeyOf; the bucket of a key from Bucket::Get. Lookups scan a
// bucket from its last pair to its first. Owned by value; not locked: one
// thread at a time (the renderers' caches and the glyph lists use it on the
// user-interface thread).
#pragma once

#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>
#include <type_traits>

namespace TQ {

// The bits an integer key gives to bucket choice. Other key types (handles)
// declare their own BucketBitsOf beside them; it is found by argument lookup.
template <class K>
requires std::is_integral_v<K>
constexpr uint64_t BucketBitsOf(K key) {
    return static_cast<uint64_t>(key);
}

// Bucket index: the Bits bits of the key starting at bit Shift. Shift 4 suits
// keys made from addresses (aligned to 16 bytes), shift 0 character codes.
template <uint32_t Bits, uint32_t Shift, class K>
struct GetBits {
    static constexpr uint32_t Get(const K& key) {
        return static_cast<uint32_t>(BucketBitsOf(key) >> Shift) & ((1u << Bits) - 1u);
    }
};

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
class HashedList {
    static_assert(Bits > 0 && Bits < 32, "bucket bits out of range");

public:
    static constexpr uint32_t kBucketCount = 1u << Bits;

    // One key (first) with its value (second), held by reference in its bucket.
    using Pair = LPair<K, V>;

    HashedList() = default;
    HashedList(const HashedList&) = delete;
    HashedList& operator=(const HashedList&) = delete;
    virtual ~HashedList() = default;

    virtual int32_t GetCount() const { return m_count; }
    // Releases every pair.
    virtual void RemoveAll();
    // Stores a copy of value under its key. False when the key was present
    // (its value is replaced, the count stays), true when a pair was added.
    virtual bool Add(const V& value);
    // The stored value of key, or notFound when there is none.
    virtual V* Find(const K& key, V* notFound = nullptr);
    virtual const V* Find(const K& key, const V* notFound = nullptr) const;
    // Removes key's pair: true, or false when it was absent.
    virtual bool Remove(const K& key);

private:
    using BucketArray = RCPtrArray<Pair>;

    static uint32_t BucketOf(const K& key) { return Bucket::Get(key) & (kBucketCount - 1u); }
    // Index of key's pair in its bucket, or -1.
    static int32_t IndexIn(const BucketArray& bucket, const K& key);

    int32_t m_count = 0;
    BucketArray m_buckets[kBucketCount];
};

// ---------------------------------------------------------------------------

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
int32_t HashedList<V, K, KeyOf, Bits, Bucket>::IndexIn(const BucketArray& bucket, const K& key) {
    for (uint32_t i = bucket.GetCount(); i-- > 0;)
        if (bucket.GetAt(i)->Get()->first == key)
            return static_cast<int32_t>(i);
    return -1;
}

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
void HashedList<V, K, KeyOf, Bits, Bucket>::RemoveAll() {
    for (BucketArray& bucket : m_buckets)
        bucket.SetCount(0);
    m_count = 0;
}

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
bool HashedList<V, K, KeyOf, Bits, Bucket>::Add(const V& value) {
    const K key = KeyOf(value);
    BucketArray& bucket = m_buckets[BucketOf(key)];
    const int32_t at = IndexIn(bucket, key);
    if (at >= 0) {
        bucket.GetAt(static_cast<uint32_t>(at))->Get()->second = value;
        return false;
    }
    bucket.Add(RCPtr<Pair>(new Pair(key, value)));
    ++m_count;
    return true;
}

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
V* HashedList<V, K, KeyOf, Bits, Bucket>::Find(const K& key, V* notFound) {
    BucketArray& bucket = m_buckets[BucketOf(key)];
    const int32_t at = IndexIn(bucket, key);
    return at < 0 ? notFound : &bucket.GetAt(static_cast<uint32_t>(at))->Get()->second;
}

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
const V* HashedList<V, K, KeyOf, Bits, Bucket>::Find(const K& key, const V* notFound) const {
    const BucketArray& bucket = m_buckets[BucketOf(key)];
    const int32_t at = IndexIn(bucket, key);
    return at < 0 ? notFound : &bucket.GetAt(static_cast<uint32_t>(at))->Get()->second;
}

template <class V, class K, K (*KeyOf)(const V&), uint32_t Bits, class Bucket>
bool HashedList<V, K, KeyOf, Bits, Bucket>::Remove(const K& key) {
    BucketArray& bucket = m_buckets[BucketOf(key)];
    const int32_t at = IndexIn(bucket, key);
    if (at < 0)
        return false;
    bucket.RemoveRange(static_cast<uint32_t>(at), 1);
    --m_count;
    return true;
}

} // namespace TQ
