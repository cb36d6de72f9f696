// A polyline through points the user can drag ("Framework.Graph", and
// "PresetEditor.Graph" in the key-curve dialog): each point is a child
// control made from the graph's "pointTemplate" descriptor and placed for its
// value within the graph's range; the graph draws the lines between
// neighbouring points in point order and reports every point that moved with
// "NID_GRAPH_POINT_MOVED". Turning positions back into values is its user's
// business. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Graphics/Color.h"

#include <cstdint>

namespace TQ {

class LControlDescriptor;

class LGraph : public WithHandlerMap<LGraph, LControl> {
public:
    // Line ends are passed to the renderer within +-2^23.
    static constexpr double kCoordinateLimit = 8388608.0;

    LGraph(const RCPtr<LControl>& parent, const WString& name);
    ~LGraph() override;

    // --- LControl ------------------------------------------------------------------
    // A point control moved (dragged or set): "NID_GRAPH_POINT_MOVED" with
    // it, and the lines are drawn again.
    HRESULT UpdateClientExtentForChild(LControl* child) override;
    // The lines, before the point controls are drawn over them. 0.
    HRESULT DrawContent(LRenderer* renderer) override;
    // Takes the "pointTemplate" child's descriptor for the points and closes
    // the child, so the template itself never shows.
    HRESULT Initialize() override;
    // What the skin editor and a skin change hand to the graph: a control
    // with a descriptor as in the base; a point control alone takes the
    // point descriptor again (keeping where it is); a "pointTemplate"
    // descriptor alone becomes the point descriptor (0); any other
    // descriptor alone E_FAIL.
    HRESULT AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) override;

    // --- Points ------------------------------------------------------------------------
    // InsertPoint at the end.
    int32_t AddPoint(const PointT<double>& value);
    // Makes a point control "PointControl<n>" (n counting every point made
    // in the process) from the point descriptor, inserts it at index (one
    // past the count appends) and places it for value. The index used;
    // E_INVALIDARG for a negative index; E_FAIL, nothing made (and one debug
    // line), without a point descriptor or when it makes no control.
    int32_t InsertPoint(int32_t index, const PointT<double>& value);
    // Places point index for value: the placement's result. Throws the
    // domain error for an index outside the points.
    HRESULT SetPoint(int32_t index, const PointT<double>& value);
    // Throws the domain error for an index outside the points.
    RCPtr<LControl> GetPointControl(int32_t index) const;
    uint32_t GetPointCount() const { return m_points.GetCount(); }

    // --- Style and range -----------------------------------------------------------
    // Whether lines are drawn, their colour (0xAARRGGBB) and width. 0.
    HRESULT SetLineStyle(bool linesOn, uint32_t argb, float width);
    // The value range; points already placed stay where they are. 0.
    HRESULT SetRange(double xMaximum, double yMaximum, double xMinimum, double yMinimum);
    bool AreLinesOn() const { return m_linesOn; }
    const RGBAColor& GetLineColor() const { return m_lineColor; }
    float GetLineWidth() const { return m_lineWidth; }
    const RCPtr<LControlDescriptor>& GetPointDescriptor() const { return m_pointDescriptor; }

    // Where a value's point goes in the graph's content: x / (x span) of the
    // width and 1 - y / (y span) of the height, from 0 whatever the minimum
    // (an axis of span 0 puts every point at 0). The width and height are
    // the current look's content, or the graph's own without a look.
    PointT<double> ValueToPosition(const PointT<double>& value) const;
    // Where the line through a point control meets it, in the graph's own
    // coordinates: the point of the control its anchor designates.
    PointT<double> LineEnd(const LControl& point) const;

private:
    HRESULT PlacePoint(LControl& point, const PointT<double>& value);
    bool IsPointControl(const LControl* control) const;
    [[noreturn]] static void ThrowBadIndex(const char* function, int line);

    RCPtr<LControlDescriptor> m_pointDescriptor;
    RCPtrArray<LControl> m_points;
    bool m_linesOn = true;
    RGBAColor m_lineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float m_lineWidth = 1.0f;
    double m_xMaximum = 1.0;
    double m_yMaximum = 1.0;
    double m_xMinimum = 0.0;
    double m_yMinimum = 0.0;
};

} // namespace TQ
