// A list of points with a line width, drawn by the renderers as line segments,
// polylines or polygons and cached by them under the list's handle. The owner
// sets the changed flag when it changes the points; a renderer clears it when
// it rebuilds its cached figure. Owned by value; user-interface thread.
#pragma once

#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"
#include "TQFramework/Utilities/Graphics/Point.h"

#include <vector>

namespace TQ {

template <class T>
class PolylineT {
public:
    PolylineT() : m_handle(NewGraphicsHandle()) {}
    // A copy is a new list with a handle of its own.
    PolylineT(const PolylineT& other)
        : m_points(other.m_points), m_lineWidth(other.m_lineWidth), m_handle(NewGraphicsHandle()) {}
    PolylineT& operator=(const PolylineT& other) {
        m_points = other.m_points;
        m_lineWidth = other.m_lineWidth;
        m_changed = true;
        return *this;
    }

    std::vector<PointT<T>>& Points() { return m_points; }
    const std::vector<PointT<T>>& Points() const { return m_points; }
    float GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(float width) { m_lineWidth = width; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    GraphicsHandle GetHandle() const { return m_handle; }

private:
    std::vector<PointT<T>> m_points;
    float m_lineWidth = 1.0f;
    bool m_changed = true;
    GraphicsHandle m_handle;
};

} // namespace TQ
