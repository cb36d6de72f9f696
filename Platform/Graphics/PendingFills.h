// Rectangle fills of a picture not written yet. A window paint fills the
// same pixels several times over (the window's ground, a page's, a panel's,
// a cell's), and only the last fill of a pixel shows: a fill waits here until
// something else needs its pixels, and whatever a later fill covers of it is
// never written. The waiting parts are disjoint rectangles, each with the
// value its pixels get, so they may be written in any order. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

class PendingFills {
public:
    // Device pixels [left, right) x [top, bottom).
    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        bool IsEmpty() const { return left >= right || top >= bottom; }
    };
    struct Part {
        Rect rect;
        uint32_t value = 0;
    };

    bool IsEmpty() const { return m_parts.empty(); }
    const std::vector<Part>& GetParts() const { return m_parts; }

    // rect's pixels get value; whatever was waiting under it is dropped.
    void Add(const Rect& rect, uint32_t value);
    // Nothing waits under rect any more (its pixels are written otherwise).
    void Drop(const Rect& rect);
    // Hands every waiting part inside area to write (rectangle, value) and
    // forgets it; the parts outside area go on waiting.
    template <class Write>
    void Take(const Rect& area, Write&& write) {
        if (m_parts.empty() || area.IsEmpty())
            return;
        Split(area, [&write](const Rect& inside, uint32_t value) { write(inside, value); });
    }
    // Hands every waiting part to write and forgets them all.
    template <class Write>
    void TakeAll(Write&& write) {
        for (const Part& part : m_parts)
            write(part.rect, part.value);
        m_parts.clear();
    }

private:
    // Cuts area out of every part, handing each cut-out piece to taken.
    template <class Taken>
    void Split(const Rect& area, Taken&& taken);

    std::vector<Part> m_parts;
    // The pieces left of the parts cut, before they join m_parts.
    std::vector<Part> m_left;
};

template <class Taken>
void PendingFills::Split(const Rect& area, Taken&& taken) {
    std::size_t kept = 0;
    m_left.clear();
    for (const Part& part : m_parts) {
        const Rect& r = part.rect;
        if (r.right <= area.left || area.right <= r.left || r.bottom <= area.top || area.bottom <= r.top) {
            m_parts[kept++] = part;
            continue;
        }
        const Rect inside{r.left > area.left ? r.left : area.left, r.top > area.top ? r.top : area.top,
                          r.right < area.right ? r.right : area.right,
                          r.bottom < area.bottom ? r.bottom : area.bottom};
        taken(inside, part.value);
        // What is left: the bands above and below the cut, and beside it.
        if (r.top < inside.top)
            m_left.push_back({{r.left, r.top, r.right, inside.top}, part.value});
        if (inside.bottom < r.bottom)
            m_left.push_back({{r.left, inside.bottom, r.right, r.bottom}, part.value});
        if (r.left < inside.left)
            m_left.push_back({{r.left, inside.top, inside.left, inside.bottom}, part.value});
        if (inside.right < r.right)
            m_left.push_back({{inside.right, inside.top, r.right, inside.bottom}, part.value});
    }
    m_parts.resize(kept);
    m_parts.insert(m_parts.end(), m_left.begin(), m_left.end());
}

} // namespace Platform
