// The control edit dialog: applying the pages to the working copy, the
// running control and the skin model, the broadcast to the other dialogs,
// the snapshot and the title.
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/SkinEditor/ComponentEditing.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/LooksAsLoaded.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

constexpr const wchar_t* kLoadingLook = L"Loading Look...";
constexpr const wchar_t* kLoadingSkin = L"Loading Skin...";
// An edited look's name: the name of the look it replaced, then this mark
// and a number while that name holds other values.
constexpr const wchar_t* kEditedLookMark = L"~";
constexpr uint32_t kMaxEditedLookNumber = 10000;

// The tables a working copy takes when the dialog's own are empty: one each,
// shared by every descriptor without entries.
const RCPtr<LStringTable>& SharedEmptyStringTable() {
    static const RCPtr<LStringTable> table(new LStringTable(StringTableEntryMap()));
    return table;
}

const RCPtr<LCreateParamTable>& SharedEmptyCreateParams() {
    static const RCPtr<LCreateParamTable> table(new LCreateParamTable());
    return table;
}

// Makes every look of control now (they are made when first shown
// otherwise): a look that cannot be made fails here, not in a later paint.
void MakeLooks(const LControl& control) {
    for (uint32_t i = 0; i < control.GetLookCount(); ++i)
        control.GetLook(static_cast<int32_t>(i));
}

// entry, or a new entry over the look the skin had at index, when that look
// has entry's values: values set back by hand are the look they were, though
// another look of those values may come first among the registered ones.
// The look the skin had is the one saved held (the control as the dialog
// opened or last exported it), else the one of the skins as the program
// loaded them, in this run, whatever was exported since. The look the panel
// shows (chosen by name, or not edited) stays what it is.
RCPtr<LLookDescriptor> AsSavedWhenEqual(const RCPtr<LLookDescriptor>& entry, const LLookDescriptorBase* shown,
                                        const LControlDescriptor* saved, const LSkinDescriptor& skin,
                                        uint32_t index) {
    if (!entry || !entry->GetBase() || entry->GetBase().Get() == shown)
        return entry;
    const auto sameValues = [&entry](const RCPtr<LLookDescriptorBase>& was) {
        return was && (was == entry->GetBase() || was->HasSameParts(entry->GetBase().Get()));
    };
    const auto over = [&entry](const RCPtr<LLookDescriptorBase>& was) {
        return was == entry->GetBase() ? entry : LLookDescriptor::Create(was);
    };
    const LSkinDescriptor* savedSkin = saved != nullptr ? saved->GetSkinDescriptor().Get() : nullptr;
    if (savedSkin != nullptr && savedSkin->GetSkinIdentifier().Get() == skin.GetSkinIdentifier().Get() &&
        savedSkin->GetLookList() && index < savedSkin->GetLookList()->GetCount()) {
        const LLookDescriptor* was = savedSkin->GetLookList()->GetAt(index)->Get();
        if (was != nullptr && sameValues(was->GetBase()))
            return over(was->GetBase());
    }
    const std::vector<RCPtr<LLookDescriptorBase>>& loaded = LooksAsLoaded::Of(skin.GetSkinIdentifier().Get());
    if (index < loaded.size() && sameValues(loaded[index]))
        return over(loaded[index]);
    return entry;
}

// The name a look of a skin is known by before any edit: its own, without
// the "~<number>" an edit of its values added (OwnNamed). Empty for a
// generated name.
std::wstring OwnLookName(const LLookDescriptorBase* look) {
    if (look == nullptr || look->GetName().IsEmpty() || look->GetName().GetString()[0] == L'*')
        return {};
    std::wstring name(look->GetName().View());
    const size_t mark = name.rfind(kEditedLookMark);
    if (mark != std::wstring::npos && mark > 0 && mark + 1 < name.size() &&
        name.find_first_not_of(L"0123456789", mark + 1) == std::wstring::npos)
        name.erase(mark);
    return name;
}

// Whether a look list of the application's skins other than the slot at
// index of the skin identified by skin lists look: another skin's, another
// slot of its own, in the model the export writes.
bool ListedElsewhere(const LLookDescriptorBase& look, const LSkinIdentifier* skin, uint32_t index) {
    const LControlFactory* factory = LControlFactory::GetCurrent();
    const LApplicationDescriptor* application =
        factory != nullptr ? factory->GetApplicationDescriptor().Get() : nullptr;
    if (application == nullptr)
        return false;
    // Definitions share their sub-control lists: each is walked once.
    std::set<const LSkinDescriptor::SubControlList*> walked;
    std::vector<const LControlDescriptor*> pending;
    for (const RCPtr<LAppSkin>& appSkin : application->GetSkins())
        if (appSkin)
            for (const RCPtr<LControlDescriptor>& control : appSkin->GetControls())
                pending.push_back(control.Get());
    while (!pending.empty()) {
        const LControlDescriptor* control = pending.back();
        pending.pop_back();
        const LSkinDescriptor* its = control != nullptr ? control->GetSkinDescriptor().Get() : nullptr;
        if (its == nullptr)
            continue;
        if (const LSkinDescriptor::LookList* looks = its->GetLookList().Get()) {
            const bool same = its->GetSkinIdentifier().Get() == skin;
            for (uint32_t i = 0; i < looks->GetCount(); ++i) {
                const LLookDescriptor* entry = looks->GetAt(i)->Get();
                if (entry != nullptr && entry->GetBase().Get() == &look && !(same && i == index))
                    return true;
            }
        }
        if (its->GetSubControls() && walked.insert(its->GetSubControls().Get()).second)
            for (const RCPtr<LControlDescriptor>& child : *its->GetSubControls())
                pending.push_back(child.Get());
    }
    return false;
}

// Gives look, which no skin lists any more, a name of the family own that
// is free ("<own>~2", "~3"...), so that the look put in its place can take
// the name it had; in this start the look is still found by its values (an
// edit set back takes it again).
void MakeWayFor(const LLookDescriptorBase& look, const std::wstring& own) {
    const WString was = look.GetName();
    for (uint32_t number = 2; number < kMaxEditedLookNumber; ++number)
        if (LLookDescriptorBase::Rename(was, WString(own + kEditedLookMark + std::to_wstring(number))) !=
            E_INVALIDARG)
            return;
}

// entry, a look of edited values for the slot at index of skin, whose look
// there was had, under the name of the look it replaces: the slot keeps
// its look's own name, so the export writes the same name for the same
// values whatever was exported and started between (an edit typed back
// after any number of exported edits writes the files as they were). The
// look that had the name, when no other slot lists it, makes way for the
// values put there now; one that another slot lists keeps it, and the
// edited look takes that name with "~2", "~3"... (the first one free,
// listed by no other slot, or naming a look of these values). A look
// chosen by name, or of a skin whose look had a generated name, stays as
// it is.
RCPtr<LLookDescriptor> OwnNamed(const RCPtr<LLookDescriptor>& entry, const LLookDescriptorBase* shown,
                                const LLookDescriptorBase* had, const LSkinIdentifier* skin, uint32_t index) {
    const RCPtr<LLookDescriptorBase> base = entry ? entry->GetBase() : nullptr;
    const std::wstring own = OwnLookName(had);
    if (!base || own.empty())
        return entry;
    // The look the panel shows stays as it is, unless it is this slot's
    // own look set back after it made way for an edit.
    if (base.Get() == shown && (OwnLookName(base.Get()) != own || base->GetName().View() == own))
        return entry;
    for (uint32_t number = 1; number < kMaxEditedLookNumber; ++number) {
        const WString name(number == 1 ? own : own + kEditedLookMark + std::to_wstring(number));
        if (const RCPtr<LLookDescriptorBase> named = LLookDescriptorBase::Find(name, false)) {
            if (named == base)
                return entry;
            if (named->HasSameParts(base.Get()))
                return LLookDescriptor::Create(named);
            if (ListedElsewhere(*named, skin, index))
                continue;
            MakeWayFor(*named, own);
            if (LLookDescriptorBase::Find(name, false))
                continue;
        }
        // A look of these values that this family named before (made way
        // for in this start) takes the name again, as the same object.
        if (!base->GetName().IsEmpty() && base->GetName().GetString()[0] != L'*' &&
            OwnLookName(base.Get()) == own && LLookDescriptorBase::Find(base->GetName(), false) == base &&
            !ListedElsewhere(*base, skin, index) &&
            SUCCEEDED(LLookDescriptorBase::Rename(base->GetName(), name)))
            return entry;
        // Names the generated look of these values, or makes one beside
        // a look of another name.
        if (const RCPtr<LLookDescriptorBase> made = LLookDescriptorBase::CreateNamed(
                name, base->GetClientPart(), base->GetNonClientList(), base->GetText()))
            return made == base ? entry : LLookDescriptor::Create(made);
    }
    return entry;
}

// Whether the two skins' look lists differ in a look (the looks are shared
// items: an edited look is another object); the overrides are each
// control's own and do not count.
bool LooksDiffer(const LSkinDescriptor* a, const LSkinDescriptor* b) {
    const LSkinDescriptor::LookList* first = a != nullptr ? a->GetLookList().Get() : nullptr;
    const LSkinDescriptor::LookList* second = b != nullptr ? b->GetLookList().Get() : nullptr;
    const uint32_t count = first != nullptr ? first->GetCount() : 0;
    if (count != (second != nullptr ? second->GetCount() : 0))
        return true;
    for (uint32_t i = 0; i < count; ++i) {
        const LLookDescriptor* x = first->GetAt(i)->Get();
        const LLookDescriptor* y = second->GetAt(i)->Get();
        if ((x != nullptr ? x->GetBase().Get() : nullptr) != (y != nullptr ? y->GetBase().Get() : nullptr))
            return true;
    }
    return false;
}

} // namespace

bool LControlEditDlg::IsNamed(const RCPtr<LNotification>& notification, const wchar_t* text) {
    return notification && notification->GetID() == InternNotificationID(text);
}

HRESULT LControlEditDlg::OnValueChange(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>&) {
    if (m_updating)
        return 0;
    const RCPtr<LControl> keep(this);
    const LNotificationDistributor* source = sender.Get();
    if (m_lookNameBox && source == static_cast<const LNotificationDistributor*>(m_lookNameBox.Get())) {
        const RCPtr<LLookDescriptorBase> look = LLookDescriptorBase::Find(m_lookNameBox->GetText(), true);
        const RCPtr<LLookDescriptor> entry = look ? LLookDescriptor::Create(look) : nullptr;
        if (!entry && m_lookNameBox->GetSelectedIndex() != 0) {
            // The first name comes back here as a selection of its own.
            m_lookNameBox->SetSelectedIndex(0);
            return 1;
        }
        const CAutoWaitCursor wait{WString(kLoadingLook)};
        const RCPtr<LFontDescriptor> font = GetEditedFont();
        if (m_baseLookPanel)
            m_baseLookPanel->SetLook(entry, false, font);
        if (m_overrideLookPanel)
            m_overrideLookPanel->SetLook(entry, true, font);
        OnUpdateRequest(nullptr, LNotification::Create(kUpdateRequest, RCPtr<LRefCountedObject>(this)));
        return 0;
    }
    RequestUpdate(m_childrenListPanel &&
                  source == static_cast<const LNotificationDistributor*>(m_childrenListPanel.Get()));
    return 0;
}

HRESULT LControlEditDlg::RequestUpdate(bool reload) {
    const RCPtr<LNotification> request = LNotification::Create(
        reload ? kUpdateAndReloadRequest : kUpdateRequest, RCPtr<LRefCountedObject>(this));
    return OnUpdateRequest(nullptr, request);
}

HRESULT LControlEditDlg::OnUpdateRequest(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>& notification) {
    if (!notification)
        return 0;
    const RCPtr<LControl> keep(this);
    const auto* from = dynamic_cast<const LControlEditDlg*>(notification->GetParam().Get());
    if (from != this) {
        // Another dialog changed the model: this one shows it afresh, after
        // its own apply when one runs.
        if (IsNamed(notification, kDescriptorUpdated)) {
            // A rename there may have made this dialog's control anew.
            FindRuntimeControlAgain();
            if (m_applying)
                m_reloadPending = true;
            else
                LoadDescriptor(m_working);
        }
        return 0;
    }
    if (IsNamed(notification, kDescriptorUpdated) || !m_working || m_applying || m_stale)
        return 0;
    // An edit of a control the model no longer holds would reach nothing
    // (and the next export would drop it without a word).
    if (!LControlDescriptor::FindInOwner(*m_working)) {
        CloseAsStale(WString(L"The control \"") + m_working->GetName() +
                     WString(L"\" is no longer in the skin; the edit is not applied."));
        return 0;
    }
    Apply(IsNamed(notification, kUpdateAndReloadRequest));
    return 0;
}

void LControlEditDlg::Apply(bool reload) {
    {
        const FlagScope applying(m_applying);
        StorePages();
        const CAutoWaitCursor wait{WString(kLoadingSkin)};
        const uint32_t count = ReskinAndPublish();
        m_childNames.RemoveAll();
        if (const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor();
            skin && skin->GetSubControls()) {
            for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
                m_childNames.Add(child ? child->GetName() : WString());
        }
        BuildChildMenu();
        UpdateTitle(count);
        if (reload)
            LoadDescriptor(m_working);
        if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
            center->Post(LNotification::Create(kDescriptorUpdated, RCPtr<LRefCountedObject>(this)));
    }
    if (m_reloadPending) {
        m_reloadPending = false;
        LoadDescriptor(m_working);
    }
}

void LControlEditDlg::StorePages() {
    const RCPtr<LLayoutDescriptor> layout = m_working->GetLayout()
                                                ? m_working->GetLayout()->Copy()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    // A panel that cannot give its spec leaves the spec as it was.
    const auto panel = [this](PlacementPanel which) { return m_placementPanels[which].Get(); };
    if (LSizeOrPositionPanel* p = panel(kXPosition))
        p->GetPositionSpec(layout->xPosition);
    if (LSizeOrPositionPanel* p = panel(kXSize))
        p->GetSizeSpec(layout->xSize);
    if (LSizeOrPositionPanel* p = panel(kXMin))
        p->GetMinMaxSizeSpec(layout->xMinSize);
    if (LSizeOrPositionPanel* p = panel(kXMax))
        p->GetMinMaxSizeSpec(layout->xMaxSize);
    if (LSizeOrPositionPanel* p = panel(kYPosition))
        p->GetPositionSpec(layout->yPosition);
    if (LSizeOrPositionPanel* p = panel(kYSize))
        p->GetSizeSpec(layout->ySize);
    if (LSizeOrPositionPanel* p = panel(kYMin))
        p->GetMinMaxSizeSpec(layout->yMinSize);
    if (LSizeOrPositionPanel* p = panel(kYMax))
        p->GetMinMaxSizeSpec(layout->yMaxSize);
    if (m_clipToggle)
        layout->clip = m_clipToggle->IsOn();
    if (m_visibleToggle)
        layout->visible = m_visibleToggle->IsOn();
    if (m_enabledToggle)
        layout->enabled = m_enabledToggle->IsOn();
    m_working->SetLayout(layout);

    if (m_fontPanel) {
        RCPtr<LFontDescriptor> font;
        bool inherits = m_working->InheritsFromParent();
        if (SUCCEEDED(m_fontPanel->GetFontDescriptor(font, inherits))) {
            // A top-level control has no parent font: the panel shows it
            // taking the application's, and the flag it holds (which means
            // nothing without a parent) stays as it is, so that an edit of
            // something else writes nothing about the font.
            if (m_working->GetOwnerClass().IsEmpty())
                inherits = m_working->InheritsFromParent();
            m_working->SetFont(font.Get(), inherits);
        }
    }

    // A page left out of date shows the looks of an earlier load: the
    // working copy's are the ones to keep.
    const int32_t selected =
        m_selectedLookBox && !m_lookPageOutOfDate ? m_selectedLookBox->GetSelectedIndex() : -1;
    const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor();
    if (selected >= 0 && m_baseLookPanel && skin && skin->GetLookList()) {
        RCPtr<LLookDescriptor> entry;
        m_baseLookPanel->GetLook(entry);
        entry = AsSavedWhenEqual(entry, m_baseLookPanel->GetShownBase().Get(), m_saved.Get(), *skin,
                                 static_cast<uint32_t>(selected));
        LSkinDescriptor::LookList& looks = *skin->GetLookList();
        const LLookDescriptor* had = static_cast<uint32_t>(selected) < looks.GetCount()
                                         ? looks.GetAt(static_cast<uint32_t>(selected))->Get()
                                         : nullptr;
        entry = OwnNamed(entry, m_baseLookPanel->GetShownBase().Get(),
                         had != nullptr ? had->GetBase().Get() : nullptr, skin->GetSkinIdentifier().Get(),
                         static_cast<uint32_t>(selected));
        if (entry && m_overrideLookPanel)
            m_overrideLookPanel->StoreOverrides(entry);
        if (static_cast<uint32_t>(selected) < looks.GetCount())
            *looks.GetAt(static_cast<uint32_t>(selected)) = entry;
        if (entry && entry->GetBase() && m_lookNameBox) {
            m_updating = true;
            ComponentEditing::ShowName(*m_lookNameBox, entry->GetBase()->GetName());
            m_updating = false;
        }
    }

    const bool hasStrings = m_stringTable && !m_stringTable->GetEntries().empty();
    m_working->SetStringTable(hasStrings ? m_stringTable : SharedEmptyStringTable());
    const bool hasParams = m_createParams && !m_createParams->GetParams().empty();
    m_working->SetCreateParams(hasParams ? m_createParams : SharedEmptyCreateParams());
}

uint32_t LControlEditDlg::ReskinAndPublish() {
    // An edit of the skin's looks is shown at once by every running control
    // of that skin, as the export will write it for all of them.
    const RCPtr<LControlDescriptor> model = m_working ? LControlDescriptor::FindInOwner(*m_working) : nullptr;
    const LSkinDescriptor* modelSkin = model ? model->GetSkinDescriptor().Get() : nullptr;
    const LSkinDescriptor* workingSkin = m_working ? m_working->GetSkinDescriptor().Get() : nullptr;
    const bool looksEdited = modelSkin != nullptr && workingSkin != nullptr &&
                             modelSkin->GetSkinIdentifier().Get() == workingSkin->GetSkinIdentifier().Get() &&
                             LooksDiffer(modelSkin, workingSkin);
    const uint32_t count = ReskinRuntimeControlAndPublish();
    // Only looks the edited control could show go to the others.
    const bool shown = !m_runtimeControl || m_runtimeControl->GetDescriptor().Get() == m_working.Get();
    if (looksEdited && shown)
        ReskinSkinSharers(m_working->GetSkinDescriptor()->GetSkinIdentifier().Get());
    return count;
}

void LControlEditDlg::ReskinSkinSharers(const LSkinIdentifier* identifier) {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr || identifier == nullptr)
        return;
    // A copy: the list is the application's, and a re-skin runs the
    // program's code.
    const std::vector<RCPtr<LRootWindow>> windows = app->GetRootWindows();
    for (const RCPtr<LRootWindow>& window : windows) {
        const RCPtr<LControl> root = window ? window->GetRootControl() : nullptr;
        if (!root)
            continue;
        RCPtrArray<LControl> all;
        all.Add(root);
        root->GetDescendants(all);
        bool reskinned = false;
        for (uint32_t i = 0; i < all.GetCount(); ++i) {
            const RCPtr<LControl> control = *all.GetAt(i);
            const RCPtr<LControlDescriptor> descriptor = control ? control->GetDescriptor() : nullptr;
            const LSkinDescriptor* skin = descriptor ? descriptor->GetSkinDescriptor().Get() : nullptr;
            if (skin == nullptr || skin->GetSkinIdentifier().Get() != identifier ||
                control.Get() == m_runtimeControl.Get() || !control->GetRootWindow())
                continue;
            try {
                if (SUCCEEDED(control->ApplyDescriptor(descriptor))) {
                    MakeLooks(*control);
                    reskinned = true;
                }
            } catch (const std::exception& error) {
                // It stays as it was (the re-apply undoes itself).
                DebugLog(std::string("A control sharing the edited skin could not show the edit: ") +
                         error.what());
            }
        }
        if (reskinned)
            window->FitToOSWindow();
    }
}

uint32_t LControlEditDlg::ReskinRuntimeControlAndPublish() {
    if (!m_keepRunning.IsEmpty()) {
        const WString reason = std::exchange(m_keepRunning, WString());
        ReportApplyFailure(reason);
        return PublishWorkingDescriptor();
    }
    if (!m_runtimeControl || !m_runtimeControl->GetRootWindow())
        FindRuntimeControlAgain();
    const RCPtr<LRootWindow> root = m_runtimeControl ? m_runtimeControl->GetRootWindow() : nullptr;
    if (!root) {
        // No control runs this descriptor (any more): the descriptor alone
        // from now on.
        const bool hadControl = m_runtimeControl || m_runtimeRoot;
        m_runtimeControl = nullptr;
        m_runtimeRoot = nullptr;
        m_runtimeAncestors.clear();
        m_runtimeSelf = RuntimeAncestor{};
        if (hadControl)
            ShowInfo();
        return PublishWorkingDescriptor();
    }
    IWindowOSServices* services = root->GetWindowServices();
    const bool active = services != nullptr && services->IsActive();
    if (active)
        root->CancelCapture();
    uint32_t count = 0;
    LControlFactory* factory = LControlFactory::GetCurrent();
    bool applied = false;
    try {
        if (factory != nullptr)
            factory->SetCreateFailure(std::string());
        if (SUCCEEDED(m_runtimeControl->ApplyDescriptor(m_working))) {
            applied = true;
            MakeLooks(*m_runtimeControl);
            count = PublishWorkingDescriptor();
            // The re-apply may have made controls below this one anew (a
            // renamed child): their dialogs find them at once instead of
            // holding the replaced ones, and the subtrees they were in.
            const std::span<const RCPtr<LControlEditDlg>> open = GetOpenDialogs();
            for (const RCPtr<LControlEditDlg>& other :
                 std::vector<RCPtr<LControlEditDlg>>(open.begin(), open.end()))
                if (other.Get() != this)
                    other->FindRuntimeControlAgain();
        }
    } catch (const std::exception& error) {
        // What the running control cannot show stays out of the window: a
        // re-apply that threw undid itself, unless the control was showing
        // this working copy (changed in place, nothing to go back to); that
        // one, and one whose looks could not be made, goes back to what the
        // model holds, so that no later paint meets the same failure.
        DebugLog(std::string("The edited control could not be re-skinned: ") + error.what());
        // A control that could not be made says which and why in words.
        const std::string made = factory != nullptr ? factory->GetCreateFailure() : std::string();
        ReportApplyFailure(made.empty() ? WString(error.what())
                                        : WString("The window cannot show this edit: " + made +
                                                  ".\nThe controls stay as they were; the edit stays in "
                                                  "the skin and is exported with it."));
        try {
            if (const RCPtr<LControlDescriptor> model = LControlDescriptor::FindInOwner(*m_working);
                model && (applied || m_runtimeControl->GetDescriptor().Get() == m_working.Get())) {
                m_runtimeControl->ApplyDescriptor(model);
                MakeLooks(*m_runtimeControl);
            }
        } catch (const std::exception& again) {
            DebugLog(std::string("The edited control could not be given back its skin: ") + again.what());
        }
        // A control that could not be made (a class the program has no code
        // for yet, a child its code does not find) is the program's to
        // follow: the edit is the user's all the same, and the model takes
        // it, so that it counts as not exported (the title's "(*)", the
        // question at exit) and the export writes it, as it would any other.
        // A look no program can draw stays in this editor.
        if (!made.empty())
            count = PublishWorkingDescriptor();
    }
    root->FitToOSWindow();
    if (active)
        root->RestoreFocus();
    return count;
}

void LControlEditDlg::ReportApplyFailure(const WString& text) {
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        app->ShowMessageBox(text, WString(kApplyFailedCaption), Platform::MessageBoxes::kIconWarning);
}

uint32_t LControlEditDlg::PublishWorkingDescriptor() {
    if (!m_working || !m_working->GetIdentifier())
        return 0;
    LControlDescriptor::ControlDescriptorArray exclusions;
    exclusions.Add(m_working);
    if (m_saved)
        exclusions.Add(m_saved);
    if (const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor())
        LSkinDescriptor::ApplyToSkinIdentifier(skin->GetSkinIdentifier().Get(), *skin, exclusions);
    const uint32_t count =
        LControlDescriptor::ApplyToIdentifier(m_working->GetIdentifier().Get(), *m_working, exclusions);
    PublishStoredSeparately();
    return count;
}

void LControlEditDlg::PublishStoredSeparately() {
    const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor();
    if (!skin)
        return;
    const LSkinIdentifier* identifier = skin->GetSkinIdentifier().Get();
    const bool separately = skin->IsStoredSeparately();
    LControlDescriptor::ControlDescriptorArray exclusions;
    exclusions.Add(m_working);
    if (m_saved)
        exclusions.Add(m_saved);
    // The skin's file is one for all its users: the copies the apply handed
    // out start without the flag, and the save would write the skin inline.
    LControlDescriptor::ForEachRegistered(exclusions, [&](LControlDescriptor& d) {
        LSkinDescriptor* other = d.GetSkinDescriptor().Get();
        if (other != nullptr && other->GetSkinIdentifier().Get() == identifier)
            other->SetStoredSeparately(separately);
    });
}

HRESULT LControlEditDlg::AttachRuntimeControl(const RCPtr<LControl>& control) {
    if (!control)
        return E_FAIL;
    m_runtimeControl = control;
    m_runtimeSelf = RuntimeAncestor{control->GetName(), control->GetDescriptor()};
    m_runtimeRoot = nullptr;
    m_runtimeAncestors.clear();
    for (RCPtr<LControl> ancestor = control->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (!ancestor->GetParent()) {
            m_runtimeRoot = ancestor;
            break;
        }
        m_runtimeAncestors.insert(m_runtimeAncestors.begin(),
                                  RuntimeAncestor{ancestor->GetName(), ancestor->GetDescriptor()});
    }
    ShowInfo();
    return S_OK;
}

namespace {

// The child of parent standing where a control stood: was itself (when
// given), a child made from its descriptor (renamed since), or one of its
// name. Never makes one.
RCPtr<LControl> FindStandIn(const LControl& parent, const LControl* was, const LControlDescriptor* descriptor,
                            const WString& name) {
    const LControl::ChildControlList& children = parent.GetChildren();
    if (was)
        for (uint32_t i = 0; i < children.GetCount(); ++i)
            if (children.GetAt(i).Get() == was)
                return children.GetAt(i);
    if (descriptor)
        for (uint32_t i = 0; i < children.GetCount(); ++i)
            if (children.GetAt(i)->GetDescriptor().Get() == descriptor)
                return children.GetAt(i);
    return parent.FindChildByName(name);
}

// The one control below root made from a descriptor of key; null when there
// is none or more than one.
RCPtr<LControl> FindOnlyOfKey(const LControl& root, const WString& key) {
    RCPtrArray<LControl> all;
    root.GetDescendants(all);
    RCPtr<LControl> found;
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
        const RCPtr<LControl>& control = *all.GetAt(i);
        if (!control || !(LControlEditDlg::MakeDescriptorKey(control->GetDescriptor()) == key))
            continue;
        if (found)
            return nullptr;
        found = control;
    }
    return found;
}

} // namespace

bool LControlEditDlg::FindRuntimeControlAgain() {
    if (m_runtimeControl && m_runtimeControl->GetRootWindow())
        return false;
    const RCPtr<LControl> found = FindRuntimeStandIn();
    if (!found) {
        // Nothing stands where the control stood: the dialog lets go of the
        // replaced one (and, through its parent, of the subtree it was in)
        // and keeps only the way to it, for the next re-find; a root whose
        // window has gone is no way to anything.
        if (m_runtimeRoot && !m_runtimeRoot->GetRootWindow()) {
            m_runtimeRoot = nullptr;
            m_runtimeAncestors.clear();
        }
        if (m_runtimeControl) {
            m_runtimeControl = nullptr;
            ShowInfo();
        }
        return false;
    }
    if (found.Get() == m_runtimeControl.Get())
        return false;
    AttachRuntimeControl(found);
    return true;
}

RCPtr<LControl> LControlEditDlg::FindRuntimeStandIn() const {
    if (!m_working || !m_runtimeRoot || !m_runtimeRoot->GetRootWindow())
        return nullptr;
    // Down from the root through the ancestors' stand-ins; where the way
    // breaks, or ends at a control of another key, the one control of the
    // dialog's key below the last one reached.
    RCPtr<LControl> reached = m_runtimeRoot;
    bool whole = true;
    for (const RuntimeAncestor& ancestor : m_runtimeAncestors) {
        RCPtr<LControl> next = FindStandIn(*reached, nullptr, ancestor.descriptor.Get(), ancestor.name);
        if (!next) {
            whole = false;
            break;
        }
        reached = next;
    }
    RCPtr<LControl> found;
    if (whole)
        found =
            FindStandIn(*reached, m_runtimeControl.Get(), m_runtimeSelf.descriptor.Get(), m_runtimeSelf.name);
    if (!found || !(MakeDescriptorKey(found->GetDescriptor()) == GetName()))
        found = FindOnlyOfKey(*reached, GetName());
    return found;
}

// --- Snapshot and title --------------------------------------------------------------------

void LControlEditDlg::TakeSnapshot() {
    if (!m_working)
        return;
    m_saved = m_working->Clone(WString());
    CarryStoredSeparately(m_working, m_saved);
    if (const RCPtr<LStringTable>& table = m_working->GetStringTable())
        m_saved->SetStringTable(table->CreateCopy());
    if (const RCPtr<LCreateParamTable>& params = m_working->GetCreateParams())
        m_saved->SetCreateParams(params->CreateCopy());
    // The children page edits the sub-control list in place: the snapshot
    // keeps the entries of now, so an added or removed child counts as an edit.
    if (const RCPtr<LSkinDescriptor>& skin = m_saved->GetSkinDescriptor(); skin && skin->GetSubControls()) {
        const RCPtr<LSkinDescriptor::SubControlList> children(new LSkinDescriptor::SubControlList());
        for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
            children->Add(child);
        skin->SetSubControlList(children);
    }
    UpdateTitle(0);
}

bool LControlEditDlg::IsUnsaved() const {
    if (!m_working)
        return false;
    if (!m_saved || !m_saved->IsEqual(*m_working))
        return true;
    // Whether the skin is saved to a file of its own is an edit as well.
    const LSkinDescriptor* saved = m_saved->GetSkinDescriptor().Get();
    const LSkinDescriptor* working = m_working->GetSkinDescriptor().Get();
    return saved != nullptr && working != nullptr &&
           saved->IsStoredSeparately() != working->IsStoredSeparately();
}

void LControlEditDlg::CarryStoredSeparately(const RCPtr<LControlDescriptor>& from,
                                            const RCPtr<LControlDescriptor>& to) {
    const LSkinDescriptor* source = from ? from->GetSkinDescriptor().Get() : nullptr;
    LSkinDescriptor* target = to ? to->GetSkinDescriptor().Get() : nullptr;
    if (source != nullptr && target != nullptr)
        target->SetStoredSeparately(source->IsStoredSeparately());
}

HRESULT LControlEditDlg::UpdateTitle(uint32_t count) {
    std::wstring title = L"ROOT";
    if (m_working && !m_working->GetOwnerClass().IsEmpty() && m_working->GetIdentifier())
        title = m_working->GetIdentifier()->GetSkinIdentifier()->ToString().View();
    if (m_working) {
        title += L" : ";
        title += m_working->GetClassName().View();
        title += L" : ";
        title += m_working->GetName().View();
    }
    m_titleCount = count;
    if (IsUnsaved())
        title = std::wstring(WString::Format(L"(*%u) ", count).View()) + title;
    m_title = WString(title);
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window)
        return S_FALSE;
    if (const RCPtr<LControl>& root = window->GetRootControl())
        root->SetText(m_title);
    IWindowOSServices* services = window->GetWindowServices();
    return services ? services->SetTitle(m_title) : S_FALSE;
}

} // namespace TQ
