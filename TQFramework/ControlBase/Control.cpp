// LControl: construction and the creation protocol, the tree, the string
// table, applying descriptors, notifications, leaving the window and the
// teardown. The other concerns of the control have files of their own
// (ControlLayout, ControlConditions, ControlDrawing, ControlInput,
// ControlMotion, ControlFocus).
#include "TQFramework/ControlBase/Control.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/ControlInternal.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

// --- Construction and creation -------------------------------------------------------------------

namespace {

// The string-table ids every control reads as it is made, made once.
const WString& LabelId() {
    static const WString id(L"LABEL");
    return id;
}
const WString& ToolTipId() {
    static const WString id(L"TOOLTIP");
    return id;
}

// The layout of a control without one of its own: every such control shares
// this one until it changes its own (a shared layout is copied first).
const ConstRCPtr<LLayoutDescriptor>& DefaultLayout() {
    static const ConstRCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    return layout;
}

} // namespace

LControl::LControl(const RCPtr<LControl>& parent, const WString& name)
    : m_name(name), m_layout(DefaultLayout()), m_children(this) {
    LConditionsParam::Create(m_conditions, 0, 0, PointT<double>(0.0, 0.0));
    JoinParent(parent);
}

void LControl::JoinParent(const RCPtr<LControl>& parent) {
    if (!parent)
        return;
    const HRESULT result = SetParent(parent);
    if (FAILED(result)) {
        // The control stays without a parent, so nothing would ever show it:
        // say so instead of losing it silently.
        DebugLog(WString::Format(L"Control \"%ls\" refused by its parent \"%ls\" (0x%08x): a sibling has "
                                 L"that name",
                                 m_name.GetString(), parent->GetName().GetString(),
                                 static_cast<uint32_t>(result))
                     .View());
    }
}

LControl::~LControl() = default;

WString LControl::NameOf(const RCPtr<LControlDescriptor>& descriptor) {
    return descriptor ? descriptor->GetName() : WString();
}

void LControl::FinishCreation(const RCPtr<LControlDescriptor>& descriptor) {
    SetStringTable(descriptor);
    ReportCreationStep("ApplyDescriptor", ApplyDescriptor(descriptor));
    ReportCreationStep("CreateSubControls", CreateSubControls(descriptor));
    ReportCreationStep("Initialize", Initialize());
    ReportCreationStep("OnCreated", OnCreated());
    SetCreated();
}

void LControl::ReportCreationStep(const char* step, HRESULT result) const {
    // The control is kept (a control missing what the step gave still
    // works), but a failure must not pass for a clean creation.
    if (!FAILED(result))
        return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<uint32_t>(result));
    DebugLog("Creating " + ClassTypeName(typeid(*this)) + " \"" + m_name.ToStdString() + "\": " + step +
             " answered " + code + "; the control is kept");
}

bool LControl::GetCreateParamFlag(const LControlDescriptor* descriptor, const wchar_t* id, bool& value) {
    if (descriptor == nullptr || !descriptor->GetCreateParams())
        return false;
    WString text;
    if (!descriptor->GetCreateParams()->GetParamValue(id, text))
        return false;
    text.Trim();
    value = text.ToLower() == WString(L"true");
    return true;
}

namespace {

// A sub-control made only when asked for by name.
bool IsDeferred(const LControlDescriptor& descriptor) {
    bool deferred = false;
    return LControl::GetCreateParamFlag(&descriptor, L"DEFER_CREATE", deferred) && deferred;
}

// The sub-control descriptors of descriptor, in its order; null without any.
const LSkinDescriptor::SubControlList* SubControlsOf(const LControlDescriptor* descriptor) {
    if (descriptor == nullptr || !descriptor->GetSkinDescriptor())
        return nullptr;
    return descriptor->GetSkinDescriptor()->GetSubControls().Get();
}

} // namespace

HRESULT LControl::CreateSubControls(const RCPtr<LControlDescriptor>& descriptor) {
    m_children.RemoveAll();
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(descriptor.Get())) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            if (!sub || WaitsToCreate(sub))
                continue;
            // The child joins this control's list as it is made (or is
            // refused and reported by its constructor).
            LControlFactory::CreateWithCurrentFactory(sub, this);
        }
    }
    return S_OK;
}

HRESULT LControl::Initialize() {
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        m_notificationCenter = app->GetNotificationRuntime().GetApplicationCenter();
    m_handlerMap = RCPtr<HandlerMap>(new HandlerMap(this));
    ApplyCreateParams();
    if (m_stringTable) {
        m_toolTipText = GetStringTableText(ToolTipId());
        m_keyBindings.LoadFromStringTable(m_stringTable, L"LHK");
    }
    if (!m_keyBindings.IsEmpty()) {
        // From the parent (which walks its children for them: nothing is
        // registered there), and handed over directly (the control's own
        // keys come this way, a root control's too).
        RouteKeysFromParent(*m_handlerMap, &LControl::OnSiblingKeyNotification);
        RegisterAnySender(&LControl::OnSiblingKeyNotification, ControlInternal::kSiblingKeyNotification);
    }
    return S_OK;
}

namespace {

// A create parameter's number: a decimal floating-point text in the C locale
// after blanks; 0 when no number starts there.
double ReadCreateParamNumber(const WString& text) {
    std::string narrow;
    for (const wchar_t c : text.ToStdWString()) {
        if (c < 0 || c > 0x7F)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    const size_t start = narrow.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0.0;
    const char* begin = narrow.data() + start;
    const char* end = narrow.data() + narrow.size();
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto [next, error] = std::from_chars(begin, end, value);
    return error == std::errc() && next != begin ? value : 0.0;
}

} // namespace

HRESULT LControl::ApplyCreateParams() {
    const LControlDescriptor* descriptor = m_descriptor.Get();
    if (descriptor == nullptr || !descriptor->GetCreateParams()) {
        SetNotFocusable(m_layout->tabStop < 0);
        return S_OK;
    }
    WString initial;
    if (descriptor->GetCreateParams()->GetParamValue(L"INITIAL_VALUE", initial))
        SetValue(ReadCreateParamNumber(initial));
    bool flag = false;
    SetNotFocusable(GetCreateParamFlag(descriptor, L"NOT_FOCUSABLE", flag) ? flag : m_layout->tabStop < 0);
    if (GetCreateParamFlag(descriptor, L"USE_PARENT_TOOLTIP", flag))
        m_useParentToolTip = flag;
    if (GetCreateParamFlag(descriptor, L"WANTS_TAB", flag))
        m_wantsTab = flag;
    return S_OK;
}

HRESULT LControl::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    if (child == nullptr) {
        if (!descriptor)
            return E_FAIL;
        LControlFactory::CreateWithCurrentFactory(descriptor, this);
        return S_OK;
    }
    if (!descriptor)
        return S_FALSE;
    const HRESULT result = child->SetParent(RCPtr<LControl>(this));
    if (result == S_OK || result == S_FALSE)
        child->ApplyDescriptor(descriptor);
    return result;
}

HRESULT LControl::OnCreated() {
    return S_OK;
}

// --- Tree ----------------------------------------------------------------------------------------

HRESULT LControl::SetName(const WString& name) {
    if (m_parent)
        return m_parent->m_children.RenameChild(this, name);
    if (m_name == name)
        return S_FALSE;
    m_name = name;
    return S_OK;
}

HRESULT LControl::SetParent(const RCPtr<LControl>& newParent) {
    AssertUIThread();
    if (newParent.Get() == m_parent.Get())
        return S_FALSE;
    // A control cannot go below itself: the tree would hold itself forever.
    for (const LControl* ancestor = newParent.Get(); ancestor; ancestor = ancestor->m_parent.Get()) {
        if (ancestor == this)
            return E_INVALIDARG;
    }
    // Leaving the old parent may drop the last reference to this control.
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_parent) {
        Invalidate(RectT<double>(0.0, 0.0, m_bounds.width, m_bounds.height), m_layout->clip);
        const RCPtr<LControl> oldParent = m_parent;
        oldParent->m_children.Remove(this);
    } else {
        m_rootWindow = nullptr;
    }
    if (!newParent)
        return S_OK;
    newParent->ProcessDeferredRemovals();
    return newParent->m_children.Add(this);
}

const RCPtr<LControl>& LControl::FindChildByName(const WString& name) const {
    return m_children.Find(name);
}

const RCPtr<LControl>& LControl::GetOrCreateChild(const WString& name) {
    if (const RCPtr<LControl>& present = FindChildByName(name))
        return present;
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(m_descriptor.Get())) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            // Only a child that waits: a template the control closed stays closed.
            if (sub && sub->GetName() == name && WaitsToCreate(sub))
                CreateWaitingChild(sub);
        }
    }
    return FindChildByName(name);
}

bool LControl::WaitsToCreate(const RCPtr<LControlDescriptor>& sub) {
    return sub && IsDeferred(*sub);
}

void LControl::CreateWaitingChild(const RCPtr<LControlDescriptor>& sub) {
    LControlFactory::CreateWithCurrentFactory(sub, this);
}

bool LControl::IsWithin(const LControl& ancestor) const {
    for (const LControl* control = this; control != nullptr; control = control->GetParent().Get()) {
        if (control == &ancestor)
            return true;
    }
    return false;
}

uint32_t LControl::GetDescendants(RCPtrArray<LControl>& out) const {
    out.RemoveAll();
    RCPtrArray<LControl> below;
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const RCPtr<LControl>& child = m_children.GetAt(i);
        out.Add(child);
        child->GetDescendants(below);
        out.Append(below);
    }
    return out.GetCount();
}

uint32_t LControl::FindDescendantsByName(const WString& name, RCPtrArray<LControl>& out) const {
    out.RemoveAll();
    RCPtrArray<LControl> below;
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl>& child = m_children.GetAt(i);
        if (child->m_name == name)
            out.Add(child);
        child->FindDescendantsByName(name, below);
        for (uint32_t j = below.GetCount(); j-- > 0;)
            out.Add(*below.GetAt(j));
    }
    return out.GetCount();
}

int32_t LControl::GetChildIndex(const LControl* child, int32_t order) const {
    return m_children.IndexOf(child, order);
}

const RCPtr<LRootWindow>& LControl::GetRootWindow() const {
    const LControl* top = this;
    while (top->m_parent)
        top = top->m_parent.Get();
    return top->m_rootWindow;
}

LControl* LControl::GetTopLevelControl() {
    LControl* top = this;
    while (top->m_parent)
        top = top->m_parent.Get();
    return top;
}

HRESULT LControl::SetRootWindow(const RCPtr<LRootWindow>& window) {
    if (m_parent)
        return E_FAIL;
    m_rootWindow = window;
    if (!window)
        return S_OK;
    if (IWindowOSServices* services = window->GetWindowServices())
        services->SetTitle(m_text);
    return RegisterWindowNotifications();
}

HRESULT LControl::SetZOrder(int32_t zOrder) {
    if (m_layout->zOrder == zOrder)
        return S_FALSE;
    ChangeLayout([zOrder](LLayoutDescriptor& layout) { layout.zOrder = zOrder; });
    return S_OK;
}

void LControl::AddNonClippingCount(int32_t delta) {
    for (LControl* control = this; control; control = control->m_parent.Get())
        control->m_nonClippingCount += delta;
}

// --- String table --------------------------------------------------------------------------------

WString LControl::GetStringTableText(const WString& id) const {
    WString text;
    if (!m_stringTable || !m_stringTable->GetString(id, text))
        return WString();
    return text;
}

void LControl::SetStringTable(const RCPtr<LStringTable>& table) {
    m_stringTable = table ? RCPtr<LStringTable>(new LStringTable(*table)) : RCPtr<LStringTable>();
}

void LControl::SetStringTable(const RCPtr<LControlDescriptor>& descriptor) {
    if (descriptor && descriptor->GetStringTable())
        SetStringTable(descriptor->GetStringTable());
}

const RCPtr<LStringTable>& LControl::GetStringTable() const {
    return m_stringTable;
}

// --- Descriptors ---------------------------------------------------------------------------------

HRESULT LControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    if (!descriptor)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    const bool reapply = m_created;
    // A child the new descriptor adds that cannot be made fails here, before
    // anything changes: the control keeps the children it shows.
    if (LControlFactory* factory = LControlFactory::GetCurrent(); reapply && factory != nullptr) {
        if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(descriptor.Get())) {
            for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
                const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
                if (sub && !FindChildByName(sub->GetName()) && !WaitsToCreate(sub) &&
                    !IsRetiredTemplate(sub->GetName()))
                    factory->CheckCanCreate(*sub);
            }
        }
    }
    const bool wasVisible = m_layout->visible;
    const bool wasEnabled = m_layout->enabled;
    // What a re-apply that fails half way gives back (RestoreAfterFailedReapply).
    const RCPtr<LControlDescriptor> oldDescriptor = m_descriptor;
    const WString oldText = m_text;
    const WString oldToolTip = m_toolTipText;
    // What the control drew outside its parent is repainted.
    if (reapply)
        SetClip(true);
    m_descriptor = descriptor;
    // Shared until the control changes it (a copy is made then).
    ReplaceLayout(descriptor->GetLayout() ? ConstRCPtr<LLayoutDescriptor>(descriptor->GetLayout())
                                          : DefaultLayout());
    // A state the descriptor did not change since the last one stays as the
    // program set it (a panel hides its step editor until a step is chosen).
    const bool givenVisible = m_layout->visible;
    const bool givenEnabled = m_layout->enabled;
    if (reapply) {
        if (KeepsVisible(givenVisible, wasVisible))
            ChangeLayout([wasVisible](LLayoutDescriptor& layout) { layout.visible = wasVisible; });
        if (KeepsEnabled(givenEnabled, wasEnabled))
            ChangeLayout([wasEnabled](LLayoutDescriptor& layout) { layout.enabled = wasEnabled; });
    }
    TakeDescriptorStates(givenVisible, givenEnabled);

    const bool isRoot = !m_parent && m_rootWindow;
    if (isRoot) {
        if (!m_layout->visible)
            ChangeLayout([](LLayoutDescriptor& layout) { layout.visible = true; });
        if (reapply)
            ReapplyRootRect();
    }
    if (reapply)
        ReapplyStateFlags(wasVisible, wasEnabled);

    ApplyDescriptorLooks(*descriptor);
    ApplyDescriptorFont(*descriptor);
    if (!reapply) {
        UpdateText(GetStringTableText(LabelId()), false);
    } else {
        // The control's texts come from the new table. A label or tool tip
        // it changed replaces the control's; an unchanged one leaves what the
        // program made of it (a formatted header, a number).
        const WString oldLabel = GetStringTableText(LabelId());
        const WString oldToolTip = GetStringTableText(ToolTipId());
        SetStringTable(descriptor);
        const WString label = GetStringTableText(LabelId());
        if (const WString toolTip = GetStringTableText(ToolTipId()); toolTip != oldToolTip)
            m_toolTipText = toolTip;
        // The new looks take the text: the stored one is made to differ so
        // the update is not skipped as unchanged.
        const WString text = label != oldLabel ? label : m_text;
        m_text = text.IsEmpty() ? WString(L" ") : WString();
        UpdateText(text, false);
    }

    if (m_parent)
        m_parent->m_children.MarkChanged();

    // The children step out while the control is laid out anew; on a
    // re-apply those the descriptor still names come back.
    std::vector<RCPtr<LControl>> previous;
    previous.reserve(m_children.GetCount());
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
        previous.push_back(m_children.GetAt(i));
    const std::vector<RCPtr<LControl>> before = previous;
    const bool containedFocus = m_containsFocus;
    m_children.RemoveAll();
    if (containedFocus)
        SetFocus(true);

    SetBounds(RectT<double>(0.0, 0.0, 0.0, 0.0));
    UpdateLayout();

    if (!reapply) {
        SelectLook(0);
        const uint32_t word = ComputeConditions();
        m_conditions->previous = word;
        m_conditions->current = word;
        m_conditions->point = m_dragPressPoint;
        return S_OK;
    }

    try {
        ReattachSubControls(*descriptor, previous);
    } catch (...) {
        // What failed half way is undone: the children made on the way are
        // closed (nothing they registered keeps them going), the children
        // there were come back in their order, and the old descriptor is
        // applied again, which gives back the layout, looks, font and texts
        // (and each old child its own). A restore that fails in turn is not
        // undone again.
        m_layoutInProgress = false;
        std::vector<RCPtr<LControl>> made;
        for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
            const RCPtr<LControl> child = m_children.GetAt(i);
            if (std::none_of(before.begin(), before.end(),
                             [&child](const RCPtr<LControl>& was) { return was.Get() == child.Get(); }))
                made.push_back(child);
        }
        for (const RCPtr<LControl>& child : made)
            child->Close();
        m_children.RemoveAll();
        for (const RCPtr<LControl>& child : before)
            child->SetParent(RCPtr<LControl>(this));
        // A descriptor changed in place (the one the control had) has no
        // old state left to give back.
        if (oldDescriptor && oldDescriptor.Get() != descriptor.Get() &&
            !ControlInternal::restoringAfterFailedReapply) {
            struct Restoring {
                ~Restoring() { ControlInternal::restoringAfterFailedReapply = false; }
            } restoring;
            ControlInternal::restoringAfterFailedReapply = true;
            try {
                ApplyDescriptor(oldDescriptor);
            } catch (const std::exception& error) {
                DebugLog(std::string("A control could not be given back its descriptor: ") + error.what());
            } catch (...) {
                DebugLog("A control could not be given back its descriptor.");
            }
            // The texts the program had made, not the old table's.
            m_toolTipText = oldToolTip;
            if (m_text != oldText) {
                m_text = oldText.IsEmpty() ? WString(L" ") : WString();
                UpdateText(oldText, false);
            }
        }
        UpdateLayout();
        throw;
    }
    OnCreated();
    // The new looks start unselected. The control's own look rule picks
    // again from the conditions it is in (nothing turned on or off); a
    // control without one shows its first look, as on creation.
    const RCPtr<LConditionsParam> conditions = m_conditions;
    conditions->previous = conditions->current;
    OnConditionsChanged(conditions);
    if (GetActiveLookIndex() == kNoLook && m_looks.GetCount() > 0)
        SelectLook(0);
    m_children.MarkChanged();
    if (isRoot) {
        // A root control fills its window again as the window lays it out:
        // grown to the skin's size and moved by the offset of a view that
        // scrolls (filling the client area alone, it would ask for a window
        // smaller by what the view adds, and the view would grow it back).
        m_rootWindow->PlaceRootControl(*this);
        InvalidateAll();
    }
    return S_OK;
}

void LControl::ReapplyRootRect() {
    PointT<int32_t> origin(0, 0);
    if (IWindowOSServices* services = m_rootWindow->GetWindowServices())
        services->ClientToScreen(origin, PointT<int32_t>(0, 0));
    const RectT<int32_t> rect(origin.x, origin.y, RoundToInt32(m_bounds.width),
                              RoundToInt32(m_bounds.height));
    OnRootRectReapplied(rect);
    // The window keeps the root control where it lays it out: over its
    // client area, grown to the skin's size and moved by the offset of a
    // view that scrolls. A rectangle of the control's own (placed at the
    // window's place on the screen) would move the tree inside the window,
    // and the size the window then asked for would be undone by its view.
    m_rootWindow->PlaceRootControl(*this);
}

void LControl::ReapplyStateFlags(bool wasVisible, bool wasEnabled) {
    // Changes go through SetVisible and SetEnabled so that their repaint and
    // focus rules run.
    const bool visible = m_layout->visible;
    if (visible != wasVisible) {
        ChangeLayout([wasVisible](LLayoutDescriptor& layout) { layout.visible = wasVisible; });
        SetVisible(visible);
        // A hidden control cannot keep the focus: it goes to the parent.
        const RCPtr<LRootWindow>& window = GetRootWindow();
        if (!visible && m_parent && window) {
            for (const LControl* c = window->GetFocusControl().Get(); c; c = c->m_parent.Get()) {
                if (c == this) {
                    window->SetFocusControl(m_parent);
                    break;
                }
            }
        }
    }
    const bool enabled = m_layout->enabled;
    if (enabled != wasEnabled) {
        ChangeLayout([wasEnabled](LLayoutDescriptor& layout) { layout.enabled = wasEnabled; });
        SetEnabled(enabled);
    }
    bool notFocusable = false;
    if (!GetCreateParamFlag(m_descriptor.Get(), L"NOT_FOCUSABLE", notFocusable))
        notFocusable = m_layout->tabStop < 0;
    SetNotFocusable(notFocusable);
}

void LControl::ApplyDescriptorLooks(const LControlDescriptor& descriptor) {
    const RCPtr<LFontDescriptor>& font = descriptor.GetFont();
    // A mode not set is clipping.
    m_textFitX =
        font ? std::max(font->xOverflow, LFontDescriptor::kOverflowClip) : LFontDescriptor::kOverflowClip;
    m_textFitY =
        font ? std::max(font->yOverflow, LFontDescriptor::kOverflowClip) : LFontDescriptor::kOverflowClip;
    ResetLooks(descriptor.GetSkinDescriptor().Get());
}

void LControl::ApplyDescriptorFont(const LControlDescriptor& descriptor) {
    m_inheritsFontFromParent = descriptor.InheritsFromParent();
    if (const LFontDescriptor* font = descriptor.GetFont().Get()) {
        // Resolving hands the font to every look; an unchanged font too.
        // ApplyDescriptor lays the control out once its text is set.
        struct Restore {
            const LControl* outer;
            ~Restore() { ControlInternal::fontLayoutLeftToDescriptor = outer; }
        } restore{std::exchange(ControlInternal::fontLayoutLeftToDescriptor, this)};
        if (SUCCEEDED(SetFont(font->family, font->size, font->style, font->sizeIsRelative)))
            return;
    }
    // The looks made anew take the control's font.
    if (!m_font)
        return;
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetFont(m_font);
    }
}

void LControl::ReattachSubControls(const LControlDescriptor& descriptor,
                                   std::vector<RCPtr<LControl>>& previous) {
    m_layoutInProgress = true;
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(&descriptor)) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            if (!sub)
                continue;
            const WString& name = sub->GetName();
            const auto found =
                std::find_if(previous.begin(), previous.end(),
                             [&name](const RCPtr<LControl>& c) { return c->GetName() == name; });
            if (found != previous.end()) {
                const RCPtr<LControl> child = *found;
                previous.erase(found);
                AttachSubControl(child.Get(), sub);
            } else if (!WaitsToCreate(sub) && !IsRetiredTemplate(name)) {
                // A deferred sub-control is still made only when asked for; a
                // template the program built from and retired stays away.
                AttachSubControl(nullptr, sub);
            }
        }
    }
    for (const RCPtr<LControl>& child : previous) {
        // What the program built itself has no descriptor here to be given
        // again: it comes back as it was, unless a new child took its name.
        if (child->m_keptOnReapply && child->SetParent(RCPtr<LControl>(this)) == S_OK)
            continue;
        AttachSubControl(child.Get(), nullptr);
        // Not taken back: closed, so nothing it registered keeps it going.
        if (!child->GetParent())
            child->Close();
    }
    m_layoutInProgress = false;
    if (m_children.GetCount() > 0)
        UpdateLayout();
    UpdateConditions();
}

HRESULT LControl::OnRootRectReapplied(const RectT<int32_t>&) {
    return S_OK;
}

HRESULT LControl::RetireTemplate() {
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_parent)
        m_parent->RetireTemplateNamed(m_name);
    return Close();
}

// --- Notifications -------------------------------------------------------------------------------

HRESULT LControl::Register(Handler handler, LNotificationDistributor* distributor, const wchar_t* text,
                           uint32_t flags) {
    AssertUIThread();
    if (distributor == nullptr)
        return E_INVALIDARG;
    if (!m_handlerMap)
        return E_FAIL;
    return m_handlerMap->Register(handler, distributor, text, flags);
}

HRESULT LControl::RegisterAnySender(Handler handler, const wchar_t* text) {
    AssertUIThread();
    if (!m_handlerMap)
        return E_FAIL;
    return m_handlerMap->RegisterAnySender(handler, text);
}

HRESULT LControl::SendNotification(const wchar_t* text, const RCPtr<LRefCountedObject>& param) {
    // Most controls have nobody registered at them and a parent that takes
    // nothing from its children: a page shown or hidden sends each of its
    // controls' condition notices, and none needs making.
    const bool parentTakes = m_parent && !m_parent->m_childNotices.empty();
    if (text != nullptr && text[0] != L'\0' && !parentTakes &&
        LNotificationDistributor::GetRegistrationCount() == 0)
        return S_FALSE;
    const RCPtr<LNotification> notification = LNotification::Create(text, param);
    HRESULT result = Distribute(notification);
    if (!parentTakes || !notification)
        return result;
    // After the control's own clients, as a parent registered here before
    // them would have had it; the parent of now, should a client have moved
    // the control.
    const RCPtr<LControl> parent = m_parent;
    if (parent && parent->TakesFromChildren(notification->GetID())) {
        if (const RCPtr<LControl> child = KeepAlive(this)) {
            parent->ReceiveChildNotification(child, notification);
            result = S_OK;
        }
    }
    return result;
}

void LControl::ReceiveChildNotification(const RCPtr<LControl>&, const RCPtr<LNotification>&) {}

bool LControl::TakesFromChildren(NotificationID id) const {
    return id != nullptr &&
           std::find(m_childNotices.begin(), m_childNotices.end(), id) != m_childNotices.end();
}

const wchar_t* LControl::SiblingKeyNotice() {
    return ControlInternal::kSiblingKeyNotification;
}

const void* LControl::ChildRouteKey() {
    static const char key = 0;
    return &key;
}

void LControl::TakeFromChildren(NotificationID id) {
    if (id != nullptr && !TakesFromChildren(id))
        m_childNotices.push_back(id);
}

void LControl::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification) {
    // The last level: what the handler answers does not matter here.
    if (m_created && m_handlerMap)
        m_handlerMap->Dispatch(sender, notification);
}

HRESULT LControl::UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) {
    if (m_handlerMap)
        return m_handlerMap->Unregister(distributor, id);
    return LNotificationClient::UnregisterNotification(distributor, id);
}

// --- Window and removal --------------------------------------------------------------------------

HRESULT LControl::RegisterWindowNotifications() {
    // A failed registration keeps the open requests: their motions still
    // close them, and the next installation registers again.
    if (m_idleRequests > 0) {
        if (const RCPtr<LRootWindow>& window = GetRootWindow())
            Register(&LControl::OnIdleNotification, window.Get(), ControlInternal::kIdleNotification);
    }
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->RegisterWindowNotifications();
    }
    return S_OK;
}

HRESULT LControl::OnRemovingFromWindow() {
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->OnRemovingFromWindow();
    }
    return S_OK;
}

HRESULT LControl::Close() {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    if (!m_parent)
        OnRemovingFromWindow();
    SetVisible(false);
    SetClip(true);
    if (m_hasCapture)
        CancelMouseCapture();
    // Stops at 0: a count below 0 would never come back up to it.
    while (m_idleRequests > 0)
        StopIdleProcessing();
    // The motions went with their requests.
    for (int32_t axis = 0; axis < 2; ++axis) {
        m_expanding[axis] = m_collapsing[axis] = m_scrollMotion[axis] = m_flinging[axis] = false;
        m_scrollRedrag[axis] = nullptr;
    }
    if (m_parent)
        return SetParent(nullptr);
    m_rootWindow = nullptr;
    return S_OK;
}

HRESULT LControl::OnChildRemoved(LControl*, int32_t) {
    return S_OK;
}

HRESULT LControl::DeferredRemoveChild(const RCPtr<LControl>& child) {
    if (!child || child->m_parent.Get() != this)
        return E_INVALIDARG;
    if (child->m_hasCapture)
        child->CancelMouseCapture();
    child->SetVisible(false);
    m_pendingRemovals.Add(child);
    if (m_pendingRemovals.GetCount() == 1)
        StartIdleProcessing();
    return S_OK;
}

void LControl::ProcessDeferredRemovals() {
    // The idle step carries the queue out; a new child joining first sees
    // the old ones gone.
    if (m_pendingRemovals.GetCount() == 0)
        return;
    RCPtrArray<LControl> pending;
    pending.Append(m_pendingRemovals);
    m_pendingRemovals.RemoveAll();
    for (uint32_t i = 0; i < pending.GetCount(); ++i) {
        const RCPtr<LControl>& child = *pending.GetAt(i);
        if (child->m_parent.Get() == this)
            child->Close();
    }
    StopIdleProcessing();
}

// --- Teardown ------------------------------------------------------------------------------------

HRESULT LControl::ReleaseReferences() {
    ShutDownDistribution();
    if (m_menuItemUpdater) {
        DropHeldReference();
        m_menuItemUpdater->ClearControl();
        m_menuItemUpdater = nullptr;
    }
    m_pendingRemovals.RemoveAll();
    m_children.RemoveAll();
    UnregisterAll();
    m_contextMenu = nullptr;
    m_notificationTarget = nullptr;
    m_childNotices.clear();
    m_keyParent = nullptr;
    return BaseReleaseReferencesResult();
}

} // namespace TQ
