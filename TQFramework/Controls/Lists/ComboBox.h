// The framework's drop-down choice ("Framework.ComboBox",
// "Framework.ComboTextBox"): a closed field showing the chosen item's text
// that opens its list box ("listBox") directly below or above itself, on the
// side with room, at most as high as the space there and in whole rows. The
// items come from the string table ("ITEM.00", "ITEM.01" ...) or from the
// owner. A press, a drag into the list and a release over an item chooses
// it; so do a click, and Enter on the highlighted item. An optional text box
// ("textBox") makes it editable: a validated text chooses the item of that
// text and, with typed texts matched, becomes a new item; a right click on
// the text shows the combo box's context menu when it has one (in place of
// the text box's cut, copy and paste). The list box is
// made when it first opens or someone asks for it (GetListBox,
// GetOrCreateChild): until then the combo box keeps the items itself (their
// data, no rows), and the list takes them and the choice when made. A list
// whose own string table names items is made with the combo box. Without a
// list box the control is made but every operation answers that it has
// none. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/DropDownControl.h"
#include "TQFramework/Controls/Lists/DropDownListOwner.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LListBox;
class LTextBox;

class LComboBox : public WithHandlerMap<LComboBox, LDropDownControl>, public IDropDownListOwner {
public:
    // The field looks of the drop-down base.
    static constexpr uint32_t kLookCount = kFieldLookCount;
    static constexpr const wchar_t* kListBoxName = L"listBox";
    static constexpr const wchar_t* kTextBoxName = L"textBox";
    static constexpr const wchar_t* kDropDownOpeningNotification = L"NID_DROPDOWN_OPENING";
    static constexpr const wchar_t* kSelectionChangeNotification = L"NID_SELECTION_CHANGE";
    // The list keeps this far from the window's top and bottom edges.
    static constexpr double kScreenMargin = 5.0;

    // What decides where the list opens: its items and the frame its look
    // keeps around them, the room between the combo box and the window's
    // edges (less the margins), the maximum height its descriptor gives (0:
    // none) and the one it has now.
    struct ListSpace {
        uint32_t itemCount = 0;
        double itemHeight = 0.0;
        double frame = 0.0;
        double above = 0.0;
        double below = 0.0;
        double skinMaximum = 0.0;
        double currentMaximum = 0.0;
    };
    // The side, the maximum height (0: none) and the height, before the list
    // snaps its height to whole rows.
    struct ListPlacement {
        bool below = true;
        double maximum = 0.0;
        double height = 0.0;
    };
    // With a maximum (its descriptor's, and one set now): below when it fits
    // there, else above when it fits there. Otherwise below when the content
    // (the rows and the frame) or at least as much as above fits below, else
    // above. The height is the content's, at most the room on that side,
    // which is also the maximum when the content does not fit (the
    // descriptor's when it has one, at most the room). Room for less than a
    // row counts as one row.
    static ListPlacement PlaceList(const ListSpace& space);
    // The first item of list whose text is exactly text (one pass over the
    // texts), or -1.
    static int32_t FindFirstExactText(LListBox& list, const WString& text);

    LComboBox(const RCPtr<LControl>& parent, const WString& name);
    ~LComboBox() override;

    // --- Drop-down ---------------------------------------------------------------------
    // The list shows with an area.
    bool IsDropDownOpen() override;
    // Opening sends "NID_DROPDOWN_OPENING", places the list on the side with
    // room (PlaceList) in whole rows, highlights the first item of exactly the
    // combo box's text (else the first), shows the list with the focus and,
    // while the left button is still down on the combo box, hands the press
    // to the list; the list is made first when it waits. Closing hides it (a
    // list still to be made stays so). E_FAIL without a list box.
    HRESULT ShowDropDown(bool open) override;

    // --- Combo box -----------------------------------------------------------------
    // The list's count; a choice past the new end is cleared, an open list
    // placed again. E_FAIL without a list box.
    virtual HRESULT SetItemCount(uint32_t count);
    // SetItems of one text object per text.
    virtual HRESULT SetItemTexts(const StringArray& texts);
    // The existing item at index takes a new text object of text; when it is
    // the chosen item the combo box shows the new text too. E_INVALIDARG
    // without a list box, for an index at or past the item count, or when no
    // text object can be made; else the list's SetItemData.
    HRESULT SetItemText(uint32_t index, const WString& text);
    // The list takes the items; the item of exactly the shown text (if any)
    // is chosen. E_INVALIDARG for null, E_FAIL without a list box.
    virtual HRESULT SetItems(const RCPtr<LRCPtrArray<LTaggableObject>>& items);
    // Chooses the item: its text is shown (and put in the text box), and
    // "NID_SELECTION_CHANGE" goes out when the choice changed. A negative
    // index clears the choice silently, keeping the text; an index the list
    // refuses gives -1, the text staying. The new selected index.
    virtual int32_t SetSelectedIndex(int32_t index);
    // The look of the state (open, hovered, focused, disabled). 0.
    virtual HRESULT UpdateLooks();

    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    // An item of data before index; the chosen item stays chosen, and a new
    // item of exactly the shown text is chosen when nothing is. The position,
    // or the list's failure; E_INVALIDARG for null data, E_FAIL without a
    // list box.
    HRESULT InsertItem(int32_t index, const RCPtr<LTaggableObject>& data);
    // InsertItem of a text object at the end.
    HRESULT AddItem(const WString& text);
    // The data of the item at index (null out of range or without a list box).
    const RCPtr<LTaggableObject>& GetItem(uint32_t index);
    // The number of items, without making the list.
    uint32_t GetItemCount() const;
    // The list box, made now when it waits; null without one.
    const RCPtr<LListBox>& GetListBox();
    // The list box once it is made (null while it waits).
    const RCPtr<LListBox>& GetListBox() const { return m_listBox; }
    // Whether the list box is still to be made.
    bool ListWaits() const { return !m_listBox && DropDownWaits(); }
    const RCPtr<LTextBox>& GetTextBox() const { return m_textBox; }
    bool HasTextBox() const { return static_cast<bool>(m_textBox); }
    // E_FAIL without a text box.
    HRESULT SetTextBoxReadOnly(bool readOnly);
    // A validated text that matches no item becomes a new item, chosen.
    void SetMatchTypedText(bool match) { m_matchTypedText = match; }
    bool MatchesTypedText() const { return m_matchTypedText; }
    // The list at least as wide as the combo box and one row high where its
    // descriptor gives no minimum, and in whole rows when it has a maximum.
    // E_FAIL without a list box.
    HRESULT FitListSizeLimits();
    int32_t GetInitialSelectedIndex() const { return m_initialSelectedIndex; }
    // Where the last left press on the combo box happened, in its own
    // coordinates (the list moves when it opens: the press goes to it in the
    // list's coordinates of that moment).
    const PointT<double>& GetPressPoint() const { return m_pressPoint; }

    // --- LControl ------------------------------------------------------------------
    // The text box takes text and the item of that text is chosen (with
    // typed texts matched, a new one); then the combo box shows text and
    // chooses the last item of that text (case folded). 1 when the shown
    // text was text already, else 0.
    HRESULT SetText(const WString& text) override;
    // A new left press keeps its point for the list; the drop-down base's
    // toggle; the look.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // "COMBO_CLOSED" ... "COMBO_DISABLED".
    WString GetLookIndexName(uint32_t index) override;
    // Closed: Down or Enter opens (0). Open: Escape closes (0). Else 1.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // From the open list or the text box: Escape closes an open list; with
    // the list closed it goes on as any control's unused key does (to the
    // window's hot keys, where a dialog's Escape is bound); any other key
    // goes no further.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // Tab from the text box or the open list: the combo box is one field, so
    // the key goes on to its parent's next field instead of cycling among
    // the combo box's own children.
    HRESULT HandleNavigationKey(const RCPtr<LKeyParam>& key) override;
    // Binds the list box (E_FAIL without one) and the text box, routes their
    // notices, puts the list in drop-down mode, closes it, and loads the
    // items of the string table with the initial choice (no notice).
    HRESULT Initialize() override;
    // The control's parameters, then "INITIAL_SELECTED_INDEX" (0 without it).
    HRESULT ApplyCreateParams() override;
    // Closes the list and fits its size limits.
    HRESULT OnCreated() override;
    HRESULT ReleaseReferences() override;
    // A right click on the text box shows the combo box's context menu, when
    // it has one, in place of the text box's.
    bool ShowMenuForChildRightClick(LControl& child) override;

protected:
    // The list box waits until it is first needed, unless its own string
    // table names items.
    bool IsWaitingDropDown(const LControlDescriptor& sub) const override;
    // Makes the list, binds it, and hands it the items, the choice and its
    // size limits. False before the handler map is made.
    bool MakeDropDown(const RCPtr<LControlDescriptor>& descriptor) override;

private:
    // Takes the child "listBox" as the list (false when there is none):
    // its notices routed, drop-down mode, rows waiting while it is hidden,
    // closed.
    bool BindList();
    // The first (else the last) item matching text while the list waits,
    // or -1.
    int32_t FindWaitingItem(const WString& text, bool exact, bool last) const;
    // Places the list for opening (steps between the notice and the highlight).
    void PlaceListForOpening();
    // The room between the combo box and the window's top and bottom edges.
    void MeasureRoom(double& above, double& below);
    // Selects and shows the first item of exactly the shown text, else item
    // 0; one selection whatever the number of matches.
    void HighlightShownItem();
    // The choice of a validated or set text: the item of text (case folded),
    // else, with typed texts matched, a new item of it.
    void ChooseTypedText(const WString& text);

    HRESULT OnListVisibility(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    HRESULT OnItemActivated(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnTextValidated(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    // Sends the text box's notice again, with the same parameter object.
    HRESULT ForwardTextBoxNotice(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    HRESULT OnTextBoxFocus(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);

    RCPtr<LListBox> m_listBox;
    RCPtr<LTextBox> m_textBox;
    // While the list waits: the items' data.
    std::vector<RCPtr<LTaggableObject>> m_waitingItems;
    int32_t m_selectedIndex = -1;
    int32_t m_initialSelectedIndex = 0;
    PointT<double> m_pressPoint;
    bool m_matchTypedText = false;
};

} // namespace TQ
