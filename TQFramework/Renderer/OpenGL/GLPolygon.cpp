/*
 * Fills a polygon by handing its points as one contour to a GLU tessellator, whose callbacks pass
 * the resulting primitives straight to glBegin, glVertex3dv and glEnd. The tessellator and its
 * vertex storage sit in one function-local static, made on first use. The coordinate buffer is
 * reused and does not shrink, while the crossings are emptied around each fill.
 */
#include "TQFramework/Renderer/OpenGL/GLPolygon.h"

#include "TQFramework/Application/FrameworkApp.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <deque>
#include <vector>

namespace TQ {
namespace {

// The process-wide tessellator with the coordinates of the polygon being
// filled (the tessellator keeps vertex addresses until the polygon ends).
struct Tessellator {
    GLUtesselator* tessellator = nullptr;
    std::vector<GLdouble> coordinates;
    // Vertices made at crossings; a deque keeps their addresses stable.
    std::deque<std::array<GLdouble, 3>> crossings;

    Tessellator();
    ~Tessellator() {
        if (tessellator)
            gluDeleteTess(tessellator);
    }
};

void TessBegin(GLenum type) {
    glBegin(type);
}

void TessVertex(void* vertex) {
    glVertex3dv(static_cast<const GLdouble*>(vertex));
}

void TessEnd() {
    glEnd();
}

// Declared ahead because TessCombine is given no pointer to the storage and has to reach it
// through here.
Tessellator& Shared();

void TessCombine(GLdouble coordinates[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out) {
    // Neighbours and weights go unused, as a vertex carries nothing but its position.
    std::array<GLdouble, 3>& vertex = Shared().crossings.emplace_back();
    vertex = {coordinates[0], coordinates[1], coordinates[2]};
    *out = vertex.data();
}

using Callback = void (*)();

// If GLU gives no tessellator, no callbacks are set and Fill returns early.
Tessellator::Tessellator() : tessellator(gluNewTess()) {
    if (!tessellator)
        return;
    // The points lie in the plane z = 0, so a fixed normal spares GLU from working one out.
    gluTessNormal(tessellator, 0.0, 0.0, 1.0);
    gluTessProperty(tessellator, GLU_TESS_TOLERANCE, 1.0);
    gluTessCallback(tessellator, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&TessBegin));
    gluTessCallback(tessellator, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tessellator, GLU_TESS_END, reinterpret_cast<Callback>(&TessEnd));
    gluTessCallback(tessellator, GLU_TESS_COMBINE, reinterpret_cast<Callback>(&TessCombine));
}

Tessellator& Shared() {
    static Tessellator shared;
    return shared;
}

} // namespace

CGLPolygon::CGLPolygon() {
    AssertUIThread();
    (void)Shared();
}

void CGLPolygon::Fill(const PolylineT<float>& polyline) {
    AssertUIThread();
    Tessellator& shared = Shared();
    const std::vector<PointT<float>>& points = polyline.Points();
    if (!shared.tessellator || points.size() < 3)
        return;
    // Sized before the first vertex goes in: growing later would move the
    // coordinates the tessellator points at.
    if (shared.coordinates.size() < 3 * points.size())
        shared.coordinates.resize(3 * points.size(), 0.0);
    shared.crossings.clear();
    gluTessProperty(shared.tessellator, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessBeginPolygon(shared.tessellator, shared.coordinates.data());
    gluTessBeginContour(shared.tessellator);
    for (size_t i = 0; i < points.size(); ++i) {
        GLdouble* vertex = &shared.coordinates[3 * i];
        vertex[0] = points[i].x;
        vertex[1] = points[i].y;
        vertex[2] = 0.0;
        // The first pointer is the position GLU reads now, the second is what TessVertex gets back
        // later. Point 2 occupies elements 6 to 8.
        gluTessVertex(shared.tessellator, vertex, vertex);
    }
    gluTessEndContour(shared.tessellator);
    // The callbacks may run as late as this call, so coordinates and crossings have to stay in
    // place until it returns.
    gluTessEndPolygon(shared.tessellator);
    shared.crossings.clear();
}

} // namespace TQ
