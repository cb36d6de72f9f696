/*
 * Builds a list of figures: added lines extend the last figure while it is open, and a polygon
 * goes in complete and leaves none open, so lines after it start a new figure.
 */
#include "Platform/Graphics/GdiPath.h"

namespace Platform {

GdiPath::Figure& GdiPath::OpenFigure() {
    if (!m_open || m_figures.empty()) {
        m_figures.emplace_back();
        m_open = true;
    }
    return m_figures.back();
}

void GdiPath::AddLine(Point from, Point to) {
    const Point points[2] = {from, to};
    AddLines(points, 2);
}

void GdiPath::AddLines(const Point* points, size_t count) {
    if (count == 0)
        return;
    // Adding A-B and then B-C stores A, B, C; the compared coordinates must match exactly.
    Figure& figure = OpenFigure();
    for (size_t i = 0; i < count; ++i) {
        // A line that starts where the figure ends continues it.
        if (i == 0 && !figure.points.empty() && figure.points.back().x == points[0].x &&
            figure.points.back().y == points[0].y)
            continue;
        figure.points.push_back(points[i]);
    }
}

void GdiPath::AddPolygon(const Point* points, size_t count) {
    if (count == 0)
        return;
    m_figures.push_back(Figure{std::vector<Point>(points, points + count), true});
    m_open = false;
}

} // namespace Platform
