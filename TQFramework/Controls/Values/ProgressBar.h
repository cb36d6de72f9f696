// The framework's progress bar ("Framework.ProgressBar"): its value is the
// progress (range 0..100, so the scaled value is the percentage), shown as
// an overlay panel ("activeOverlay") filling the bar from the left and as a
// percentage in a label ("percentCompleteLabel"); when the owner switches
// the estimate on, a second label ("timeRemainingLabel") shows the time
// left, extrapolated in a straight line from the progress made since, in
// the framework string table's words. A missing child switches off only
// what needs it. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LLabel;
class LPanel;

class LProgressBar : public WithHandlerMap<LProgressBar, LControl> {
public:
    static constexpr const wchar_t* kOverlayName = L"activeOverlay";
    static constexpr const wchar_t* kPercentLabelName = L"percentCompleteLabel";
    static constexpr const wchar_t* kTimeLabelName = L"timeRemainingLabel";
    // The estimate's record is renewed at most this often (seconds).
    static constexpr double kEstimateRecordInterval = 1.0;

    LProgressBar(const RCPtr<LControl>& parent, const WString& name);
    ~LProgressBar() override;

    // --- Progress bar ---------------------------------------------------------------
    // Shows the time-remaining label with the text for seconds; the label's
    // SetText answer (E_FAIL without the label).
    virtual HRESULT SetTimeRemaining(int32_t seconds);
    // Switches the estimate on (from the application clock's now and the
    // current value) or off; the label stays as it is.
    virtual void EnableTimeRemaining(bool on);
    // The text of seconds: hours, minutes (0 minutes too when there are
    // hours) and seconds, each number followed by its word, singular only
    // for exactly 1, then the word "Remaining"; "0 Seconds Remaining" for 0
    // and for a negative count.
    WString TimeRemainingText(int32_t seconds) const;

    // --- LControl ------------------------------------------------------------------
    // The overlay's width, the percentage without decimals (and without a
    // percent sign), and the estimate while it is on; a value of 1 switches
    // the estimate off.
    HRESULT OnValueChanged() override;
    // Binds the children (each only of its class), hides the time label,
    // reads the seven texts, value 0, range 0..100. The base's result, the
    // rest done whatever it is.
    HRESULT Initialize() override;
    // Not focusable; the bar shows its value.
    HRESULT OnCreated() override;

    // --- State ----------------------------------------------------------------------
    bool IsEstimating() const { return m_estimating; }
    const RCPtr<LPanel>& GetActiveOverlay() const { return m_overlay; }
    const RCPtr<LLabel>& GetPercentLabel() const { return m_percentLabel; }
    const RCPtr<LLabel>& GetTimeLabel() const { return m_timeLabel; }

private:
    // One step of the estimate at the current value.
    void UpdateEstimate();

    RCPtr<LPanel> m_overlay;
    RCPtr<LLabel> m_timeLabel;
    RCPtr<LLabel> m_percentLabel;
    // Singular and plural of hours, minutes and seconds, and "Remaining".
    WString m_hourText;
    WString m_hoursText;
    WString m_minuteText;
    WString m_minutesText;
    WString m_secondText;
    WString m_secondsText;
    WString m_remainingText;
    // Application-clock seconds and normalised values of the estimate.
    double m_startTime = 0.0;
    double m_startValue = 0.0;
    double m_lastTime = 0.0;
    double m_lastValue = 0.0;
    bool m_estimating = false;
};

} // namespace TQ
