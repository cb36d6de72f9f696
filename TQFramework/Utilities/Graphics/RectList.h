// The framework's region: a set of integer rectangles held as a singly linked
// list (dirty and update regions, scrolled-in areas, the clips of looks and
// stencils). Nodes come from one process-wide pool of 512 nodes guarded by one
// lock, so the short-lived regions of painting do not go to the heap. Once a
// region holds more than a few dozen rectangles, adding one finds those it
// meets through an index kept beside the list (RectListIndex.h), which any
// other change drops. A region is owned by value and used by one thread at a
// time; the pool by any thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>
#include <iterator>

namespace TQ {

// Edges of a held rectangle; right and bottom are exclusive. Empty when
// left >= right or top >= bottom.
template <class T>
struct RectEdgesT {
    T left{};
    T top{};
    T right{};
    T bottom{};

    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    // Strict on both axes: rectangles that only touch do not overlap.
    constexpr bool Overlaps(const RectEdgesT& o) const {
        return (left < o.left ? o.left < right : left < o.right) &&
               (top < o.top ? o.top < bottom : top < o.bottom);
    }
    friend constexpr bool operator==(const RectEdgesT& a, const RectEdgesT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

template <class T>
struct RectListNodeT : RectEdgesT<T> {
    RectListNodeT* next = nullptr;
    // Kept by the region's index, and only while it has one: the node before
    // this one and the number of its joining.
    RectListNodeT* prev = nullptr;
    uint64_t stamp = 0;
};

template <class T>
class RectListIndexT;

// The shared node pool: 512 slots with a ring of free slot numbers; beyond
// that, nodes come from the heap and go back to it.
template <class T>
class RectListNodePoolT {
public:
    using Node = RectListNodeT<T>;
    static constexpr uint32_t kSlotCount = 512;

    // A zeroed node.
    static Node* Allocate();
    static void Free(Node* node);

    // Whether node lies in the pool's own slots (by address range).
    static bool OwnsNode(const Node* node);
    static uint32_t GetFreeCount();
    static uint32_t GetInUseCount();
    static uint32_t GetPeakInUseCount();
};

template <class T>
class RectListT {
public:
    using Edges = RectEdgesT<T>;
    using Node = RectListNodeT<T>;

    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Edges;
        using difference_type = std::ptrdiff_t;
        using pointer = const Edges*;
        using reference = const Edges&;

        explicit ConstIterator(const Node* node = nullptr) : m_node(node) {}
        const Edges& operator*() const { return *m_node; }
        const Edges* operator->() const { return m_node; }
        ConstIterator& operator++() {
            m_node = m_node->next;
            return *this;
        }
        ConstIterator operator++(int) {
            ConstIterator before = *this;
            m_node = m_node->next;
            return before;
        }
        friend bool operator==(const ConstIterator& a, const ConstIterator& b) {
            return a.m_node == b.m_node;
        }
        const Node* GetNode() const { return m_node; }

    private:
        const Node* m_node;
    };

    RectListT() = default;
    RectListT(const RectListT& other) { AddList(other); }
    RectListT(RectListT&& other) noexcept
        : m_head(other.m_head), m_index(other.m_index), m_addsInARow(other.m_addsInARow) {
        other.m_head = nullptr;
        other.m_index = nullptr;
        other.m_addsInARow = 0;
    }
    RectListT& operator=(const RectListT& other);
    RectListT& operator=(RectListT&& other) noexcept;
    ~RectListT() { Clear(); }

    // Ignores an empty rectangle; otherwise removes its area from the held
    // rectangles and pushes it at the head, so nothing held overlaps it.
    void AddRect(const Edges& r);
    void AddRect(T left, T top, T right, T bottom) { AddRect(Edges{left, top, right, bottom}); }
    // Pushes a copy of each of other's rectangles at the head, in other's
    // order, without subtracting (the result may overlap).
    void AddList(const RectListT& other);
    // Removes r's area; the parts that lay inside r go to collected (when
    // given) or back to the pool.
    void SubtractRect(const Edges& r, RectListT* collected = nullptr);
    void SubtractList(const RectListT& other, RectListT* collected = nullptr);
    // Keeps only the area inside other.
    void Intersect(const RectListT& other);
    void Offset(int32_t dx, int32_t dy);
    // Banded and merged form: the region cut at every top and bottom edge,
    // rectangles whose sides meet in a band merged, and a rectangle continued
    // by an equal one right below merged with it; ordered by bottom, then by
    // left. The area is kept.
    void Optimize();
    // The bounding rectangle and true; an empty region gives (0, 0, 0, 0) and false.
    bool GetBounds(Edges& bounds) const;
    uint32_t GetCount() const;
    bool IsEmpty() const { return m_head == nullptr; }
    // Whether r moved by offset (doubles, x/y/width/height) overlaps any held
    // rectangle, after limiting it to 0..2^31-1 and rounding its edges half
    // away from zero; an extent of at most 2^-52 never does.
    bool IntersectsRect(const RectT<double>& r, const PointT<double>& offset) const;
    // Returns every node to the pool.
    void Clear();
    // Whether AddRect finds the rectangles it meets through the index.
    bool IsIndexed() const { return m_index != nullptr; }

    ConstIterator begin() const { return ConstIterator(m_head); }
    ConstIterator end() const { return ConstIterator(nullptr); }
    const Node* GetHead() const { return m_head; }

private:
    using Index = RectListIndexT<T>;
    // AddRect builds the index for a region of more than kIndexFrom
    // rectangles once it has added kAddsBeforeIndex in a row (so that other
    // changes in between, which drop it, do not make it over and over).
    static constexpr uint32_t kIndexFrom = 48;
    static constexpr uint32_t kAddsBeforeIndex = 8;

    void PushFront(const Edges& r);
    static void PushFront(Node*& head, const Edges& r);
    // SubtractRect without dropping the index: the count of rectangles left.
    uint32_t SubtractWalkingTheList(const Edges& s, RectListT* collected);
    // AddRect through the index.
    void AddIndexed(const Edges& r);
    // Called by every change but AddRect.
    void DropIndex();

    Node* m_head = nullptr;
    Index* m_index = nullptr;
    uint32_t m_addsInARow = 0;
};

extern template class RectListNodePoolT<long>;
extern template class RectListT<long>;

} // namespace TQ
