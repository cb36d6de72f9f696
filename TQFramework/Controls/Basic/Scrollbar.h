// The framework's scroll bar ("Framework.ScrollBar"): a channel ("channel")
// holding a thumb button ("thumb") and two arrow buttons ("dec", "inc"). Its
// value is a normalised position 0..1, moved by dragging the thumb, by
// pressing the channel beside it (page steps, repeated while held), by the
// arrows (line steps with their auto repeat) and by keys its siblings did
// not take. A part the descriptor leaves out switches off only what needs
// it. Owned by its parent (the scroll views own theirs); user-interface
// thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LButton;
class LSiblingKeyParam;

class LScrollbar : public WithHandlerMap<LScrollbar, LControl> {
public:
    // HitTestChannel's answers, and the paging they start.
    static constexpr int32_t kNoPage = 0;
    static constexpr int32_t kPageTowardsStart = 1;
    static constexpr int32_t kPageTowardsEnd = 2;
    // Channel paging: the first repeat this long after the press, then one
    // every interval (seconds).
    static constexpr double kPageRepeatDelay = 0.4;
    static constexpr double kPageRepeatInterval = 0.2;
    // The shortest thumb of a bar whose thumb gives no length of its own.
    static constexpr double kDefaultMinimumThumbLength = 10.0;

    // The value range is 0..100, linear.
    LScrollbar(const RCPtr<LControl>& parent, const WString& name);
    ~LScrollbar() override;

    // --- LControl ------------------------------------------------------------------
    // While the thumb is dragged the value waits (the last one wins) until
    // the drag ends; otherwise it is clamped, set and the thumb follows.
    double SetValue(double normalised) override;
    // Keeps the value in range units across the change (whether the range
    // was taken or refused); the maximum is not checked against the minimum.
    HRESULT SetValueRange(double minimum, double maximum, int32_t type) override;
    // The track from the channel's current look, then the thumb's size.
    HRESULT EndLayoutUpdate() override;
    // Page repeat while the channel is held.
    HRESULT OnIdle() override;
    HRESULT Initialize() override;
    // Neither the bar nor its parts take the focus; the minimum thumb length
    // becomes the thumb's cross size.
    HRESULT OnCreated() override;
    // The control's own offer of a key to its siblings stays beside the
    // bar's handler of the keys offered to it.
    using LControl::OnSiblingKey;

    // --- Scroll bar ----------------------------------------------------------------
    void SetLineStep(double step) { m_lineStep = step; }
    void SetPageStep(double step) { m_pageStep = step; }
    // The thumb's length as a share of the track; UpdateThumbSize applies it.
    void SetThumbProportion(double proportion) { m_thumbProportion = proportion; }
    double GetLineStep() const { return m_lineStep; }
    double GetPageStep() const { return m_pageStep; }
    double GetThumbProportion() const { return m_thumbProportion; }
    bool IsVertical() const { return m_vertical; }
    bool IsDragging() const { return m_dragging; }
    int32_t GetPageMode() const { return m_pageMode; }
    double GetMinimumThumbLength() const { return m_minimumThumbLength; }
    double GetThumbLength() const { return m_thumbLength; }
    double GetTrackStart() const { return m_trackStart; }
    double GetTrackEnd() const { return m_trackEnd; }
    const RCPtr<LButton>& GetThumb() const { return m_thumb; }

    // The thumb's length: the proportion of the track, at least the minimum,
    // rounded to whole units; then PositionThumb. Nothing without a thumb.
    void UpdateThumbSize();
    // Puts the thumb where the value says along the track (not while it is
    // dragged).
    void PositionThumb();
    // Where a point (in the channel's content, the thumb's coordinates)
    // lies along the axis: kPageTowardsStart from the track's start up to
    // the thumb's first unit included, kPageTowardsEnd from the thumb's end
    // to the track's end, else kNoPage (always without a thumb).
    int32_t HitTestChannel(const PointT<double>& point) const;
    // Look 1 of the channel over the part being paged, look 0 over the rest,
    // while the pointer is over that part; else ResetChannelLook.
    void UpdateChannelPageLook();
    // The channel's look 0 alone, unclipped.
    void ResetChannelLook();

private:
    HRESULT OnChannelLeftDrag(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    HRESULT OnChannelHover(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);
    HRESULT OnThumbMove(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
    HRESULT OnThumbLeftDrag(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnArrowRepeat(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    HRESULT OnSiblingKey(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);

    // The child named "channel", or null.
    LControl* GetChannel() const;
    // The position and extent of the thumb along the axis (channel content).
    double ThumbPosition() const;
    double ThumbExtent() const;
    // The channel's current look origin, in whole units.
    PointT<double> ChannelLookOrigin() const;
    // The pointer, in the channel's content coordinates.
    PointT<double> PointerInChannel() const;
    // One page step towards the page mode's end.
    void PageStep();
    // Sets the thumb's position or length along the axis (absolute offset of
    // its placement).
    void PlaceThumbAlongAxis(double position);
    void SizeThumbAlongAxis(double length);
    void EndPaging();

    bool m_vertical = true;
    RCPtr<LButton> m_thumb;
    double m_lineStep = 0.02;
    double m_pageStep = 0.2;
    double m_thumbProportion = 0.1;
    double m_minimumThumbLength = kDefaultMinimumThumbLength;
    double m_thumbLength = 0.0;
    double m_trackStart = 0.0;
    double m_trackEnd = 0.0;
    bool m_dragging = false;
    PointT<int32_t> m_grabOffset;
    int32_t m_pageMode = kNoPage;
    // Application-clock seconds.
    double m_pageLastTick = 0.0;
    double m_pageCountDown = 0.0;
    double m_deferredValue = -1.0;
};

} // namespace TQ
