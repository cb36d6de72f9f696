#include "TQFramework/Controls/Lists/ComboMenu.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQ {

namespace {

constexpr const wchar_t* kComboMenuPopupVisibility = L"NID_VISIBLITY_CONDITION_CHANGE";
constexpr const wchar_t* kComboMenuItemActivated = L"NID_ITEM_ACTIVATED";

enum ComboMenuChild : size_t { kComboMenuPopup };
constexpr ChildBinding kComboMenuChildren[] = {
    BindChild<LPopupMenu>(LComboMenu::kPopupMenuName, "TQ::LPopupMenu", BindingNeed::Required),
};
constexpr BindingTable kComboMenuBindings("LComboMenu", kComboMenuChildren);

} // namespace

LComboMenu::LComboMenu(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LComboMenu::~LComboMenu() = default;

// --- Drop-down -----------------------------------------------------------------------------

bool LComboMenu::IsDropDownOpen() {
    if (!m_popupMenu)
        return false;
    const RectT<double>& bounds = m_popupMenu->GetBounds();
    return m_popupMenu->GetLayout()->visible && bounds.width > 0.0 && bounds.height > 0.0;
}

HRESULT LComboMenu::ShowDropDown(bool open) {
    AssertUIThread();
    if (!m_popupMenu)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const RCPtr<LPopupMenu> popup = m_popupMenu;
    if (!open) {
        // Hidden while it has the focus, the menu would hand it to the entry,
        // which takes none: it goes back where it came from first.
        if (popup->HasOrContainsFocus())
            GiveFocusBack();
        popup->SetVisible(false);
        SelectLook(ComputeLookIndex());
        return S_OK;
    }
    // Every opening starts from the skin's offset: a menu pushed left once is
    // back in its place when there is room again.
    LControl* top = GetTopLevelControl();
    double offset = m_popupOffset;
    const double inTop = top->ConvertPointFrom(this, PointT<double>(m_popupOffset, 0.0)).x;
    const double width = popup->GetBounds().width;
    const double topWidth = top->GetBounds().width;
    if (inTop + width > topWidth)
        offset = ConvertPointFrom(top, PointT<double>(std::max(0.0, topWidth - width), 0.0)).x;
    PositionSpec position;
    SizeSpec size;
    popup->GetPlacement(0, position, size);
    if (position.absOffset != offset) {
        position.absOffset = offset;
        popup->SetPlacement(0, position, size);
    }
    popup->SetVisible(true);
    popup->SetFocus(true);
    SelectLook(kEntryLookOpen);
    if ((GetConditions() & kConditionLeftPressed) != 0) {
        // The press goes on in the menu: a drag into it and a release over
        // an entry chooses that entry. The pop-up may have moved since the
        // press: the point is taken into its coordinates where it is now.
        const PointT<double> inPopup = popup->ConvertPointFrom(this, m_pressInEntry);
        popup->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(inPopup.x), RoundToInt32(inPopup.y));
    }
    return S_OK;
}

// --- LControl ------------------------------------------------------------------------------

uint32_t LComboMenu::ComputeLookIndex() {
    if (!IsEnabled(true))
        return kEntryLookDisabled;
    if (IsDropDownOpen())
        return kEntryLookOpen;
    return (GetConditions() & kConditionMouseOver) != 0 ? kEntryLookHover : kEntryLookClosed;
}

LComboMenu* LComboMenu::FindOpenSibling() const {
    const LControl* parent = GetParent().Get();
    if (parent == nullptr)
        return nullptr;
    const ChildControlList& siblings = parent->GetChildren();
    for (uint32_t i = siblings.GetCount(); i-- > 0;) {
        auto* entry = dynamic_cast<LComboMenu*>(siblings.GetAt(i).Get());
        if (entry != nullptr && entry->IsDropDownOpen())
            return entry;
    }
    return nullptr;
}

HRESULT LComboMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const RCPtr<LControl> keep(this);
    if (IsEnabled(true)) {
        SelectLook(ComputeLookIndex());
        if (param && param->TurnedOn(kConditionMouseOver)) {
            // With a menu of the bar open, the pointer moves the menu along.
            LComboMenu* open = FindOpenSibling();
            if (open != nullptr && open != this) {
                const RCPtr<LControl> held(open);
                // This menu takes the focus from the other, which closes on
                // losing it: the focus goes nowhere else on the way.
                ShowDropDown(true);
                open->ShowDropDown(false);
            }
        }
    } else {
        SelectLook(kEntryLookDisabled);
    }
    if (param && param->TurnedOn(kConditionLeftPressed) && m_popupMenu) {
        // The condition's point is the press in the parent's coordinates.
        const RectT<double>& bounds = GetBounds();
        const RectT<double>& popup = m_popupMenu->GetBounds();
        m_pressInEntry = PointT<double>(param->point.x - bounds.x, param->point.y - bounds.y);
        m_pressPoint = PointT<double>(m_pressInEntry.x - popup.x, m_pressInEntry.y - popup.y);
    }
    return LDropDownControl::OnConditionsChanged(param);
}

HRESULT LComboMenu::Initialize() {
    if (FAILED(WithHandlerMap::Initialize()))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    MakeHandlerMap();
    // A missing pop-up is reported by the binding: the entry opens nothing.
    m_popupMenu = kComboMenuBindings.Bind<LPopupMenu>(*this, kComboMenuPopup);
    if (m_popupMenu) {
        RegisterHandler(&LComboMenu::OnPopupVisibility, m_popupMenu.Get(), kComboMenuPopupVisibility);
        RegisterHandler(&LComboMenu::OnPopupItemActivated, m_popupMenu.Get(), kComboMenuItemActivated);
        m_popupMenu->SetClosesItself(false);
    }
    SelectLook(ComputeLookIndex());
    return S_OK;
}

HRESULT LComboMenu::OnCreated() {
    const HRESULT result = LDropDownControl::OnCreated();
    if (m_popupMenu) {
        PositionSpec position;
        SizeSpec size;
        m_popupMenu->GetPlacement(0, position, size);
        m_popupOffset = position.absOffset;
    }
    return result;
}

bool LComboMenu::ReleaseFocus() {
    const RCPtr<LControl> keep(this);
    const bool released = LControl::ReleaseFocus();
    ShowDropDown(false);
    return released;
}

HRESULT LComboMenu::ReleaseReferences() {
    const HRESULT result = LDropDownControl::ReleaseReferences();
    m_popupMenu = nullptr;
    return result;
}

// --- Combo menu ----------------------------------------------------------------------------

const BindingTable& LComboMenu::GetBindingTable() {
    return kComboMenuBindings;
}

RCPtr<LMenuDescriptor> LComboMenu::GetMenuDescriptor() const {
    return m_popupMenu ? m_popupMenu->GetMenuDescriptor() : RCPtr<LMenuDescriptor>();
}

HRESULT LComboMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater) {
    if (!m_popupMenu)
        return E_FAIL;
    m_popupMenu->SetMenuItemUpdater(updater);
    return S_OK;
}

HRESULT LComboMenu::OnPopupVisibility(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    SelectLook(ComputeLookIndex());
    return S_OK;
}

HRESULT LComboMenu::OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) {
    const RCPtr<LControl> keep(this);
    if (m_popupMenu && IsDropDownOpen()) {
        ShowDropDown(false);
        SkipNextOpen();
    }
    return WithHandlerMap::OnLeftButtonDown(param);
}

void LComboMenu::GiveFocusBack() {
    for (LControl* control = GetParent().Get(); control != nullptr; control = control->GetParent().Get()) {
        if (auto* bar = dynamic_cast<LMainMenu*>(control)) {
            const RCPtr<LControl> before = bar->GetFocusBeforeMenu();
            if (before && before.Get() != m_popupMenu.Get() && before->GetRootWindow())
                before->SetFocus(true);
            return;
        }
    }
}

HRESULT LComboMenu::OnPopupItemActivated(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LPopupMenu> popup = m_popupMenu)
        popup->SetVisible(false);
    SelectLook(ComputeLookIndex());
    return S_FALSE;
}

} // namespace TQ
