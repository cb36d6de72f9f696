/*
 * Shows one of three kinds of data in a multi-column list with add, edit and remove buttons: the
 * child controls of a control descriptor, the entries of a string table, or a table of create
 * parameters. The mode is settled once, at initialisation, from the buttons the panel was built
 * with. After that a setter hands in the model and fills the rows. The model holds the truth and
 * the rows are a picture of it, so the button paths change the model, refill the list through the
 * same setter, choose a row again and send a value change. While a setter runs, m_updating keeps
 * its own refill from being taken for a user's edit.
 */
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/NextStartTrial.h"
#include "TQFramework/SkinEditor/RenameNeeds.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <exception>
#include <optional>
#include <vector>

namespace TQ {

namespace {

using Panel = LControlEditStringPropertyPanel;
using TextObject = LWrapperStringable<WString>;
using Cells = LRCPtrArray<LTaggableObject>;

constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kLeftClick = L"NID_LEFT_CLICK";
constexpr const wchar_t* kItemEdited = L"NID_ITEM_EDITED";
constexpr const wchar_t* kSelectionChange = L"NID_SELECTION_CHANGE";
constexpr const wchar_t* kItemRightClick = L"NID_ITEM_RIGHT_CLICK";
constexpr const wchar_t* kRightClick = L"NID_RIGHT_CLICK";
constexpr const wchar_t* kItemControlCreated = L"NID_ITEM_CONTROL_CREATED";
constexpr const wchar_t* kCheckChange = L"NID_ITEM_CHECK_CHANGE";
// Unlike the names above, this one is not registered here by name: it is compared with the
// notification id that a menu item carries.
constexpr const wchar_t* kGoToChild = L"NID_MENU_GOTO_CHILD";

// The defaults are empty on purpose: BindAndSetUp takes an empty text as a sign to use the header
// of the current mode. The order must agree with kLeftHeader and kRightHeader.
constexpr TextBinding kHeaderTexts[] = {
    {L"COLUMN_LEFT_HEADER", TextTable::Control, L"", ""},
    {L"COLUMN_RIGHT_HEADER", TextTable::Control, L"", ""},
};

// The three child tables share one order: add, edit, remove, list. BindChildren uses the same
// indexes for whichever table is in force, so moving an entry in one table alone would bind the
// wrong control.
constexpr ChildBinding kChildrenChildren[] = {
    BindChild<LButton>(L"buttonAddChild", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonEditChild", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonRemoveChild", "TQ::LButton", BindingNeed::Required),
    BindChild<LMultiColumnListBox>(L"childViewMultiColumnListBox", "TQ::LMultiColumnListBox",
                                   BindingNeed::Required),
};
constexpr BindingTable kChildrenBindings("TQ::LControlEditStringPropertyPanel", kChildrenChildren,
                                         kHeaderTexts);

// The language box comes last, so that the first four positions still agree with the other two
// tables. BindChildren asks for it in string-table mode alone.
constexpr ChildBinding kStringTableChildren[] = {
    BindChild<LButton>(L"buttonAddStringTableEntry", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonEditStringTableEntry", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonRemoveStringTableEntry", "TQ::LButton", BindingNeed::Required),
    BindChild<LMultiColumnListBox>(L"listBox2ColumnSortableStringTable", "TQ::LMultiColumnListBox",
                                   BindingNeed::Required),
    BindChild<LCheckedComboBox>(L"checkedComboBoxLanguage", "TQ::LCheckedComboBox", BindingNeed::Required),
};
constexpr BindingTable kStringTableBindings("TQ::LControlEditStringPropertyPanel", kStringTableChildren,
                                            kHeaderTexts);

constexpr ChildBinding kCreateParamChildren[] = {
    BindChild<LButton>(L"buttonAddCreateParam", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonEditCreateParam", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonRemoveCreateParam", "TQ::LButton", BindingNeed::Required),
    BindChild<LMultiColumnListBox>(L"listBox2ColumnSortableCreateParams", "TQ::LMultiColumnListBox",
                                   BindingNeed::Required),
};
constexpr BindingTable kCreateParamBindings("TQ::LControlEditStringPropertyPanel", kCreateParamChildren,
                                            kHeaderTexts);

// Per mode (create parameters, string table, children): the headers shown
// when the panel's table has none, and what a removal asks.
struct ModeTexts {
    const wchar_t* leftHeader;
    const wchar_t* rightHeader;
    const wchar_t* removeCaption;
    const wchar_t* removeFormat;
};
// The mode value itself is the index into this array, so its order has to follow the order of the
// modes. The %s in the last text takes the name or id of the chosen row.
constexpr ModeTexts kModeTexts[] = {
    {L"CREATE PARAM ID", L"VALUE", L"Remove Create Param Entry",
     L"Are you sure you want to remove Create Param ID: %s"},
    {L"STRING ID", L"VALUE", L"Remove String Table Entry", L"Are you sure you want to remove String ID: %s"},
    {L"CHILD CLASS", L"CHILD NAME", L"Remove Control", L"Are you sure you want to remove Control: %s"},
};

// The order here is the order in the language box, since InitializeStringTable appends the entries
// one by one. The ids are matched by plain equality with the application's locales and are the
// keys under which an entry's texts are stored, so changing an id cuts it off from stored texts.
constexpr Panel::Language kLanguages[] = {
    {L"English", 9},
    {L"French", 12},
    {L"Italian", 16},
    {L"German", 7},
    {L"Spanish", 10},
    {L"Simplified Chinese", 4},
    {L"Traditional Chinese", 0x7C04},
    {L"Japanese", 17},
    {L"Korean", 18},
    {L"Portugese", 22},
    {L"Brazilian Portugese", 0x0416},
    {L"Russian", 25},
    {L"Turkish", 31},
    {L"Polish", 21},
    {L"Swedish", 29},
};

// The ids must be equal as whole numbers. With locales 9 and 12, language 12 is offered, while
// 0x040C would not be, although its low part is 12.
bool Offers(const LApplicationDescriptor& descriptor, uint32_t language) {
    for (uint32_t offered : descriptor.GetLocales())
        if (offered == language)
            return true;
    return false;
}

// Called afresh for each cell, as a cell may get a tag of its own: SetControlDescriptor hangs the
// child on the class cell, and two rows of the same class must not share that.
RCPtr<LTaggableObject> CellText(const WString& text) {
    return RCPtr<LTaggableObject>(TextObject::Create(text).Get());
}

// The cells of rows, one array per column, to fill in and hand to the table at once.
std::vector<RCPtr<Cells>> EmptyColumns(uint32_t columns, uint32_t rows) {
    // The outer index is the column and the inner one the row. For 5 columns and 3 children this
    // gives five arrays of three slots, and the slot for the second child's name is
    // cells[kNameColumn]->GetAt(1).
    std::vector<RCPtr<Cells>> cells;
    for (uint32_t c = 0; c < columns; ++c)
        cells.push_back(Cells::Create(rows));
    return cells;
}

} // namespace

const BindingTable& LControlEditStringPropertyPanel::GetChildrenBindingTable() {
    return kChildrenBindings;
}

const BindingTable& LControlEditStringPropertyPanel::GetStringTableBindingTable() {
    return kStringTableBindings;
}

const BindingTable& LControlEditStringPropertyPanel::GetCreateParamBindingTable() {
    return kCreateParamBindings;
}

// The span looks into an array with static storage, so a caller may keep it for as long as the
// program runs.
std::span<const Panel::Language> LControlEditStringPropertyPanel::GetLanguages() {
    return kLanguages;
}

LControlEditStringPropertyPanel::LControlEditStringPropertyPanel(const RCPtr<LControl>& parent,
                                                                 const WString& name)
    : WithHandlerMap(parent, name) {}

LControlEditStringPropertyPanel::~LControlEditStringPropertyPanel() = default;

// The children and models are let go before the base class releases its own references. A late
// click or refresh then finds m_list null, which OnButtonClicked and SelectedRow test for.
HRESULT LControlEditStringPropertyPanel::ReleaseReferences() {
    DropChildren();
    m_descriptor = nullptr;
    m_stringTable = nullptr;
    m_params = nullptr;
    m_application = nullptr;
    m_appSkin = nullptr;
    return WithHandlerMap::ReleaseReferences();
}

// --- Initialisation ------------------------------------------------------------------------

bool LControlEditStringPropertyPanel::BindChildren(const BindingTable& bindings) {
    // m_mode must be set before this runs, because it decides whether a language box is looked for
    // and required.
    m_addButton = bindings.Bind<LButton>(*this, kAddButton);
    m_editButton = bindings.Bind<LButton>(*this, kEditButton);
    m_removeButton = bindings.Bind<LButton>(*this, kRemoveButton);
    m_list = bindings.Bind<LMultiColumnListBox>(*this, kList);
    const bool languages = m_mode == kStringTable;
    if (languages)
        m_languageList = bindings.Bind<LCheckedComboBox>(*this, kLanguageList);
    // Binding is all or nothing. If one required control is absent, the ones already found are
    // dropped too, so the rest of the code can take a bound list to mean that the buttons are
    // bound as well.
    if (m_addButton && m_editButton && m_removeButton && m_list && (!languages || m_languageList))
        return true;
    DropChildren();
    return false;
}

// Used both after a failed binding and on release. The models are left alone here;
// ReleaseReferences clears them itself.
void LControlEditStringPropertyPanel::DropChildren() {
    m_addButton = nullptr;
    m_editButton = nullptr;
    m_removeButton = nullptr;
    m_list = nullptr;
    m_languageList = nullptr;
}

HRESULT LControlEditStringPropertyPanel::Initialize() {
    return InitializeWithMap(&LControlEditStringPropertyPanel::BindAndSetUp);
}

HRESULT LControlEditStringPropertyPanel::BindAndSetUp() {
    // The children, not the type name, say what the panel edits.
    if (FindChildByName(WString(kCreateParamChildren[kAddButton].name)))
        m_mode = kCreateParams;
    else if (FindChildByName(WString(kStringTableChildren[kAddButton].name)))
        m_mode = kStringTable;
    else
        m_mode = kChildren;
    // The table has to belong to the mode just chosen, as BindChildren reads m_mode on its own to
    // decide about the language box.
    const BindingTable& bindings = m_mode == kCreateParams  ? kCreateParamBindings
                                   : m_mode == kStringTable ? kStringTableBindings
                                                            : kChildrenBindings;
    if (!BindChildren(bindings))
        return E_FAIL;
    // Holds a reference of its own until the method returns, so that a release caused by the calls
    // below cannot destroy the panel while its members are still in use. The setters and handlers
    // further down do the same.
    const RCPtr<LControl> keep(this);
    const ModeTexts& texts = kModeTexts[m_mode];
    const WString left = bindings.GetText(*this, kLeftHeader);
    const WString right = bindings.GetText(*this, kRightHeader);
    m_list->SetColumnHeaderText(0, left.IsEmpty() ? WString(texts.leftHeader) : left);
    m_list->SetColumnHeaderText(1, right.IsEmpty() ? WString(texts.rightHeader) : right);
    if (m_mode == kChildren && FAILED(InitializeChildren()))
        return E_FAIL;
    if (m_mode == kStringTable)
        InitializeStringTable();
    // One handler serves all three buttons and tells them apart by the sender.
    for (const RCPtr<LButton>& button : {m_addButton, m_editButton, m_removeButton})
        RegisterHandler(&Panel::OnButtonClicked, button.Get(), kLeftClick);
    RegisterHandler(&Panel::OnItemEdited, m_list.Get(), kItemEdited);
    RegisterHandler(&Panel::OnSelectionChange, m_list.Get(), kSelectionChange);
    // With no row selected yet, this starts the panel with edit and remove disabled.
    UpdateButtons();
    return S_OK;
}

HRESULT LControlEditStringPropertyPanel::InitializeChildren() {
    // Both right-click notifications go to one handler. It selects a row if the notification
    // carries a cell, and otherwise leaves the selection as it is before showing the menu.
    RegisterHandler(&Panel::OnListRightClick, m_list.Get(), kItemRightClick);
    RegisterHandler(&Panel::OnListRightClick, m_list.Get(), kRightClick);
    // "Go to child" and whatever else the panel's table offers.
    RCPtrArray<LMenuDescriptor> menus;
    CreateMenuFromStringTable(menus);
    // A context menu is set only when the string table yields exactly one. With none or several
    // the panel keeps no menu from here, and that is not an error.
    if (menus.GetCount() == 1 && *menus.GetAt(0)) {
        const RCPtr<LMenuDescriptor> menu = *menus.GetAt(0);
        SetContextMenu(menu);
        for (uint32_t i = 0; i < menu->GetItemCount(); ++i) {
            const RCPtr<LMenuItemDescriptor> item = menu->GetItemAt(i);
            if (!item)
                continue;
            // An item with sub items contributes those, an item without any contributes itself.
            // With 3 sub items the loop visits j = 0, 1, 2; with 0 it runs once and takes the
            // item.
            const uint32_t subItems = item->GetItemCount();
            for (uint32_t j = 0; j < (subItems > 0 ? subItems : 1); ++j) {
                const RCPtr<LMenuItemDescriptor> entry = subItems > 0 ? item->GetItemAt(j) : item;
                if (!entry || entry->notificationId.IsEmpty())
                    continue;
                // Registered by notification id without naming a sender, as there is no child
                // control here to tie the menu's notification to. A failure ends the whole
                // initialisation.
                if (FAILED(RegisterHandlerAnySender(&Panel::OnContextMenuItem,
                                                    entry->notificationId.GetString())))
                    return E_FAIL;
            }
        }
    }
    // The number cells' fields: rows made so far, and those made later.
    for (uint32_t column = kOrderColumn; column <= kZOrderColumn; ++column) {
        // A list with fewer columns than expected ends the loop at the first one that is absent;
        // the panel still initialises.
        const RCPtr<LListBox> cells = m_list->GetColumn(column);
        if (!cells)
            break;
        // The column's list goes along as the sender, because OnItemControlCreated compares it
        // with the columns to find which range applies. Rows already in the pool were created
        // before the handler was registered, so the handler is called for them by hand.
        const RCPtr<LNotificationDistributor> sender(cells.Get());
        for (uint32_t position = 0; position < cells->GetPoolSize(); ++position) {
            const RCPtr<LListBoxItem> row = cells->GetItemControl(position);
            if (row)
                OnItemControlCreated(
                    sender, LNotification::Create(kItemControlCreated, RCPtr<LRefCountedObject>(row.Get())));
        }
        RegisterHandler(&Panel::OnItemControlCreated, cells.Get(), kItemControlCreated);
    }
    return S_OK;
}

HRESULT LControlEditStringPropertyPanel::InitializeStringTable() {
    for (const Language& language : kLanguages) {
        const RCPtr<LListBox>& list = m_languageList->GetListBox();
        // Inserting at the current count appends, which keeps the order of kLanguages; a fixed
        // index of 0 would reverse it. Each item carries the name to show and, as its second part,
        // the id that ChosenLanguage reads back.
        m_languageList->InsertItem(
            list ? static_cast<int32_t>(list->GetItemCount()) : 0,
            RCPtr<LTaggableObject>(LanguageItem::Create(WString(language.name), language.id).Get()));
    }
    // Registered after the items are in, so filling the box does not call the handler.
    RegisterHandler(&Panel::OnLanguageNotification, m_languageList.Get(), kSelectionChange);
    RegisterHandler(&Panel::OnLanguageNotification, m_languageList.Get(), kCheckChange);
    return S_OK;
}

// --- Common handling -----------------------------------------------------------------------

bool LControlEditStringPropertyPanel::DropOtherModes(Mode mode) {
    // A setter stores its new model first and then calls this with its own mode, so that model
    // survives and the other two are let go. The result is false if the panel was built for
    // another mode or has no list. For example, SetStringTable on a children panel clears
    // m_descriptor and returns E_FAIL without touching any rows.
    if (mode != kChildren)
        m_descriptor = nullptr;
    if (mode != kStringTable)
        m_stringTable = nullptr;
    if (mode != kCreateParams)
        m_params = nullptr;
    return m_mode == mode && m_list;
}

// Edit and remove act on the selected row, so they are enabled only while there is one. Add needs
// no row and is not touched.
void LControlEditStringPropertyPanel::UpdateButtons() {
    const bool selected = m_list && m_list->GetSelectedRow() >= 0;
    for (const RCPtr<LButton>& button : {m_editButton, m_removeButton})
        if (button)
            button->SetEnabled(selected);
}

// Callers change the model first, so whoever listens can read the new state at once.
void LControlEditStringPropertyPanel::SendValueChange() {
    SendNotification(kValueChange);
}

// Gives the row and its text from one column together. Without a list or a selection the row is -1
// and the text is emptied, whatever the caller had in it.
int32_t LControlEditStringPropertyPanel::SelectedRow(uint32_t column, WString& text) const {
    const int32_t row = m_list ? m_list->GetSelectedRow() : -1;
    text = row >= 0 ? m_list->GetCellText(column, static_cast<uint32_t>(row)) : WString();
    return row;
}

// Selects the row or, if the list has become shorter, the last one. With 4 rows, removing row 3
// leaves 3, so a request for row 3 selects row 2; removing row 1 selects the entry that moved up
// into its place. A negative row, as from a search that found nothing, leaves the selection alone,
// and so does an empty list. m_list must be bound.
void LControlEditStringPropertyPanel::SelectRowWithin(int32_t row) {
    const auto rows = static_cast<int32_t>(m_list->GetRowCount());
    if (rows == 0 || row < 0)
        return;
    m_list->SetSelection(row < rows ? row : rows - 1, -1, true);
}

// Asks with a yes/no box. Any answer but yes counts as no, and so does having no application
// object to show the box, so nothing is removed without a clear yes.
bool LControlEditStringPropertyPanel::ConfirmRemoval(const wchar_t* caption, const wchar_t* format,
                                                     const WString& name) {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr)
        return false;
    const WString text = FormatTableText(WString(format), {FormatArg::Text(name)}, WString(format),
                                         "TQ::LControlEditStringPropertyPanel");
    return app->ShowMessageBox(text, WString(caption), Platform::MessageBoxes::kYesNo) ==
           Platform::MessageBoxes::kAnswerYes;
}

// Makes a dialog by its name from the editor's skin. The result is null if there is no factory or
// skin, if creation throws a std::exception, or if the control made is not a T. Callers then
// return quietly without changing the model.
template <class T>
RCPtr<T> LControlEditStringPropertyPanel::CreateDialog(const wchar_t* name) {
    LControlFactory* factory = LControlFactory::GetCurrent();
    const RCPtr<LAppSkin> skin = LAppEditDlg::GetEditorSkin();
    if (factory == nullptr || !skin)
        return nullptr;
    try {
        const RCPtr<LControl> made = factory->CreateNamedControl(WString(name), nullptr, skin);
        return RCPtr<T>(dynamic_cast<T*>(made.Get()));
    } catch (const std::exception&) {
        return nullptr;
    }
}

HRESULT LControlEditStringPropertyPanel::OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                                         const RCPtr<LNotification>&) {
    // The click may open a modal dialog, and the panel could lose its last outside reference while
    // that is up.
    const RCPtr<LControl> keep(this);
    // Add is what remains when the sender is neither the remove nor the edit button. The methods
    // called below get only add and remove, so both being false means edit.
    const bool remove = IsSentBy(sender, m_removeButton.Get());
    const bool edit = !remove && IsSentBy(sender, m_editButton.Get());
    const bool add = !remove && !edit;
    if (!m_list)
        return 1;
    if (m_mode == kChildren)
        ChildButtonClicked(add, remove);
    else if (m_mode == kStringTable)
        StringButtonClicked(add, remove);
    else if (m_mode == kCreateParams)
        CreateParamButtonClicked(add, remove);
    return 1;
}

HRESULT LControlEditStringPropertyPanel::OnSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                           const RCPtr<LNotification>&) {
    UpdateButtons();
    return 0;
}

HRESULT LControlEditStringPropertyPanel::OnItemEdited(const RCPtr<LNotificationDistributor>&,
                                                      const RCPtr<LNotification>& notification) {
    // The setters refill the list with this flag set; an edit reported meanwhile is not the user's
    // and must not be written back or announced.
    if (m_updating)
        return 0;
    const RCPtr<LControl> keep(this);
    auto* cell = notification ? dynamic_cast<LCellPair*>(notification->GetParam().Get()) : nullptr;
    if (m_mode == kChildren && m_descriptor && m_list && cell != nullptr && cell->second >= 0) {
        // The child takes the row's three numbers and moves to its place in
        // the list; the rows keep their order until the next refresh.
        const auto row = static_cast<uint32_t>(cell->second);
        // The numbers are read from the cells' text, so they are what the row shows after the
        // edit, including the two columns the user did not touch.
        const auto number = [&](uint32_t column) {
            return NumberText::ReadInteger(m_list->GetCellText(column, row).View());
        };
        m_descriptor->MoveSubControl(m_list->GetCellText(kNameColumn, row), number(kOrderColumn),
                                     number(kTabStopColumn), number(kZOrderColumn));
    }
    // Sent in the other modes too, and also when the notification names no cell: an edit counts as
    // a change even if there is no child to move.
    SendValueChange();
    return 0;
}

// --- Children mode -------------------------------------------------------------------------

HRESULT LControlEditStringPropertyPanel::OnItemControlCreated(const RCPtr<LNotificationDistributor>& sender,
                                                              const RCPtr<LNotification>& notification) {
    // Runs both for rows that exist at initialisation and for those created later. A row whose
    // editor is not a number field is passed over.
    auto* row = notification ? dynamic_cast<LListBoxItem*>(notification->GetParam().Get()) : nullptr;
    auto* field = row ? dynamic_cast<LNumericUpDown*>(row->GetEditor().Get()) : nullptr;
    if (field == nullptr || !m_list)
        return 0;
    // A held arrow would run an order past the rows while the list re-sorts.
    for (const RCPtr<LButton>& arrow : {field->GetUpButton(), field->GetDownButton()})
        if (arrow)
            arrow->SetAutoRepeat(false);
    // The sender is the list of a single column, and its identity picks the range. An order counts
    // from 0, while tab stop and z-order may also be negative, so the wrong column here would
    // refuse valid values.
    const auto* cells = dynamic_cast<const LListBox*>(sender.Get());
    if (cells == m_list->GetColumn(kOrderColumn).Get())
        field->SetValueRange(0, kOrderLimit, 0);
    else if (cells == m_list->GetColumn(kTabStopColumn).Get() ||
             cells == m_list->GetColumn(kZOrderColumn).Get())
        field->SetValueRange(-kOrderLimit, kOrderLimit, 0);
    return 0;
}

// Shows the children of the descriptor, one row each, and tries to keep the user's selection and
// sorting over the refill. It must run on the UI thread. A null descriptor is refused before
// anything changes; a descriptor without a skin just gives an empty list.
HRESULT LControlEditStringPropertyPanel::SetControlDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    AssertUIThread();
    if (!descriptor)
        return E_INVALIDARG;
    // A refresh passes m_descriptor itself, so the parameter may refer to this very member. It
    // stays valid because DropOtherModes leaves the model of its own mode in place.
    m_descriptor = descriptor;
    if (!DropOtherModes(kChildren))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    WString keptName;
    // Name, row and sorting have to be read before RemoveAllItems, which takes them away. A row of
    // -1 means nothing was selected, as on the first fill; then the sorting is not restored and
    // the first row is selected.
    const int32_t keptRow = SelectedRow(kNameColumn, keptName);
    const int32_t sortColumn = keptRow >= 0 ? m_list->GetLastSortColumn() : -1;
    // The direction of the last sort is the other one than the next.
    const bool ascending = sortColumn >= 0 && !m_list->IsSortAscending(static_cast<uint32_t>(sortColumn));
    m_list->RemoveAllItems();
    const LSkinDescriptor* skin = descriptor->GetSkinDescriptor().Get();
    const LSkinDescriptor::SubControlList* children = skin ? skin->GetSubControls().Get() : nullptr;
    const uint32_t count = children ? children->GetCount() : 0;
    const std::vector<RCPtr<Cells>> cells = EmptyColumns(m_list->GetColumnCount(), count);
    // Needs every column up to kZOrderColumn, as writing to a column the list does not have would
    // run past the end of the vector. A null child still gets its row, with empty texts, zeros and
    // no tag, so the number of rows equals the number of children.
    for (uint32_t i = 0; i < count && cells.size() > kZOrderColumn; ++i) {
        const RCPtr<LControlDescriptor>& child = *children->GetAt(i);
        const LLayoutDescriptor* layout = child ? child->GetLayout().Get() : nullptr;
        // The class cell keeps the child: the row finds it even without a name.
        const RCPtr<LTaggableObject> className = CellText(child ? child->GetClassName() : WString());
        className->SetTag(RCPtr<LRefCountedObject>(child.Get()));
        *cells[kClassColumn]->GetAt(i) = className;
        *cells[kNameColumn]->GetAt(i) = CellText(child ? child->GetName() : WString());
        *cells[kOrderColumn]->GetAt(i) = CellText(WString::FromInt(layout ? layout->lOrder : 0, 0));
        *cells[kTabStopColumn]->GetAt(i) = CellText(WString::FromInt(layout ? layout->tabStop : 0, 0));
        *cells[kZOrderColumn]->GetAt(i) = CellText(WString::FromInt(layout ? layout->zOrder : 0, 0));
    }
    m_list->SetRows(cells);
    if (count > 0) {
        if (keptRow < 0) {
            m_list->SetSelection(0, -1, true);
        } else {
            // Sorting comes before the search for the old name, because it moves the rows and
            // would make a row number found earlier point elsewhere.
            if (sortColumn >= 0)
                m_list->SortByColumn(static_cast<uint32_t>(sortColumn), ascending);
            // The name is the better guide, since rows may have moved. If it is empty or gone, the
            // old position serves instead: after removing the last of 3 children, row 2 is asked
            // for and row 1 is selected.
            const int32_t named =
                keptName.IsEmpty() ? -1 : m_list->FindRowByText(keptName, kNameColumn, true);
            SelectRowWithin(named >= 0 ? named : keptRow);
        }
    }
    UpdateButtons();
    return S_OK;
}

// Compares object identity and not names, so children without a name or with equal names stay
// distinct. It returns -1 for a null child, for a descriptor without a skin and for a child that
// has left the list.
int32_t LControlEditStringPropertyPanel::IndexOfChild(const LRefCountedObject* child) const {
    const LSkinDescriptor* skin = m_descriptor ? m_descriptor->GetSkinDescriptor().Get() : nullptr;
    if (skin == nullptr || child == nullptr)
        return -1;
    const LSkinDescriptor::SubControlList& children = *skin->GetSubControls();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        if (static_cast<const LRefCountedObject*>(children.GetAt(i)->Get()) == child)
            return static_cast<int32_t>(i);
    return -1;
}

// Goes from the row to the child through the tag on the class cell. The row number cannot serve as
// the index, because after a sort row 0 may show child 3. When the child is no longer in the
// model, the result is null and index is -1.
RCPtr<LControlDescriptor> LControlEditStringPropertyPanel::ChildOfRow(int32_t row, int32_t& index) const {
    index = -1;
    if (row < 0)
        return nullptr;
    // The tag holds a counted reference, so a child removed from the model keeps its address as
    // long as the row exists, and a new child cannot be mistaken for it.
    const RCPtr<LTaggableObject>& cell = m_list->GetItem(kClassColumn, static_cast<uint32_t>(row)).data;
    index = IndexOfChild(cell ? cell->GetTag().Get() : nullptr);
    return index >= 0
               ? *m_descriptor->GetSkinDescriptor()->GetSubControls()->GetAt(static_cast<uint32_t>(index))
               : nullptr;
}

// Removes the selected child after a question; adding and editing share AddOrEditChild.
void LControlEditStringPropertyPanel::ChildButtonClicked(bool add, bool remove) {
    if (!remove) {
        AddOrEditChild(add);
        return;
    }
    WString name;
    const int32_t row = SelectedRow(kNameColumn, name);
    if (row < 0 || !m_descriptor)
        return;
    const ModeTexts& texts = kModeTexts[kChildren];
    // The row's own child: among children without a name, or of one name,
    // the one the user chose.
    int32_t index = -1;
    const RCPtr<LControlDescriptor> child = ChildOfRow(row, index);
    // A child the program's code finds by name: the question says what the
    // next start needs, in place of the plain one.
    const WString needs = child ? RenameNeeds::OfControlRemoval(*child, m_descriptor.Get()) : WString();
    if (needs.IsEmpty() ? !ConfirmRemoval(texts.removeCaption, texts.removeFormat, name)
                        : !RenameNeeds::Confirm(needs, texts.removeCaption))
        return;
    // Found again: the model may have changed while the box was open.
    if (ChildOfRow(row, index).Get() != child.Get() || index < 0)
        return;
    RCPtr<LControlDescriptor> removed;
    // Removal goes by index, which ChildOfRow has just worked out anew for the same child.
    m_descriptor->RemoveSubControl(static_cast<uint32_t>(index), removed);
    SendValueChange();
    // The refill looks for the removed name, normally finds none, and so falls back to the old row
    // number, cut to the new length.
    SetControlDescriptor(m_descriptor);
}

// Gives a new child a skin that belongs to it alone. If a skin name is given and can be copied,
// the copy is used; in the other cases a new skin is made, named from class and control, such as
// "TQ::LButton:okButton" for a TQ::LButton called okButton.
RCPtr<LSkinDescriptor> LControlEditStringPropertyPanel::MakeChildSkin(const WString& className,
                                                                      const WString& controlName,
                                                                      const WString& skinName) {
    // A registered skin is copied: handed over itself, it would become the
    // new child's, and its children would follow it away from the controls
    // sharing it.
    if (!skinName.IsEmpty())
        if (RCPtr<LSkinDescriptor> copy = SkinUtils::CopySkinDescriptor(className, skinName))
            return copy;
    // A skin of its own, with the first look there is.
    const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(className + WString(L":") + controlName,
                                                                className, WString(), WString(), WString());
    // The look list has one entry, filled from the first registered look name. If no look is
    // registered or it cannot be found, the entry stays null.
    StringArray looks;
    LLookDescriptorBase::GetAllNames(looks, false);
    const RCPtr<LSkinDescriptor::LookList> list = LSkinDescriptor::LookList::Create(1);
    if (looks.GetCount() > 0)
        if (const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::Find(*looks.GetAt(0), true))
            *list->GetAt(0) = LLookDescriptor::Create(base);
    skin->SetLookList(list);
    return skin;
}

// Decides which skin an edited child will have, without changing the child. If class and skin stay
// the same, the child's own descriptor is returned itself, and the caller relies on that: it
// compares pointers to see whether a new skin has to be set.
RCPtr<LSkinDescriptor> LControlEditStringPropertyPanel::EditedChildSkin(const LControlDescriptor& edited,
                                                                        const WString& className,
                                                                        const WString& controlName,
                                                                        const WString& skinName) {
    const RCPtr<LSkinDescriptor>& own = edited.GetSkinDescriptor();
    // A blank skin name means no wish for another skin, so the own one stays as long as the class
    // is the same. With a new class and a blank name the child gets a fresh skin instead.
    if (own && own->GetClassName() == className && (skinName.IsEmpty() || own->GetSkinName() == skinName))
        return own;
    RCPtr<LSkinDescriptor> skin;
    if (skinName.IsEmpty()) {
        skin = MakeChildSkin(className, controlName, WString());
    } else {
        const RCPtr<LSkinIdentifier> identifier = LSkinIdentifier::FindOrCreate(className, skinName);
        const RCPtr<LSkinDescriptor> found = LSkinDescriptor::Find(identifier.Get());
        if (!found)
            return own ? own : MakeChildSkin(className, controlName, WString());
        // Without the overrides of whoever registered it first.
        skin = found->Clone(WString(), true);
    }
    // What the child itself had overridden, and its identifier, go over to the new skin, so
    // choosing another skin does not lose them.
    if (own && own->GetLookList())
        skin->CopyLookOverrides(own->GetLookList().Get());
    if (edited.GetIdentifier())
        skin->SetControlIdentifier(edited.GetIdentifier());
    return skin;
}

// Runs the dialog and, after OK, changes the model. Every way out before the model part, such as
// cancel, an unchanged result or a refused question, leaves the descriptor as it was. Afterwards
// the order is: announce the change, bring open editors of the child along, refill the list,
// select the child.
void LControlEditStringPropertyPanel::AddOrEditChild(bool add) {
    if (!m_descriptor)
        return;
    const RCPtr<LAddEditControlDlg> dialog = CreateDialog<LAddEditControlDlg>(L"dialogAddEditChildControl");
    if (!dialog)
        return;
    RCPtr<LControlDescriptor> edited;
    WString oldClass, oldName, oldSkin;
    // For an edit the dialog starts with the child's present values. They are also kept to
    // recognise an OK that changes nothing, so a row whose child has gone ends the edit before the
    // dialog appears.
    if (!add) {
        const int32_t row = SelectedRow(kNameColumn, oldName);
        int32_t index = -1;
        edited = ChildOfRow(row, index);
        if (!edited)
            return;
        oldClass = m_list->GetCellText(kClassColumn, static_cast<uint32_t>(row));
        dialog->SetClassAndName(oldClass, oldName);
        if (edited->GetSkinDescriptor()) {
            oldSkin = edited->GetSkinDescriptor()->GetSkinName();
            dialog->SetSkinName(oldSkin);
        }
    }
    // During an edit this includes the child's own present name, which the dialog has already
    // received through SetClassAndName.
    StringArray used;
    if (const LSkinDescriptor* skin = m_descriptor->GetSkinDescriptor().Get())
        for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
            if (child)
                used.Add(child->GetName());
    dialog->SetUsedNames(used);
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    WString className, controlName, skinName;
    if (FAILED(dialog->GetClassAndName(className, controlName)) || FAILED(dialog->GetSkinName(skinName)))
        return;
    // OK on what the dialog was given changes nothing.
    if (!add && className == oldClass && controlName == oldName && skinName == oldSkin)
        return;
    // The child as the edit leaves it: the next start is tried with it once,
    // for the question before the edit and the box after it.
    RCPtr<LSkinDescriptor> editedSkin;
    // Empty for an add, which has no earlier child to compare with. It lives outside the block
    // because the text for a changed running class, further down, uses the same trial.
    std::optional<NextStartTrial> start;
    if (!add) {
        editedSkin = EditedChildSkin(*edited, className, controlName, skinName);
        // All trial changes go to a clone, so a refused question needs nothing undone.
        const RCPtr<LControlDescriptor> tried = edited->Clone(WString());
        // The trial gets a clone of the new skin too. Setting the class name below also affects
        // the skin a control holds, and editedSkin itself is still meant for the real child.
        if (editedSkin != edited->GetSkinDescriptor())
            tried->SetSkinDescriptor(editedSkin->Clone(WString(), false));
        tried->SetClassName(className);
        tried->SetName(controlName);
        // The next start reads the class afresh: no function cached for the
        // old one (a skin of the new class names it without dropping that).
        tried->SetCreateFunction(nullptr);
        start.emplace(edited, m_descriptor, tried);
        if (!RenameNeeds::Confirm(
                RenameNeeds::OfControlRename(*edited, m_descriptor.Get(), controlName, className, &*start),
                RenameNeeds::CaptionOfControlRename(*edited, controlName, className)))
            return;
    }
    WString oldKey;
    if (add) {
        // The child is completed with its layout and skin before it joins the parent, and if the
        // parent refuses it, nothing is announced.
        const RCPtr<LSkinDescriptor> skin = MakeChildSkin(className, controlName, skinName);
        const RCPtr<LControlDescriptor> child =
            LControlDescriptor::Create(className, controlName, m_descriptor.Get());
        // The new child goes behind the others in all three orders. If the greatest values so far
        // are 4, 2 and 7, it gets 5, 3 and 8; without a parent skin the zeros stand and it gets 1,
        // 1 and 1.
        int32_t lOrder = 0, tabStop = 0, zOrder = 0;
        if (const LSkinDescriptor* parentSkin = m_descriptor->GetSkinDescriptor().Get())
            parentSkin->GetMaxLayoutOrders(lOrder, tabStop, zOrder);
        const RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        layout->lOrder = lOrder + 1;
        layout->tabStop = tabStop + 1;
        layout->zOrder = zOrder + 1;
        child->SetLayout(layout);
        child->SetSkinDescriptor(skin);
        if (FAILED(m_descriptor->AddSubControl(child)))
            return;
    } else {
        // The row's child itself changes, named or not, and keeps its layout.
        const int32_t index = IndexOfChild(edited.Get());
        // The index is looked up only now, because the model may have changed while the dialog and
        // the question were open. If the child has left the parent, the edit is dropped.
        if (index < 0)
            return;
        // The key has to be made while the child still has its old class and name, as
        // FollowDescriptor below uses it to find an editor opened under them.
        oldKey = LControlEditDlg::MakeDescriptorKey(edited);
        RCPtr<LControlDescriptor> taken;
        // The child is out of its parent while class, name and skin change, and is added again
        // afterwards. Both edited and taken hold a reference, so it stays alive in between.
        m_descriptor->RemoveSubControl(static_cast<uint32_t>(index), taken);
        // The skin first: renaming the class moves the child's skin
        // descriptor, which another control may still share.
        if (editedSkin != edited->GetSkinDescriptor())
            edited->SetSkinDescriptor(editedSkin);
        edited->SetClassName(className);
        edited->SetName(controlName);
        m_descriptor->AddSubControl(edited);
        // A running control stays of the class it was made as: re-applied,
        // the old code would run over the new class's children. A class the
        // program cannot make is the re-apply's to report.
        const LControlFactory* factory = LControlFactory::GetCurrent();
        // This inner dialog is the control edit dialog around the panel, not the add/edit dialog
        // of the outer scope. It is null when the panel sits in some other window.
        auto* dialog = dynamic_cast<LControlEditDlg*>(GetTopLevelControl());
        // Applies only if the class really changed, the program can make the new class, and the
        // dialog has a running control. Reading *start is valid, since this branch is the edit
        // path, where the trial was set up.
        if (!(className == oldClass) && factory != nullptr && factory->HasCreateFunction(className) &&
            dialog != nullptr && dialog->GetRuntimeControl())
            dialog->KeepRunningControlsOnNextApply(
                RenameNeeds::OfRunningClassChange(controlName, oldClass, className, *start));
    }
    // Comes after the request to keep running controls, so an apply set off by this notification
    // already finds that request in place.
    SendValueChange();
    // An open editor of the child goes on with it under its new name, class
    // or skin (its copy of the old one would write the old one back).
    if (edited)
        LControlEditDlg::FollowDescriptor(oldKey, edited);
    // The refill searches for the name selected before, which after an add or a rename is not the
    // child's. The next line therefore selects by the new name; if it is not found, the refill's
    // choice stands.
    SetControlDescriptor(m_descriptor);
    SelectRowWithin(m_list->FindRowByText(controlName, kNameColumn, true));
    UpdateButtons();
}

HRESULT LControlEditStringPropertyPanel::OnListRightClick(const RCPtr<LNotificationDistributor>&,
                                                          const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    auto* cell = notification ? dynamic_cast<LCellPair*>(notification->GetParam().Get()) : nullptr;
    // The row under the pointer is selected before the menu opens, because OnContextMenuItem later
    // reads the selection to learn which child is meant.
    if (cell != nullptr && cell->second >= 0 && m_list)
        m_list->SetSelection(cell->second, -1, true);
    if (const RCPtr<LMenuDescriptor>& menu = GetContextMenu())
        ShowContextMenu(menu);
    return 1;
}

// Registered for every id the menu yielded, but only the "go to child" item leads to an action
// here; the others are passed over.
HRESULT LControlEditStringPropertyPanel::OnContextMenuItem(const RCPtr<LNotificationDistributor>&,
                                                           const RCPtr<LNotification>& notification) {
    auto* chosen =
        notification ? dynamic_cast<LMenuActivationParam*>(notification->GetParam().Get()) : nullptr;
    const RCPtr<LMenuItemDescriptor> item = chosen ? chosen->GetItem() : nullptr;
    if (!item || item->notificationId != WString(kGoToChild))
        return 1;
    WString name;
    SelectedRow(kNameColumn, name);
    // Only a control edit dialog goes on to a child.
    if (auto* dialog = dynamic_cast<LControlEditDlg*>(GetTopLevelControl()))
        dialog->OpenChildByName(name);
    return 1;
}

// --- String-table mode ---------------------------------------------------------------------

uint32_t LControlEditStringPropertyPanel::ChosenLanguage() const {
    // Falls back to English when there is no language box, nothing is chosen, or the chosen item
    // carries no language. The result can therefore be used as a key for texts without a check.
    const int32_t chosen = m_languageList ? m_languageList->GetSelectedIndex() : -1;
    const RCPtr<LTaggableObject>& data =
        chosen >= 0 ? m_languageList->GetItem(static_cast<uint32_t>(chosen)) : RCPtr<LTaggableObject>::Null();
    const auto* language = dynamic_cast<const LanguageItem*>(data.Get());
    return language ? language->second : kLanguageEnglish;
}

// Rebuilds the rows from the string table in the chosen language: id in column 0, text in column
// 1. Without a table the list is just left empty. The first entry is selected, so callers that
// want another row must choose it afterwards.
void LControlEditStringPropertyPanel::FillStringRows() {
    const RCPtr<LControl> keep(this);
    m_list->RemoveAllItems();
    if (m_stringTable) {
        // The running windows show the chosen language of this skin too.
        m_stringTable->SetLanguage(ChosenLanguage());
        // Read after SetLanguage, so that the texts fetched are those of the language just set.
        StringPairArray entries;
        m_stringTable->GetAllEntries(entries);
        const std::vector<RCPtr<Cells>> cells = EmptyColumns(m_list->GetColumnCount(), entries.GetCount());
        for (uint32_t i = 0; i < entries.GetCount() && cells.size() >= 2; ++i) {
            const Pair<WString, WString>& entry = *entries.GetAt(i);
            *cells[0]->GetAt(i) = CellText(entry.first);
            *cells[1]->GetAt(i) = CellText(entry.second);
        }
        m_list->SetRows(cells);
        if (entries.GetCount() > 0)
            m_list->SetSelection(0, -1, true);
    }
    UpdateButtons();
}

// Makes the check boxes repeat the application's locales, also to undo a click the application
// refused. An item without a language is unchecked. The loop form handles an empty list: with an
// unsigned 0 the test fails before the body runs.
void LControlEditStringPropertyPanel::CheckOfferedLanguages(const LApplicationDescriptor& descriptor) {
    const RCPtr<LCheckedListBox>& list = m_languageList->GetCheckedList();
    for (uint32_t i = list->GetItemCount(); i-- > 0;) {
        const auto* language = dynamic_cast<const LanguageItem*>(m_languageList->GetItem(i).Get());
        list->SetItemChecked(i, language != nullptr && Offers(descriptor, language->second));
    }
    // The closed field shows the chosen language's check.
    m_languageList->SetSelectedIndex(m_languageList->GetSelectedIndex());
}

// Sets up the language box for a new table and then fills the rows. With removeOthers, languages
// the application does not offer are taken out of the box; without it they stay and can be
// checked. With no descriptor no item is removed or checked, and the rows come up in English.
void LControlEditStringPropertyPanel::RefreshLanguages(const LApplicationDescriptor* descriptor,
                                                       bool removeOthers) {
    const RCPtr<LControl> keep(this);
    const RCPtr<LCheckedListBox>& list = m_languageList->GetCheckedList();
    if (!list)
        return;
    int32_t current = -1;
    // Clears the choice before items are removed and their indexes shift. OnLanguageNotification
    // ignores an index below 0, so this does not fill the rows.
    m_languageList->SetSelectedIndex(-1);
    if (descriptor != nullptr) {
        if (removeOthers) {
            // Runs from the end, because removing an item moves the later ones up. If item 3 of 5
            // goes, the old item 4 becomes 3, but it has been looked at already.
            for (uint32_t i = list->GetItemCount(); i-- > 0;) {
                const auto* language = dynamic_cast<const LanguageItem*>(m_languageList->GetItem(i).Get());
                if (language == nullptr || !Offers(*descriptor, language->second))
                    list->RemoveItem(i);
            }
        }
        // Searched after the removals, since an index found earlier could point to another
        // language by now.
        for (uint32_t i = 0; i < list->GetItemCount() && current < 0; ++i) {
            const auto* language = dynamic_cast<const LanguageItem*>(m_languageList->GetItem(i).Get());
            if (language != nullptr && language->second == descriptor->GetLocale())
                current = static_cast<int32_t>(i);
        }
        CheckOfferedLanguages(*descriptor);
    }
    // Once set, this stays: a later call without removeOthers still shows the check boxes for
    // display only, as the removed languages are not put back.
    if (removeOthers)
        m_languagesFixed = true;
    list->SetCheckBoxesDisplayOnly(m_languagesFixed);
    // The closed field's box shows the check; the list's boxes take them.
    if (const RCPtr<LButton> box = m_languageList->GetCheckBox())
        box->SetDisplayOnly(true);
    // Choosing the language fills the rows; without one they are filled
    // here, in English.
    if (current < 0 || m_languageList->SetSelectedIndex(current) < 0)
        FillStringRows();
}

// Shows the string table of one of the application's skins. The descriptor is kept as well,
// because changed language checks are written to it. Null is refused before anything changes.
HRESULT
LControlEditStringPropertyPanel::SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor,
                                                          const AppSkinName& skinName) {
    AssertUIThread();
    if (!descriptor)
        return E_INVALIDARG;
    m_application = descriptor;
    m_appSkinName = skinName;
    m_appSkin = descriptor->FindSkin(skinName);
    m_stringTable = m_appSkin ? m_appSkin->GetStringTable() : nullptr;
    if (!DropOtherModes(kStringTable))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    // For a name that finds no skin, the table is null too. The rows are cleared so that entries
    // of the skin shown before do not stay on screen.
    if (!m_appSkin) {
        m_list->RemoveAllItems();
        UpdateButtons();
        return E_FAIL;
    }
    RefreshLanguages(descriptor.Get(), false);
    return S_OK;
}

// Shows a table on its own. The languages come from the factory's application descriptor and are
// fixed to those it offers, unlike SetApplicationDescriptor, which leaves all of them to be
// checked.
HRESULT LControlEditStringPropertyPanel::SetStringTable(const RCPtr<LStringTable>& table) {
    AssertUIThread();
    if (!table)
        return E_INVALIDARG;
    m_stringTable = table;
    if (!DropOtherModes(kStringTable))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    LControlFactory* factory = LControlFactory::GetCurrent();
    RefreshLanguages(factory ? factory->GetApplicationDescriptor().Get() : nullptr, true);
    return S_OK;
}

// Serves two notifications: a newly chosen language refills the rows, and a changed check writes
// the list of offered languages to the application.
HRESULT LControlEditStringPropertyPanel::OnLanguageNotification(const RCPtr<LNotificationDistributor>&,
                                                                const RCPtr<LNotification>& notification) {
    if (!notification || !m_languageList || !m_list)
        return 1;
    const RCPtr<LControl> keep(this);
    if (notification->GetID() == InternNotificationID(kSelectionChange)) {
        if (m_languageList->GetSelectedIndex() >= 0)
            FillStringRows();
        return 1;
    }
    // Without an application there is nowhere to write the checks to.
    if (!m_application)
        return 1;
    // The list is built anew from all checks and not by adding or removing the one clicked, so it
    // agrees with what the box shows.
    Array<uint32_t> offered;
    const RCPtr<LCheckedListBox>& list = m_languageList->GetCheckedList();
    for (uint32_t i = list->GetItemCount(); i-- > 0;) {
        const auto* language = dynamic_cast<const LanguageItem*>(m_languageList->GetItem(i).Get());
        if (language != nullptr && list->IsItemChecked(i))
            offered.Add(language->second);
    }
    // The current language stays offered: a refused list leaves the
    // descriptor as it was, and the checks show it again.
    if (FAILED(m_application->SetLocales(offered, m_application->GetLocale())))
        CheckOfferedLanguages(*m_application);
    return 1;
}

// Reads the table again through the setter that brought it in. That setter chooses the
// application's language, so the user's choice is noted first and put back at the end. With French
// (12) chosen and an application running in 9, the box goes to 9 and then back to 12.
void LControlEditStringPropertyPanel::RefreshStringTable() {
    const uint32_t chosen = ChosenLanguage();
    if (m_application && m_appSkin)
        SetApplicationDescriptor(m_application, m_appSkinName);
    else if (m_stringTable)
        SetStringTable(m_stringTable);
    // The user's language stays chosen, not the application's current one.
    if (ChosenLanguage() == chosen)
        return;
    // Choosing the item calls OnLanguageNotification, which fills the rows again in that language.
    // If the language is no longer in the box, the setter's choice stands.
    for (uint32_t i = 0; i < m_languageList->GetCheckedList()->GetItemCount(); ++i) {
        const auto* language = dynamic_cast<const LanguageItem*>(m_languageList->GetItem(i).Get());
        if (language != nullptr && language->second == chosen)
            m_languageList->SetSelectedIndex(static_cast<int32_t>(i));
    }
}

// Removes, adds or edits one string entry. Texts are shown and changed in the chosen language.
void LControlEditStringPropertyPanel::StringButtonClicked(bool add, bool remove) {
    WString id;
    const int32_t row = SelectedRow(0, id);
    if (remove) {
        const ModeTexts& texts = kModeTexts[kStringTable];
        if (row < 0 || !m_stringTable || !ConfirmRemoval(texts.removeCaption, texts.removeFormat, id))
            return;
        StringTableEntry removed;
        m_stringTable->RemoveEntry(id.GetString(), removed);
        RefreshStringTable();
        // The refresh selects the first row, so the user's place is restored here: the entry after
        // the removed one, or the last.
        SelectRowWithin(row);
        SendValueChange();
        return;
    }
    const RCPtr<LAddEditStringTableEntryDlg> dialog =
        CreateDialog<LAddEditStringTableEntryDlg>(L"dialogAddEditStringTableEntry");
    if (!dialog)
        return;
    if (!add) {
        if (row < 0)
            return;
        // The help text has no column in the list, so it is fetched from the table for the dialog.
        WString help;
        if (m_stringTable)
            m_stringTable->GetHelp(id.GetString(), help);
        dialog->SetEntry(id, m_list->GetCellText(1, static_cast<uint32_t>(row)), help);
    }
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    WString newId, text, help;
    if (FAILED(dialog->GetEntry(newId, text, help)) || !m_stringTable)
        return;
    // The entry's other languages stay.
    StringTableEntry entry;
    // The new id may belong to an existing entry even when adding; that entry is then loaded and
    // changed instead of being replaced by a blank one.
    const bool existed = m_stringTable->GetEntry(newId.GetString(), entry);
    const StringTableEntry before = entry;
    // Only the chosen language's text is set. If the entry has texts for 9 and 12 and the box
    // stands on French, the text under 12 is replaced and the one under 9 remains.
    entry.help = help;
    entry.texts[ChosenLanguage()] = text;
    // OK on an entry as it was is no edit: nothing to apply, nothing to export.
    if (existed && entry == before)
        return;
    m_stringTable->SetEntry(newId.GetString(), entry);
    SendValueChange();
    RefreshStringTable();
    // The row is searched for by id, since a new entry's place in the list is not known
    // beforehand.
    SelectRowWithin(m_list->FindRowByText(newId, 0, true));
}

// --- Create-parameter mode -----------------------------------------------------------------

HRESULT LControlEditStringPropertyPanel::SetCreateParamTable(const RCPtr<LCreateParamTable>& table) {
    // Fills the list from the parameter table, with the id in column 0 and the value in column 1.
    // As in the other setters, a null table is refused, and a refresh may pass the member itself.
    AssertUIThread();
    if (!table)
        return E_INVALIDARG;
    m_params = table;
    if (!DropOtherModes(kCreateParams))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    m_list->RemoveAllItems();
    // The table keeps its ids in the wide strings' order.
    const CreateParamMap& params = table->GetParams();
    const std::vector<RCPtr<Cells>> cells =
        EmptyColumns(m_list->GetColumnCount(), static_cast<uint32_t>(params.size()));
    uint32_t row = 0;
    // The value cell holds the type name along with the value, though only one text is shown; the
    // edit path reads both back from the cell to fill the dialog. With fewer than two columns
    // nothing is written.
    for (const auto& [id, value] : params) {
        if (cells.size() < 2)
            break;
        *cells[0]->GetAt(row) = CellText(id);
        *cells[1]->GetAt(row) =
            RCPtr<LTaggableObject>(ParamValueItem::Create(value.value, value.typeName).Get());
        ++row;
    }
    m_list->SetRows(cells);
    // A default choice of the first row. The callers that refresh after a change then select the
    // row they want.
    if (row > 0 && m_list->GetSelectedRow() < 0)
        m_list->SetSelection(0, -1, true);
    UpdateButtons();
    return S_OK;
}

// Removes, adds or edits one create parameter, always followed by a refill and a value change if
// the table really changed.
void LControlEditStringPropertyPanel::CreateParamButtonClicked(bool add, bool remove) {
    WString id;
    const int32_t row = SelectedRow(0, id);
    if (remove) {
        const ModeTexts& texts = kModeTexts[kCreateParams];
        if (row < 0 || !m_params || !ConfirmRemoval(texts.removeCaption, texts.removeFormat, id))
            return;
        WString value;
        int32_t type = -1;
        m_params->RemoveParam(id, value, type);
        // The refill has to come first, as SelectRowWithin cuts the row to the new number of rows.
        SetCreateParamTable(m_params);
        SelectRowWithin(row);
        SendValueChange();
        return;
    }
    const RCPtr<LAddEditCreateParamEntryDlg> dialog =
        CreateDialog<LAddEditCreateParamEntryDlg>(L"dialogAddEditCreateParam");
    if (!dialog)
        return;
    if (!add) {
        // An edit needs exactly one selected row; this also ensures that row is not -1 when it is
        // used as an index just below.
        if (m_list->GetSelectedRows().size() != 1)
            return;
        const RCPtr<LTaggableObject>& cell = m_list->GetItem(1, static_cast<uint32_t>(row)).data;
        const auto* value = dynamic_cast<const ParamValueItem*>(cell.Get());
        int32_t type = -1;
        // An unknown type opens the dialog empty.
        if (value != nullptr && SUCCEEDED(LCreateParamTable::ParseTypeName(value->second, type)))
            dialog->SetEntry(id, value->first, type);
    }
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    WString newId, value;
    int32_t type = -1;
    if (FAILED(dialog->GetEntry(newId, value, type)))
        return;
    // A panel that was given no table yet gets its own here, so that a first parameter can still
    // be added.
    if (!m_params)
        m_params = LCreateParamTable::Create();
    // OK on a parameter as it was is no edit either.
    const RCPtr<LCreateParamTable> before = m_params->CreateCopy();
    // The change is made first and the whole table then compared with the copy. This catches an
    // unchanged OK for an edit as well as for an add that names an existing id with the same value
    // and type.
    m_params->SetParam(newId, value, type);
    if (m_params->IsEqual(before.Get()))
        return;
    SetCreateParamTable(m_params);
    SelectRowWithin(m_list->FindRowByText(newId, 0, true));
    SendValueChange();
}

} // namespace TQ
