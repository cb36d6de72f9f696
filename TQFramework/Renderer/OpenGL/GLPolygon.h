// Fills a polygon through the process-wide GLU tessellator, whose triangles
// go to the current rendering context (or into the display list being
// compiled). Self-intersecting outlines are filled too: the tessellator gets
// a combine callback that makes the crossing vertices. The tessellator and
// its vertex storage live until the process ends and are shared without a
// lock: user-interface thread only.
#pragma once

#include "TQFramework/Utilities/Graphics/Polyline.h"

namespace TQ {

class CGLPolygon {
public:
    // The first polygon made creates the tessellator: normal (0, 0, 1),
    // tolerance 1.0, the default (odd) winding rule.
    CGLPolygon();
    virtual ~CGLPolygon() = default;

    // Fills the polygon of the polyline's points; the outline closes by
    // itself. Fewer than three points fill nothing.
    void Fill(const PolylineT<float>& polyline);
};

} // namespace TQ
