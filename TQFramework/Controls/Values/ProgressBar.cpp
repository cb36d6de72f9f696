/*
 * Shows a control value as a bar width, a percentage and, on request, a time left. A change of the
 * value arrives in OnValueChanged, which sizes the overlay, writes the percentage and, while an
 * estimate runs, calls UpdateEstimate. That step extrapolates from the start point taken by
 * EnableTimeRemaining and hands the seconds to SetTimeRemaining, which words them with the texts
 * read in Initialize.
 */
#include "TQFramework/Controls/Values/ProgressBar.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Values/PartPlacement.h"
#include "TQFramework/System/StringTable.h"

#include <string>

namespace TQ {

namespace {

// Without an application the clock stands at 0, and as no time then passes, UpdateEstimate writes
// no estimate.
double ProgressNowSeconds() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetElapsedSeconds() : 0.0;
}

// "n word " with the singular word for exactly 1.
void AppendCount(std::wstring& text, int32_t count, const WString& singular, const WString& plural) {
    text += std::to_wstring(count);
    text += L' ';
    text += (count == 1 ? singular : plural).View();
    text += L' ';
}

} // namespace

LProgressBar::LProgressBar(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LProgressBar::~LProgressBar() = default;

// --- Progress bar ----------------------------------------------------------------------------

WString LProgressBar::TimeRemainingText(int32_t seconds) const {
    std::wstring text;
    if (seconds == 0) {
        AppendCount(text, 0, m_secondText, m_secondsText);
    } else {
        // The guards turn a negative count into zeros, as % would otherwise give a negative
        // remainder. 7325 gives 2 hours, 2 minutes and 5 seconds; 3600 gives 1, 0 and 0, the zero
        // minutes added by the inner test.
        const int32_t hours = seconds >= 3600 ? seconds / 3600 : 0;
        const int32_t minutes = seconds >= 60 ? (seconds % 3600) / 60 : 0;
        const int32_t secs = seconds >= 1 ? seconds % 60 : 0;
        if (hours > 0) {
            AppendCount(text, hours, m_hourText, m_hoursText);
            if (minutes == 0)
                AppendCount(text, 0, m_minuteText, m_minutesText);
        }
        if (minutes > 0)
            AppendCount(text, minutes, m_minuteText, m_minutesText);
        AppendCount(text, secs, m_secondText, m_secondsText);
    }
    text += m_remainingText.View();
    return WString(text);
}

HRESULT LProgressBar::SetTimeRemaining(int32_t seconds) {
    if (!m_timeLabel)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    m_timeLabel->SetVisible(true);
    return m_timeLabel->SetText(TimeRemainingText(seconds));
}

void LProgressBar::EnableTimeRemaining(bool on) {
    // Switching on while already on keeps the running start point; off and on again takes a new
    // one.
    if (on == m_estimating)
        return;
    m_estimating = on;
    if (!on)
        return;
    m_startTime = m_lastTime = ProgressNowSeconds();
    m_startValue = m_lastValue = GetValue();
}

void LProgressBar::UpdateEstimate() {
    const double now = ProgressNowSeconds();
    const double value = GetValue();
    // Both differences must be positive, which also keeps the rate above zero: the last record is
    // never earlier or lower than the start.
    if (value - m_lastValue > 0.0 && now - m_lastTime > 0.0) {
        // From 0.2 at 10 s to 0.6 at 30 s the rate is 0.02 per second, so the remaining 0.4 takes
        // 20 s.
        const double rate = (value - m_startValue) / (now - m_startTime);
        if (now - m_lastTime > kEstimateRecordInterval) {
            m_lastValue = value;
            m_lastTime = now;
        }
        // A rise too small for the time gone would give a count past the
        // 32-bit range: it saturates.
        SetTimeRemaining(RoundToInt32((1.0 - value) / rate));
    }
    // Done after the label update, so the last step can still show 0 seconds.
    if (value >= 1.0)
        m_estimating = false;
}

// --- LControl --------------------------------------------------------------------------------

HRESULT LProgressBar::OnValueChanged() {
    const RCPtr<LControl> keep(this);
    const double percent = GetValue() * 100.0;
    if (const RCPtr<LPanel> overlay = m_overlay) {
        // A bar 300 wide at value 0.25 gives 75.
        const int32_t width = RoundToInt32(GetBounds().width * percent / 100.0);
        if (width > 0) {
            overlay->SetVisible(true);
            PartPlacement::SetOwnLength(*overlay, 0, width);
        } else {
            overlay->SetVisible(false);
        }
    }
    if (const RCPtr<LLabel> label = m_percentLabel)
        label->SetText(WString(NumberText::FormatFixed(percent, 0)));
    if (m_estimating)
        UpdateEstimate();
    return S_OK;
}

HRESULT LProgressBar::Initialize() {
    const HRESULT result = LControl::Initialize();
    MakeHandlerMap();
    // A child of the right name but another class casts to null and counts as missing.
    m_overlay = RCPtr<LPanel>(dynamic_cast<LPanel*>(FindChildByName(WString(kOverlayName)).Get()));
    m_timeLabel = RCPtr<LLabel>(dynamic_cast<LLabel*>(FindChildByName(WString(kTimeLabelName)).Get()));
    m_percentLabel = RCPtr<LLabel>(dynamic_cast<LLabel*>(FindChildByName(WString(kPercentLabelName)).Get()));
    if (m_timeLabel)
        m_timeLabel->SetVisible(false);
    if (const RCPtr<LStringTable> texts = LControlFactory::GetFrameworkStringTable()) {
        const struct {
            const wchar_t* id;
            WString* text;
        } words[] = {{L"HOURS_SINGULAR", &m_hourText},     {L"HOURS_PLURAL", &m_hoursText},
                     {L"MINUTES_SINGULAR", &m_minuteText}, {L"MINUTES_PLURAL", &m_minutesText},
                     {L"SECONDS_SINGULAR", &m_secondText}, {L"SECONDS_PLURAL", &m_secondsText},
                     {L"REMAINING", &m_remainingText}};
        for (const auto& word : words) {
            // A text that is not found becomes an empty word, leaving the number to stand alone.
            if (!texts->GetString(word.id, *word.text))
                *word.text = WString();
        }
    }
    LControl::SetValue(0.0);
    LControl::SetValueRange(0.0, 100.0, 0);
    return result;
}

HRESULT LProgressBar::OnCreated() {
    LControl::OnCreated();
    SetNotFocusable(true);
    OnValueChanged();
    return S_OK;
}

} // namespace TQ
