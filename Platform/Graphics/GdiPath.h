// A figure list in floats, filled with the even-odd rule: the path the
// GDI+-style layer fills and strokes. Built once by a renderer and kept in its
// path cache. Owned by its cache entry; one thread at a time.
#pragma once

#include <cstddef>
#include <vector>

namespace Platform {

class GdiPath {
public:
    struct Point {
        float x = 0;
        float y = 0;
    };
    struct Figure {
        std::vector<Point> points;
        bool closed = false;
    };

    // Ends the current figure; the next points start a new one.
    void StartFigure() { m_open = false; }
    // Adds a line to the current figure (starting one when none is open).
    void AddLine(Point from, Point to);
    // Adds connected lines through the points to the current figure.
    void AddLines(const Point* points, size_t count);
    // Adds a closed figure through the points.
    void AddPolygon(const Point* points, size_t count);

    const std::vector<Figure>& GetFigures() const { return m_figures; }

private:
    Figure& OpenFigure();

    std::vector<Figure> m_figures;
    bool m_open = false;
};

} // namespace Platform
