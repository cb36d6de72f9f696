/*
 * Edits a shared non-client list by replacement: the controls are read into a new docked part, the
 * parts are copied with that one swapped in, and LNonClientList::FindOrCreate gives the list that
 * becomes m_list. SetNonClientList shows a list, both for the host and after the panel's own
 * edits; it fills the controls with m_updating set, so that the handlers for names, parts and
 * docking return at once. OnNameSelected and ShowChangedList tell the host of a change.
 * BindAndSetUp has to succeed first: without m_bound the handlers and edits do nothing.
 */
#include "TQFramework/SkinEditor/NonClientListEditPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/SkinEditor/ComponentEditing.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/SkinEditor/PartEditPanel.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <iterator>
#include <stdexcept>

namespace TQ {

namespace {

namespace Editing = ComponentEditing;

constexpr const wchar_t* kListSelection = L"panelDockedPartSelection";
constexpr const wchar_t* kListDocking = L"panelEditNonClientList/panelDocking";

// The rows stand in the order of the Child enum, whose values are the indexes given to Bind. The
// assert below checks only how many there are, so a new child needs its row and its enum value at
// the same place.
constexpr ChildBinding kListChildren[] = {
    BindChild<LPanel>(L"panelHeader", "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(L"panelNameCollapseButton", "TQ::LPanel", BindingNeed::Required),
    BindChild<LButton>(L"buttonOverrideNonClientList", "TQ::LButton", BindingNeed::Required, L"panelHeader"),
    BindChild<LComboBox>(L"comboTextBoxName", "TQ::LComboBox", BindingNeed::Required,
                         L"panelNameCollapseButton"),
    BindChild<LButton>(L"buttonExpandCollapse", "TQ::LButton", BindingNeed::Required,
                       L"panelNameCollapseButton"),
    BindChild<LPanel>(kListSelection, "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(L"panelEditNonClientList", "TQ::LPanel", BindingNeed::Required),
    BindChild<LButton>(L"buttonAddDockedPart", "TQ::LButton", BindingNeed::Required, kListSelection),
    BindChild<LComboBox>(L"comboBoxShowDockedPart", "TQ::LComboBox", BindingNeed::Required, kListSelection),
    BindChild<LControl>(L"labelNumberDockedParts", "TQ::LLabel", BindingNeed::Required, kListSelection),
    BindChild<LButton>(L"buttonRemoveDockedPart", "TQ::LButton", BindingNeed::Required, kListSelection),
    BindChild<LPanel>(L"panelDocking", "TQ::LPanel", BindingNeed::Required, L"panelEditNonClientList"),
    BindChild<LPartEditPanel>(L"panelPart", "TQ::LPartEditPanel", BindingNeed::Required,
                              L"panelEditNonClientList"),
    BindChild<LButton>(L"buttonEnabledBottom", "TQ::LButton", BindingNeed::Required, kListDocking),
    BindChild<LButton>(L"buttonEnabledHeight", "TQ::LButton", BindingNeed::Required, kListDocking),
    BindChild<LButton>(L"buttonEnabledLeft", "TQ::LButton", BindingNeed::Required, kListDocking),
    BindChild<LButton>(L"buttonEnabledRight", "TQ::LButton", BindingNeed::Required, kListDocking),
    BindChild<LButton>(L"buttonEnabledTop", "TQ::LButton", BindingNeed::Required, kListDocking),
    BindChild<LButton>(L"buttonEnabledWidth", "TQ::LButton", BindingNeed::Required, kListDocking),
    BindChild<LNumericUpDown>(L"numericUpDownDockingBottom", "TQ::LNumericUpDown", BindingNeed::Required,
                              kListDocking),
    BindChild<LNumericUpDown>(L"numericUpDownDockingHeight", "TQ::LNumericUpDown", BindingNeed::Required,
                              kListDocking),
    BindChild<LNumericUpDown>(L"numericUpDownDockingLeft", "TQ::LNumericUpDown", BindingNeed::Required,
                              kListDocking),
    BindChild<LNumericUpDown>(L"numericUpDownDockingRight", "TQ::LNumericUpDown", BindingNeed::Required,
                              kListDocking),
    BindChild<LNumericUpDown>(L"numericUpDownDockingTop", "TQ::LNumericUpDown", BindingNeed::Required,
                              kListDocking),
    BindChild<LNumericUpDown>(L"numericUpDownDockingWidth", "TQ::LNumericUpDown", BindingNeed::Required,
                              kListDocking),
    BindChild<LControl>(L"labelTopOffset", "TQ::LControl", BindingNeed::Required, kListDocking),
    BindChild<LControl>(L"labelLeftOffset", "TQ::LControl", BindingNeed::Required, kListDocking),
    BindChild<LControl>(L"labelBottomOffset", "TQ::LControl", BindingNeed::Required, kListDocking),
    BindChild<LControl>(L"labelRightOffset", "TQ::LControl", BindingNeed::Required, kListDocking),
};
static_assert(std::size(kListChildren) == LNonClientListEditPanel::kChildCount);
constexpr TextBinding kListTexts[] = {
    {L"LABEL", TextTable::Control, L"panelDockedPartSelection/labelNumberDockedParts", "%d"},
};
constexpr BindingTable kListBindings("TQ::LNonClientListEditPanel", kListChildren, kListTexts);

constexpr const wchar_t* kListValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kListChoiceChange = LComboBox::kSelectionChangeNotification;
constexpr const wchar_t* kListClick = L"NID_LEFT_CLICK";

// The places of the edge toggles, fields and captions in the panel's arrays.
enum DockingSlot : size_t { kSlotLeft, kSlotTop, kSlotRight, kSlotBottom, kSlotWidth, kSlotHeight };

// The shared default list counts as having no parts, whatever it holds, and is recognised by
// identity. SetNonClientList therefore shows null, an empty list and the default list all as the
// "no list" item.
bool HasDockedParts(const LNonClientList* list) {
    return list != nullptr && list->GetParts().GetCount() > 0 && list != LNonClientList::Default().Get();
}

// The list's docked parts as a list the registry takes. They are shared
// objects that never change, held here only to build another list.
RCPtrArray<LDockedPart, 1, 0> CopyDockedParts(const LNonClientList& list) {
    RCPtrArray<LDockedPart, 1, 0> parts;
    for (const ConstRCPtr<LDockedPart>& part : list.GetParts())
        parts.Add(RCPtr<LDockedPart>(const_cast<LDockedPart*>(part.Get())));
    return parts;
}

} // namespace

const BindingTable& LNonClientListEditPanel::GetBindingTable() {
    return kListBindings;
}

LNonClientListEditPanel::LNonClientListEditPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LNonClientListEditPanel::~LNonClientListEditPanel() = default;

// --- LControl ----------------------------------------------------------------------------------

HRESULT LNonClientListEditPanel::Initialize() {
    return InitializeWithMap(&LNonClientListEditPanel::BindAndSetUp);
}

HRESULT LNonClientListEditPanel::BindAndSetUp() {
    // The panel holds itself here, and m_updating keeps changes made during the set-up from being
    // taken for the user's edits.
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    const BindingTable& table = kListBindings;
    m_header = table.Bind<LPanel>(*this, kHeader);
    m_nameRow = table.Bind<LPanel>(*this, kNameRow);
    m_overrideToggle = table.Bind<LButton>(*this, kOverrideToggle);
    m_nameCombo = table.Bind<LComboBox>(*this, kNameCombo);
    m_expandToggle = table.Bind<LButton>(*this, kExpandToggle);
    m_selectionSection = table.Bind<LPanel>(*this, kSelectionSection);
    m_editSection = table.Bind<LPanel>(*this, kEditSection);
    m_addButton = table.Bind<LButton>(*this, kAddButton);
    m_partChooser = table.Bind<LComboBox>(*this, kPartChooser);
    m_countLabel = table.Bind<LControl>(*this, kCountLabel);
    m_removeButton = table.Bind<LButton>(*this, kRemoveButton);
    m_dockingPanel = table.Bind<LPanel>(*this, kDockingPanel);
    m_partPanel = table.Bind<LPartEditPanel>(*this, kPartPanel);
    // These arrays follow DockingSlot, because one slot number picks the toggle, the field, the
    // caption and the edge bit in the loops of this class. Width and height come last as they have
    // no caption: slots 0 to 3 have one, 4 and 5 do not.
    const Child toggleRows[] = {kLeftToggle,   kTopToggle,   kRightToggle,
                                kBottomToggle, kWidthToggle, kHeightToggle};
    const Child fieldRows[] = {kLeftField, kTopField, kRightField, kBottomField, kWidthField, kHeightField};
    const Child captionRows[] = {kLeftCaption, kTopCaption, kRightCaption, kBottomCaption};
    bool bound = m_header && m_nameRow && m_overrideToggle && m_nameCombo && m_expandToggle &&
                 m_selectionSection && m_editSection && m_addButton && m_partChooser && m_countLabel &&
                 m_removeButton && m_dockingPanel && m_partPanel;
    for (size_t slot = 0; slot < std::size(m_toggles); ++slot) {
        m_toggles[slot] = table.Bind<LButton>(*this, toggleRows[slot]);
        m_fields[slot] = table.Bind<LNumericUpDown>(*this, fieldRows[slot]);
        bound = bound && m_toggles[slot] && m_fields[slot];
    }
    for (size_t slot = 0; slot < std::size(m_captions); ++slot) {
        m_captions[slot] = table.Bind<LControl>(*this, captionRows[slot]);
        bound = bound && m_captions[slot];
    }
    // On failure m_bound stays false, so later calls return before they reach a child pointer that
    // may be null.
    m_bound = bound;
    if (!m_bound)
        return E_FAIL;

    m_expandToggle->SetAutoValueSet(true);
    // An edge offset may be negative, but a width or height starts at 1.
    for (size_t slot = kSlotLeft; slot <= kSlotBottom; ++slot)
        m_fields[slot]->SetValueRange(-kLimit, kLimit, 0);
    m_fields[kSlotWidth]->SetValueRange(1.0, kLimit, 0);
    m_fields[kSlotHeight]->SetValueRange(1.0, kLimit, 0);

    RegisterHandler(&LNonClientListEditPanel::OnOverrideOrExpand, m_overrideToggle.Get(), kListValueChange);
    RegisterHandler(&LNonClientListEditPanel::OnOverrideOrExpand, m_expandToggle.Get(), kListValueChange);
    RegisterHandler(&LNonClientListEditPanel::OnNameSelected, m_nameCombo.Get(), kListChoiceChange);
    RegisterHandler(&LNonClientListEditPanel::OnDockedPartSelected, m_partChooser.Get(), kListChoiceChange);
    for (size_t slot = 0; slot < std::size(m_toggles); ++slot) {
        RegisterHandler(&LNonClientListEditPanel::OnDockingChanged, m_toggles[slot].Get(), kListValueChange);
        RegisterHandler(&LNonClientListEditPanel::OnDockingChanged, m_fields[slot].Get(), kListValueChange);
    }
    // A change in the hosted part panel takes the same way as a docking field, since
    // OnDockingChanged rebuilds the whole docked part, visual part included, from the controls.
    RegisterHandler(&LNonClientListEditPanel::OnDockingChanged, m_partPanel.Get(), kListValueChange);
    RegisterHandler(&LNonClientListEditPanel::OnButtonClick, m_addButton.Get(), kListClick);
    RegisterHandler(&LNonClientListEditPanel::OnButtonClick, m_removeButton.Get(), kListClick);

    // The rename menu gets this panel as its receiver, so the panel's own child combo refers back
    // to it. That reference is counted as self-held, and m_targetHeld records that
    // ReleaseReferences has to undo both the count and the target.
    Editing::InstallRenameMenu(*m_nameCombo, RCPtr<LNotificationReceiver>(this), kRenameLabel);
    AddSelfHeldReference();
    m_targetHeld = true;
    if (FAILED(
            RegisterHandlerAnySender(&LNonClientListEditPanel::OnRenameComponent, Editing::kRenameCommand)))
        return E_FAIL;
    return S_OK;
}

// Undoes the self-held reference from BindAndSetUp. The flag is cleared before anything is
// released, so a second or nested call cannot take the reference back twice. The combo's target is
// reset only while it is still this panel; a target set by someone else stays.
HRESULT LNonClientListEditPanel::ReleaseReferences() {
    if (m_targetHeld) {
        m_targetHeld = false;
        RemoveSelfHeldReference();
        if (m_nameCombo &&
            m_nameCombo->GetNotificationTarget().Get() == static_cast<LNotificationReceiver*>(this))
            m_nameCombo->SetNotificationTarget(nullptr);
    }
    return WithHandlerMap::ReleaseReferences();
}

// --- List --------------------------------------------------------------------------------------

bool LNonClientListEditPanel::IsOverrideOn() const {
    // Also true where no override is offered, because SetNonClientList then checks the collapsed
    // toggle itself. Code that means a real override has to test m_overrideAllowed as well, as
    // GetNonClientList does.
    return Editing::IsOn(m_overrideToggle.Get());
}

void LNonClientListEditPanel::FillNameCombo() {
    StringArray names;
    LNonClientList::GetAllNames(names, false);
    StringArray items;
    // The "no list" item comes first, which is why index 0 means "no list" wherever the combo's
    // selection is set or tested. The registered names follow from index 1.
    items.Add(WString(kNoListItem));
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        items.Add(*names.GetAt(i));
    m_nameCombo->SetItemTexts(items);
}

// Gives -1 without a list, without parts or without a selection. A selection past the end is drawn
// back to the last part: index 4 with three parts gives 2. The result is therefore a valid index
// into m_list's parts whenever it is not negative.
int32_t LNonClientListEditPanel::ChosenIndex() const {
    if (!m_list)
        return -1;
    const auto count = static_cast<int32_t>(m_list->GetParts().GetCount());
    const int32_t index = m_partChooser->GetSelectedIndex();
    return index < 0 || count == 0 ? -1 : std::min(index, count - 1);
}

// With an override allowed, the list itself decides the toggle when it has no parts: null means
// not overridden (toggle off), while an empty or default list means overridden with nothing
// (toggle on, m_list the default). Only a list with parts makes use of overridden. Sends no value
// change; that is left to the callers.
HRESULT LNonClientListEditPanel::SetNonClientList(const RCPtr<LNonClientList>& list, bool overrideAllowed,
                                                  bool overridden) {
    AssertUIThread();
    if (!m_bound)
        return S_OK;
    // Filling the controls sends notifications, so the panel holds itself until the work is done.
    const RCPtr<LControl> keep(this);
    {
        const FlagScope updating(m_updating);
        m_overrideAllowed = overrideAllowed;
        // Without the choice the list is always the look's own.
        m_overrideToggle->SetChecked(!overrideAllowed);
        Editing::ExpandSection(m_overrideToggle.Get(), overrideAllowed, Editing::kHorizontal);
        FillNameCombo();
        if (!HasDockedParts(list.Get())) {
            m_nameCombo->SetSelectedIndex(0);
            m_partChooser->SetSelectedIndex(-1);
            m_expandToggle->SetChecked(false);
            m_expandToggle->SetVisible(false);
            // OnNameSelected passes m_list itself as list, so list has to be tested before m_list
            // is assigned; after the assignment it would show the new value.
            if (overrideAllowed && list) {
                m_list = LNonClientList::Default();
                m_overrideToggle->SetChecked(true);
            } else {
                m_list = nullptr;
            }
        } else {
            if (overrideAllowed)
                m_overrideToggle->SetChecked(overridden);
            m_expandToggle->SetVisible(true);
            m_list = list;
            Editing::ShowName(*m_nameCombo, list->GetName());
            const auto count = static_cast<int32_t>(list->GetParts().GetCount());
            m_countLabel->SetText(FormatTableText(kListBindings.GetText(*this, kCountText),
                                                  {FormatArg::Number(count)}, WString(kCountFallback),
                                                  "TQ::LNonClientListEditPanel"));
            // Read before the items are replaced, so that the choice survives a reload. With index
            // 2 chosen, a list of three parts keeps it, while a list of two falls back to index 0.
            const int32_t chosen = m_partChooser->GetSelectedIndex();
            StringArray items;
            for (int32_t i = 1; i <= count; ++i)
                items.Add(WString::Format(kDockedPartItem, i));
            m_partChooser->SetItemTexts(items);
            m_partChooser->SetSelectedIndex(chosen >= 0 && chosen < count ? chosen : 0);
            // The last part cannot be removed. A list is given up through the "no list" item
            // instead, and RemoveDockedPart tests the same limit.
            m_removeButton->SetEnabled(count > 1);
        }
        // The null sender makes this a pure layout call: the sections follow the toggles just set,
        // and no name selection is run.
        OnOverrideOrExpand(nullptr, nullptr);
    }
    // Has to come after the block above, because OnDockedPartSelected returns at once while
    // m_updating is set and the docking fields would keep the values of the part shown before.
    if (m_list)
        OnDockedPartSelected(nullptr, nullptr);
    return S_OK;
}

HRESULT LNonClientListEditPanel::GetNonClientList(RCPtr<LNonClientList>& out) const {
    // With the override off, m_list may still hold the inherited list for display. The host gets
    // null instead, which says that nothing is overridden.
    out = m_overrideAllowed && !IsOverrideOn() ? RCPtr<LNonClientList>() : m_list;
    return S_OK;
}

void LNonClientListEditPanel::ShowChangedList(const RCPtr<LNonClientList>& list) {
    // The current mode and toggle state are passed back in, so an edit of the parts changes
    // neither.
    SetNonClientList(list, m_overrideAllowed, IsOverrideOn());
    // The host hears of it at once, or closing now would lose the change.
    SendNotification(kListValueChange);
}

HRESULT LNonClientListEditPanel::AddDockedPart() {
    AssertUIThread();
    // Besides skipping the default list, this guarantees a last part to copy: with no parts,
    // GetCount() - 1 below would wrap round.
    if (!m_bound || !HasDockedParts(m_list.Get()))
        return S_OK;
    const RCPtr<LControl> keep(this);
    RCPtrArray<LDockedPart, 1, 0> parts = CopyDockedParts(*m_list);
    // The new entry is the last part once more, the same shared object, until an edit replaces one
    // of the two. The chosen index is kept by SetNonClientList, so the selection does not move to
    // the new entry.
    const RCPtr<LDockedPart> last = *parts.GetAt(parts.GetCount() - 1);
    parts.Add(last);
    ShowChangedList(LNonClientList::FindOrCreate(parts));
    return S_OK;
}

HRESULT LNonClientListEditPanel::RemoveDockedPart() {
    AssertUIThread();
    // ChosenIndex reads the part chooser, which is null before a successful binding, so m_bound is
    // tested first.
    const int32_t index = m_bound ? ChosenIndex() : -1;
    if (index < 0 || m_list->GetParts().GetCount() < 2)
        return S_OK;
    const RCPtr<LControl> keep(this);
    RCPtrArray<LDockedPart, 1, 0> parts = CopyDockedParts(*m_list);
    RCPtr<LDockedPart> removed;
    // Removing at the end leaves the chosen index out of range, and SetNonClientList then chooses
    // the first part: of three parts, removing index 2 leaves two and shows index 0.
    parts.RemoveItem(static_cast<uint32_t>(index), removed);
    ShowChangedList(LNonClientList::FindOrCreate(parts));
    return S_OK;
}

// --- Handlers ----------------------------------------------------------------------------------

HRESULT LNonClientListEditPanel::OnOverrideOrExpand(const RCPtr<LNotificationDistributor>& sender,
                                                    const RCPtr<LNotification>&) {
    if (!m_bound)
        return 1;
    const RCPtr<LControl> keep(this);
    // The part editors need both toggles, the name row only the override. A collapsed panel thus
    // still shows which list is used.
    const bool open = IsOverrideOn() && Editing::IsOn(m_expandToggle.Get());
    Editing::ExpandSection(m_selectionSection.Get(), open);
    Editing::ExpandSection(m_dockingPanel.Get(), open);
    m_partPanel->SetEditorHidden(!open);
    Editing::ExpandSection(m_nameRow.Get(), IsOverrideOn());
    // Only a user's click on the override toggle changes the list; the expand toggle and the
    // layout calls with a null sender stop above. If no list is held and the combo stands
    // elsewhere, moving it to 0 is left to bring OnNameSelected about through the combo's own
    // change. Otherwise the combo would not change, so the handler is called directly.
    if (!m_updating && IsSentBy(sender, m_overrideToggle.Get())) {
        if (!m_list && m_nameCombo->GetSelectedIndex() != 0)
            m_nameCombo->SetSelectedIndex(0);
        else
            OnNameSelected(nullptr, nullptr);
    }
    return 1;
}

HRESULT LNonClientListEditPanel::OnNameSelected(const RCPtr<LNotificationDistributor>&,
                                                const RCPtr<LNotification>&) {
    if (m_updating || !m_bound)
        return 1;
    const RCPtr<LControl> keep(this);
    // The list is looked up by the text the combo shows, so a caller has to show the right name
    // first. At index 0 an active override becomes the default list, "overridden with nothing",
    // while base mode or a switched-off override becomes null.
    if (m_nameCombo->GetSelectedIndex() != 0)
        m_list = LNonClientList::Find(m_nameCombo->GetText(), true);
    else
        m_list = m_overrideAllowed && IsOverrideOn() ? LNonClientList::Default() : RCPtr<LNonClientList>();
    SetNonClientList(m_list, m_overrideAllowed, IsOverrideOn());
    if (!m_updating)
        SendNotification(kListValueChange);
    return 1;
}

HRESULT LNonClientListEditPanel::OnDockedPartSelected(const RCPtr<LNotificationDistributor>& sender,
                                                      const RCPtr<LNotification>& notification) {
    if (m_updating || !m_bound)
        return 1;
    const int32_t index = ChosenIndex();
    if (index < 0)
        return 1;
    const RCPtr<LControl> keep(this);
    // The fields written below send changes of their own. Without the flag OnDockingChanged would
    // build a docked part from a half-filled set of fields.
    const FlagScope updating(m_updating);
    const RCPtr<LDockedPart> docked(const_cast<LDockedPart*>(m_list->GetParts().GetAt(index)->Get()));
    const RCPtr<LVisualPartDescriptor>& part = docked->GetPart();
    // The part panel is written only if it does not already give this very part, compared by
    // identity. An edit made in that panel comes back here through OnDockingChanged,
    // OnNameSelected and SetNonClientList, and this spares the panel a reload of what it already
    // shows. The first time there is nothing to compare, so the part is always set.
    bool show = !m_partShown;
    if (m_partShown) {
        RCPtr<LVisualPartDescriptor> current;
        m_partPanel->BuildPartDescriptor(current);
        show = current.Get() != part.Get();
    }
    if (show) {
        m_partPanel->SetPart(part);
        m_partShown = true;
    }
    OnOverrideOrExpand(sender, notification);

    const LDockedPart::Geometry& geometry = docked->GetGeometry();
    const bool on[] = {(geometry.edges & LDockedPart::EdgeLeft) != 0,
                       (geometry.edges & LDockedPart::EdgeTop) != 0,
                       (geometry.edges & LDockedPart::EdgeRight) != 0,
                       (geometry.edges & LDockedPart::EdgeBottom) != 0,
                       geometry.hasWidth,
                       geometry.hasHeight};
    // A size that is switched off shows the part's own size, so that switching it on starts from
    // there. With a part 16 wide, hasWidth false and a stored width of 40, the field gets 16; with
    // hasWidth true it gets 40.
    const int32_t values[] = {geometry.offsetLeft,
                              geometry.offsetTop,
                              geometry.offsetRight,
                              geometry.offsetBottom,
                              geometry.hasWidth || !part ? geometry.width : part->GetWidth(),
                              geometry.hasHeight || !part ? geometry.height : part->GetHeight()};
    for (size_t slot = 0; slot < std::size(m_toggles); ++slot) {
        m_toggles[slot]->SetChecked(on[slot]);
        m_fields[slot]->SetVisible(on[slot]);
        if (slot < std::size(m_captions))
            m_captions[slot]->SetVisible(on[slot]);
        ShowFieldValue(*m_fields[slot], values[slot]);
    }
    return 1;
}

// Rebuilds the chosen docked part from all controls, whichever of them changed, so the fields must
// already show that part. OnDockedPartSelected sees to that.
HRESULT LNonClientListEditPanel::OnDockingChanged(const RCPtr<LNotificationDistributor>&,
                                                  const RCPtr<LNotification>&) {
    if (m_updating || !m_bound)
        return 1;
    const int32_t index = ChosenIndex();
    if (index < 0)
        return 1;
    const RCPtr<LControl> keep(this);
    RCPtr<LVisualPartDescriptor> part;
    m_partPanel->BuildPartDescriptor(part);
    LDockedPart::Geometry geometry;
    const int32_t edgeBits[] = {LDockedPart::EdgeLeft, LDockedPart::EdgeTop, LDockedPart::EdgeRight,
                                LDockedPart::EdgeBottom};
    // Each edge toggle that is on adds its bit: left and top on give EdgeLeft | EdgeTop, and no
    // toggle on leaves the edges as a new Geometry has them.
    for (size_t slot = kSlotLeft; slot <= kSlotBottom; ++slot)
        if (Editing::IsOn(m_toggles[slot].Get()))
            geometry.edges |= edgeBits[slot];
    // Values are kept whatever their toggles say.
    geometry.offsetLeft = ReadFieldRounded(*m_fields[kSlotLeft]);
    geometry.offsetTop = ReadFieldRounded(*m_fields[kSlotTop]);
    geometry.offsetRight = ReadFieldRounded(*m_fields[kSlotRight]);
    geometry.offsetBottom = ReadFieldRounded(*m_fields[kSlotBottom]);
    geometry.hasWidth = Editing::IsOn(m_toggles[kSlotWidth].Get());
    geometry.width = ReadFieldRounded(*m_fields[kSlotWidth]);
    geometry.hasHeight = Editing::IsOn(m_toggles[kSlotHeight].Get());
    geometry.height = ReadFieldRounded(*m_fields[kSlotHeight]);

    // The copy leaves m_list as it is, since other looks may share it; only the entry at index is
    // replaced.
    RCPtrArray<LDockedPart, 1, 0> parts = CopyDockedParts(*m_list);
    const RCPtr<LDockedPart> edited = LDockedPart::Create(part, geometry);
    *parts.GetAt(static_cast<uint32_t>(index)) = edited;
    const RCPtr<LNonClientList> changed = LNonClientList::FindOrCreate(parts);
    // Getting the same list object back means that the edit changed nothing, so nothing is
    // reloaded and the host is not told.
    if (changed.Get() == m_list.Get())
        return 1;
    m_list = changed;
    {
        const FlagScope updating(m_updating);
        // OnNameSelected below finds the list again by this text, so the new name has to be shown
        // before that call.
        Editing::ShowName(*m_nameCombo, changed->GetName());
        // The list keeps its parts in their own order: the edited part stays
        // chosen wherever it went.
        const ConstRCPtrArray<LDockedPart>& now = changed->GetParts();
        // SetNonClientList keeps the chooser's index, so it is moved here, before the reload. If
        // the same part object stands in the list twice, the first place is chosen.
        for (uint32_t i = 0; i < now.GetCount(); ++i) {
            if (now.GetAt(i)->Get() == edited.Get()) {
                m_partChooser->SetSelectedIndex(static_cast<int32_t>(i));
                break;
            }
        }
    }
    // Called once the flag scope is closed, as it would otherwise return at once. It reloads the
    // controls from the list and sends the value change for this edit.
    OnNameSelected(nullptr, nullptr);
    return 1;
}

HRESULT LNonClientListEditPanel::OnButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                               const RCPtr<LNotification>&) {
    if (IsSentBy(sender, m_addButton.Get()))
        AddDockedPart();
    else if (IsSentBy(sender, m_removeButton.Get()))
        RemoveDockedPart();
    return 1;
}

HRESULT LNonClientListEditPanel::OnRenameComponent(const RCPtr<LNotificationDistributor>&,
                                                   const RCPtr<LNotification>& notification) {
    if (!GetDescriptor() || !m_bound)
        return 1;
    const RCPtr<LControl> keep(this);
    StringArray names;
    LNonClientList::GetAllNames(names, true);
    WString shown;
    // When this gives false, the combo and its items stay untouched.
    if (!Editing::RenameFromMenu(notification, WString(kKindLabel), m_nameCombo->GetText(), names,
                                 &LNonClientList::Rename, "TQ::LNonClientListEditPanel", shown))
        return 1;
    // The names are refilled because one of them is new. The flag keeps the combo's changes from
    // running OnNameSelected, so a rename neither reloads m_list nor sends a value change from
    // here.
    const FlagScope updating(m_updating);
    FillNameCombo();
    Editing::ShowName(*m_nameCombo, shown);
    return 1;
}

} // namespace TQ
