// One row of a list box ("Framework.ListBoxItem" and its variants): a control
// the list makes from its "templateItem" and hands the record of the item it
// shows. The record gives its text (the data's text; none for a separator or
// without data) and, with the pointer and the press, one of fourteen looks;
// rows without data and separators disable themselves. A template with a
// child "editable" (a text box or a number field) edits its item in place:
// the editor shows while the row has the focus and its changes go to the
// list as "NID_ITEM_EDITED". A combo-box editor chooses among the choices
// an item's data holds (an array whose tag is the current choice): they load
// into the combo box when the row first takes the focus after the data came. In a drop-down list the press
// that takes the capture goes on to the list. Owned by its list; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LComboBox;

class LListBoxItem : public WithHandlerMap<LListBoxItem, LControl> {
public:
    enum Look : uint32_t {
        kUnselected = 0,
        kUnselectedHover = 1,
        kUnselectedPressed = 2,
        kUnselectedAlt = 3,
        kUnselectedAltHover = 4,
        kUnselectedAltPressed = 5,
        kUnselectedDisabled = 6,
        kSelected = 7,
        kSelectedHover = 8,
        kSelectedPressed = 9,
        kSelectedAlt = 10,
        kSelectedAltHover = 11,
        kSelectedAltPressed = 12,
        // Selected and disabled, and every separator.
        kSelectedDisabled = 13,
    };
    static constexpr uint32_t kLookCount = 14;
    // The child that edits the item.
    static constexpr const wchar_t* kEditorName = L"editable";
    // With the new text as an LWrapperStringable (null from an editor of no
    // known kind).
    static constexpr const wchar_t* kEditedNotification = L"NID_ITEM_EDITED";
    // The text a row's height is measured with: capitals, descenders and a bar.
    static constexpr const wchar_t* kMeasureProbe = L"{WXyg|}";
    // List create parameters with this prefix reach a number editor without it.
    static constexpr const wchar_t* kEditorParamPrefix = L"LIST_ITEM_";

    LListBoxItem(const RCPtr<LControl>& parent, const WString& name);
    ~LListBoxItem() override;

    // --- List box item -------------------------------------------------------------
    // Shows the record: 1 when it equals the one shown (the same data object
    // and values, even if the data's text changed since), else 0. layOut:
    // the row lays itself out again where its text or flags changed.
    virtual HRESULT SetItem(const LListBox::ItemRecord& record, bool layOut);
    // The look of the record and the conditions (the Look enumeration).
    virtual uint32_t GetLookIndex();
    // Sends the editor's text with "NID_ITEM_EDITED". 1.
    virtual HRESULT CommitEdit();
    // Shows text in the editor without sending it back; E_FAIL without an
    // editor of a known kind.
    virtual HRESULT SetEditorText(const WString& text);

    // The text shown: empty for a separator or without data, else the data's.
    WString GetText() const;
    const LListBox::ItemRecord& GetRecord() const { return m_record; }
    // SetItem with the record's separator flag changed; 1 unchanged.
    HRESULT SetSeparator(bool separator);
    // The row's height as a separator.
    int32_t MeasureSeparatorHeight();
    // The width with no text (the text's margins) and the height with the
    // probe text, each rounded; E_FAIL and a height of 14 when the template
    // measures none.
    HRESULT MeasureItemMetrics(int32_t& margin, int32_t& height);
    // Enabled exactly with data and no separator, the look of GetLookIndex,
    // repainted.
    HRESULT UpdateAppearance();
    void SetDropDownMode(bool on) { m_dropDownMode = on; }
    bool IsDropDownMode() const { return m_dropDownMode; }
    const RCPtr<LControl>& GetEditor() const { return m_editor; }

    // --- LControl ------------------------------------------------------------------
    // Refused (E_FAIL): the text comes from the record.
    HRESULT SetText(const WString& text) override;
    HRESULT OnValueChanged() override;
    // The look follows; the editor shows when the row takes the focus and
    // hides when the focus leaves the row and its editor.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // "LB_ITEM_UNSELECTED" ... "LB_ITEM_SELECTED_DISABLED".
    WString GetLookIndexName(uint32_t index) override;
    // With an editor, Escape and Enter end the edit; no key goes further.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // With an editor, Tab ends the edit and moves on from the row.
    HRESULT HandleNavigationKey(const RCPtr<LKeyParam>& key) override;
    // The list's "LIST_ITEM_" parameters for a number editor; none of the
    // control's own.
    HRESULT ApplyCreateParams() override;
    // Binds the editor and hides it; only a row with an editor takes the focus.
    HRESULT OnCreated() override;
    // In drop-down mode the list takes the capture; a press the list has
    // handed to another row already takes none; a focused row shows its
    // editor again.
    HRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) override;
    // The label's rule: the whole text when it does not fit.
    WString GetToolTipText() const override;
    HRESULT ReleaseReferences() override;

private:
    enum class EditorKind { kNone, kTextBox, kNumberField, kComboBox, kOther };

    // The editor's change notice (none for an editor of no known kind).
    const wchar_t* EditorNotice() const;
    // The editor's change: CommitEdit.
    HRESULT OnEditorChanged(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    // Shows or hides the editor as the focus came or went.
    void FollowFocus(const LConditionsParam& param);
    // Ends an edit: the editor gives the focus back to the row.
    void EndEdit();
    // Shows text; with layOut a row sized by its text takes the text's size.
    void ShowText(const WString& text, bool layOut);

    // --- Combo-box editor ---------------------------------------------------------------
    LComboBox& ComboEditor() const;
    // New data: choices (an array) wait for the edit to start; other data
    // empties the combo box's list.
    void TakeComboData(const WString& text);
    // The choices of the item's data become the combo box's items, under a
    // wait cursor, once after new data; the current choice is chosen.
    void LoadPendingChoices();
    // The chosen item's text; empty without a choice or list.
    WString ComboChoiceText() const;

    bool m_dropDownMode = false;
    RCPtr<LControl> m_editor;
    EditorKind m_editorKind = EditorKind::kNone;
    // The combo-box editor has still to take its choices from the data.
    bool m_choicesPending = false;
    LListBox::ItemRecord m_record;
};

} // namespace TQ
