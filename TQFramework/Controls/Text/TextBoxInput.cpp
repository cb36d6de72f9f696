// The text box's input: the key table and typed characters, the mouse, the
// focus and the conditions, the caret's blink and drawing, and the edit
// operations with their context menu.
#include "Platform/TextLocale.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace TQ {

namespace {

using ClipboardText = LWrapperStringable<WString>;

// A time due within this many seconds counts as due: the application's
// millisecond clock taken in seconds misses exact steps by rounding errors.
constexpr double kBlinkClockTolerance = 1e-6;
constexpr uint32_t kBackspaceCharacter = 8;
// Modifier bits of a mouse record: Ctrl and Shift.
constexpr uint32_t kMouseControl = 0x1;
constexpr uint32_t kMouseShift = 0x8;
// Virtual keys whose character arrives as a character of its own.
constexpr uint32_t kVirtualSpace = 0x20;

struct EditRequest {
    const wchar_t* labelKey;
    const wchar_t* notification;
    int32_t operation;
};
// The context menu, in its order.
constexpr EditRequest kEditRequests[] = {
    {L"EDIT_CUT", L"NID_EDIT_CUT_REQ", LClipboard::kEditCut},
    {L"EDIT_COPY", L"NID_EDIT_COPY_REQ", LClipboard::kEditCopy},
    {L"EDIT_PASTE", L"NID_EDIT_PASTE_REQ", LClipboard::kEditPaste},
    {L"EDIT_DELETE", L"NID_EDIT_DELETE_REQ", LClipboard::kEditDelete},
};

double TextInputNow() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetElapsedSeconds() : 0.0;
}

bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Space, digits and letters type their character as a character key of
// their own unless Ctrl, Alt or Cmd is held.
bool TypesOwnCharacter(const KeyCode& key) {
    const uint32_t vk = key.GetVirtualKey();
    const bool typing = vk == kVirtualSpace || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
    return typing && (key.code & (KeyCode::kControl | KeyCode::kAlt | KeyCode::kCommand)) == 0;
}

LClipboard* ApplicationClipboard() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetClipboard().Get() : nullptr;
}

} // namespace

// --- Keys ----------------------------------------------------------------------------------

const std::vector<std::pair<KeyCode, LTextBox::KeyAction>>& LTextBox::KeyTable() {
    static const std::vector<std::pair<KeyCode, KeyAction>> table = [] {
        const struct {
            const wchar_t* shortcut;
            KeyAction action;
        } rows[] = {
            {L"Ctrl+VKEY_A", &LTextBox::KeySelectAll},
            {L"VKEY_LEFT", &LTextBox::KeyLeft},
            {L"VKEY_RIGHT", &LTextBox::KeyRight},
            {L"VKEY_UP", &LTextBox::KeyVertical},
            {L"Shift+VKEY_UP", &LTextBox::KeyVertical},
            {L"Ctrl+VKEY_UP", &LTextBox::KeyVertical},
            {L"Ctrl+Shift+VKEY_UP", &LTextBox::KeyVertical},
            {L"VKEY_DOWN", &LTextBox::KeyVertical},
            {L"Shift+VKEY_DOWN", &LTextBox::KeyVertical},
            {L"Ctrl+VKEY_DOWN", &LTextBox::KeyVertical},
            {L"Ctrl+Shift+VKEY_DOWN", &LTextBox::KeyVertical},
            {L"Shift+VKEY_LEFT", &LTextBox::KeyShiftLeft},
            {L"Shift+VKEY_RIGHT", &LTextBox::KeyShiftRight},
            {L"Ctrl+VKEY_LEFT", &LTextBox::KeyWordLeft},
            {L"Ctrl+VKEY_RIGHT", &LTextBox::KeyWordRight},
            {L"Ctrl+Shift+VKEY_LEFT", &LTextBox::KeySelectWordLeft},
            {L"Ctrl+Shift+VKEY_RIGHT", &LTextBox::KeySelectWordRight},
            {L"VKEY_HOME", &LTextBox::KeyHome},
            {L"VKEY_END", &LTextBox::KeyEnd},
            {L"Shift+VKEY_HOME", &LTextBox::KeySelectToStart},
            {L"Shift+VKEY_END", &LTextBox::KeySelectToEnd},
            {L"VKEY_BACK", &LTextBox::KeyDeleteBack},
            {L"Shift+VKEY_DELETE", &LTextBox::KeyDeleteBack},
            {L"VKEY_DELETE", &LTextBox::KeyDeleteForward},
            {L"Ctrl+VKEY_DELETE", &LTextBox::KeyDeleteToEnd},
            {L"VKEY_RETURN", &LTextBox::KeyEnter},
        };
        std::vector<std::pair<KeyCode, KeyAction>> keys;
        for (const auto& row : rows)
            keys.emplace_back(KeyCode::FromString(WString(row.shortcut)), row.action);
        return keys;
    }();
    return table;
}

HRESULT LTextBox::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const KeyCode& code = key->GetKey();
    if (code.IsEmpty())
        return S_OK;
    const RCPtr<LControl> keep(this);
    if (code.GetVirtualKey() == 0)
        return OnCharacter(code.GetCharacter());
    // A half of a character is followed by its other half, never by a key.
    m_pendingHighSurrogate = 0;
    for (const auto& [bound, action] : KeyTable()) {
        if (HotKeyMap::Matches(bound, code))
            return (this->*action)();
    }
    if (!code.IsPressed())
        return S_OK;
    return TypesOwnCharacter(code) ? S_OK : S_FALSE;
}

HRESULT LTextBox::OnCharacter(uint32_t unit) {
    // Characters above U+FFFF come as two halves; wide text holds them whole.
    if (IsHighSurrogate(unit)) {
        m_pendingHighSurrogate = unit;
        return S_OK;
    }
    uint32_t character = unit;
    if (IsLowSurrogate(unit)) {
        if (m_pendingHighSurrogate == 0)
            return S_OK;
        character = 0x10000 + ((m_pendingHighSurrogate - 0xD800) << 10) + (unit - 0xDC00);
    }
    m_pendingHighSurrogate = 0;
    const auto typed = static_cast<wchar_t>(character);
    if (!Platform::IsPrintableInTextLocale(static_cast<wint_t>(typed)))
        return character == kBackspaceCharacter ? S_OK : S_FALSE;
    if (!AcceptsCharacter(typed) || m_readOnly)
        return S_OK;
    InsertTyped(typed);
    return S_OK;
}

void LTextBox::InsertTyped(wchar_t character) {
    WString text = GetText();
    if (HasSelection()) {
        const int32_t start = m_selectionStart;
        if (!text.Delete(start, m_selectionLength))
            return;
        SetCaretPosition(start, false);
        ClearSelection();
    }
    const int32_t caret = m_caret;
    const bool inserted = m_maxLength == 0 || text.GetLength() < m_maxLength;
    if (inserted)
        text.Insert(caret, WString(character));
    // A character typed over the same one leaves the text as it was, but the
    // caret still moves past it.
    if (ApplyText(text, false) == S_OK || inserted)
        SetCaretPosition(inserted ? caret + 1 : caret, true);
}

HRESULT LTextBox::KeySelectAll() {
    SetSelection(0, -1);
    // Passed on all the same, as a letter with Ctrl is.
    return S_FALSE;
}

HRESULT LTextBox::KeyLeft() {
    ClearSelection();
    if (m_caret > 0)
        SetCaretPosition(m_caret - 1, false);
    return S_OK;
}

HRESULT LTextBox::KeyRight() {
    ClearSelection();
    if (m_caret < GetTextLength())
        SetCaretPosition(m_caret + 1, false);
    return S_OK;
}

HRESULT LTextBox::KeyVertical() {
    return m_multiLine ? S_OK : S_FALSE;
}

HRESULT LTextBox::KeyShiftLeft() {
    if (m_caret <= 0)
        return S_OK;
    if (!HasSelection()) {
        m_anchor = m_caret;
        SetSelectionRange(m_caret - 1, 1);
    } else if (m_caret <= m_anchor) {
        SetSelectionRange(m_selectionStart - 1, m_selectionLength + 1);
    } else {
        SetSelectionRange(m_selectionStart, m_selectionLength - 1);
    }
    const int32_t anchor = m_anchor;
    SetCaretPosition(m_caret - 1, false);
    m_anchor = anchor;
    return S_OK;
}

HRESULT LTextBox::KeyShiftRight() {
    if (m_caret >= GetTextLength())
        return S_OK;
    if (!HasSelection()) {
        m_anchor = m_caret;
        SetSelectionRange(m_caret, 1);
    } else if (m_caret >= m_anchor) {
        SetSelectionRange(m_selectionStart, m_selectionLength + 1);
    } else {
        SetSelectionRange(m_selectionStart + 1, m_selectionLength - 1);
    }
    const int32_t anchor = m_anchor;
    SetCaretPosition(m_caret + 1, false);
    m_anchor = anchor;
    return S_OK;
}

HRESULT LTextBox::KeyWordLeft() {
    ClearSelection();
    SetCaretPosition(FindPreviousWordStart(), false);
    return S_OK;
}

HRESULT LTextBox::KeyWordRight() {
    ClearSelection();
    SetCaretPosition(FindNextWordStart(), false);
    return S_OK;
}

HRESULT LTextBox::KeySelectWordLeft() {
    ExtendSelectionTo(FindPreviousWordStart());
    return S_OK;
}

HRESULT LTextBox::KeySelectWordRight() {
    ExtendSelectionTo(FindNextWordStart());
    return S_OK;
}

HRESULT LTextBox::KeyHome() {
    ClearSelection();
    SetCaretPosition(0, false);
    return S_OK;
}

HRESULT LTextBox::KeyEnd() {
    ClearSelection();
    SetCaretPosition(GetTextLength(), false);
    return S_OK;
}

HRESULT LTextBox::KeySelectToStart() {
    if (m_caret == 0)
        return S_OK;
    const int32_t anchor = m_anchor;
    if (anchor > 0 && anchor <= GetTextLength())
        SetSelectionRange(0, anchor);
    else
        SetSelectionRange(0, 0);
    SetCaretPosition(0, false);
    m_anchor = anchor;
    return S_OK;
}

HRESULT LTextBox::KeySelectToEnd() {
    const int32_t length = GetTextLength();
    if (m_caret == length)
        return S_OK;
    const int32_t anchor = m_anchor;
    if (anchor < length)
        SetSelectionRange(anchor, length - anchor);
    else
        SetSelectionRange(anchor, 0);
    SetCaretPosition(length, false);
    m_anchor = anchor;
    return S_OK;
}

HRESULT LTextBox::KeyDeleteBack() {
    if (HasSelection())
        DeleteRange(m_selectionStart, m_selectionLength);
    else if (m_caret > 0)
        DeleteRange(m_caret - 1, 1);
    return S_OK;
}

HRESULT LTextBox::KeyDeleteForward() {
    if (HasSelection())
        DeleteRange(m_selectionStart, m_selectionLength);
    else if (m_caret < GetTextLength())
        DeleteRange(m_caret, 1);
    return S_OK;
}

HRESULT LTextBox::KeyDeleteToEnd() {
    if (HasSelection())
        DeleteRange(m_selectionStart, m_selectionLength);
    else
        DeleteRange(m_caret, GetTextLength() - m_caret);
    return S_OK;
}

HRESULT LTextBox::KeyEnter() {
    // A box of several lines keeps Enter for a new line; a dialog's default
    // button would otherwise take it.
    if (m_multiLine && !m_readOnly) {
        InsertTyped(L'\n');
        return S_OK;
    }
    return Validate()->accept ? S_FALSE : S_OK;
}

// --- Mouse ---------------------------------------------------------------------------------

HRESULT LTextBox::OnMouseDown(const RCPtr<LMouseButtonParam>& param) {
    const FlagScope pressing(m_pressing);
    return LScrollView::OnMouseDown(param);
}

HRESULT LTextBox::OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t index =
        GetCharIndexAt(PointT<double>(static_cast<double>(param->x), static_cast<double>(param->y)));
    if ((param->modifiers & kMouseShift) != 0) {
        ExtendSelectionTo(index);
    } else {
        ClearSelection();
        SetCaretPosition(index, false);
        m_anchor = index;
    }
    return LScrollView::OnLeftButtonDown(param);
}

HRESULT LTextBox::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) {
    const HRESULT result = LScrollView::OnMouseMove(param);
    if (FAILED(result) || (GetConditions() & kConditionLeftDragging) == 0)
        return result;
    const RCPtr<LControl> keep(this);
    const TextFrame frame = Frame();
    const auto x = static_cast<double>(param->x);
    const auto y = static_cast<double>(param->y);
    const PointT<double> clamped(
        TruncateToWhole(std::clamp(x, frame.left, std::max(frame.left, frame.right))),
        TruncateToWhole(std::clamp(y, frame.top, std::max(frame.top, frame.bottom))));
    ExtendSelectionTo(GetCharIndexAt(clamped));
    if (!m_autoScrollHorizontal)
        return result;
    // The pointer's distance past the margin sets the speed.
    const double rightMargin = frame.right - kDragScrollMargin;
    const double leftMargin = frame.left + kDragScrollMargin;
    if (x > rightMargin)
        StartScrollMotion(0, (x - rightMargin + 1.0) * kDragScrollFactor, 0.0, GetMaxScroll(0), nullptr);
    else if (x < leftMargin)
        StartScrollMotion(0, (x - leftMargin + 1.0) * kDragScrollFactor, 0.0, GetMaxScroll(0), nullptr);
    else
        StopScrollMotion(0);
    return result;
}

HRESULT LTextBox::HandleLeftClick(const RCPtr<LMouseButtonParam>& param) {
    if (!param || (param->isDoubleClick == 0 && (param->modifiers & kMouseControl) == 0))
        return LScrollView::HandleLeftClick(param);
    const RCPtr<LControl> keep(this);
    ClearSelection();
    SetCaretPosition(FindPreviousWordStart(), false);
    int32_t end = FindNextWordStart();
    const std::wstring_view text = GetText().View();
    while (end > 0 && Platform::IsSpaceInTextLocale(static_cast<wint_t>(text[static_cast<size_t>(end - 1)])))
        --end;
    ExtendSelectionTo(end);
    return S_OK;
}

// --- Focus and conditions ------------------------------------------------------------------

HRESULT LTextBox::SetFocus(bool forward) {
    if (HasFocus())
        Validate();
    return LScrollView::SetFocus(forward);
}

bool LTextBox::CanReleaseFocus() {
    return Validate()->accept;
}

bool LTextBox::ArrivesAfresh(const LRootWindow* window) const {
    // Tab, or the window's first focus (the program's start, a dialog
    // opening), brings the focus: the whole text is selected, as desktop
    // fields do, so that typing replaces it. The focus given back to the box
    // that had it (its window active again, a menu or a list closed) keeps
    // what the box had.
    if (window == nullptr)
        return false;
    const RCPtr<LControl>& last = window->GetLastFocusControl();
    if (!last)
        return true;
    return window->IsDispatchingKey() && last.Get() != this;
}

HRESULT LTextBox::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const HRESULT result = LScrollView::OnConditionsChanged(param);
    if (!param)
        return result;
    const RCPtr<LControl> keep(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (param->TurnedOn(kConditionHasFocus)) {
        if (window)
            window->SetTextInputActive(true, this, 0);
        if (!m_pressing && ArrivesAfresh(window.Get()))
            SetSelection(0, -1);
        ScrollCaretIntoView();
        UpdateLooks();
        // The caret shows at once where the focus arrives.
        RestartBlink();
        InvalidateWhole();
        StartIdleProcessing();
    } else if (param->TurnedOff(kConditionHasFocus)) {
        if (window)
            window->SetTextInputActive(false, this, 0);
        StopIdleProcessing();
        m_caretShown = false;
        SetScrollOffset(PointT<double>(0.0, 0.0));
        UpdateLooks();
        InvalidateWhole();
    }
    if (param->TurnedOn(kConditionHover))
        SetCursor(GetAppCursor(WString(UI_CURSOR_IBEAM)));
    const bool dragEnded = param->TurnedOff(kConditionLeftDragging);
    if (dragEnded) {
        StopScrollMotion(0);
        StopScrollMotion(1);
    }
    const uint32_t changed = param->previous ^ param->current;
    if ((changed & (kConditionHover | kConditionHasFocus | kConditionEnabled)) != 0 || dragEnded)
        UpdateLooks();
    return result;
}

// --- Blink and caret -------------------------------------------------------------------------

int32_t LTextBox::GetIdleStepDelayMs() const {
    // The focus holds the blink's request; any other (a scroll motion)
    // needs the steady pace.
    const int32_t blinkRequests = (GetConditions() & kConditionHasFocus) != 0 ? 1 : 0;
    if (GetIdleRequests() > blinkRequests)
        return 0;
    if (blinkRequests == 0)
        return -1;
    // A blink that ended with the caret shown needs nothing until the next move.
    if (m_caretShown && m_blinkDeadline >= m_blinkEnd)
        return -1;
    const double wait = std::ceil((std::min(m_blinkDeadline, m_blinkEnd) - TextInputNow()) * 1000.0);
    return wait <= 0.0 ? 0 : static_cast<int32_t>(std::min(wait, 60000.0));
}

HRESULT LTextBox::OnIdle() {
    const double now = TextInputNow();
    if (now >= m_blinkEnd - kBlinkClockTolerance) {
        // The blink is over: the caret stays shown until the next move.
        if (!m_caretShown) {
            m_caretShown = true;
            InvalidateWhole();
        }
        m_blinkDeadline = std::max(m_blinkDeadline, m_blinkEnd);
    } else if (now >= m_blinkDeadline - kBlinkClockTolerance) {
        m_caretShown = !m_caretShown;
        m_blinkDeadline = now + (m_caretShown ? kCaretShownSeconds : kCaretHiddenSeconds);
        InvalidateWhole();
    }
    return LScrollView::OnIdle();
}

HRESULT LTextBox::DrawOverlay(LRenderer* renderer) {
    // The selection shows where typing goes; the caret stays hidden while
    // one shows (after Ctrl+A it would stand inside it).
    if (renderer == nullptr || !HasFocus() || !m_caretShown || HasSelection())
        return S_OK;
    const PointT<double>& scroll = GetScrollOffset();
    const auto x = static_cast<float>(m_caretRect.x - scroll.x);
    const auto y = static_cast<float>(m_caretRect.y - scroll.y);
    // Black on a light look, white on a dark one.
    const uint32_t under = GetLookColor(PointT<double>(x, y), static_cast<int32_t>(GetActiveLookIndex()));
    const uint32_t average = (((under >> 16) & 0xFF) + ((under >> 8) & 0xFF) + (under & 0xFF)) / 3;
    RGBAColor color;
    color.FromARGB(average > 128 ? 0xFF000000u : 0xFFFFFFFFu);
    renderer->DrawLine(PointT<float>(x, y), PointT<float>(x, y + m_caretRect.height), color, 1.0f);
    return S_OK;
}

// --- Edit operations -------------------------------------------------------------------------

bool LTextBox::SupportsEdit() const {
    return true;
}

bool LTextBox::GetClipboardText(WString& text) const {
    LClipboard* clipboard = ApplicationClipboard();
    if (clipboard == nullptr)
        return false;
    RCPtr<LRefCountedObject> data;
    const auto* wrapped = dynamic_cast<const ClipboardText*>(clipboard->GetData(data).Get());
    if (wrapped == nullptr)
        return false;
    text = wrapped->GetValue();
    return true;
}

bool LTextBox::CanPerformEdit(int32_t operation) {
    switch (operation) {
    case LClipboard::kEditDelete:
    case LClipboard::kEditCut:
        return HasSelection() && !m_readOnly;
    case LClipboard::kEditCopy:
        return HasSelection();
    case LClipboard::kEditPaste: {
        // Offered for any text, as typing is: what the box refuses of it is
        // left out when it goes in.
        WString pasted;
        return !m_readOnly && GetClipboardText(pasted) && !pasted.IsEmpty();
    }
    default:
        return false;
    }
}

HRESULT LTextBox::PerformEdit(int32_t operation) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    switch (operation) {
    case LClipboard::kEditDelete:
        if (!HasSelection() || m_readOnly)
            return E_FAIL;
        DeleteSelection();
        return S_OK;
    case LClipboard::kEditCut:
    case LClipboard::kEditCopy: {
        if (!HasSelection() || (operation == LClipboard::kEditCut && m_readOnly))
            return E_FAIL;
        if (LClipboard* clipboard = ApplicationClipboard())
            clipboard->SetData(RCPtr<LRefCountedObject>(
                ClipboardText::Create(GetText().Mid(m_selectionStart, m_selectionLength)).Get()));
        if (operation == LClipboard::kEditCut)
            DeleteSelection();
        return S_OK;
    }
    case LClipboard::kEditPaste:
        return Paste();
    default:
        return E_FAIL;
    }
}

HRESULT LTextBox::Paste() {
    WString pasted;
    if (m_readOnly || !GetClipboardText(pasted))
        return E_FAIL;
    // As the same text typed: the characters typing refuses are left out
    // and what passes the maximum length is cut off. A paste that does not
    // fit is not lost whole. A box of several lines keeps the paste's line
    // breaks as Enter types them, one line feed each (\r\n or \r too).
    std::wstring taken;
    const std::wstring_view from = pasted.View();
    for (size_t i = 0; i < from.size(); ++i) {
        const wchar_t c = from[i];
        if (m_multiLine && (c == L'\r' || c == L'\n')) {
            if (c == L'\r' && i + 1 < from.size() && from[i + 1] == L'\n')
                ++i;
            taken += L'\n';
        } else if (AcceptsCharacter(c)) {
            taken += c;
        }
    }
    const int64_t kept = int64_t{GetTextLength()} - (HasSelection() ? m_selectionLength : 0);
    if (m_maxLength != 0)
        taken.resize(static_cast<size_t>(
            std::clamp<int64_t>(int64_t{m_maxLength} - kept, 0, static_cast<int64_t>(taken.size()))));
    // Nothing goes in: the text and its selection stay, as for a refused key.
    if (taken.empty())
        return S_FALSE;
    WString text = GetText();
    int32_t start = m_caret;
    if (HasSelection()) {
        start = m_selectionStart;
        if (!text.Delete(start, m_selectionLength))
            return E_FAIL;
    }
    text.Insert(start, WString(taken));
    // Text pasted over the same text leaves it as it was, but the caret
    // still moves past it.
    ApplyText(text, false);
    ClearSelection();
    SetCaretPosition(start + static_cast<int32_t>(taken.size()), true);
    return S_OK;
}

// --- Context menu ----------------------------------------------------------------------------

HRESULT LTextBox::RegisterWindowNotifications() {
    // The idle step of a box focused before it was installed, and the children.
    const HRESULT result = LScrollView::RegisterWindowNotifications();
    const RCPtr<LStringTable> strings = LControlFactory::GetFrameworkStringTable();
    if (!strings)
        return result;
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    for (const EditRequest& request : kEditRequests) {
        WString label;
        strings->GetString(request.labelKey, label);
        menu->AddItem(menu->GetItemCount(), label, WString(request.notification), true, false);
    }
    SetContextMenu(menu);
    return result;
}

HRESULT LTextBox::GetCommandState(LMenuDescriptor*, int32_t, const WString& command,
                                  LMenuDescriptor::ItemState& state) {
    for (const EditRequest& request : kEditRequests) {
        if (command.IsEqual(request.notification)) {
            const LClipboard* clipboard = ApplicationClipboard();
            state.enabled = clipboard != nullptr && clipboard->CanPerformEdit(request.operation);
            return S_OK;
        }
    }
    return S_FALSE;
}

} // namespace TQ
