/*
 * Files the nodes of a region's list under the grid cells their edges cover, and answers which of
 * them meet a given rectangle. Construction and Add both end in Place, which calls Regrid when a
 * node that is not wide falls outside the grid; Regrid in turn places the listed nodes again. Cell
 * numbers depend on m_cellShift, so Remove finds a node only while its edges and that shift are
 * those it was placed with. A search gathers candidates from the wide list and the cells, then
 * restores list order by stamp.
 */
#include "TQFramework/Utilities/Graphics/RectListIndex.h"

#include <algorithm>

namespace TQ {

template <class T>
RectListIndexT<T>::RectListIndexT(Node* head) {
    uint64_t count = 0;
    for (const Node* node = head; node; node = node->next)
        ++count;
    // The head joined last.
    m_lastStamp = count;
    Node* prev = nullptr;
    for (Node* node = head; node; node = node->next) {
        node->prev = prev;
        // Stamps fall from the head on: three nodes get 3, 2, 1, and the next Add gives 4.
        node->stamp = count--;
        prev = node;
        Place(node);
    }
}

template <class T>
typename RectListIndexT<T>::CellRange RectListIndexT<T>::RangeOf(const Edges& r) const {
    // Shifts round toward minus infinity. Right and bottom are exclusive; an
    // edge is never the lowest value.
    return {static_cast<int64_t>(r.left) >> m_cellShift, static_cast<int64_t>(r.top) >> m_cellShift,
            (static_cast<int64_t>(r.right) - 1) >> m_cellShift,
            (static_cast<int64_t>(r.bottom) - 1) >> m_cellShift};
}

template <class T>
bool RectListIndexT<T>::Covers(const CellRange& range) const {
    // False for any range while the grid has no columns, so the first node that is not wide makes
    // the grid.
    return range.left >= m_left && range.top >= m_top && range.right < m_left + m_columns &&
           range.bottom < m_top + m_rows;
}

template <class T>
void RectListIndexT<T>::Place(Node* node) {
    CellRange range = RangeOf(*node);
    // Wide is tested first, so one huge rectangle does not stretch the grid. Regrid may change the
    // cell size, hence the second RangeOf.
    if (!IsWide(range) && !Covers(range)) {
        Regrid(range);
        range = RangeOf(*node);
    }
    const Entry entry{*node, node};
    if (IsWide(range)) {
        m_wide.push_back(entry);
        return;
    }
    for (int64_t y = range.top; y <= range.bottom; ++y)
        for (int64_t x = range.left; x <= range.right; ++x)
            CellAt(x, y).push_back(entry);
}

template <class T>
void RectListIndexT<T>::Regrid(const CellRange& range) {
    CellRange box = range;
    if (m_columns > 0) {
        box.left = std::min(box.left, m_left);
        box.top = std::min(box.top, m_top);
        box.right = std::max(box.right, m_left + m_columns - 1);
        box.bottom = std::max(box.bottom, m_top + m_rows - 1);
    }
    // Room to grow by half on every side, so that a region spreading step by
    // step is gridded again only a few times.
    const int64_t growX = std::max((box.right - box.left + 1) / 2, kMinGrowth);
    const int64_t growY = std::max((box.bottom - box.top + 1) / 2, kMinGrowth);
    box = {box.left - growX, box.top - growY, box.right + growX, box.bottom + growY};
    int shift = m_cellShift;
    // The sides are tested before the product, so Count() multiplies two numbers of at most 16384
    // and cannot overflow. A box of 200 by 100 cells (20000) is halved once, to 100 by 50 when it
    // starts at 0.
    while (box.right - box.left + 1 > kMaxGridCells || box.bottom - box.top + 1 > kMaxGridCells ||
           box.Count() > kMaxGridCells) {
        ++shift;
        box = {box.left >> 1, box.top >> 1, box.right >> 1, box.bottom >> 1};
    }
    // Every node once: from the first cell of its range.
    std::vector<Node*> nodes;
    // Wide nodes are placed anew too: one 300 cells long and one high may span only 150 after a
    // halving, and then belongs in the grid.
    for (const Entry& entry : m_wide)
        nodes.push_back(entry.node);
    m_wide.clear();
    for (int64_t y = m_top; y < m_top + m_rows; ++y)
        for (int64_t x = m_left; x < m_left + m_columns; ++x)
            for (const Entry& entry : CellAt(x, y)) {
                // Needs the old m_cellShift, so the nodes are gathered before the new grid is set.
                const CellRange at = RangeOf(entry.edges);
                if (at.left == x && at.top == y)
                    nodes.push_back(entry.node);
            }

    m_cellShift = shift;
    m_left = box.left;
    m_top = box.top;
    m_columns = box.right - box.left + 1;
    m_rows = box.bottom - box.top + 1;
    m_cells.assign(static_cast<size_t>(m_columns * m_rows), {});
    // A formerly wide node may lie outside the new grid and cause a nested Regrid. That one moves
    // the nodes placed so far, and this loop goes on with its own local list.
    for (Node* node : nodes)
        Place(node);
}

template <class T>
void RectListIndexT<T>::Add(Node* node) {
    node->stamp = ++m_lastStamp;
    Place(node);
}

// Fills the gap with the last entry instead of shifting the rest; the order inside a cell does not
// matter, as searches sort by stamp.
template <class T>
void RectListIndexT<T>::RemoveFrom(std::vector<Entry>& entries, const Node* node) {
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [node](const Entry& entry) { return entry.node == node; });
    if (at == entries.end())
        return;
    *at = entries.back();
    entries.pop_back();
}

template <class T>
void RectListIndexT<T>::Remove(const Node* node) {
    const CellRange range = RangeOf(*node);
    // Reaches the same list as Place did, since a change of cell size places the nodes again.
    if (IsWide(range) || !Covers(range)) {
        RemoveFrom(m_wide, node);
        return;
    }
    for (int64_t y = range.top; y <= range.bottom; ++y)
        for (int64_t x = range.left; x <= range.right; ++x)
            RemoveFrom(CellAt(x, y), node);
}

template <class T>
const std::vector<typename RectListIndexT<T>::Node*>& RectListIndexT<T>::FindOverlapping(const Edges& r) {
    m_found.clear();
    // Without branches on the test, which goes either way at random. A region
    // never holds an empty rectangle, so the test is that of RectEdgesT.
    const auto collect = [this, &r](const std::vector<Entry>& entries) {
        size_t count = m_found.size();
        m_found.resize(count + entries.size());
        for (const Entry& entry : entries) {
            const Edges& e = entry.edges;
            // Each candidate is written, but count moves on only for a hit, so the next one
            // overwrites a miss. With only B of A, B, C meeting r, B ends in slot 0 and the last
            // resize cuts C off.
            m_found[count] = entry.node;
            count += (e.left < r.right) & (r.left < e.right) & (e.top < r.bottom) & (r.top < e.bottom);
        }
        m_found.resize(count);
    };
    collect(m_wide);
    const CellRange range = RangeOf(r);
    // Clipped to the grid, so r may lie outside it; with no grid yet, right is below left and the
    // loops do not run.
    const int64_t left = std::max(range.left, m_left);
    const int64_t right = std::min(range.right, m_left + m_columns - 1);
    const int64_t top = std::max(range.top, m_top);
    const int64_t bottom = std::min(range.bottom, m_top + m_rows - 1);
    for (int64_t y = top; y <= bottom; ++y)
        for (int64_t x = left; x <= right; ++x)
            collect(CellAt(x, y));
    // List order; a node over several cells was met once in each.
    std::sort(m_found.begin(), m_found.end(),
              [](const Node* a, const Node* b) { return a->stamp > b->stamp; });
    // Stamps differ between nodes, so after the sort the copies of one node are neighbours, as
    // std::unique needs.
    m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
    // The buffer is reused: the next search overwrites what the caller was given.
    return m_found;
}

template class RectListIndexT<long>;

} // namespace TQ
