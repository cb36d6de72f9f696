// The control edit dialog: its children and subscriptions, the registry of
// open dialogs, opening, navigation, the menu, export and closing. Loading
// the pages is in ControlEditDlgLoad.cpp, applying edits in
// ControlEditDlgApply.cpp, the skin and look list page in
// ControlEditDlgLookList.cpp.
#include "TQFramework/SkinEditor/ControlEditDlg.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ComponentEditing.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <string>
#include <vector>

namespace TQ {

namespace {

// The open control edit dialogs, in the order they opened. Each entry is a
// reference its dialog counts as held on itself.
std::vector<RCPtr<LControlEditDlg>>& OpenDialogs() {
    // The list is built at the first call, so it does not depend on the order in which static
    // objects are initialised. Callers get the live list: an entry added or erased while someone
    // walks it makes their iterators invalid.
    static std::vector<RCPtr<LControlEditDlg>> dialogs;
    return dialogs;
}

constexpr const wchar_t* kGotoParent = L"NID_MENU_GOTO_PARENT";
constexpr const wchar_t* kGotoChild = L"NID_MENU_GOTO_CHILD";
constexpr const wchar_t* kFileExport = L"NID_MENU_FILE_EXPORT";
constexpr const wchar_t* kEditValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kEditSelectionChange = L"NID_SELECTION_CHANGE";
constexpr const wchar_t* kEditLeftClick = L"NID_LEFT_CLICK";
constexpr const wchar_t* kLoadingDialog = L"Loading Control Edit Dialog...";
constexpr const wchar_t* kRenameLookLabel = L"Rename Look...";
// How far a new dialog's window goes right and down from the last one's.
constexpr int32_t kCascadeStep = 32;
// A child tree deeper than this is a descriptor that holds itself.
constexpr int32_t kMaxChildMenuDepth = 32;
// This limit counts the items of the whole tree, not those of one level, because one counter is
// passed down through the recursion.
constexpr uint32_t kMaxChildMenuItems = 5000;

// Where the pages' children are.
#define TQ_CE_CLASS L"tabControl/pageHolder/class"
// These are macros and not constants so that the compiler joins neighbouring literals:
// TQ_CE_LAYOUT L"/appearance" becomes L"tabControl/pageHolder/layout/appearance".
#define TQ_CE_LAYOUT L"tabControl/pageHolder/layout"
#define TQ_CE_LOOKS L"tabControl/pageHolder/looklist"

// BindChildren picks rows by index, so a row's position is part of its meaning and must match the
// index constants in the class. The eight size and position rows must also stay together and in
// this order, as they are bound in a loop that counts up from the first. The name
// "panelViewChildren" stands here twice under the same path, once bound as a plain panel and once
// as a string property panel.
constexpr ChildBinding kDialogChildren[] = {
    BindChild<LMainMenu>(L"mainMenu", "TQ::LMainMenu", BindingNeed::Required),
    BindChild<LLabel>(L"controlInfoLabel", "TQ::LLabel", BindingNeed::Required),
    BindChild<LTabControl>(L"tabControl", "TQ::LTabControl", BindingNeed::Required),
    BindChild<LScrollView>(L"class", "TQ::LScrollView", BindingNeed::Required, L"tabControl/pageHolder"),
    BindChild<LScrollView>(L"layout", "TQ::LScrollView", BindingNeed::Required, L"tabControl/pageHolder"),
    BindChild<LScrollView>(L"looklist", "TQ::LScrollView", BindingNeed::Required, L"tabControl/pageHolder"),
    BindChild<LPanel>(L"panelViewChildren", "TQ::LPanel", BindingNeed::Required, TQ_CE_CLASS),
    BindChild<LTextBox>(L"textBoxClassName", "TQ::LTextBox", BindingNeed::Required, TQ_CE_CLASS),
    BindChild<LButton>(L"renameClassButton", "TQ::LButton", BindingNeed::Required, TQ_CE_CLASS),
    BindChild<LControlEditStringPropertyPanel>(
        L"createParamsEditPanel", "TQ::LControlEditStringPropertyPanel", BindingNeed::Required, TQ_CE_CLASS),
    BindChild<LControlEditStringPropertyPanel>(L"strings", "TQ::LControlEditStringPropertyPanel",
                                               BindingNeed::Required, TQ_CE_CLASS),
    BindChild<LControlEditStringPropertyPanel>(L"panelViewChildren", "TQ::LControlEditStringPropertyPanel",
                                               BindingNeed::Required, TQ_CE_CLASS),
    BindChild<LButton>(L"buttonClipToParent", "TQ::LButton", BindingNeed::Required,
                       TQ_CE_LAYOUT L"/appearance"),
    BindChild<LButton>(L"buttonIsVisible", "TQ::LButton", BindingNeed::Required, TQ_CE_LAYOUT L"/appearance"),
    BindChild<LButton>(L"buttonIsEnabled", "TQ::LButton", BindingNeed::Required, TQ_CE_LAYOUT L"/appearance"),
    BindChild<LFontSelectionPanel>(L"font", "TQ::LFontSelectionPanel", BindingNeed::Required, TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"xMaxSizeToControl", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"xMinSizeToControl", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"xPosition", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"xSizeToControl", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"yMaxSizeToControl", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"yMinSizeToControl", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"yPosition", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LSizeOrPositionPanel>(L"ySizeToControl", "TQ::LSizeOrPositionPanel", BindingNeed::Required,
                                    TQ_CE_LAYOUT),
    BindChild<LComboBox>(L"comboTextBoxSkin", "TQ::LComboBox", BindingNeed::Required, TQ_CE_LOOKS),
    BindChild<LComboBox>(L"comboBoxShowActiveSuffixes", "TQ::LComboBox", BindingNeed::Required, TQ_CE_LOOKS),
    BindChild<LButton>(L"buttonIsExternalFile", "TQ::LButton", BindingNeed::Required, TQ_CE_LOOKS),
    BindChild<LControl>(L"panelAddRemoveSelectLook", "TQ::LControl", BindingNeed::Required, TQ_CE_LOOKS),
    BindChild<LButton>(L"buttonRenameSkin", "TQ::LButton", BindingNeed::Required, TQ_CE_LOOKS),
    BindChild<LTabControl>(L"tabControl", "TQ::LTabControl", BindingNeed::Required, TQ_CE_LOOKS),
    BindChild<LLookEditPanel>(L"originalLook", "TQ::LLookEditPanel", BindingNeed::Required,
                              TQ_CE_LOOKS L"/tabControl/pageHolder"),
    BindChild<LLookEditPanel>(L"overrideLook", "TQ::LLookEditPanel", BindingNeed::Required,
                              TQ_CE_LOOKS L"/tabControl/pageHolder"),
    BindChild<LLabel>(L"labelNumLooks", "TQ::LLabel", BindingNeed::Required,
                      TQ_CE_LOOKS L"/panelAddRemoveSelectLook"),
    BindChild<LComboBox>(L"comboBoxSelectedLook", "TQ::LComboBox", BindingNeed::Required,
                         TQ_CE_LOOKS L"/panelAddRemoveSelectLook"),
    BindChild<LComboBox>(L"comboBoxLookName", "TQ::LComboBox", BindingNeed::Required,
                         TQ_CE_LOOKS L"/panelAddRemoveSelectLook"),
    BindChild<LButton>(L"buttonEditLookList", "TQ::LButton", BindingNeed::Required,
                       TQ_CE_LOOKS L"/panelAddRemoveSelectLook"),
    BindChild<LLabel>(L"labelEditLookListHeader", "TQ::LLabel", BindingNeed::Required,
                      TQ_CE_LOOKS L"/panelAddRemoveSelectLook"),
};
// This catches a row added or removed without its index constant. Two rows swapped still pass, so
// the order has to be checked by hand.
static_assert(std::size(kDialogChildren) == LControlEditDlg::kChildCount);

constexpr TextBinding kDialogTexts[] = {
    {L"LABEL", TextTable::Control, L"controlInfoLabel", "%s%s"},
    {L"LABEL_Y_POSITION", TextTable::Control, TQ_CE_LAYOUT L"/yPosition/labelPositionToControl", ""},
    {L"LABEL_Y_SIZE_TO_CONTROL", TextTable::Control, TQ_CE_LAYOUT L"/ySizeToControl/labelSizeToControl", ""},
    {L"LABEL", TextTable::Control, TQ_CE_LOOKS L"/panelAddRemoveSelectLook/labelNumLooks", "%d"},
    {L"LABEL", TextTable::Control, TQ_CE_LOOKS L"/comboBoxShowActiveSuffixes", ""},
    {L"LABEL", TextTable::Control, TQ_CE_LOOKS L"/panelAddRemoveSelectLook/labelEditLookListHeader", "%d"},
    {L"LABEL_OVERRIDES", TextTable::Control, TQ_CE_LOOKS L"/panelAddRemoveSelectLook/labelEditLookListHeader",
     ""},
    {L"LABEL_SKINS", TextTable::Control, TQ_CE_LOOKS L"/panelAddRemoveSelectLook/labelEditLookListHeader",
     "%d%d"},
};
// kLookSkinsHeaderText is the index of the last row, so the table is one longer than that number.
// A text added at the end needs its own index and a new last index here.
static_assert(std::size(kDialogTexts) == LControlEditDlg::kLookSkinsHeaderText + 1);

#undef TQ_CE_CLASS
#undef TQ_CE_LAYOUT
#undef TQ_CE_LOOKS

constexpr BindingTable kDialogBindings("LControlEditDlg", kDialogChildren, kDialogTexts);

// The registry index of dialog, or -1.
int32_t RegistryIndexOf(const LControlEditDlg* dialog) {
    // Dialogs are told apart by address here and not by name, because Follow can rename a dialog
    // while it is open.
    const std::vector<RCPtr<LControlEditDlg>>& open = OpenDialogs();
    for (size_t i = 0; i < open.size(); ++i) {
        if (open[i].Get() == dialog)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The open dialog named key (the registry's first), or null.
RCPtr<LControlEditDlg> FindOpenDialog(const WString& key) {
    for (const RCPtr<LControlEditDlg>& dialog : OpenDialogs()) {
        // The key can be compared with the dialog's name because CreateAndOpen and Follow give the
        // dialog its descriptor key as its name. The caller gets a reference of its own, so the
        // dialog outlives its removal from the registry for as long as the caller uses it.
        if (dialog && dialog->GetName() == key)
            return dialog;
    }
    return nullptr;
}

// Whether a modal dialog runs over dialog's window; that window is then
// brought to the top (a window manager may refuse, which is no failure).
bool RaiseModalOver(const LControlEditDlg& dialog) {
    const RCPtr<LRootWindow>& window = dialog.GetRootWindow();
    const RCPtr<LRootWindow>& modal = window ? window->GetModalChild() : RCPtr<LRootWindow>::Null();
    if (!modal)
        return false;
    // The result stays true when the modal window has no window services: it tells the caller that
    // a modal dialog is there, not that it was raised.
    if (IWindowOSServices* services = modal->GetWindowServices())
        services->BringToTop();
    return true;
}

// Calls visit(child, name) for each child of descriptor the child tree of the
// menu holds, within its limits of depth and size; made counts them. The
// menu and the shape it is compared by walk the same children this way.
template <typename Visit>
void ForEachMenuChild(const LControlDescriptor& descriptor, int32_t depth, uint32_t& made, Visit&& visit) {
    const RCPtr<LSkinDescriptor>& skin = descriptor.GetSkinDescriptor();
    // The first call passes depth 0 and the test is "greater than", so children are visited at
    // depths 0 to 32, which is 33 levels. A descriptor without a skin or without a child list
    // simply ends its branch.
    if (!skin || !skin->GetSubControls() || depth > kMaxChildMenuDepth)
        return;
    const LSkinDescriptor::SubControlList& children = *skin->GetSubControls();
    // The children are walked in the live list, so visit must not change it. The total is tested
    // before each child; once 5000 is reached the loops at the outer levels stop as well, because
    // they share the counter.
    for (uint32_t i = 0; i < children.GetCount() && made < kMaxChildMenuItems; ++i) {
        const RCPtr<LControlDescriptor>& child = *children.GetAt(i);
        // The child is counted before the visit, since visit goes down into the child's own
        // children with the same counter. The walk goes depth first, so when the limit cuts the
        // tree it is the later siblings that are left out.
        ++made;
        visit(child, child ? child->GetName() : WString());
    }
}

// The names of descriptor's children as the child tree of the menu holds
// them, each child's own inside braces after its name.
void AppendChildShape(std::wstring& shape, const LControlDescriptor& descriptor, int32_t depth, uint32_t& made) {
    // A child "Edit" that holds a child "OK" gives "4:Edit{2:OK{}}", and a null child gives
    // "0:{}". Two trees with the same names but a different nesting therefore give different
    // shapes.
    ForEachMenuChild(descriptor, depth, made, [&](const RCPtr<LControlDescriptor>& child, const WString& name) {
        // The length first, so that no name can pass for a brace.
        shape += std::to_wstring(name.GetLength());
        shape += L':';
        shape += name.View();
        shape += L'{';
        if (child)
            AppendChildShape(shape, *child, depth + 1, made);
        shape += L'}';
    });
}

// Adds one item per child of descriptor into item, the children's children
// inside theirs.
void AddChildItems(LMenuItemDescriptor& item, const LControlDescriptor& descriptor, int32_t depth,
                   uint32_t& made) {
    ForEachMenuChild(descriptor, depth, made, [&](const RCPtr<LControlDescriptor>& child, const WString& name) {
        // The items carry the same command and differ only by label and place. OpenChildFromMenu
        // relies on this: it rebuilds the way to the control from the labels, so a label must stay
        // the child's exact name.
        const int32_t index = item.AddItem(item.GetItemCount(), name, WString(kGotoChild), true, false);
        // A null child still gets an item, with an empty label, but nothing is added below it. An
        // item that could not be added takes its whole branch with it.
        if (index < 0 || !child)
            return;
        if (const RCPtr<LMenuItemDescriptor> added = item.GetItemAt(static_cast<uint32_t>(index)))
            AddChildItems(*added, *child, depth + 1, made);
    });
}

} // namespace

const BindingTable& LControlEditDlg::GetBindingTable() {
    return kDialogBindings;
}

LControlEditDlg::LControlEditDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LControlEditDlg::~LControlEditDlg() = default;

// --- Process-wide ------------------------------------------------------------------------------

std::span<const RCPtr<LControlEditDlg>> LControlEditDlg::GetOpenDialogs() {
    // The span looks into the live registry, so it is good only until a dialog opens or closes.
    // Code that closes dialogs while walking needs a copy, as CloseAllControlEditors makes.
    return OpenDialogs();
}

WString LControlEditDlg::MakeDescriptorKey(const RCPtr<LControlDescriptor>& descriptor) {
    if (!descriptor)
        return WString();
    // Each name escaped and the three separated, so that no two descriptors
    // share a key (and a dialog): ("Panel", "A") and ("PanelA", "") differ,
    // as (a:b, c) and (a, b:c) do. A root's key alone begins with "ROOT|".
    const auto append = [](std::wstring& key, std::wstring_view text) {
        for (const wchar_t c : text) {
            if (c == L'\\' || c == L':' || c == L'|')
                key += L'\\';
            key += c;
        }
    };
    // Owner class "Panel", skin "Main" and name "OK" give "Panel:Main|OK"; a top-level control
    // "Dlg" of the same skin gives "ROOT|Main|Dlg". A skin named "a:b" is written "a\:b", and a
    // class really named "ROOT|" becomes "ROOT\|", so neither can pass for a separator or for the
    // root mark.
    std::wstring key;
    const WString& ownerClass = descriptor->GetOwnerClass();
    if (ownerClass.IsEmpty()) {
        key += L"ROOT|";
    } else {
        append(key, ownerClass.View());
        key += L':';
    }
    append(key, descriptor->GetOwnerSkin().View());
    key += L'|';
    append(key, descriptor->GetName().View());
    return WString(key);
}

void LControlEditDlg::FollowDescriptor(const WString& oldKey, const RCPtr<LControlDescriptor>& descriptor) {
    AssertUIThread();
    // The lookup uses the old key because the dialog still bears it as its name; Follow gives it
    // the new one. The local reference keeps the dialog alive if Follow ends by closing it.
    if (const RCPtr<LControlEditDlg> dialog = FindOpenDialog(oldKey))
        dialog->Follow(descriptor);
}

void LControlEditDlg::FollowAppSkinRename(const WString& oldFullName, const WString& newFullName) {
    AssertUIThread();
    for (const RCPtr<LControlEditDlg>& dialog : OpenDialogs()) {
        // The first entry of a path is the skin's full name and the later ones are control names,
        // so only entry 0 is compared and replaced. The dialogs' own names, which hold the skin
        // name as part of the key, are not renewed here but in Follow.
        if (dialog && dialog->m_path.GetCount() > 0 && *dialog->m_path.GetAt(0) == oldFullName)
            *dialog->m_path.GetAt(0) = newFullName;
    }
}

void LControlEditDlg::Follow(const RCPtr<LControlDescriptor>& descriptor) {
    // Closing gives up the registry's reference, which may be the last one; this one keeps the
    // object valid until the method returns.
    const RCPtr<LControl> keep(this);
    // The name is taken before anything is loaded, so that the messages below speak of the control
    // under the name the user knows. Before a first load there is only the dialog's own name, its
    // key, to show.
    const WString shown = m_working ? m_working->GetName() : GetName();
    if (!descriptor || !LControlDescriptor::FindInOwner(*descriptor)) {
        CloseAsStale(WString(L"The control \"") + shown + WString(L"\" is no longer in the skin."));
        return;
    }
    const WString key = MakeDescriptorKey(descriptor);
    // Two dialogs must not edit one descriptor, as FindOpenDialog would reach just the first of
    // them. The dialog that already has the key stays and this one closes. The test against this
    // lets a descriptor whose key has not changed pass.
    if (const RCPtr<LControlEditDlg> other = FindOpenDialog(key); other && other.Get() != this) {
        CloseAsStale(WString(L"The control \"") + shown + WString(L"\" is now \"") + descriptor->GetName() +
                     WString(L"\", which another control editor edits."));
        return;
    }
    // With a parent the rename goes through its child list, as in CreateAndOpen, and SetName is
    // used only for a dialog without one. The name has to change before later lookups by key can
    // find the dialog.
    if (!(GetName() == key)) {
        if (const RCPtr<LControl>& parent = GetParent())
            parent->GetChildren().RenameChild(this, key);
        else
            SetName(key);
    }
    // A top-level control's path is its application skin alone.
    if (descriptor->GetOwnerClass().IsEmpty() && m_path.GetCount() > 0)
        *m_path.GetAt(0) = descriptor->GetOwnerSkin();
    // What the dialog changed and no export saved yet stays unsaved; the
    // change that moved the control is the application editor's to count.
    const bool unsaved = IsUnsaved();
    // The old snapshot is set aside before the load because it may have to be put back afterwards.
    // IsUnsaved is asked before the load for the same reason: it must judge the user's edits, not
    // the descriptor about to come in.
    const RCPtr<LControlDescriptor> saved = m_saved;
    if (FAILED(LoadDescriptor(descriptor)))
        return;
    FindRuntimeControlAgain();
    // With nothing unsaved, the state just loaded becomes the new snapshot, so the move alone does
    // not make the dialog look edited.
    if (!unsaved || !saved) {
        TakeSnapshot();
        return;
    }
    // The old snapshot takes over the identifier of the descriptor now loaded, as it goes on
    // standing for the same control. Putting it back as m_saved keeps the earlier edits counted as
    // changes.
    if (m_working->GetIdentifier())
        saved->SetIdentifier(m_working->GetIdentifier());
    m_saved = saved;
    UpdateTitle(m_titleCount);
}

void LControlEditDlg::CloseAsStale(const WString& why) {
    const RCPtr<LControl> keep(this);
    // The box runs the event loop: what the user's edit set going (an arrow
    // button's repeats, a text box's validation when the box takes the
    // focus) comes back here while it is up.
    if (m_stale)
        return;
    m_stale = true;
    // Without an application object the message is left out, but the close below still goes ahead.
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        app->ShowMessageBox(why + WString(L" Its control editor closes."), WString(kApplyFailedCaption),
                            Platform::MessageBoxes::kIconWarning);
    // Out of the registry even when something keeps it open: its key may be
    // another control's now.
    if (!Close(kResultCancel))
        LeaveRegistry();
}

namespace {

// Puts the window of dialog one step right and down from the window of last
// (the dialog opened before it), so that no dialog opens hiding another
// exactly. Past the right or bottom edge of the work area that axis starts
// again at the area's edge; the client area stays inside the work area.
void PlaceAfter(const LControlEditDlg* last, const LControlEditDlg& dialog) {
    // The first dialog has none before it, so last is null and its window stays where it was
    // opened. The same happens when either window has no window services.
    const RCPtr<LRootWindow> lastWindow = last != nullptr ? last->GetRootWindow() : nullptr;
    const RCPtr<LRootWindow>& window = dialog.GetRootWindow();
    IWindowOSServices* lastServices = lastWindow ? lastWindow->GetWindowServices() : nullptr;
    IWindowOSServices* services = window ? window->GetWindowServices() : nullptr;
    if (lastServices == nullptr || services == nullptr)
        return;
    RectT<int32_t> rect;
    if (FAILED(services->GetClientRect(rect)))
        return;
    // The client origin (0, 0) of the last window is turned into screen coordinates, and corner
    // receives the result.
    PointT<int32_t> corner(0, 0);
    lastServices->ClientToScreen(corner, PointT<int32_t>(0, 0));
    // A last window with its client corner at (100, 80) puts this one at (132, 112).
    rect.x = corner.x + kCascadeStep;
    rect.y = corner.y + kCascadeStep;
    RectT<int32_t> work;
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent(); app != nullptr && SUCCEEDED(app->GetWorkArea(work))) {
        // Each axis starts again by itself. With a work area from 0 to 1920 and a dialog 800 wide,
        // a last corner at x = 1100 gives 1132 + 800 = 1932, which is past the edge, so x becomes
        // 0 while y keeps its step.
        if (rect.x + rect.width > work.x + work.width)
            rect.x = work.x;
        if (rect.y + rect.height > work.y + work.height)
            rect.y = work.y;
        // The tests above look at the right and bottom edges only. This also covers a corner left
        // of or above the work area, such as one taken from a last window on another monitor.
        rect = WindowRules::KeepInside(rect, work);
    }
    services->SetWindowRect(rect);
}

} // namespace

RCPtr<LControlEditDlg> LControlEditDlg::CreateAndOpen(const WString& key) {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr)
        return nullptr;
    const RCPtr<LControlEditDlg> dialog = LAppEditDlg::CreateEditorControl<LControlEditDlg>(kControlName);
    if (!dialog)
        return nullptr;
    const CAutoWaitCursor wait{WString(kLoadingDialog)};
    if (FAILED(app->OpenTopLevelWindow(dialog, true, true, false))) {
        DebugLog("A control edit dialog's window could not be opened");
        return nullptr;
    }
    // The control is made under its skin name, kControlName, and gets the key only now that its
    // window is open. From here on FindOpenDialog can recognise it, once it is in the registry.
    if (const RCPtr<LControl>& parent = dialog->GetParent())
        parent->GetChildren().RenameChild(dialog.Get(), key);
    else
        dialog->SetName(key);
    // This must come before the dialog is added: back() is then still the dialog opened before it.
    // Afterwards the dialog would be placed relative to itself.
    PlaceAfter(OpenDialogs().empty() ? nullptr : OpenDialogs().back().Get(), *dialog);
    OpenDialogs().push_back(dialog);
    // This counts the registry's entry as a reference the dialog holds on itself. LeaveRegistry
    // takes it back together with the entry, so the two must stay paired. The early returns above
    // need no undoing, as neither has been done there.
    dialog->AddSelfHeldReference();
    return dialog;
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenForDescriptor(const RCPtr<LControlDescriptor>& descriptor,
                                                          const StringArray& path) {
    AssertUIThread();
    if (!descriptor)
        return nullptr;
    const WString key = MakeDescriptorKey(descriptor);
    // A dialog already open keeps its own path and its edits; the path passed in is used only for
    // a new one.
    if (const RCPtr<LControlEditDlg> open = FindOpenDialog(key)) {
        open->ShowWindow(true);
        return open;
    }
    return OpenNew(key, descriptor, &path, nullptr);
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenForControl(const RCPtr<LControl>& control) {
    AssertUIThread();
    const CAutoWaitCursor wait{WString(kLoadingDialog)};
    // The search accepts a null control, so it can stand before the test below. Unlike
    // OpenForDescriptor, the dialog found is only brought to the top here, without a Show call.
    if (const RCPtr<LControlEditDlg> open = FindForControl(control)) {
        open->ShowWindow(false);
        return open;
    }
    // A control made without a descriptor has nothing to edit.
    if (!control || !control->GetDescriptor())
        return nullptr;
    // No path is passed because the dialog gets the live control, from which BuildPathFromControl
    // can work one out when it is needed.
    return OpenNew(MakeDescriptorKey(control->GetDescriptor()), control->GetDescriptor(), nullptr, control);
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenNew(const WString& key,
                                                const RCPtr<LControlDescriptor>& descriptor,
                                                const StringArray* path, const RCPtr<LControl>& control) {
    // The variable stands outside the try block so that the code after the catch can still reach a
    // dialog that was opened before the exception.
    RCPtr<LControlEditDlg> dialog;
    try {
        dialog = CreateAndOpen(key);
        if (!dialog)
            return nullptr;
        const CAutoWaitCursor wait{WString(kLoadingDialog)};
        if (path != nullptr && path != &dialog->m_path)
            dialog->m_path = *path;
        if (control)
            dialog->AttachRuntimeControl(control);
        dialog->LoadDescriptor(descriptor);
        // The snapshot follows the load, so that a dialog just opened starts from what it shows
        // and not from an empty state.
        dialog->TakeSnapshot();
        return dialog;
    } catch (const std::exception& error) {
        DebugLog(std::string("A control edit dialog could not be opened: ") + error.what());
    }
    // Nothing of a dialog that failed half way stays open.
    if (dialog) {
        // The registry entry goes first, so that the key is free even if the close is refused.
        // When the close succeeds, OnClosed calls LeaveRegistry again, finds no entry and does
        // nothing.
        dialog->LeaveRegistry();
        dialog->Close(kResultCancel);
    }
    return nullptr;
}

RCPtr<LControlEditDlg> LControlEditDlg::FindForControl(const RCPtr<LControl>& control) {
    AssertUIThread();
    if (!control || !control->GetDescriptor())
        return nullptr;
    // The key comes from the descriptor and not from the control, so two live controls made from
    // one descriptor lead to the same dialog.
    return FindOpenDialog(MakeDescriptorKey(control->GetDescriptor()));
}

bool LControlEditDlg::IsModalDialogRunning() {
    AssertUIThread();
    for (const RCPtr<LControlEditDlg>& dialog : OpenDialogs()) {
        // The question has a side effect: the first modal window found is brought to the top. The
        // search stops there, so one window at most is raised.
        if (dialog && RaiseModalOver(*dialog))
            return true;
    }
    return false;
}

bool LControlEditDlg::CloseAllControlEditors(bool forced) {
    AssertUIThread();
    // A copy: each close takes its dialog out of the registry.
    const std::vector<RCPtr<LControlEditDlg>> open = OpenDialogs();
    // Every refusal is found before anything closes: a close that is
    // refused (and an exit the user then cancels) leaves every dialog open.
    for (const RCPtr<LControlEditDlg>& dialog : open) {
        // Being forced skips the test for unsaved edits but not the one for a modal dialog, which
        // blocks the close in either case.
        if (dialog && (RaiseModalOver(*dialog) || (!forced && dialog->IsUnsaved())))
            return false;
    }
    // The dialogs close newest first. Events handled between two closes may already have closed a
    // later one of the copy, so one that is no longer in the registry is passed over.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const RCPtr<LControlEditDlg>& dialog = *it;
        if (!dialog || RegistryIndexOf(dialog.Get()) < 0)
            continue;
        // This is asked again although the first loop did so, because the queues processed after
        // each close can bring up a modal dialog. A refusal at this point leaves the dialogs
        // closed so far closed.
        if (RaiseModalOver(*dialog))
            return false;
        // The window is fetched while the dialog still has it. Its queues are processed after the
        // close, so that what the close has posted is dealt with before the next dialog's turn.
        const RCPtr<LRootWindow> window = dialog->GetRootWindow();
        if (!dialog->Close(0))
            return false;
        if (window)
            window->ProcessQueues(false);
    }
    return true;
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LControlEditDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    // Setup stops here only when there is no handler map at all, since the registrations below
    // depend on one. The base class's result is kept and handed back at the end.
    if (FAILED(MakeHandlerMap()) && !HasHandlerMap())
        return result;
    BindChildren();
    if (m_mainMenu)
        m_mainMenu->SetMenuItemUpdater(GetMenuItemUpdater());
    if (m_classNameBox)
        m_classNameBox->SetReadOnly(true);
    SetAutoClientExtent(2, 0, 5);
    // This has to follow BindChildren: it subscribes to the controls held by the members and
    // passes over null ones, so if it ran first it would register nothing for them.
    Subscribe();
    if (m_lookNameBox) {
        // The name box now refers back to the dialog, which would keep both alive for ever. The
        // reference is therefore counted as self-held, and m_targetHeld tells ReleaseReferences
        // that there is one to give back.
        ComponentEditing::InstallRenameMenu(*m_lookNameBox, RCPtr<LNotificationReceiver>(this),
                                            kRenameLookLabel);
        AddSelfHeldReference();
        m_targetHeld = true;
    }
    if (FAILED(RegisterHandlerAnySender(&LControlEditDlg::OnRenameLook, ComponentEditing::kRenameCommand)))
        TQ_THROW_FAILED_RESULT(E_FAIL);
    const RCPtr<LNotificationCenter>& center = GetNotificationCenter();
    // A missing notification center counts as a failure like a failed registration, and both
    // throw. Without this route the dialog would not learn of an export, and edits already saved
    // would go on counting as unsaved.
    const HRESULT exported =
        center ? RegisterHandler(&LControlEditDlg::OnAppEditsExported, center.Get(), kAppEditsExported)
               : E_FAIL;
    if (FAILED(exported))
        TQ_THROW_FAILED_RESULT(exported);
    return result;
}

void LControlEditDlg::BindChildren() {
    const BindingTable& table = kDialogBindings;
    m_mainMenu = table.Bind<LMainMenu>(*this, kMainMenu);
    m_infoLabel = table.Bind<LLabel>(*this, kInfoLabel);
    m_tabControl = table.Bind<LTabControl>(*this, kTabControl);
    // The pages through the tab control, which makes a page not made yet.
    if (m_tabControl) {
        // This must come before the bindings below, whose paths lead through these pages. The
        // returned pages are not used; the calls matter for making them.
        m_tabControl->GetPage(WString(L"class"));
        m_tabControl->GetPage(WString(L"layout"));
        m_tabControl->GetPage(WString(L"looklist"));
    }
    m_classPage = table.Bind<LScrollView>(*this, kClassPage);
    m_layoutPage = table.Bind<LScrollView>(*this, kLayoutPage);
    m_lookListPage = table.Bind<LScrollView>(*this, kLookListPage);
    m_childrenPanel = table.Bind<LPanel>(*this, kChildrenPanel);
    m_classNameBox = table.Bind<LTextBox>(*this, kClassNameBox);
    m_renameClassButton = table.Bind<LButton>(*this, kRenameClassButton);
    m_createParamsPanel = table.Bind<LControlEditStringPropertyPanel>(*this, kCreateParamsPanel);
    m_stringsPanel = table.Bind<LControlEditStringPropertyPanel>(*this, kStringsPanel);
    m_childrenListPanel = table.Bind<LControlEditStringPropertyPanel>(*this, kChildrenListPanel);
    m_clipToggle = table.Bind<LButton>(*this, kClipToggle);
    m_visibleToggle = table.Bind<LButton>(*this, kVisibleToggle);
    m_enabledToggle = table.Bind<LButton>(*this, kEnabledToggle);
    m_fontPanel = table.Bind<LFontSelectionPanel>(*this, kFontPanel);
    // The index is worked out, not named: with i = 2 the row is kXMaxPanel + 2, "xPosition".
    // Moving one of these rows, or putting another between them, would bind a panel to the wrong
    // axis or the wrong role without an error.
    for (size_t i = 0; i < m_placementPanels.size(); ++i)
        m_placementPanels[i] = table.Bind<LSizeOrPositionPanel>(*this, kXMaxPanel + i);
    m_skinBox = table.Bind<LComboBox>(*this, kSkinBox);
    m_suffixBox = table.Bind<LComboBox>(*this, kSuffixBox);
    m_externalFileToggle = table.Bind<LButton>(*this, kExternalFileToggle);
    m_lookSelectorPanel = table.Bind<LControl>(*this, kLookSelectorPanel);
    m_renameSkinButton = table.Bind<LButton>(*this, kRenameSkinButton);
    m_lookTabControl = table.Bind<LTabControl>(*this, kLookTabControl);
    // The same step is needed one level further in, since the two look panels are themselves pages
    // of the tab control inside the look list page.
    if (m_lookTabControl) {
        m_lookTabControl->GetPage(WString(L"originalLook"));
        m_lookTabControl->GetPage(WString(L"overrideLook"));
    }
    m_baseLookPanel = table.Bind<LLookEditPanel>(*this, kBaseLookPanel);
    m_overrideLookPanel = table.Bind<LLookEditPanel>(*this, kOverrideLookPanel);
    m_lookCountLabel = table.Bind<LLabel>(*this, kLookCountLabel);
    m_selectedLookBox = table.Bind<LComboBox>(*this, kSelectedLookBox);
    m_lookNameBox = table.Bind<LComboBox>(*this, kLookNameBox);
    m_editLookListButton = table.Bind<LButton>(*this, kEditLookListButton);
    m_lookListHeaderLabel = table.Bind<LLabel>(*this, kLookListHeaderLabel);
}

void LControlEditDlg::Subscribe() {
    // The handler type is left open because the calls below pass different methods. A null source
    // is skipped, so a missing child loses only its own route.
    auto each = [this](auto handler, std::initializer_list<LControl*> sources, const wchar_t* text) {
        for (LControl* source : sources) {
            if (source != nullptr)
                RegisterHandler(handler, source, text);
        }
    };
    // The plain pointers are used only within this method, while the members hold the controls.
    // The casts below bring the different control types to the one type that the list needs.
    std::vector<LControl*> valueSources;
    for (const RCPtr<LSizeOrPositionPanel>& panel : m_placementPanels)
        valueSources.push_back(panel.Get());
    for (LControl* source :
         {static_cast<LControl*>(m_clipToggle.Get()), static_cast<LControl*>(m_visibleToggle.Get()),
          static_cast<LControl*>(m_enabledToggle.Get()), static_cast<LControl*>(m_fontPanel.Get()),
          static_cast<LControl*>(m_createParamsPanel.Get()), static_cast<LControl*>(m_stringsPanel.Get()),
          static_cast<LControl*>(m_childrenListPanel.Get()), static_cast<LControl*>(m_baseLookPanel.Get()),
          static_cast<LControl*>(m_overrideLookPanel.Get())})
        valueSources.push_back(source);
    for (LControl* source : valueSources) {
        if (source != nullptr)
            RegisterHandler(&LControlEditDlg::OnValueChange, source, kEditValueChange);
    }
    each(&LControlEditDlg::OnLookListCommand, {m_skinBox.Get()}, L"NID_TEXTBOX_VALIDATED");
    // The skin box sends its changes by two routes, a typed text when it is validated and a chosen
    // item at once, and both end in the same handler.
    each(&LControlEditDlg::OnLookListCommand, {m_skinBox.Get(), m_selectedLookBox.Get()},
         kEditSelectionChange);
    each(&LControlEditDlg::OnLookListCommand,
         {m_externalFileToggle.Get(), m_editLookListButton.Get(), m_renameSkinButton.Get(),
          m_renameClassButton.Get()},
         kEditLeftClick);
    // Choosing a look name is an edit of the look and goes the way of the other value changes. The
    // box for the selected look is registered above instead, as a command of the look list.
    each(&LControlEditDlg::OnValueChange, {m_lookNameBox.Get()}, kEditSelectionChange);
    each(&LControlEditDlg::OnCopyTextDescriptor, {m_baseLookPanel.Get(), m_overrideLookPanel.Get()},
         L"NID_COPY_TEXT_DESCRIPTOR_REQ");
    each(&LControlEditDlg::OnLookTabSelected, {m_lookTabControl.Get()}, L"NID_TAB_SELECTED");
    each(&LControlEditDlg::OnPageTabSelected, {m_tabControl.Get()}, L"NID_TAB_SELECTED");
    // This center belongs to the application and can outlive the dialog. The three requests
    // registered here must be the same three that OnClosed takes away, so a request added here
    // needs adding there too.
    if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter()) {
        for (const wchar_t* request : {kUpdateRequest, kUpdateAndReloadRequest, kDescriptorUpdated})
            RegisterHandler(&LControlEditDlg::OnUpdateRequest, center.Get(), request);
    }
}

HRESULT LControlEditDlg::RegisterWindowNotifications() {
    // The menu's commands are heard from the root window, which the dialog has only once it is
    // opened, so they cannot be registered in Subscribe. The base class is called in either case.
    if (const RCPtr<LRootWindow>& window = GetRootWindow(); window && HasHandlerMap()) {
        RegisterHandler(&LControlEditDlg::OnMenuGoto, window.Get(), kGotoParent);
        RegisterHandler(&LControlEditDlg::OnMenuGoto, window.Get(), kGotoChild);
        RegisterHandler(&LControlEditDlg::OnExport, window.Get(), kFileExport);
    }
    return WithHandlerMap::RegisterWindowNotifications();
}

HRESULT LControlEditDlg::GetCommandState(LMenuDescriptor*, int32_t, const WString& command,
                                         LMenuDescriptor::ItemState& state) {
    // S_FALSE leaves state untouched for commands this dialog has no opinion on. For the child
    // command the entry is enabled only while there are child names.
    if (command != WString(kGotoChild))
        return S_FALSE;
    state.enabled = m_childNames.GetCount() > 0;
    return S_OK;
}

HRESULT LControlEditDlg::ReleaseReferences() {
    // The flag is cleared before the count is given back, so a second call cannot give it back
    // twice. The target is reset only if it is still this dialog; one set by someone else since
    // then stays.
    if (m_targetHeld) {
        m_targetHeld = false;
        RemoveSelfHeldReference();
        if (m_lookNameBox &&
            m_lookNameBox->GetNotificationTarget().Get() == static_cast<LNotificationReceiver*>(this))
            m_lookNameBox->SetNotificationTarget(nullptr);
    }
    LeaveRegistry();
    return WithHandlerMap::ReleaseReferences();
}

HRESULT LControlEditDlg::OnClosed() {
    const RCPtr<LControl> keep(this);
    // This comes first, so that a lookup by key during the rest of the close cannot hand out a
    // dialog that is going away.
    LeaveRegistry();
    // A closed dialog may live on a while (whoever still holds it); it no
    // longer follows the model, or every later edit would reload it, child
    // menu and all, for nobody to see.
    if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
        UnregisterRoutedHandlers(center.Get(), {kUpdateRequest, kUpdateAndReloadRequest, kDescriptorUpdated});
    if (const RCPtr<LNotificationCenter>& center = GetNotificationCenter())
        UnregisterRoutedHandlers(center.Get(), {kAppEditsExported});
    return WithHandlerMap::OnClosed();
}

void LControlEditDlg::LeaveRegistry() {
    // Several paths lead here: the normal close, ReleaseReferences, a stale dialog and a failed
    // opening. The first call finds the entry and later ones return at once, so the self-held
    // reference is given back exactly once for each entry. The local reference lasts to the end of
    // the method, so the object is still valid when the count changes.
    const int32_t index = RegistryIndexOf(this);
    if (index < 0)
        return;
    std::vector<RCPtr<LControlEditDlg>>& open = OpenDialogs();
    // The entry goes after the count: releasing it may be the last reference.
    const RCPtr<LControlEditDlg> going = std::move(open[static_cast<size_t>(index)]);
    open.erase(open.begin() + index);
    RemoveSelfHeldReference();
}

void LControlEditDlg::ShowWindow(bool show) {
    const RCPtr<LRootWindow>& window = GetRootWindow();
    IWindowOSServices* services = window ? window->GetWindowServices() : nullptr;
    if (services == nullptr)
        return;
    // A window manager may refuse to raise it; that is no failure.
    if (show)
        services->Show(5);
    services->BringToTop();
}

// --- Navigation ----------------------------------------------------------------------------

void LControlEditDlg::BuildPathFromControl() {
    // For a control "OK" in "Panel" in the top-level "Dlg" the path becomes the skin's full name,
    // "Dlg", "Panel". The control's own name is not part of it. Without a live control the path
    // ends up empty.
    m_path.RemoveAll();
    if (!m_runtimeControl)
        return;
    std::vector<WString> names;
    // The search starts at the control itself, so that a control without a parent supplies its own
    // descriptor for the skin name.
    const LControl* outermost = m_runtimeControl.Get();
    for (const LControl* ancestor = m_runtimeControl->GetParent().Get(); ancestor != nullptr;
         ancestor = ancestor->GetParent().Get()) {
        names.push_back(ancestor->GetName());
        outermost = ancestor;
    }
    WString skinName;
    if (const RCPtr<LControlDescriptor>& root = outermost->GetDescriptor()) {
        if (const RCPtr<LAppSkin> skin = root->FindAppSkin())
            skinName = skin->GetFullName();
    }
    // The skin's entry is added even when no skin was found and the name is empty, because
    // FollowAppSkinRename and Follow take entry 0 to be the skin.
    m_path.Add(skinName);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        m_path.Add(*it);
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenChildByName(const WString& childName) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // The live control is preferred, since a dialog opened on it is attached to it. Only when the
    // child cannot be had there does the descriptor route below run, and the path is rebuilt first
    // because that route needs it.
    if (m_runtimeControl) {
        // A child still to be made (a closed drop-down's list) is made to be edited.
        if (const RCPtr<LControl>& child = m_runtimeControl->GetOrCreateChild(childName))
            return OpenForControl(child);
        BuildPathFromControl();
    }
    if (!m_working)
        return nullptr;
    // The child's path is this dialog's path plus the name of the control it edits. It is built in
    // a copy, so m_path still describes this dialog's own control.
    StringArray path = m_path;
    path.Add(m_working->GetName());
    return OpenForDescriptor(m_working->FindSubControl(childName), path);
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenChildFromMenu(const RCPtr<LMenuItemDescriptor>& item) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // The labels from the chosen item up to the tree's own item, deepest first.
    std::vector<WString> labels;
    // The walk goes up through the parents and ends at the first that is not a menu item, which is
    // the menu itself. Choosing "OK" under "Edit" in a tree item "Children" gives "OK", "Edit",
    // "Children".
    for (LMenuDescriptor* menu = item.Get(); menu != nullptr; menu = menu->GetParent()) {
        auto* entry = dynamic_cast<LMenuItemDescriptor*>(menu);
        if (entry == nullptr)
            break;
        labels.push_back(entry->label);
    }
    // A single label means the tree's own item was chosen, which names no child. Otherwise that
    // label, the last one, is dropped, as it is a menu caption and not a control's name.
    if (labels.size() < 2 || !m_working)
        return nullptr;
    labels.pop_back();
    if (m_runtimeControl) {
        RCPtr<LControl> reached = m_runtimeControl;
        // The labels are read backwards, from the outermost child to the chosen one. The loop ends
        // as soon as a child cannot be had, and the same way is then tried through the
        // descriptors.
        for (auto it = labels.rbegin(); it != labels.rend() && reached; ++it)
            reached = reached->GetOrCreateChild(*it);
        if (reached)
            return OpenForControl(reached);
        BuildPathFromControl();
    }
    StringArray path = m_path;
    path.Add(m_working->GetName());
    RCPtr<LControlDescriptor> reached = m_working;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        reached = reached->FindSubControl(*it);
        if (!reached)
            return nullptr;
        path.Add(*it);
    }
    // The loop has also added the chosen control's own name, which a path leaves out. For "Edit"
    // and "OK" below "Dlg", the skin, "Dlg", "Edit", "OK" becomes the skin, "Dlg", "Edit".
    path.RemoveRange(path.GetCount() - 1, 1);
    return OpenForDescriptor(reached, path);
}

void LControlEditDlg::OpenParent() {
    const RCPtr<LControl> keep(this);
    if (m_runtimeControl && m_runtimeControl->GetParent()) {
        OpenForControl(m_runtimeControl->GetParent());
        return;
    }
    // An owner class means the control lies inside another one, whose path is this one without its
    // last entry: the skin, "Dlg", "Panel" becomes the skin, "Dlg". A top-level control has no
    // control above it, so the application editor takes the parent's place below.
    if (m_working && !m_working->GetOwnerClass().IsEmpty()) {
        StringArray path = m_path;
        if (path.GetCount() > 0)
            path.RemoveRange(path.GetCount() - 1, 1);
        OpenForDescriptor(m_working->FindParent(), path);
        return;
    }
    LAppEditDlg::OpenAppEditor();
}

HRESULT LControlEditDlg::OnMenuGoto(const RCPtr<LNotificationDistributor>&,
                                    const RCPtr<LNotification>& notification) {
    // Both commands are registered with this one handler, so the item's command decides between
    // them. A notification without an activated item is ignored.
    auto* activation =
        notification ? dynamic_cast<LMenuActivationParam*>(notification->GetParam().Get()) : nullptr;
    const RCPtr<LMenuItemDescriptor> item = activation ? activation->GetItem() : nullptr;
    if (!item)
        return 0;
    if (item->notificationId == WString(kGotoParent))
        OpenParent();
    else if (item->notificationId == WString(kGotoChild))
        OpenChildFromMenu(item);
    return 0;
}

void LControlEditDlg::BuildChildMenu() {
    if (!m_mainMenu)
        return;
    const RCPtr<LMenuDescriptor> navigation = m_mainMenu->GetMenuDescriptor(kNavigationMenu);
    if (!navigation)
        return;
    std::wstring shape;
    uint32_t counted = 0;
    if (m_working)
        AppendChildShape(shape, *m_working, 0, counted);
    // The tree is rebuilt only if the names or their nesting changed, or if the main menu now
    // holds another descriptor than the one stored last time. Both tests are needed: an equal
    // shape says nothing about a menu that was replaced in the meantime.
    if (navigation == m_childMenu && shape == m_childMenuShape)
        return;
    // The changes are made in a copy, which is then set as a whole, so the descriptor in use is
    // not altered while it is being filled.
    const RCPtr<LMenuDescriptor> menu = navigation->Clone();
    if (const RCPtr<LMenuItemDescriptor> tree = menu->GetItemAt(kChildTreeItem)) {
        tree->Clear();
        tree->notificationId = WString(kGotoChild);
        // This count starts from 0 like the one for the shape. Both walks have the same limits, so
        // the stored shape covers the same children as the items, even when a large tree is cut
        // short.
        uint32_t made = 0;
        if (m_working)
            AddChildItems(*tree, *m_working, 0, made);
        // Without children the tree has nothing to go to.
        tree->enabled = tree->GetItemCount() > 0;
    }
    m_mainMenu->SetMenuDescriptor(kNavigationMenu, menu);
    // The descriptor is read back and not taken from menu, because the test at the top compares
    // with what GetMenuDescriptor returns, and that need not be the object passed in.
    m_childMenu = m_mainMenu->GetMenuDescriptor(kNavigationMenu);
    m_childMenuShape = std::move(shape);
}

// --- Export --------------------------------------------------------------------------------

HRESULT LControlEditDlg::OnExport(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    // Only the application edit dialog exports; without it nothing happens.
    if (LAppEditDlg::GetOpenAppEditor())
        LAppEditDlg::ExportAppEdits();
    return 0;
}

HRESULT LControlEditDlg::OnAppEditsExported(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>&) {
    // The state just exported becomes the one that later edits are compared with, so from here on
    // only newer changes count as unsaved.
    TakeSnapshot();
    return 1;
}

} // namespace TQ
