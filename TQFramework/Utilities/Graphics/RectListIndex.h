// The index a region (RectListT) keeps of its rectangles once it holds many:
// a grid of square cells over the area the rectangles lie in, each cell
// listing the rectangles that cover part of it, so that the rectangles a new
// one meets are found without visiting the others. The grid grows when a
// rectangle lies outside it, and its cells grow when it would otherwise hold
// too many; a rectangle over too many cells is listed once, among the wide
// ones, which every search visits. The index also numbers the nodes in the
// order they joined (a later node lies nearer the list's head) and keeps each
// node's predecessor, so that a node found can be taken out of the singly
// linked list at once. Owned by its region; one thread at a time.
#pragma once

#include "TQFramework/Utilities/Graphics/RectList.h"

#include <cstdint>
#include <vector>

namespace TQ {

template <class T>
class RectListIndexT {
public:
    using Node = RectListNodeT<T>;
    using Edges = RectEdgesT<T>;

    // The side of a cell at first, in region units: 2 to this power.
    static constexpr int kFirstCellShift = 7;
    // A grid grows by at least this many cells on a side.
    static constexpr int64_t kMinGrowth = 8;
    // The grid never has more cells than this.
    static constexpr int64_t kMaxGridCells = 16384;
    // A rectangle over more cells than this is a wide one.
    static constexpr int64_t kMaxCells = 256;

    // Indexes the list from head on: numbers and predecessors as they stand.
    explicit RectListIndexT(Node* head);
    RectListIndexT(const RectListIndexT&) = delete;
    RectListIndexT& operator=(const RectListIndexT&) = delete;

    // A node just pushed at the head (its predecessor links set by the
    // caller): numbered after every other and listed in its cells.
    void Add(Node* node);
    // Takes node out of its cells (before its edges change).
    void Remove(const Node* node);
    // The nodes overlapping r, in list order (head first), each once.
    const std::vector<Node*>& FindOverlapping(const Edges& r);

private:
    // Cells in grid coordinates, first and last on each axis (inclusive).
    struct CellRange {
        int64_t left, top, right, bottom;
        int64_t Count() const { return (right - left + 1) * (bottom - top + 1); }
    };
    CellRange RangeOf(const Edges& r) const;
    bool IsWide(const CellRange& range) const {
        return range.right - range.left >= kMaxCells || range.bottom - range.top >= kMaxCells ||
               range.Count() > kMaxCells;
    }
    bool Covers(const CellRange& range) const;
    // A cell's entry: the node with a copy of its edges, so that a search
    // reads the cell's entries one after the other.
    struct Entry {
        Edges edges;
        Node* node;
    };
    std::vector<Entry>& CellAt(int64_t x, int64_t y) {
        return m_cells[static_cast<size_t>((y - m_top) * m_columns + (x - m_left))];
    }
    // Lists node in its cells, or among the wide ones.
    void Place(Node* node);
    // A grid over the present one and range (at least), coarser when it
    // would hold too many cells, filled again with the nodes listed.
    void Regrid(const CellRange& range);
    static void RemoveFrom(std::vector<Entry>& entries, const Node* node);

    int m_cellShift = kFirstCellShift;
    int64_t m_left = 0;
    int64_t m_top = 0;
    int64_t m_columns = 0;
    int64_t m_rows = 0;
    std::vector<std::vector<Entry>> m_cells;
    std::vector<Entry> m_wide;
    uint64_t m_lastStamp = 0;
    std::vector<Node*> m_found;
};

extern template class RectListIndexT<long>;

} // namespace TQ
