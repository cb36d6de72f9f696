#include "TQFramework/Utilities/Graphics/RectList.h"

#include "TQFramework/ObjectBase/FastLock.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cstdint>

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

// Stable merge sort of a node chain by top edge.
template <class T>
RectListNodeT<T>* SortByTop(RectListNodeT<T>* head) {
    if (!head || !head->next)
        return head;
    RectListNodeT<T>* slow = head;
    RectListNodeT<T>* fast = head->next;
    while (fast && fast->next) {
        slow = slow->next;
        fast = fast->next->next;
    }
    RectListNodeT<T>* second = slow->next;
    slow->next = nullptr;
    RectListNodeT<T>* a = SortByTop(head);
    RectListNodeT<T>* b = SortByTop(second);
    RectListNodeT<T>* merged = nullptr;
    RectListNodeT<T>** tail = &merged;
    while (a && b) {
        // Equal tops keep their order: the first chain's node comes first.
        RectListNodeT<T>*& from = (b->top < a->top) ? b : a;
        *tail = from;
        tail = &from->next;
        from = from->next;
    }
    *tail = a ? a : b;
    return merged;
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
        other.m_head = nullptr;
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
void RectListT<T>::AddRect(const Edges& r) {
    if (r.IsEmpty())
        return;
    SubtractRect(r, nullptr);
    PushFront(r);
}

template <class T>
void RectListT<T>::AddList(const RectListT& other) {
    // Read from other's head as it is now: copies pushed here (also when other
    // is this region) come before it and are not visited.
    for (const Node* node = other.m_head; node; node = node->next)
        PushFront(*node);
}

template <class T>
void RectListT<T>::SubtractRect(const Edges& s, RectListT* collected) {
    // An empty rectangle removes nothing (and would only cut rectangles up).
    if (s.IsEmpty())
        return;
    Node* prev = nullptr;
    Node* q = m_head;
    while (q) {
        Node* const next = q->next;
        if (!q->Overlaps(s)) {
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
        auto piece = [&](T left, T top, T right, T bottom) {
            PushFront(Edges{left, top, right, bottom});
            if (!firstPushed)
                firstPushed = m_head;
        };
        if (q->top < s.top) {
            piece(q->left, q->top, q->right, s.top);
            q->top = s.top;
        }
        if (s.bottom < q->bottom) {
            piece(q->left, s.bottom, q->right, q->bottom);
            q->bottom = s.bottom;
        }
        if (q->left < s.left) {
            piece(q->left, q->top, s.left, q->bottom);
            q->left = s.left;
        }
        if (s.right < q->right) {
            piece(s.right, q->top, q->right, q->bottom);
            q->right = s.right;
        }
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
    for (Node* node = m_head; node; node = node->next) {
        node->left += dx;
        node->right += dx;
        node->top += dy;
        node->bottom += dy;
    }
}

template <class T>
void RectListT<T>::Optimize() {
    // 1. Sorted by top, stable.
    m_head = SortByTop<T>(m_head);

    // 2. Bands: split each rectangle at the line where its band ends, so a
    // band's rectangles share one bottom and no band reaches into the next.
    T line{};
    Node* setter = nullptr; // the node whose top gave the line, if any
    for (Node* q = m_head; q; q = q->next) {
        if (q == m_head || !(q->top < line && line < q->bottom)) {
            line = q->bottom;
            setter = nullptr;
            Node* n = q->next;
            for (; n && n->top == q->top; n = n->next)
                line = std::min(line, n->bottom);
            if (n && n->top < line) {
                line = n->top;
                setter = n;
            }
        }
        if (line < q->bottom) {
            Node* piece = Pool<T>::Allocate();
            static_cast<Edges&>(*piece) = Edges{q->left, line, q->right, q->bottom};
            q->bottom = line;
            Node* after = setter;
            if (!after) {
                after = q;
                while (after->next && after->next->top < line)
                    after = after->next;
            }
            piece->next = after->next;
            after->next = piece;
        }
    }

    // 3. Within each band (equal tops): order by left edge and merge
    // rectangles whose edges meet.
    Node** bandLink = &m_head;
    while (*bandLink) {
        const T top = (*bandLink)->top;
        Node** currentLink = bandLink;
        while (*currentLink && (*currentLink)->top == top) {
            Node* current = *currentLink;
            bool changed = false;
            for (Node** scan = &current->next; *scan && (*scan)->top == top; scan = &(*scan)->next) {
                Node* n = *scan;
                if (n->left < current->left) {
                    *scan = n->next;
                    n->next = current;
                    *currentLink = n;
                    changed = true;
                    break;
                }
                if (n->right == current->left || n->left == current->right) {
                    if (n->right == current->left)
                        current->left = n->left;
                    else
                        current->right = n->right;
                    *scan = n->next;
                    Pool<T>::Free(n);
                    changed = true;
                    break;
                }
            }
            if (!changed)
                currentLink = &(*currentLink)->next;
        }
        bandLink = currentLink;
    }

    // 4. Vertical merge between neighbouring bands (runs of equal bottom): a
    // rectangle of the following band that continues one of this band with
    // the same left and right takes its top, and this band's one is freed.
    Node** upperLink = &m_head;
    while (*upperLink) {
        const T upperBottom = (*upperLink)->bottom;
        Node* lowerStart = *upperLink;
        while (lowerStart && lowerStart->bottom == upperBottom)
            lowerStart = lowerStart->next;
        if (!lowerStart)
            break;
        const T lowerBottom = lowerStart->bottom;
        auto inLowerBand = [&](const Node* n) { return n && n->bottom == lowerBottom; };
        Node** uLink = upperLink;
        Node* w = lowerStart;
        while (*uLink != lowerStart) {
            Node* u = *uLink;
            if (!inLowerBand(w)) {
                uLink = &u->next;
                w = lowerStart;
                continue;
            }
            if (w->top == u->bottom && w->left == u->left && w->right == u->right) {
                w->top = u->top;
                *uLink = u->next;
                Pool<T>::Free(u);
                w = w->next;
                if (!inLowerBand(w))
                    w = lowerStart;
                continue;
            }
            w = w->next;
        }
        upperLink = uLink;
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
    while (m_head) {
        Node* next = m_head->next;
        Pool<T>::Free(m_head);
        m_head = next;
    }
}

template class RectListNodePoolT<long>;
template class RectListT<long>;

} // namespace TQ
