// The keybed curve editor ("PresetEditor.DialogEditKeyCurve"): four curve
// times V1 to V4 (kept strictly decreasing, 0.1 apart, within 1.0 to 255.0)
// and the black-key balance (0.5 to 2.0) in number fields of one decimal, a
// graph of the curve's four points with a label at each, every change stored
// at once in the user settings (each value x 10), "SEND" putting the curve
// into the controller with one key-curve message, "SEND DEFAULTS" going back
// to the factory curve and sending it, "CLOSE" ending with 0 and Escape
// with 2. Values are kept to tenths: what a field shows is what is stored and
// sent. Made by the control factory each time it is shown and released
// afterwards; user-interface thread only.
#pragma once

#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "Panel/UI/PresetEditorCommon/EscapeClosingDialog.h"

#include <cstdint>
#include <span>

namespace TQ {
class LButton;
class LGraph;
class LLabel;
class LNumericUpDown;
} // namespace TQ

class LEditKeyCurveDialog : public TQ::WithHandlerMap<LEditKeyCurveDialog, LEscapeClosingDialog> {
public:
    // The values, in the order of the fields.
    enum Value : int32_t { kV1, kV2, kV3, kV4, kBlackKeyBalance, kValueCount };
    static constexpr int32_t kCurvePointCount = 4;

    // One value: its field, its key in the user settings, its factory value
    // (x 10) and the longest text its field takes.
    struct ValueField {
        const wchar_t* childName;
        const wchar_t* settingsKey;
        int32_t defaultTenfold;
        int32_t maxTextLength;
    };
    static std::span<const ValueField> GetValueFields();

    // The bounds of the values, x 10: curve times 1.0 to 255.0, 0.1 apart at
    // least; the balance 0.5 to 2.0.
    static constexpr int32_t kMinCurveTenfold = 10;
    static constexpr int32_t kMaxCurveTenfold = 2550;
    static constexpr int32_t kMinBalanceTenfold = 5;
    static constexpr int32_t kMaxBalanceTenfold = 20;
    // V4 stays this far (x 10) below V3: 2 from opening until the first
    // change, 1 afterwards.
    static constexpr int32_t kOpeningV4Gap = 2;
    static constexpr int32_t kV4Gap = 1;

    // The graph: x 1 to 255, y 0 to 127; point i stands for V(i + 1) at
    // x = 255 - V(i + 1) and the y of this table; white lines 2 wide.
    static constexpr double kGraphMinX = 1.0;
    static constexpr double kGraphMaxX = 255.0;
    static constexpr double kGraphMinY = 0.0;
    static constexpr double kGraphMaxY = 127.0;
    static constexpr double kPointY[kCurvePointCount] = {6.0, 60.0, 91.0, 122.0};
    static constexpr uint32_t kLineColor = 0xFFFFFFFF;
    static constexpr float kLineWidth = 2.0f;

    // The children besides the fields.
    static constexpr const wchar_t* kGraphName = L"graph";
    static constexpr const wchar_t* kSendButtonName = L"buttonSend";
    static constexpr const wchar_t* kCloseButtonName = L"buttonClose";
    static constexpr const wchar_t* kSetDefaultsButtonName = L"buttonSetDefaults";
    static constexpr const wchar_t* kPointLabelNames[kCurvePointCount] = {L"labelGraphV1", L"labelGraphV2",
                                                                          L"labelGraphV3", L"labelGraphV4"};
    // The string-table ids of the send's message box.
    static constexpr const wchar_t* kFailedCaptionId = L"LABEL_SEND_CURVE_SETTINGS_FAILED_MSGBOX_CAPTION";
    static constexpr const wchar_t* kFailedTextId = L"LABEL_SEND_CURVE_SETTINGS_FAILED_MSGBOX_TEXT";
    static constexpr const wchar_t* kSuccessCaptionId = L"LABEL_SEND_CURVE_SETTINGS_SUCCESS_MSGBOX_CAPTION";
    static constexpr const wchar_t* kSuccessTextId = L"LABEL_SEND_CURVE_SETTINGS_SUCCESS_MSGBOX_TEXT";
    static constexpr const wchar_t* kAmbiguousPortTextId = L"MIDI_PORT_AMBIGUOUS_MSGBOX_TEXT";
    // The user settings file of the application.
    static constexpr int32_t kUserSettingsFile = 1;

    LEditKeyCurveDialog(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LEditKeyCurveDialog() override;

    // The factory curve: 96.0, 20.0, 8.0, 2.8 and the balance 0.9.
    static TQ::KeyCurveTenfolds DefaultCurve();
    // Whether stored values make a curve the dialog can show: V1 to V4
    // within the bounds and each at least 0.1 below the one before, the
    // balance within its bounds.
    static bool IsUsableCurve(const TQ::KeyCurveTenfolds& curve);
    // value x 10, rounded to the nearest whole number (halves away from 0).
    static int32_t ToTenfold(double value);

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (a negative result is returned at once); the graph's
    // style and range, the fields' decimals, step and text length; the stored
    // curve (the factory curve, said in one debug line, when what is stored
    // cannot be shown) in the fields and the graph, nothing stored or sent;
    // the buttons and fields routed; the labels placed. E_FAIL, said in one
    // debug line, when the graph or a field is missing: the dialog is then
    // not shown. A missing label or button is left out (one debug line).
    // Throws the failed result of a failed subscription.
    HRESULT Initialize() override;

    // --- Dialog ----------------------------------------------------------------------
    // E_FAIL, nothing shown, when Initialize found the dialog incomplete.
    int32_t ShowModal() override;
    // From now on no change is stored: the dialog is on its way out.
    HRESULT OnClosed() override;

    // --- Key curve -------------------------------------------------------------------
    // Writes the five values (x 10) to the user settings and saves them. The
    // save's result; E_FAIL without an application or its user settings.
    virtual HRESULT StoreSettings();
    // Puts each point label's top left corner on its graph point's. 0.
    virtual HRESULT PlacePointLabels();
    // Sends the curve to the controller in one key-curve message and shows
    // the outcome in a message box. The MIDI manager's result (0 or more:
    // the controller got it); -1 without a manager.
    virtual int32_t SendCurve();

    // The five values as stored and sent.
    TQ::KeyCurveTenfolds GetCurve() const;
    // The field of a value (null before Initialize found it).
    const TQ::RCPtr<TQ::LNumericUpDown>& GetField(Value value) const { return m_fields[value]; }
    const TQ::RCPtr<TQ::LGraph>& GetGraph() const { return m_graph; }

private:
    // SEND, CLOSE and SEND DEFAULTS. 1 for every sender, so the dialog's
    // standard handling of "buttonClose" does not follow.
    HRESULT OnButtonClick(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                          const TQ::RCPtr<TQ::LNotification>& notification);
    // A field changed: the values (to tenths) set again within the ranges
    // that follow from them, the graph, the settings and the labels. 1.
    HRESULT OnCurveValueChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                               const TQ::RCPtr<TQ::LNotification>& notification);
    // With the fields' subscriptions suspended: the ranges from curve (V4 up
    // to V3 - v4Gap), the values set within them (V4 first), the graph's
    // points following, then, when store, the settings and the labels.
    void ShowCurve(const TQ::KeyCurveTenfolds& curve, int32_t v4Gap, bool store);
    void SetRangesAndValues(const TQ::KeyCurveTenfolds& curve, int32_t v4Gap);
    void PlaceGraphPoints();
    // The stored curve, or the factory curve when what is stored cannot be shown.
    TQ::KeyCurveTenfolds ReadStoredCurve() const;

    TQ::RCPtr<TQ::LGraph> m_graph;
    TQ::RCPtr<TQ::LNumericUpDown> m_fields[kValueCount];
    TQ::RCPtr<TQ::LButton> m_sendButton;
    TQ::RCPtr<TQ::LButton> m_closeButton;
    TQ::RCPtr<TQ::LButton> m_setDefaultsButton;
    TQ::RCPtr<TQ::LLabel> m_pointLabels[kCurvePointCount];
    // Initialize found the graph and every field.
    bool m_complete = false;
    bool m_closed = false;
};
