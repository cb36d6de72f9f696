/*
 * Edits a five-value key curve in number fields and handles it as whole tenths wherever it is
 * checked, stored or sent. The fields are the working state: GetCurve reads them, while ShowCurve
 * writes a curve into them, moves the graph points to match and, when asked, stores the result.
 * Initialize finds the children, shows the stored curve and subscribes only after that. From then
 * on a changed field leads through OnCurveValueChange to GetCurve and back into ShowCurve.
 * SendCurve also reads the fields, not the settings.
 */
#include "Panel/UI/PresetEditorCommon/EditKeyCurveDialog.h"

#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "Panel/Main/Application.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/IIniFileManager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace TQ;

namespace {

// Rows are indexed by Value and share that index with kCurveMembers and m_fields, so the order
// must stay the same in all of them. Defaults are in tenths (28 is 2.8), and five characters are
// enough for the longest curve time, 255.0.
constexpr LEditKeyCurveDialog::ValueField kValueFields[LEditKeyCurveDialog::kValueCount] = {
    {L"numericUpDownV1", L"KEYCURVE_V1_VALUE_PATH", 960, 5},
    {L"numericUpDownV2", L"KEYCURVE_V2_VALUE_PATH", 200, 5},
    {L"numericUpDownV3", L"KEYCURVE_V3_VALUE_PATH", 80, 5},
    {L"numericUpDownV4", L"KEYCURVE_V4_VALUE_PATH", 28, 5},
    {L"numericUpDownBlackKeyBalance", L"BLACK_RANGE_VALUE_PATH_INI_SETTING", 9, 4},
};

// The member of a curve that holds each value, in the order of the fields.
constexpr int32_t KeyCurveTenfolds::*kCurveMembers[LEditKeyCurveDialog::kValueCount] = {
    &KeyCurveTenfolds::v1, &KeyCurveTenfolds::v2, &KeyCurveTenfolds::v3, &KeyCurveTenfolds::v4,
    &KeyCurveTenfolds::blackKeyBalance};

constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kButtonClick = L"NID_LEFT_CLICK";
// The field steps of the up and down buttons, and the decimals shown.
constexpr double kFieldIncrement = 0.1;
constexpr int32_t kFieldDecimalPlaces = 1;

double FromTenfold(int32_t tenfold) {
    return tenfold / 10.0;
}

// name quoted and appended to a list of names for a debug line.
void AddName(std::wstring& list, const wchar_t* name) {
    list += (list.empty() ? L"\"" : L", \"") + std::wstring(name) + L"\"";
}

// Gives null both when the child found is of another class and when there is none, so callers
// handle the two cases alike.
template <class T>
RCPtr<T> ChildAs(const LControl& parent, const wchar_t* name) {
    return RCPtr<T>(dynamic_cast<T*>(parent.FindChildByName(WString(name)).Get()));
}

} // namespace

std::span<const LEditKeyCurveDialog::ValueField> LEditKeyCurveDialog::GetValueFields() {
    return kValueFields;
}

LEditKeyCurveDialog::LEditKeyCurveDialog(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LEditKeyCurveDialog::~LEditKeyCurveDialog() = default;

KeyCurveTenfolds LEditKeyCurveDialog::DefaultCurve() {
    KeyCurveTenfolds curve;
    for (int32_t i = 0; i < kValueCount; ++i)
        curve.*kCurveMembers[i] = kValueFields[i].defaultTenfold;
    return curve;
}

// Strict comparison of whole tenths is what enforces the 0.1 spacing: V3 = 29 over V4 = 28 passes,
// 28 over 28 does not. Only V1 is checked against the upper bound and V4 against the lower one,
// because the falling order keeps V2 and V3 between them.
bool LEditKeyCurveDialog::IsUsableCurve(const KeyCurveTenfolds& curve) {
    return curve.v1 <= kMaxCurveTenfold && curve.v1 > curve.v2 && curve.v2 > curve.v3 &&
           curve.v3 > curve.v4 && curve.v4 >= kMinCurveTenfold &&
           curve.blackKeyBalance >= kMinBalanceTenfold && curve.blackKeyBalance <= kMaxBalanceTenfold;
}

int32_t LEditKeyCurveDialog::ToTenfold(double value) {
    // Far outside every range the fields allow; keeps the conversion defined.
    constexpr double kLimit = 1.0e8;
    // Clamping does not remove a NaN, and lround has no defined result for one, so it must be
    // caught first. Infinities also become 0 here rather than the limit.
    if (!std::isfinite(value))
        return 0;
    // Rounding absorbs small floating-point errors: 2.7999999 becomes 28, where a bare cast would
    // cut 27.999999 down to 27.
    return static_cast<int32_t>(std::lround(std::clamp(value * 10.0, -kLimit, kLimit)));
}

// --- LControl --------------------------------------------------------------------------------

HRESULT LEditKeyCurveDialog::Initialize() {
    const HRESULT result = LEscapeClosingDialog::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();

    std::wstring missing;
    m_graph = ChildAs<LGraph>(*this, kGraphName);
    if (!m_graph)
        AddName(missing, kGraphName);
    for (int32_t i = 0; i < kValueCount; ++i) {
        m_fields[i] = ChildAs<LNumericUpDown>(*this, kValueFields[i].childName);
        if (!m_fields[i])
            AddName(missing, kValueFields[i].childName);
    }
    // The graph and the five fields are required, so any name in the list ends the set-up with
    // m_complete still false, which is what ShowModal tests. Past this point the list is empty
    // again and is reused for the optional children.
    if (!missing.empty()) {
        DebugLog(L"Key-curve dialog \"" + GetName().ToStdWString() + L"\": no " + missing +
                 L" of the expected class; it is not shown");
        return E_FAIL;
    }

    m_graph->SetLineStyle(true, kLineColor, kLineWidth);
    // Both maxima are passed before both minima.
    m_graph->SetRange(kGraphMaxX, kGraphMaxY, kGraphMinX, kGraphMinY);
    for (int32_t i = 0; i < kValueCount; ++i) {
        m_fields[i]->SetDecimalPlaces(kFieldDecimalPlaces);
        m_fields[i]->SetIncrement(kFieldIncrement);
        if (const RCPtr<LTextBox>& box = m_fields[i]->GetTextBox())
            box->SetMaxLength(kValueFields[i].maxTextLength);
    }
    // Before any subscription: opening stores and sends nothing.
    ShowCurve(ReadStoredCurve(), kOpeningV4Gap, false);

    for (int32_t i = 0; i < kCurvePointCount; ++i) {
        m_pointLabels[i] = ChildAs<LLabel>(*this, kPointLabelNames[i]);
        if (!m_pointLabels[i])
            AddName(missing, kPointLabelNames[i]);
    }
    // Pairs each name with the address of its member, so that one loop can find, keep and
    // subscribe every button.
    const struct {
        const wchar_t* name;
        RCPtr<LButton>* button;
    } buttons[] = {{kSendButtonName, &m_sendButton},
                   {kCloseButtonName, &m_closeButton},
                   {kSetDefaultsButtonName, &m_setDefaultsButton}};
    for (const auto& entry : buttons) {
        *entry.button = ChildAs<LButton>(*this, entry.name);
        if (*entry.button) {
            if (const HRESULT subscribed =
                    RegisterHandler(&LEditKeyCurveDialog::OnButtonClick, entry.button->Get(), kButtonClick);
                FAILED(subscribed))
                TQ_THROW_FAILED_RESULT(subscribed);
        } else {
            AddName(missing, entry.name);
        }
    }
    if (!missing.empty())
        DebugLog(L"Key-curve dialog \"" + GetName().ToStdWString() + L"\": no " + missing + L"; left out");
    // No field can be null here, since a missing one has already returned E_FAIL above.
    for (const RCPtr<LNumericUpDown>& field : m_fields) {
        if (const HRESULT subscribed =
                RegisterHandler(&LEditKeyCurveDialog::OnCurveValueChange, field.Get(), kValueChange);
            FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
    }
    m_complete = true;
    // The opening ShowCurve did not place the labels: it was called with store false, before they
    // had been looked up. This is their first placement.
    PlacePointLabels();
    return result;
}

// --- Dialog ----------------------------------------------------------------------------------

int32_t LEditKeyCurveDialog::ShowModal() {
    if (!m_complete) {
        DebugLog(L"Key-curve dialog \"" + GetName().ToStdWString() + L"\" is incomplete and is not shown");
        // E_FAIL is negative, so it cannot be confused with the 0 of CLOSE or the 2 of Escape.
        return E_FAIL;
    }
    return LEscapeClosingDialog::ShowModal();
}

HRESULT LEditKeyCurveDialog::OnClosed() {
    // Set before the base class runs, so that value notices raised during its closing work are
    // already ignored by OnCurveValueChange.
    m_closed = true;
    return LEscapeClosingDialog::OnClosed();
}

// --- Key curve -------------------------------------------------------------------------------

KeyCurveTenfolds LEditKeyCurveDialog::GetCurve() const {
    // Starting from the factory curve gives a value whose field was not found a defined content.
    KeyCurveTenfolds curve = DefaultCurve();
    for (int32_t i = 0; i < kValueCount; ++i) {
        // The field holds a normalised value that means something only within its current range,
        // so it is converted before it is turned into tenths.
        if (const RCPtr<LNumericUpDown>& field = m_fields[i])
            curve.*kCurveMembers[i] = ToTenfold(field->NormalizedToValue(field->GetValue()));
    }
    return curve;
}

// Takes the values from the fields, so these must already hold the new curve; ShowCurve therefore
// calls this after SetRangesAndValues. All five values are set first and the file is saved once.
HRESULT LEditKeyCurveDialog::StoreSettings() {
    LApplication* app = LApplication::GetCurrent();
    IIniFileManager* settings = app ? app->GetIniFileManager() : nullptr;
    const IniFileHandle file = app ? app->GetSettingsFile(kUserSettingsFile) : nullptr;
    if (settings == nullptr || file == nullptr) {
        DebugLog("Key-curve dialog: no user settings to store the curve in");
        return E_FAIL;
    }
    const KeyCurveTenfolds curve = GetCurve();
    for (int32_t i = 0; i < kValueCount; ++i)
        settings->SetInt(file, WString(kValueFields[i].settingsKey), curve.*kCurveMembers[i]);
    const int32_t saved = settings->SaveFile(file);
    if (saved < 0)
        DebugLog(
            "Key-curve dialog: the user settings could not be saved; the curve is kept until the next save");
    return saved;
}

HRESULT LEditKeyCurveDialog::PlacePointLabels() {
    if (!m_graph)
        return S_FALSE;
    const RectT<double>& graph = m_graph->GetBounds();
    // Point bounds are added to the graph's position, and each part is rounded before the
    // addition. With 10.4 and 20.4 the label goes to 30, whereas rounding the sum 30.8 would give
    // 31.
    const double graphX = std::round(graph.x);
    const double graphY = std::round(graph.y);
    // The smaller count protects both sides: no point is asked for that the graph lacks, and no
    // label beyond the four in the array.
    const auto points = static_cast<int32_t>(std::min<uint32_t>(m_graph->GetPointCount(), kCurvePointCount));
    for (int32_t i = 0; i < points; ++i) {
        const RCPtr<LLabel> label = m_pointLabels[i];
        if (!label)
            continue;
        const RectT<double>& point = m_graph->GetPointControl(i)->GetBounds();
        const double at[2] = {std::round(point.x) + graphX, std::round(point.y) + graphY};
        for (int32_t axis = 0; axis < 2; ++axis) {
            PositionSpec position;
            SizeSpec size;
            // The current placement is read first so that only the absolute offset changes; the
            // size and the rest of the position go back as they were. Axis 0 is x and axis 1 is y.
            if (FAILED(label->GetPlacement(axis, position, size)))
                continue;
            position.absOffset = at[axis];
            label->SetPlacement(axis, position, size);
        }
    }
    return S_OK;
}

int32_t LEditKeyCurveDialog::SendCurve() {
    LApplication* app = LApplication::GetCurrent();
    const RCPtr<LMidiManager> manager = app ? app->GetMidiManager() : nullptr;
    // Starting with an error means that a missing manager or a message that could not be built
    // ends in the failure text, just like a send that failed.
    int32_t result = LMidiManager::kMidiError;
    std::vector<uint8_t> message;
    if (manager && SUCCEEDED(BuildKeyCurveMessage(GetCurve(), message)))
        result = manager->SendMidiData(message);
    const wchar_t* caption = kFailedCaptionId;
    const wchar_t* text = kFailedTextId;
    if (result >= 0) {
        caption = kSuccessCaptionId;
        text = kSuccessTextId;
    } else if (manager && manager->GetLastOpenResult() == LMidiManager::kAmbiguousPortName) {
        // Two controllers of one name: the user can do something about that.
        text = kAmbiguousPortTextId;
    }
    // The chosen ids are looked up in the string table only here. Without an application there is
    // no box, and the return value alone carries the outcome.
    if (app)
        app->ShowMessageBox(app->GetStringTableText(WString(text)), app->GetStringTableText(WString(caption)),
                            0);
    return result;
}

// --- Notices ---------------------------------------------------------------------------------

HRESULT LEditKeyCurveDialog::OnButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>&) {
    // Holds a reference to the dialog until the method returns, even if closing it drops the
    // others.
    const RCPtr<LControl> keep(this);
    if (IsSentBy(sender, m_sendButton.Get())) {
        SendCurve();
    } else if (IsSentBy(sender, m_closeButton.Get())) {
        Close(0);
    } else if (IsSentBy(sender, m_setDefaultsButton.Get())) {
        // The factory curve is shown and stored before it is sent, so it stays in the fields even
        // when the send fails. SendCurve then reads it back from them.
        ShowCurve(DefaultCurve(), kV4Gap, true);
        SendCurve();
    }
    return S_FALSE;
}

HRESULT LEditKeyCurveDialog::OnCurveValueChange(const RCPtr<LNotificationDistributor>&,
                                                const RCPtr<LNotification>&) {
    // A text the closing window takes from a field is not a change to keep.
    if (m_closed)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // Showing the values just read snaps them to tenths and moves the neighbours' limits. If V2
    // becomes 30.0, the minimum of V1 becomes 30.1 and the maximum of V3 becomes 29.9.
    ShowCurve(GetCurve(), kV4Gap, true);
    return S_FALSE;
}

void LEditKeyCurveDialog::ShowCurve(const KeyCurveTenfolds& curve, int32_t v4Gap, bool store) {
    // The fields' own notices would come back here while they are set.
    std::optional<CAutoNotificationDisabler<LEditKeyCurveDialog>> suspended[kValueCount];
    const NotificationID valueChange = InternNotificationID(kValueChange);
    // Only subscriptions that exist are suspended, so the opening call from Initialize suspends
    // none. The guards live until the function returns, which also covers storing and placing the
    // labels.
    for (int32_t i = 0; i < kValueCount; ++i) {
        ClassHandler method = nullptr;
        const RCPtr<ClassHandlerMap>& handlers = GetClassHandlerMap();
        if (handlers && m_fields[i] && handlers->Find(m_fields[i].Get(), valueChange, method))
            suspended[i].emplace(handlers, m_fields[i].Get(), kValueChange);
    }
    // The order matters: the graph points and the stored values are read back from the fields, and
    // the labels are placed from the graph points.
    SetRangesAndValues(curve, v4Gap);
    PlaceGraphPoints();
    if (store) {
        StoreSettings();
        PlacePointLabels();
    }
    // The subscriptions come back, the last suspended first.
}

void LEditKeyCurveDialog::SetRangesAndValues(const KeyCurveTenfolds& curve, int32_t v4Gap) {
    const struct {
        int32_t minimum;
        int32_t maximum;
    } ranges[kValueCount] = {
        {curve.v2 + 1, kMaxCurveTenfold},
        {curve.v3 + 1, curve.v1 - 1},
        {curve.v4 + 1, curve.v2 - 1},
        // Never below its lower bound: V3 may be 1.1 while V4 is held 0.2 below it.
        {kMinCurveTenfold, std::max(kMinCurveTenfold, curve.v3 - v4Gap)},
        {kMinBalanceTenfold, kMaxBalanceTenfold},
    };
    for (int32_t i = 0; i < kValueCount; ++i) {
        if (m_fields[i])
            m_fields[i]->SetValueRange(FromTenfold(ranges[i].minimum), FromTenfold(ranges[i].maximum), 0);
    }
    // A range keeps the normalised value, so every value is set again: V4
    // first, up to V1, then the balance.
    for (const Value value : {kV4, kV3, kV2, kV1, kBlackKeyBalance}) {
        if (m_fields[value])
            m_fields[value]->SetScaledValue(FromTenfold(curve.*kCurveMembers[value]));
    }
}

void LEditKeyCurveDialog::PlaceGraphPoints() {
    if (!m_graph)
        return;
    for (int32_t i = 0; i < kCurvePointCount; ++i) {
        if (!m_fields[i])
            continue;
        // Subtracting from 255 makes the falling values run from left to right: 96.0, 20.0, 8.0
        // and 2.8 land at x 159.0, 235.0, 247.0 and 252.2.
        const PointT<double> value(kGraphMaxX - m_fields[i]->NormalizedToValue(m_fields[i]->GetValue()),
                                   kPointY[i]);
        // The first pass adds the points and later passes move them. A failed add ends the loop,
        // since a later point would otherwise take the index of the one that is missing.
        if (static_cast<uint32_t>(i) < m_graph->GetPointCount())
            m_graph->SetPoint(i, value);
        else if (m_graph->AddPoint(value) < 0)
            return;
    }
}

KeyCurveTenfolds LEditKeyCurveDialog::ReadStoredCurve() const {
    KeyCurveTenfolds curve = DefaultCurve();
    LApplication* app = LApplication::GetCurrent();
    IIniFileManager* settings = app ? app->GetIniFileManager() : nullptr;
    const IniFileHandle file = app ? app->GetSettingsFile(kUserSettingsFile) : nullptr;
    if (settings == nullptr || file == nullptr)
        return curve;
    for (int32_t i = 0; i < kValueCount; ++i) {
        // Preset to the factory value and read without checking the result, so a read that leaves
        // it untouched counts as the default.
        int32_t stored = kValueFields[i].defaultTenfold;
        settings->GetInt(file, WString(kValueFields[i].settingsKey), kValueFields[i].defaultTenfold, stored);
        curve.*kCurveMembers[i] = stored;
    }
    // The five values are accepted or rejected together. A stored V1 of 150 beside a V2 at its
    // default of 200 does not fall, so the whole factory curve is used instead.
    if (IsUsableCurve(curve))
        return curve;
    DebugLog(L"Key-curve dialog: the stored curve (" + std::to_wstring(curve.v1) + L", " +
             std::to_wstring(curve.v2) + L", " + std::to_wstring(curve.v3) + L", " +
             std::to_wstring(curve.v4) + L", balance " + std::to_wstring(curve.blackKeyBalance) +
             L") is not a falling curve within the bounds; the factory curve is shown");
    return DefaultCurve();
}
