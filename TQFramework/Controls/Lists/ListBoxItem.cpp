/*
 * Drives one row of a list box: it turns a record into text, a look and an optional in-place
 * editor. SetItem stores the record in m_record, and GetText, GetLookIndex and UpdateAppearance
 * work from that copy, so the record has to be stored before they run. OnCreated finds the editor
 * child and sets its kind, on which the later casts and notices depend. Focus changes then show or
 * hide the editor through FollowFocus. The editor's change notice leads by way of CommitEdit to a
 * notification carrying the new text, and SetEditorText goes the opposite way with that notice
 * muted.
 */
#include "TQFramework/Controls/Lists/ListBoxItem.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"

namespace TQ {

namespace {

// Indexed by the Look enumeration, so the order here has to match it: entry 4 is the name of
// kUnselectedAltHover. A look added to the enumeration needs its name at the same place.
constexpr const wchar_t* kItemLookNames[LListBoxItem::kLookCount] = {
    L"LB_ITEM_UNSELECTED",           L"LB_ITEM_UNSELECTED_HOVER",
    L"LB_ITEM_UNSELECTED_PRESSED",   L"LB_ITEM_UNSELECTED_ALT",
    L"LB_ITEM_UNSELECTED_ALT_HOVER", L"LB_ITEM_UNSELECTED_ALT_PRESSED",
    L"LB_ITEM_UNSELECTED_DISABLED",  L"LB_ITEM_SELECTED",
    L"LB_ITEM_SELECTED_HOVER",       L"LB_ITEM_SELECTED_PRESSED",
    L"LB_ITEM_SELECTED_ALT",         L"LB_ITEM_SELECTED_ALT_HOVER",
    L"LB_ITEM_SELECTED_ALT_PRESSED", L"LB_ITEM_SELECTED_DISABLED",
};
// From a normal look (kUnselected, kSelected): the alternate rows', the
// hovered and the pressed looks lie this far on.
constexpr uint32_t kItemAltStep = 3;
constexpr uint32_t kItemHoverStep = 1;
constexpr uint32_t kItemPressedStep = 2;

constexpr const wchar_t* kItemTextBoxNotice = L"NID_TEXTBOX_VALIDATED";
constexpr const wchar_t* kItemNumberNotice = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kItemComboNotice = L"NID_SELECTION_CHANGE";
constexpr const wchar_t* kItemLoadingChoicesText = L"Loading Editable List Item...";

// A null key matches nothing, so callers may pass one without a check.
bool IsItemKey(const RCPtr<LKeyParam>& key, const wchar_t* shortcut) {
    return key && HotKeyMap::Matches(KeyCode::FromString(WString(shortcut)), key->GetKey());
}

} // namespace

LListBoxItem::LListBoxItem(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LListBoxItem::~LListBoxItem() = default;

// --- List box item -------------------------------------------------------------------------

HRESULT LListBoxItem::SetItem(const LListBox::ItemRecord& record, bool layOut) {
    AssertUIThread();
    // An alias, not a copy: once m_record is overwritten below it reads the new values. The
    // comparisons and the old text are therefore taken before that assignment.
    const LListBox::ItemRecord& shown = m_record;
    if (record.data.Get() == shown.data.Get() && record.selection == shown.selection &&
        record.alternate == shown.alternate && record.separator == shown.separator &&
        record.hidden == shown.hidden)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // A row that gains or loses its data is enabled or disabled: its look
    // follows as it does for the flags.
    const bool appearanceChanged = record.alternate != shown.alternate ||
                                   record.separator != shown.separator || !record.data != !shown.data;
    const bool dataChanged = record.data.Get() != shown.data.Get();
    const WString oldText = GetText();
    m_record = record;
    // Comes after m_record is stored, since OnValueChanged calls UpdateAppearance, which reads the
    // new record.
    SetValue(record.selection);
    const WString text = GetText();
    if (appearanceChanged) {
        UpdateAppearance();
        // A separator's look may size the row differently.
        if (layOut && text == oldText)
            UpdateLayout();
    }
    // Before SetEditorText, because this may empty the list in which that call looks for the text.
    if (dataChanged && m_editorKind == EditorKind::kComboBox)
        TakeComboData(text);
    if (dataChanged && m_editor)
        SetEditorText(text);
    ShowText(text, layOut);
    return S_OK;
}

// The first rule that applies wins: separator, then disabled, then the row's normal look plus
// steps. A selected alternate row pressed under the pointer gives 7 + 3 + 2 = 12,
// kSelectedAltPressed. The sums hold only while the enumeration keeps both groups in the same
// order.
uint32_t LListBoxItem::GetLookIndex() {
    // The selection is read from the control's value, not from the record; 0.5 is the same
    // threshold the list applies to its records.
    const bool selected = GetValue() >= 0.5;
    if (m_record.separator != 0)
        return kSelectedDisabled;
    if (!IsEnabled(true))
        return selected ? kSelectedDisabled : kUnselectedDisabled;
    const uint32_t conditions = GetConditions();
    const bool hover = (conditions & kConditionHover) != 0;
    const bool captured = (conditions & kConditionCapture) != 0;
    const bool leftHeld = (conditions & (kConditionLeftPressed | kConditionLeftDragging)) != 0;
    uint32_t look = selected ? kSelected : kUnselected;
    if (m_record.alternate != 0)
        look += kItemAltStep;
    if (captured && leftHeld)
        // Pressed: the pressed look while the pointer is over the row, the
        // hover look once it has left.
        return look + (hover ? kItemPressedStep : kItemHoverStep);
    // A capture without the left button held shows no hover: the row keeps its normal or alternate
    // look.
    if (hover && !captured)
        return look + kItemHoverStep;
    return look;
}

// Each edit wraps its text in a new object, because for a text box or number field the list keeps
// that very object as the item's data. LListBox::OnItemEdited casts the parameter to this wrapper
// type, so the two must agree.
HRESULT LListBoxItem::CommitEdit() {
    const RCPtr<LControl> keep(this);
    RCPtr<LRefCountedObject> text;
    if (m_editorKind == EditorKind::kTextBox) {
        text = RCPtr<LRefCountedObject>(
            LWrapperStringable<WString>::Create(static_cast<LTextBox*>(m_editor.Get())->GetText()).Get());
    } else if (m_editorKind == EditorKind::kNumberField) {
        // With the field's own decimal places: a fraction it shows is kept.
        text = RCPtr<LRefCountedObject>(
            LWrapperStringable<WString>::Create(static_cast<LNumericUpDown*>(m_editor.Get())->FormatValue())
                .Get());
    } else if (m_editorKind == EditorKind::kComboBox) {
        text = RCPtr<LRefCountedObject>(LWrapperStringable<WString>::Create(ComboChoiceText()).Get());
    }
    // The combo-box step below counts on the list having stored the choice by the time this
    // returns, as GetText reads it back from the data.
    SendNotification(kEditedNotification, text);
    if (m_editorKind == EditorKind::kComboBox)
        // The list keeps the choice as the tag of the same data: the record
        // is the one shown, so the row shows its new text itself.
        ShowText(GetText(), true);
    return S_FALSE;
}

HRESULT LListBoxItem::SetEditorText(const WString& text) {
    if (m_editorKind != EditorKind::kTextBox && m_editorKind != EditorKind::kNumberField &&
        m_editorKind != EditorKind::kComboBox)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // A reference of its own, since ReleaseReferences sets m_editor to null and the calls below
    // may run other code.
    const RCPtr<LControl> editor = m_editor;
    // The editor's change notice would send the text back as an edit.
    const CAutoNotificationDisabler<LListBoxItem> quiet(GetClassHandlerMap(), editor.Get(), EditorNotice());
    if (m_editorKind == EditorKind::kTextBox) {
        editor->SetText(text);
    } else if (m_editorKind == EditorKind::kComboBox) {
        LComboBox& combo = ComboEditor();
        const RCPtr<LListBox> choices = combo.GetListBox();
        // Start -1 makes the search begin at item 0 and run once through the list, comparing
        // exactly. Without a match the result is -1, which clears the combo box's selection.
        combo.SetSelectedIndex(choices ? choices->SelectItemByText(text, -1, true) : -1);
    } else if (!text.IsEmpty()) {
        // Reached only with a text: for a separator or missing data the field keeps the number it
        // had.
        auto& field = static_cast<LNumericUpDown&>(*editor);
        field.SetValue(field.ValueToNormalized(NumberText::ReadReal(text.View())));
    }
    return S_OK;
}

// Asks the data object anew on each call, so a choice stored in the same object shows up without a
// new record.
WString LListBoxItem::GetText() const {
    if (m_record.separator != 0 || !m_record.data)
        return WString();
    return m_record.data->ToString();
}

HRESULT LListBoxItem::SetSeparator(bool separator) {
    if ((m_record.separator != 0) == separator)
        return S_FALSE;
    // Changed on a copy: SetItem compares its argument with m_record, and a flag set there
    // directly would look like no change.
    LListBox::ItemRecord record = m_record;
    record.separator = separator ? 1 : 0;
    return SetItem(record, true);
}

// The row really becomes a separator for a moment, is laid out, measured and changed back. The
// height is cut, not rounded: 7.9 gives 7. A row that is already a separator is measured as it
// stands, since both SetSeparator calls then do nothing.
int32_t LListBoxItem::MeasureSeparatorHeight() {
    const bool wasSeparator = m_record.separator != 0;
    SetSeparator(true);
    const auto height = static_cast<int32_t>(TruncateToWhole(GetBounds().height));
    SetSeparator(wasSeparator);
    return height;
}

HRESULT LListBoxItem::MeasureItemMetrics(int32_t& margin, int32_t& height) {
    const RCPtr<LControl> keep(this);
    // The text on display, not the record's: measuring replaces only the displayed text and leaves
    // m_record alone, so this is what has to be put back.
    const WString saved = LControl::GetText();
    // The template sizes itself from its text: with none it is as wide as
    // its margins, with the probe as high as a line.
    ShowText(WString(), true);
    margin = RoundToInt32(GetBounds().width);
    ShowText(WString(kMeasureProbe), true);
    height = RoundToInt32(GetBounds().height);
    HRESULT result = S_OK;
    // Even when this fails, margin keeps its measured value and the saved text is still restored
    // below.
    if (height <= 0) {
        height = LListBox::kDefaultItemHeight;
        result = E_FAIL;
    }
    ShowText(saved, true);
    return result;
}

HRESULT LListBoxItem::UpdateAppearance() {
    const RCPtr<LControl> keep(this);
    // Before the look is chosen, because GetLookIndex asks IsEnabled; the other way round the row
    // would get the look of its former state.
    SetEnabled(m_record.data && m_record.separator == 0);
    SelectLook(GetLookIndex());
    const RectT<double>& bounds = GetBounds();
    // The rectangle is in the row's own coordinates, hence the origin 0, 0 instead of the position
    // in the bounds.
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), GetLayout()->clip);
    return S_OK;
}

// Goes through UpdateText because this class's SetText refuses every text.
void LListBoxItem::ShowText(const WString& text, bool layOut) {
    // A row whose size follows its text is laid out again by the update.
    UpdateText(text, layOut);
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LListBoxItem::SetText(const WString&) {
    return E_FAIL;
}

HRESULT LListBoxItem::OnValueChanged() {
    return UpdateAppearance();
}

HRESULT LListBoxItem::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const RCPtr<LControl> keep(this);
    LControl::OnConditionsChanged(param);
    UpdateAppearance();
    constexpr uint32_t kFocusBits = kConditionHasFocus | kConditionContainsFocus;
    // The exclusive-or leaves the bits that changed. Only a focus change may go on: FollowFocus
    // hides the editor for whatever it does not recognize, so a mere hover change would close a
    // running edit.
    if (m_editor && param && ((param->previous ^ param->current) & kFocusBits) != 0)
        FollowFocus(*param);
    return S_OK;
}

void LListBoxItem::FollowFocus(const LConditionsParam& param) {
    const RCPtr<LControl> editor = m_editor;
    // The visibility test tells the start of an edit from its end. When EndEdit gives the focus
    // back to the row, the editor is still showing, so this branch is passed over and the editor
    // is hidden further down.
    if (param.TurnedOn(kConditionHasFocus) && !editor->IsShowing(false)) {
        // Shown inside the focused row, the editor takes the focus at once,
        // so typing goes into it.
        editor->SetVisible(true);
        // Undoes what EndEdit set; without it the editor could not take the focus in a second
        // edit.
        editor->SetNotFocusable(false);
        if (m_editorKind == EditorKind::kComboBox)
            LoadPendingChoices();
        return;
    }
    // The focus moving into the editor keeps it; any other change ends the edit.
    if (!param.TurnedOn(kConditionContainsFocus))
        editor->SetVisible(false);
}

WString LListBoxItem::GetLookIndexName(uint32_t index) {
    // Looks from 14 on are not in the table and are left to the base class.
    if (index < kLookCount)
        return WString(kItemLookNames[index]);
    return LControl::GetLookIndexName(index);
}

HRESULT LListBoxItem::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    // Both keys take the same path. S_OK reports the key as used; without an editor they get
    // S_FALSE like other keys.
    if (m_editor && (IsItemKey(key, L"VKEY_ESCAPE") || IsItemKey(key, L"VKEY_RETURN"))) {
        EndEdit();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT LListBoxItem::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (!m_editor)
        return LControl::HandleNavigationKey(key);
    const RCPtr<LControl> keep(this);
    // First of all, so that the focus is back on the row before the key moves it on from there.
    EndEdit();
    RCPtr<LKeyParam> onward = key;
    const uint32_t code = key->GetKey().code;
    if ((code & KeyCode::kControl) == 0) {
        // Tab moves on from the row to the next one of the list; past the
        // list's end (or round to its start) it leaves the list, as Ctrl+Tab does.
        const bool backwards = (code & KeyCode::kShift) != 0;
        const RCPtr<LControl> parent = GetParent();
        LControl* next = parent ? parent->GetNextTabChild(this, backwards) : nullptr;
        bool onwards = false;
        if (next != nullptr) {
            // Compares places in tab order to notice a wrap. Going forward from place 2 to 3 stays
            // in the list; from the last place 5 round to 0 fails the test, as 0 is not greater
            // than 5, and the key leaves the list. Backwards the comparison is reversed.
            const int32_t from = parent->GetChildIndex(this, kTabOrder);
            const int32_t to = parent->GetChildIndex(next, kTabOrder);
            onwards = backwards ? to < from : to > from;
        }
        if (!onwards) {
            KeyCode leaving = key->GetKey();
            // Added to a copy of the key, so Shift stays set and the direction is kept.
            leaving.code |= KeyCode::kControl;
            LKeyParam::Create(onward, leaving, key->GetFlag());
        }
    }
    // If ending the edit has sent the focus elsewhere, the key is dropped instead of moving the
    // focus from a row that no longer has it.
    return HasFocus() ? OnKey(onward) : S_OK;
}

void LListBoxItem::EndEdit() {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LControl> editor = m_editor)
        editor->SetNotFocusable(true);
    SetFocus(true);
}

HRESULT LListBoxItem::ApplyCreateParams() {
    const RCPtr<LControl>& parent = GetParent();
    const LControlDescriptor* list = parent ? parent->GetDescriptor().Get() : nullptr;
    // Looked up by name and not through m_editor, so this does not depend on OnCreated having run.
    auto* field = dynamic_cast<LNumericUpDown*>(FindChildByName(WString(kEditorName)).Get());
    if (list == nullptr || !list->GetCreateParams() || field == nullptr)
        return S_FALSE;
    const WString prefix(kEditorParamPrefix);
    CreateParamMap editorParams;
    for (const auto& [id, value] : list->GetCreateParams()->GetParams()) {
        // The prefix is 10 characters long, so "LIST_ITEM_ABC" arrives at the field as "ABC";
        // parameters without the prefix are passed over.
        if (id.StartsWith(prefix))
            editorParams[id.Mid(prefix.GetLength())] = value;
    }
    const RCPtr<LCreateParamTable> table(new LCreateParamTable(editorParams));
    return LNumericUpDown::ApplyNumericCreateParams(*table, *field);
}

HRESULT LListBoxItem::OnCreated() {
    const RCPtr<LControl> keep(this);
    // May run more than once for a row. The old handler is removed before m_editor and
    // m_editorKind are replaced, because EditorNotice and the registration still refer to the
    // former editor.
    if (!HasHandlerMap())
        MakeHandlerMap();
    else if (m_editor && EditorNotice() != nullptr)
        // A descriptor applied again binds its editor anew.
        GetClassHandlerMap()->Unregister(m_editor.Get(), InternNotificationID(EditorNotice()));
    m_editor = FindChildByName(WString(kEditorName));
    // The static casts elsewhere rely on this result, so the kind and m_editor must be set
    // together. The first matching type wins; an editor of another type still shows and hides with
    // the focus but has no change handler.
    m_editorKind = !m_editor                                                  ? EditorKind::kNone
                   : dynamic_cast<LTextBox*>(m_editor.Get()) != nullptr       ? EditorKind::kTextBox
                   : dynamic_cast<LNumericUpDown*>(m_editor.Get()) != nullptr ? EditorKind::kNumberField
                   : dynamic_cast<LComboBox*>(m_editor.Get()) != nullptr      ? EditorKind::kComboBox
                                                                              : EditorKind::kOther;
    ChildControlList& children = GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const RCPtr<LControl> child = children.GetAt(i);
        // Leaves the editor as the one direct child that can take the focus.
        if (child != m_editor)
            child->SetNotFocusable(true);
    }
    if (m_editor) {
        if (const wchar_t* notice = EditorNotice())
            RegisterHandler(&LListBoxItem::OnEditorChanged, m_editor.Get(), notice);
        m_editor->SetVisible(false);
    }
    SetNotFocusable(!m_editor);
    // Without a record yet the row shows nothing and takes no input.
    UpdateAppearance();
    return S_OK;
}

HRESULT LListBoxItem::BeginMouseCapture(int32_t button, int32_t x, int32_t y) {
    const RCPtr<LControl> keep(this);
    const RCPtr<LControl> parent = GetParent();
    // The list expects its own coordinates: in an unscaled row placed at (0, 40), the point (5, 3)
    // becomes (5, 43).
    if (m_dropDownMode && parent) {
        // The list follows the pressed pointer over all of its rows.
        const PointT<double> inList = parent->ConvertPointFrom(this, PointT<double>(x, y));
        return parent->BeginMouseCapture(button, RoundToInt32(inList.x), RoundToInt32(inList.y));
    }
    // The list moved the press on to the row that now shows the pressed item.
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (window && window->GetCaptureControl() && window->GetCaptureControl().Get() != this)
        return S_FALSE;
    if (m_editor && HasFocus()) {
        // The row takes the focus anew, which shows its editor again.
        SetNotFocusable(true);
        SetNotFocusable(false);
        SetFocus(true);
    }
    return LControl::BeginMouseCapture(button, x, y);
}

WString LListBoxItem::GetToolTipText() const {
    return LLabel::ToolTipTextOf(*this);
}

HRESULT LListBoxItem::ReleaseReferences() {
    const HRESULT result = LControl::ReleaseReferences();
    DropHandlerMap();
    // Drops just the row's references; the list's record holds its own reference to the data.
    m_editor = nullptr;
    m_record.data = nullptr;
    return result;
}

// --- Editor --------------------------------------------------------------------------------

const wchar_t* LListBoxItem::EditorNotice() const {
    switch (m_editorKind) {
    case EditorKind::kTextBox:
        return kItemTextBoxNotice;
    case EditorKind::kNumberField:
        return kItemNumberNotice;
    case EditorKind::kComboBox:
        return kItemComboNotice;
    default:
        return nullptr;
    }
}

// Needs neither argument, as CommitEdit reads the text from the editor itself.
HRESULT LListBoxItem::OnEditorChanged(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    CommitEdit();
    return S_FALSE;
}

// --- Combo-box editor ------------------------------------------------------------------------

LComboBox& LListBoxItem::ComboEditor() const {
    // Unchecked: callers must first know that m_editorKind is kComboBox.
    return static_cast<LComboBox&>(*m_editor);
}

void LListBoxItem::TakeComboData(const WString& text) {
    LComboBox& combo = ComboEditor();
    if (dynamic_cast<LRCPtrArray<LTaggableObject>*>(m_record.data.Get()) != nullptr) {
        // Only noted here, so scrolling through rows with long choice lists does not fill a combo
        // box for each; LoadPendingChoices does it when an edit starts.
        m_choicesPending = true;
    } else if (const RCPtr<LListBox> choices = combo.GetListBox()) {
        m_choicesPending = false;
        // The selection is cleared before the items go, so it does not refer to an item being
        // removed.
        combo.SetSelectedIndex(-1);
        choices->RemoveAllItems();
    }
    // The combo box never shows the choice of the data before.
    combo.UpdateText(text, true);
}

void LListBoxItem::LoadPendingChoices() {
    const RCPtr<LRCPtrArray<LTaggableObject>> choices(
        dynamic_cast<LRCPtrArray<LTaggableObject>*>(m_record.data.Get()));
    // The flag makes later edits of the same data skip the loading; new array data sets it again.
    if (!m_choicesPending || !choices)
        return;
    const RCPtr<LControl> keep(this);
    {
        const CAutoWaitCursor wait{WString(kItemLoadingChoicesText)};
        // Filling the list may change the selection, which would otherwise be sent to the list box
        // as an edit. The block ends both the muting and the wait cursor before SetEditorText,
        // which mutes the notice for itself.
        const CAutoNotificationDisabler<LListBoxItem> quiet(GetClassHandlerMap(), m_editor.Get(),
                                                            kItemComboNotice);
        ComboEditor().SetItems(choices);
    }
    m_choicesPending = false;
    SetEditorText(GetText());
}

WString LListBoxItem::ComboChoiceText() const {
    LComboBox& combo = ComboEditor();
    const int32_t chosen = combo.GetSelectedIndex();
    // Without a choice the index is -1, which must not be converted to an unsigned item number;
    // the null data then yields an empty text.
    const RCPtr<LTaggableObject>& data =
        chosen >= 0 ? combo.GetItem(static_cast<uint32_t>(chosen)) : RCPtr<LTaggableObject>::Null();
    return data ? data->ToString() : WString();
}

} // namespace TQ
