// The framework's linear value control ("Framework.Slider"): a thumb that
// travels along a straight track (horizontal, vertical or diagonal) between
// the markers "thumbStart" (value 0) and "thumbEnd" (value 1), both hidden,
// the thumb being a copy of the start marker. The value changes by dragging
// the thumb (values from outside wait until the drag ends), by pressing the
// track beside it (a step towards the pointer, repeated while held), by the
// wheel and by the arrow keys. A skin without both markers, or whose start
// marker is no button, has no track: value, keys and wheel still work. Owned
// by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;

class LSlider : public WithHandlerMap<LSlider, LPanel> {
public:
    // The looks, by index.
    enum Look : uint32_t {
        kLookNormal = 0,
        kLookFocused = 1,
        kLookDisabled = 2,
    };
    static constexpr uint32_t kLookCount = 3;
    static constexpr const wchar_t* kThumbStartName = L"thumbStart";
    static constexpr const wchar_t* kThumbEndName = L"thumbEnd";
    static constexpr const wchar_t* kThumbName = L"thumb";
    // The largest change of a track step.
    static constexpr double kDefaultPageStep = 0.1;
    // Track repeat: the first repeated step this long after the press, then
    // one every interval (application-clock seconds).
    static constexpr double kRepeatDelay = 0.3;
    static constexpr double kRepeatInterval = 0.1;

    LSlider(const RCPtr<LControl>& parent, const WString& name);
    ~LSlider() override;

    // --- Slider ----------------------------------------------------------------------
    // LControl::SetValue (clamped, stored, notified), then the thumb follows;
    // the stored value.
    virtual double SetValueAndThumbPos(double normalised);
    // The value of the thumb's rounded position, with the thumb placed for it.
    // S_FALSE without a track.
    virtual HRESULT SetValueFromThumbPos();
    // Places the thumb for the value; nothing while it is dragged or without
    // a track (S_FALSE).
    virtual HRESULT SetThumbPosFromValue();
    // The thumb position a pointer at (x, y) of the slider's content asks
    // for: less the grab offset, on the track (its line on a diagonal, by
    // the foot of the perpendicular), inside the markers' box.
    virtual PointT<int32_t> ConstrainThumbPos(int32_t x, int32_t y);
    // The distance of (x, y) from the start marker over the track's length,
    // not clamped (and without sign); 0 for a track of no length.
    virtual double GetValueFromPos(int32_t x, int32_t y);
    // One step of at most the page step from the value towards the value
    // under point (slider content coordinates, the hot point aimed at it),
    // never past it. S_FALSE without a track.
    HRESULT StepTowardPos(const PointT<int32_t>& point);

    // --- LControl ------------------------------------------------------------------
    // While the thumb is dragged the value waits (the last one wins) and the
    // value unchanged is returned; otherwise SetValueAndThumbPos.
    double SetValue(double normalised) override;
    // A slider keeps no client extent: layout updates only bind a skin's
    // "thumb" when none is held and place the thumb.
    HRESULT BeginLayoutUpdate() override;
    HRESULT EndLayoutUpdate() override;
    // Track repeat from the start to the end of a left drag on the slider's
    // own area; then the looks: focused while the focus is on the slider or
    // inside it (a held arrow key's hold ends when it leaves), disabled.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // One range unit per notch; 0, the wheel goes no further.
    HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    HRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) override;
    // A click on the track steps towards it.
    HRESULT HandleLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // The arrow keys (ValueSteps::HandleArrowKey) from the focused thumb;
    // any other key the panel's.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // The same keys while the slider has the focus itself (its thumb takes
    // none, or it has no thumb); any other key the panel's.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Track repeat while the pointer is over the slider.
    HRESULT OnIdle() override;
    // The thumb made from the start marker, with the drag routes; the range
    // 0..127; a press on the track drags at once (threshold 0). E_FAIL only
    // when the panel's initialisation fails.
    HRESULT Initialize() override;
    // The thumb put back after a skin change takes the start marker's new
    // form; a child of another name without descriptor gives E_FAIL.
    HRESULT AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) override;
    // Markers hidden, the hot point, the thumb placed, the look of the
    // state; again after a skin change.
    HRESULT OnCreated() override;

    // --- State ----------------------------------------------------------------------
    const RCPtr<LControl>& GetThumb() const { return m_thumb; }
    const RCPtr<LControl>& GetThumbStart() const { return m_thumbStart; }
    const RCPtr<LControl>& GetThumbEnd() const { return m_thumbEnd; }
    // Both markers and a thumb: the value has a place on the track.
    bool HasTrack() const { return m_thumb && m_thumbStart && m_thumbEnd; }
    bool IsDragging() const { return m_dragging; }
    bool IsTrackRepeating() const { return m_trackRepeat; }
    bool HasKeyHold() const { return m_keyHold; }
    double GetPendingValue() const { return m_pendingValue; }
    const PointT<int32_t>& GetHotPoint() const { return m_hotPoint; }
    const PointT<int32_t>& GetGrabOffset() const { return m_grabOffset; }
    double GetPageStep() const { return m_pageStep; }
    void SetPageStep(double step) { m_pageStep = step; }
    // A final "NID_VALUE_CHANGE" when a drag ends, changed or not.
    void SetNotifyAtDragEnd(bool notify) { m_notifyAtDragEnd = notify; }
    bool NotifiesAtDragEnd() const { return m_notifyAtDragEnd; }
    // The value that arrived during a drag is applied when it ends.
    void SetApplyPendingAtDragEnd(bool apply) { m_applyPendingAtDragEnd = apply; }
    bool AppliesPendingAtDragEnd() const { return m_applyPendingAtDragEnd; }
    // The thumb's origin, rounded (slider content coordinates).
    PointT<int32_t> GetThumbPosition() const;
    // A point of the slider's own coordinates (a pointer's) in those of its
    // content, where the markers and the thumb are placed.
    PointT<int32_t> ContentPointOf(const PointT<int32_t>& own) const;

private:
    HRESULT OnThumbDragConditionChange(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification);
    HRESULT OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);

    // The start marker's form with the tab stop, anchors, relative offsets
    // and docking of the positions cleared: the thumb's descriptor, named
    // "thumb". Null without a start marker or descriptor.
    RCPtr<LControlDescriptor> MakeThumbDescriptor() const;
    // The markers by name (null where missing).
    void BindMarkers();
    // Binds the markers and, where both are there and the start marker is a
    // button, makes the thumb and its drag routes.
    void MakeThumb();
    // Hides the markers and takes the hot point from the start marker.
    void HideMarkersAndTakeHotPoint();
    // Moves the thumb's origin to at through the absolute offsets of its
    // position specs.
    void PlaceThumb(const PointT<int32_t>& at);
    // The track's ends: the markers' positions, as laid out and rounded.
    PointT<double> TrackStart() const;
    PointT<double> TrackEnd() const;

    RCPtr<LControl> m_thumb;
    RCPtr<LControl> m_thumbStart;
    RCPtr<LControl> m_thumbEnd;
    bool m_dragging = false;
    PointT<int32_t> m_grabOffset;
    double m_pageStep = kDefaultPageStep;
    bool m_trackRepeat = false;
    // Application-clock seconds.
    double m_repeatClock = 0.0;
    double m_repeatWait = 0.0;
    double m_pendingValue = -1.0;
    bool m_applyPendingAtDragEnd = true;
    bool m_notifyAtDragEnd = false;
    bool m_keyHold = false;
    PointT<int32_t> m_hotPoint;
};

} // namespace TQ
