#include "TQFramework/Utilities/Graphics/RectList.h"

#include "TQFramework/ObjectBase/FastLock.h"
#include "TQFramework/Utilities/Graphics/RectListIndex.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace TQ {

namespace {

template <class T>
struct NodePool {
    // A node followed by a slot number: the free ring lives in these numbers.
    struct Slot {
        RectListNodeT<T> node;
        uint32_t number = 0;
    };
    static constexpr uint32_t kCount = RectListNodePoolT<T>::kSlotCount;

    Slot slots[kCount];
    uint32_t ringHead = 0;
    uint32_t freeCount = 0;
    uint32_t inUse = 0;
    uint32_t peak = 0;
    FastLock lock;

    // Never destroyed: regions released by static destructors still find it.
    static NodePool& Get() {
        static NodePool* const pool = new NodePool();
        return *pool;
    }

    // Decided by comparing addresses as integers with the slots' range, so a
    // heap node is never the operand of pointer arithmetic on the slots.
    bool SlotOf(const RectListNodeT<T>* node, uint32_t& number) const {
        const auto address = reinterpret_cast<uintptr_t>(node);
        const auto first = reinterpret_cast<uintptr_t>(&slots[0]);
        const uintptr_t size = sizeof(slots);
        if (address < first || address - first >= size)
            return false;
        number = static_cast<uint32_t>((address - first) / sizeof(Slot));
        return true;
    }
};

} // namespace

template <class T>
typename RectListNodePoolT<T>::Node* RectListNodePoolT<T>::Allocate() {
    NodePool<T>& pool = NodePool<T>::Get();
    Node* node = nullptr;
    {
        CAutoFastLock hold(&pool.lock);
        if (pool.peak == 0) {
            for (uint32_t i = 0; i < kSlotCount; ++i)
                pool.slots[i].number = i;
            pool.ringHead = 0;
            pool.freeCount = kSlotCount;
        }
        ++pool.inUse;
        pool.peak = std::max(pool.peak, pool.inUse);
        if (pool.freeCount != 0) {
            const uint32_t number = pool.slots[pool.ringHead].number;
            pool.ringHead = (pool.ringHead + 1) % kSlotCount;
            --pool.freeCount;
            node = &pool.slots[number].node;
        }
    }
    if (!node) {
        try {
            node = new Node();
        } catch (...) {
            CAutoFastLock hold(&pool.lock);
            --pool.inUse;
            throw;
        }
    }
    *node = Node();
    return node;
}

template <class T>
void RectListNodePoolT<T>::Free(Node* node) {
    if (!node)
        return;
    NodePool<T>& pool = NodePool<T>::Get();
    uint32_t number = 0;
    const bool own = pool.SlotOf(node, number);
    {
        CAutoFastLock hold(&pool.lock);
        --pool.inUse;
        // A full ring means the slot is already free (a second free): leave it.
        if (own && pool.freeCount < kSlotCount) {
            pool.slots[(pool.ringHead + pool.freeCount) % kSlotCount].number = number;
            ++pool.freeCount;
        }
    }
    if (!own)
        delete node;
}

template <class T>
bool RectListNodePoolT<T>::OwnsNode(const Node* node) {
    uint32_t number = 0;
    return NodePool<T>::Get().SlotOf(node, number);
}

template <class T>
uint32_t RectListNodePoolT<T>::GetFreeCount() {
    NodePool<T>& pool = NodePool<T>::Get();
    CAutoFastLock hold(&pool.lock);
    // Before the first allocation the slots are not built yet, but all free.
    return pool.peak == 0 ? kSlotCount : pool.freeCount;
}

template <class T>
uint32_t RectListNodePoolT<T>::GetInUseCount() {
    NodePool<T>& pool = NodePool<T>::Get();
    CAutoFastLock hold(&pool.lock);
    return pool.inUse;
}

template <class T>
uint32_t RectListNodePoolT<T>::GetPeakInUseCount() {
    NodePool<T>& pool = NodePool<T>::Get();
    CAutoFastLock hold(&pool.lock);
    return pool.peak;
}

// ---------------------------------------------------------------------------

namespace {

template <class T>
using Pool = RectListNodePoolT<T>;

// Cuts q down to its part inside s, handing push the parts outside it in the
// order a region has always cut them: above, below, left, right.
template <class T, class Push>
void CutAround(RectEdgesT<T>& q, const RectEdgesT<T>& s, Push push) {
    if (q.top < s.top) {
        push(RectEdgesT<T>{q.left, q.top, q.right, s.top});
        q.top = s.top;
    }
    if (s.bottom < q.bottom) {
        push(RectEdgesT<T>{q.left, s.bottom, q.right, q.bottom});
        q.bottom = s.bottom;
    }
    if (q.left < s.left) {
        push(RectEdgesT<T>{q.left, q.top, s.left, q.bottom});
        q.left = s.left;
    }
    if (s.right < q.right) {
        push(RectEdgesT<T>{s.right, q.top, q.right, q.bottom});
        q.right = s.right;
    }
}

} // namespace

template <class T>
RectListT<T>& RectListT<T>::operator=(const RectListT& other) {
    if (this != &other) {
        Clear();
        AddList(other);
    }
    return *this;
}

template <class T>
RectListT<T>& RectListT<T>::operator=(RectListT&& other) noexcept {
    if (this != &other) {
        Clear();
        m_head = other.m_head;
        m_index = other.m_index;
        m_addsInARow = other.m_addsInARow;
        other.m_head = nullptr;
        other.m_index = nullptr;
        other.m_addsInARow = 0;
    }
    return *this;
}

template <class T>
void RectListT<T>::PushFront(Node*& head, const Edges& r) {
    Node* node = Pool<T>::Allocate();
    static_cast<Edges&>(*node) = r;
    node->next = head;
    head = node;
}

template <class T>
void RectListT<T>::PushFront(const Edges& r) {
    PushFront(m_head, r);
}

template <class T>
void RectListT<T>::DropIndex() {
    delete m_index;
    m_index = nullptr;
    m_addsInARow = 0;
}

template <class T>
void RectListT<T>::AddRect(const Edges& r) {
    if (r.IsEmpty())
        return;
    if (m_index) {
        AddIndexed(r);
        return;
    }
    const uint32_t held = SubtractWalkingTheList(r, nullptr) + 1;
    PushFront(r);
    if (held > kIndexFrom && ++m_addsInARow >= kAddsBeforeIndex) {
        // The index only saves time: without room for it, the list is walked.
        try {
            m_index = new Index(m_head);
        } catch (const std::bad_alloc&) {
        }
    }
}

// The same list as SubtractRect and PushFront give: the rectangles r meets,
// taken in list order, each replaced by its parts outside r pushed at the
// head; then r at the head. Only the rectangles the index finds are visited.
template <class T>
void RectListT<T>::AddIndexed(const Edges& r) {
    const std::vector<Node*>* found = nullptr;
    try {
        found = &m_index->FindOverlapping(r);
    } catch (const std::bad_alloc&) {
        DropIndex();
        AddRect(r);
        return;
    }
    bool indexLost = false;
    // Puts node at the head, and in the index.
    const auto link = [this, &indexLost](Node* node) {
        node->next = m_head;
        node->prev = nullptr;
        if (m_head)
            m_head->prev = node;
        m_head = node;
        if (indexLost)
            return;
        try {
            m_index->Add(node);
        } catch (const std::bad_alloc&) {
            indexLost = true;
        }
    };
    // The nodes of the rectangles cut away serve their parts outside r
    // first; what is left of them goes back to the pool at the end.
    struct Spares {
        Node* head = nullptr;
        ~Spares() {
            while (head) {
                Node* next = head->next;
                Pool<T>::Free(head);
                head = next;
            }
        }
        Node* Take() {
            if (!head)
                return Pool<T>::Allocate();
            Node* node = head;
            head = node->next;
            return node;
        }
    } spares;
    for (Node* q : *found) {
        if (q->prev)
            q->prev->next = q->next;
        else
            m_head = q->next;
        if (q->next)
            q->next->prev = q->prev;
        m_index->Remove(q);
        Edges rest = *q;
        q->next = spares.head;
        spares.head = q;
        CutAround<T>(rest, r, [&](const Edges& part) {
            Node* node = spares.Take();
            static_cast<Edges&>(*node) = part;
            link(node);
        });
    }
    Node* node = spares.Take();
    static_cast<Edges&>(*node) = r;
    link(node);
    if (indexLost)
        DropIndex();
}

template <class T>
void RectListT<T>::AddList(const RectListT& other) {
    DropIndex();
    // Read from other's head as it is now: copies pushed here (also when other
    // is this region) come before it and are not visited.
    for (const Node* node = other.m_head; node; node = node->next)
        PushFront(*node);
}

template <class T>
void RectListT<T>::SubtractRect(const Edges& s, RectListT* collected) {
    DropIndex();
    SubtractWalkingTheList(s, collected);
}

template <class T>
uint32_t RectListT<T>::SubtractWalkingTheList(const Edges& s, RectListT* collected) {
    uint32_t left = 0;
    // An empty rectangle removes nothing (and would only cut rectangles up).
    if (s.IsEmpty())
        return GetCount();
    Node* prev = nullptr;
    Node* q = m_head;
    while (q) {
        Node* const next = q->next;
        if (!q->Overlaps(s)) {
            ++left;
            prev = q;
            q = next;
            continue;
        }
        if (prev)
            prev->next = next;
        else
            m_head = next;
        // Pieces outside s go to the head; when q was the head, the first
        // piece pushed is the node before next.
        Node* firstPushed = nullptr;
        CutAround<T>(*q, s, [&](const Edges& piece) {
            PushFront(piece);
            ++left;
            if (!firstPushed)
                firstPushed = m_head;
        });
        if (!prev && firstPushed)
            prev = firstPushed;
        if (collected) {
            q->next = collected->m_head;
            collected->m_head = q;
        } else {
            Pool<T>::Free(q);
        }
        q = next;
    }
    return left;
}

template <class T>
void RectListT<T>::SubtractList(const RectListT& other, RectListT* collected) {
    if (&other == this || &other == collected) {
        const RectListT copy(other);
        SubtractList(copy, collected);
        return;
    }
    for (const Node* node = other.m_head; node; node = node->next)
        SubtractRect(*node, collected);
}

template <class T>
void RectListT<T>::Intersect(const RectListT& other) {
    if (&other == this)
        return;
    RectListT inside;
    SubtractList(other, &inside);
    *this = std::move(inside);
}

template <class T>
void RectListT<T>::Offset(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return;
    DropIndex();
    for (Node* node = m_head; node; node = node->next) {
        node->left += dx;
        node->right += dx;
        node->top += dy;
        node->bottom += dy;
    }
}

// Optimize gives the list that four passes over the nodes would give: a
// stable sort by top; splitting every rectangle at each top and bottom edge
// that crosses it, so the region falls into bands of equal top and bottom;
// ordering each band by left edge and merging rectangles whose edges meet;
// and merging a rectangle with the one right above it in the previous band
// when both have the same left and right (it takes the upper top). The list
// is then ordered by bottom, and by left within equal bottoms. The bands are
// swept here instead of being made as nodes, so only the result is allocated.
template <class T>
void RectListT<T>::Optimize() {
    if (!m_head || !m_head->next)
        return;
    DropIndex();
    struct Span {
        T left;
        T right;
        T top; // the top of the run of equal spans this one continues
    };
    thread_local std::vector<Edges> rects;
    thread_local std::vector<T> lines;
    thread_local std::vector<const Edges*> active;
    thread_local std::vector<Span> previous;
    thread_local std::vector<Span> current;
    thread_local std::vector<Edges> result;
    rects.clear();
    lines.clear();
    active.clear();
    previous.clear();
    result.clear();

    for (const Node* node = m_head; node; node = node->next) {
        rects.push_back(*node);
        lines.push_back(node->top);
        lines.push_back(node->bottom);
    }
    std::stable_sort(rects.begin(), rects.end(),
                     [](const Edges& a, const Edges& b) { return a.top < b.top; });
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

    size_t next = 0;
    T previousBottom{};
    for (size_t band = 0; band + 1 < lines.size(); ++band) {
        const T top = lines[band];
        const T bottom = lines[band + 1];
        // The rectangles crossing this band by left edge, and in list order
        // among equal left edges (the order a stable sort of the list by left
        // edge gives): one joining now comes after those already there.
        std::erase_if(active, [top](const Edges* r) { return r->bottom <= top; });
        while (next < rects.size() && rects[next].top == top) {
            const Edges* joining = &rects[next++];
            active.insert(std::upper_bound(active.begin(), active.end(), joining,
                                           [](const Edges* a, const Edges* b) { return a->left < b->left; }),
                          joining);
        }

        current.clear();
        for (const Edges* r : active)
            current.push_back({r->left, r->right, top});
        size_t kept = 0;
        for (size_t i = 0; i < current.size(); ++i) {
            if (kept > 0 && current[i].left == current[kept - 1].right)
                current[kept - 1].right = std::max(current[kept - 1].right, current[i].right);
            else
                current[kept++] = current[i];
        }
        current.resize(kept);

        // Spans of the previous band continued here with the same left and
        // right carry their top down; the others end at the previous bottom.
        size_t w = 0;
        for (const Span& u : previous) {
            while (w < current.size() && current[w].left < u.left)
                ++w;
            if (previousBottom == top && w < current.size() && current[w].left == u.left &&
                current[w].right == u.right) {
                current[w].top = u.top;
                ++w;
                continue;
            }
            result.push_back({u.left, u.top, u.right, previousBottom});
        }
        previous.swap(current);
        previousBottom = bottom;
    }
    for (const Span& u : previous)
        result.push_back({u.left, u.top, u.right, previousBottom});

    Clear();
    Node** tail = &m_head;
    for (const Edges& r : result) {
        Node* node = Pool<T>::Allocate();
        static_cast<Edges&>(*node) = r;
        *tail = node;
        tail = &node->next;
    }
}

template <class T>
bool RectListT<T>::GetBounds(Edges& bounds) const {
    if (!m_head) {
        bounds = Edges{};
        return false;
    }
    bounds = *m_head;
    for (const Node* node = m_head->next; node; node = node->next) {
        bounds.left = std::min(bounds.left, node->left);
        bounds.top = std::min(bounds.top, node->top);
        bounds.right = std::max(bounds.right, node->right);
        bounds.bottom = std::max(bounds.bottom, node->bottom);
    }
    return true;
}

template <class T>
uint32_t RectListT<T>::GetCount() const {
    uint32_t count = 0;
    for (const Node* node = m_head; node; node = node->next)
        ++count;
    return count;
}

template <class T>
bool RectListT<T>::IntersectsRect(const RectT<double>& r, const PointT<double>& offset) const {
    constexpr double kMax = 2147483647.0;
    const double left = std::max(0.0, r.x + offset.x);
    const double right = std::min(kMax, r.x + offset.x + r.width);
    if (!(right - left > kGeometryEpsilon))
        return false;
    const double top = std::max(0.0, r.y + offset.y);
    const double bottom = std::min(kMax, r.y + offset.y + r.height);
    if (!(bottom - top > kGeometryEpsilon))
        return false;
    const Edges probe{static_cast<T>(RoundHalfAwayFromZero(left)), static_cast<T>(RoundHalfAwayFromZero(top)),
                      static_cast<T>(RoundHalfAwayFromZero(right)),
                      static_cast<T>(RoundHalfAwayFromZero(bottom))};
    for (const Node* node = m_head; node; node = node->next) {
        if (node->Overlaps(probe))
            return true;
    }
    return false;
}

template <class T>
void RectListT<T>::Clear() {
    DropIndex();
    while (m_head) {
        Node* next = m_head->next;
        Pool<T>::Free(m_head);
        m_head = next;
    }
}

template class RectListNodePoolT<long>;
template class RectListT<long>;

} // namespace TQ
