// Rectangles with one packed colour each and a horizontal and vertical scale,
// filled by the renderers in one call and cached by them under the list's
// handle. The owner sets the changed flag when it changes the list; a renderer
// clears it when it rebuilds its cache. Owned by value; user-interface thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <vector>

namespace TQ {

template <class T>
class ColorRectListT {
public:
    ColorRectListT() : m_handle(NewGraphicsHandle()) {}
    // A copy is a new list with a handle of its own.
    ColorRectListT(const ColorRectListT& other)
        : m_rects(other.m_rects), m_colors(other.m_colors), m_scaleX(other.m_scaleX),
          m_scaleY(other.m_scaleY), m_handle(NewGraphicsHandle()) {}
    ColorRectListT& operator=(const ColorRectListT& other) {
        m_rects = other.m_rects;
        m_colors = other.m_colors;
        m_scaleX = other.m_scaleX;
        m_scaleY = other.m_scaleY;
        m_changed = true;
        return *this;
    }

    // Appends a rectangle with its colour, keeping the two lists parallel.
    void Add(const RectT<T>& rect, Color color) {
        m_rects.push_back(rect);
        m_colors.push_back(color);
        m_changed = true;
    }
    void Clear() {
        m_rects.clear();
        m_colors.clear();
        m_changed = true;
    }

    const std::vector<RectT<T>>& Rects() const { return m_rects; }
    const std::vector<Color>& Colors() const { return m_colors; }
    T GetScaleX() const { return m_scaleX; }
    T GetScaleY() const { return m_scaleY; }
    void SetScale(T x, T y) {
        m_scaleX = x;
        m_scaleY = y;
        m_changed = true;
    }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    GraphicsHandle GetHandle() const { return m_handle; }

private:
    std::vector<RectT<T>> m_rects;
    std::vector<Color> m_colors;
    T m_scaleX = 1;
    T m_scaleY = 1;
    bool m_changed = true;
    GraphicsHandle m_handle;
};

} // namespace TQ
