// The framework's scroll view ("Framework.ScrollView"), the base of almost
// every container: it keeps a client extent (the size of its content), shows
// its horizontal and vertical bars ("hBar", "vBar", with a "corner" between
// them) only when the content does not fit on that axis, and keeps the bars'
// values and the control's scroll offset in step. The extent can follow the
// children by itself. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LScrollbar;

class LScrollView : public WithHandlerMap<LScrollView, LControl> {
public:
    // Two extents closer than this are the same.
    static constexpr double kExtentEpsilon = 2.220446049250313e-15;
    // The range of an axis without an extent, and the limit of a computed one
    // (2^52).
    static constexpr double kUnlimitedExtent = 4503599627370496.0;
    // The automatic extent's modes: which axes follow the children.
    static constexpr int32_t kAutoExtentOff = 0;
    static constexpr int32_t kAutoExtentWidth = 1;
    static constexpr int32_t kAutoExtentHeight = 2;
    static constexpr int32_t kAutoExtentBoth = 3;
    // The wheel's modifier bits: Alt picks the horizontal bar when both show,
    // Shift takes the page step instead of the line step.
    static constexpr uint32_t kWheelHorizontalModifier = 0x40;
    static constexpr uint32_t kWheelPageModifier = 0x08;

    LScrollView(const RCPtr<LControl>& parent, const WString& name);
    ~LScrollView() override;

    // --- LControl ------------------------------------------------------------------
    // Between the two the extent is not followed child by child; the end
    // computes the automatic extent and lays the bars out once.
    HRESULT BeginLayoutUpdate() override;
    HRESULT EndLayoutUpdate() override;
    // The bars follow the offset without their value notices coming back.
    HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset) override;
    // A child docked on both axes (the corner) lays the bars out again; any
    // other recomputes the automatic extent.
    HRESULT UpdateClientExtentForChild(LControl* child) override;
    // Per axis: the children's extent where the maximum size follows the
    // children, else the maximum's absolute value.
    PointT<double> GetLayoutSize() override;
    HRESULT SetScrollOffset(const PointT<double>& offset) override;
    // (0, 0, extent - viewport) per axis, at least 0; an axis without an
    // extent has kUnlimitedExtent.
    RectT<double> GetScrollRange() override;
    // The current look's size less the room the shown bars take, at (0, 0).
    RectT<double> GetViewportRect() override;
    HRESULT OnChildRemoved(LControl* child, int32_t index) override;
    // A re-applied descriptor (a change of skin) keeps the automatic mode and
    // lays the bars out again.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // One notch moves a shown bar by its line step (its page step with
    // Shift); 1 passes the wheel on when no bar shows.
    HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    HRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) override;
    // Binds "corner", "hBar" and "vBar" and attaches the bars.
    HRESULT Initialize() override;
    // "AUTO_CLIENT_EXTENT_X" and "AUTO_CLIENT_EXTENT_Y" set the automatic mode.
    HRESULT ApplyCreateParams() override;
    // The visible content: the scroll offset and the children's bounds
    // limited to the look, at least 1 x 1.
    RectT<double> GetClientExtent() override;

    // --- Scroll view hooks ---------------------------------------------------------
    // After SetClientExtent changed the extent: the bars are laid out again.
    virtual HRESULT OnClientExtentChanged();
    // The viewport changed while the bars were laid out.
    virtual HRESULT OnViewportChanged();
    // A bar appeared or disappeared (axis 0 horizontal, 1 vertical).
    virtual HRESULT OnScrollBarVisibilityChanged(int32_t axis);

    // --- Extent ---------------------------------------------------------------------
    // S_FALSE when both equal the stored extent within kExtentEpsilon (a NaN
    // is refused with E_INVALIDARG); else stores them, runs
    // OnClientExtentChanged and sends "NID_CLIENT_EXTENT_CHANGE".
    HRESULT SetClientExtent(double width, double height);
    // The stored extent; 0 on an axis means none.
    const PointT<double>& GetClientExtentSize() const { return m_clientExtent; }
    // Stores the mode (kAutoExtent...) and the margins added to the
    // children's extent, then UpdateAutoClientExtent.
    HRESULT SetAutoClientExtent(int32_t mode, int32_t marginX, int32_t marginY);
    int32_t GetAutoClientExtentMode() const { return m_autoMode; }
    PointT<int32_t> GetAutoClientExtentMargins() const { return {m_autoMarginX, m_autoMarginY}; }
    // The axes of the mode follow the children's extent plus the margins;
    // S_FALSE with the mode off.
    HRESULT UpdateAutoClientExtent();
    // The furthest right and bottom edge of the direct children, each
    // rounded and limited to 32 bits, from (0, 0); a child docked on an axis
    // does not count on it. Not the control base's extent of a range of
    // children, which stays visible beside it.
    using LControl::GetChildrenExtent;
    PointT<int32_t> GetChildrenExtent() const;

    // --- Bars -----------------------------------------------------------------------
    const RCPtr<LScrollbar>& GetHorizontalBar() const { return m_hBar; }
    const RCPtr<LScrollbar>& GetVerticalBar() const { return m_vBar; }
    const RCPtr<LControl>& GetCorner() const { return m_corner; }
    // The room the bars take when shown (width of the vertical bar, height of
    // the horizontal one), from the corner's descriptor or the bars.
    const PointT<double>& GetBarThickness() const { return m_barThickness; }
    // The room they take now: the corner's size, else the bars' own.
    PointT<double> GetScrollBarThickness() const;
    // Whether the bar of axis (0 horizontal, 1 vertical) shows: visible,
    // with an area.
    bool IsScrollBarShown(int32_t axis) const;
    // Takes the thickness again, routes the bars' value notices (once per
    // bar) and lays the bars out.
    HRESULT AttachScrollBars();
    // Shows or hides the bar of axis by the corner's size (or the bar's own)
    // across it; S_FALSE when the bar is missing or already so.
    HRESULT ShowScrollBar(int32_t axis, bool show);
    // Which bars are needed, then their values; S_FALSE while a layout of the
    // bars runs already.
    HRESULT LayoutScrollBars();
    // Range, thumb, steps and value of both bars from the extent, the
    // viewport and the offset.
    HRESULT UpdateScrollBars();
    // Vertical scrolling by whole lines of lineStep units (the list boxes):
    // the vertical bar counts lines. Off, or a step of 0 or less, scrolls
    // continuously. Horizontal scrolling is always continuous.
    void SetVerticalLineStep(bool enabled, int32_t lineStep);
    bool IsVerticalLineStepOn() const { return m_lineStepOn && m_lineStep > 0; }
    int32_t GetVerticalLineStep() const { return m_lineStep; }

protected:
    // A bar's "NID_VALUE_CHANGE": its value becomes the offset on its axis.
    // 1: the notice ends here.
    HRESULT OnScrollBarValueChange(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification);

    PointT<double> m_clientExtent;

private:
    // The bar of axis 0 or 1.
    LScrollbar* BarOf(int32_t axis) const;
    // The continuous and line-counting updates of one bar.
    void UpdateContinuousBar(int32_t axis);
    void UpdateLineStepBar();
    // The normalised bar value that shows offset on axis.
    double BarValueForOffset(int32_t axis, double offset);

    bool m_layingOutBars = false;
    bool m_settingOffset = false;
    // BeginLayoutUpdate calls not yet ended.
    int32_t m_layoutUpdateDepth = 0;
    RCPtr<LScrollbar> m_hBar;
    RCPtr<LScrollbar> m_vBar;
    RCPtr<LControl> m_corner;
    PointT<double> m_barThickness;
    bool m_lineStepOn = false;
    int32_t m_lineStep = 0;
    int32_t m_autoMode = kAutoExtentOff;
    int32_t m_autoMarginX = 0;
    int32_t m_autoMarginY = 0;
};

} // namespace TQ
