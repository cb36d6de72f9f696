/*
 * Puts a name prompt on screen state by state and lets OK through only while the typed name would
 * be accepted. Initialize fetches the controls and measures from the skin's layout the band of
 * rows the toggles take up; ShowBranchOptions folds that band away or opens it. The verdict on a
 * name rests on the text, the names in use and whether the branch options show, and the code that
 * changes one of these calls UpdateOkButton. SetContext hides the branch options, so
 * ShowBranchOptions(true) has to come after it.
 */
#include "TQFramework/SkinEditor/RenameSkinDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Text/TextBox.h"

namespace TQ {

namespace {

// The rows stand in the order of the Child enumerators, by which Bind is told which one to fetch;
// a row added or moved here needs the same change there.
constexpr ChildBinding kRenameChildren[] = {
    BindChild<LTextBox>(L"textBoxCurrentSkinName", "TQ::LTextBox", BindingNeed::Required),
    BindChild<LTextBox>(L"textBoxNewSkinName", "TQ::LTextBox", BindingNeed::Required),
    BindChild<LButton>(L"buttonRenameAllInstances", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonBranchToNewSkin", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonBranchAndRevertAllOthers", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonOK", "TQ::LButton", BindingNeed::Required),
};
constexpr BindingTable kRenameBindings("TQ::LRenameSkinDlg", kRenameChildren);

constexpr const wchar_t* kTextChange = L"NID_TEXTBOX_TEXT_CHANGE";
// The axis of the placement and size limit calls below; folding leaves the horizontal layout
// alone.
constexpr int32_t kVertical = 1;
// A skin named so is never found again by the control skin file search.
constexpr wchar_t kSkinNameSeparator[] = L"--";

} // namespace

const BindingTable& LRenameSkinDlg::GetBindingTable() {
    return kRenameBindings;
}

LRenameSkinDlg::LRenameSkinDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // Its one field is a text box, which passes Escape on: the key cancels,
    // as the Cancel button does.
    SetClosesOnEscape(true);
}

// Defined where LButton and LTextBox are complete types, since destroying the dialog releases its
// RCPtr members and the header only forward declares both.
LRenameSkinDlg::~LRenameSkinDlg() = default;

HRESULT LRenameSkinDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    if (FAILED(MakeHandlerMap()))
        return result;
    m_currentNameBox = kRenameBindings.Bind<LTextBox>(*this, kCurrentNameBox);
    if (m_currentNameBox)
        m_currentNameBox->SetReadOnly(true);
    m_newNameBox = kRenameBindings.Bind<LTextBox>(*this, kNewNameBox);
    if (m_newNameBox)
        RegisterHandler(&LRenameSkinDlg::OnNewNameChanged, m_newNameBox.Get(), kTextChange);
    m_renameToggle = kRenameBindings.Bind<LButton>(*this, kRenameToggle);
    // Gives the toggles a starting choice that agrees with GetRenameResult's fallback,
    // RenameAllInstances.
    if (m_renameToggle)
        m_renameToggle->SetChecked(true);
    m_branchToggle = kRenameBindings.Bind<LButton>(*this, kBranchToggle);
    m_branchAndRevertToggle = kRenameBindings.Bind<LButton>(*this, kBranchAndRevertToggle);
    m_okButton = kRenameBindings.Bind<LButton>(*this, kOkButton);
    if (m_okButton)
        m_okButton->SetEnabled(false);
    // The height of the toggles' rows is the distance from the first toggle to OK: with the toggle
    // at 80 and OK at 140 it is 60. If either is missing, cannot be placed or stands the other way
    // round, the height stays 0 and FoldBranchRows has nothing to do.
    if (m_renameToggle && m_okButton) {
        PositionSpec toggleAt;
        PositionSpec okAt;
        SizeSpec size;
        if (SUCCEEDED(m_renameToggle->GetPlacement(kVertical, toggleAt, size)) &&
            SUCCEEDED(m_okButton->GetPlacement(kVertical, okAt, size)) &&
            okAt.absOffset > toggleAt.absOffset) {
            m_branchRowsTop = toggleAt.absOffset;
            m_branchRowsHeight = okAt.absOffset - toggleAt.absOffset;
        }
    }
    return S_OK;
}

WString LRenameSkinDlg::MakeTitle() const {
    // Asks the toggle itself, not m_branchOptionsShown, so without a bound toggle the title is the
    // plain one even when the options were asked for.
    if (m_branchToggle && m_branchToggle->IsShowing(false))
        return WString(kBranchTitle);
    return WString(L"Rename ") + m_kindLabel;
}

HRESULT LRenameSkinDlg::RegisterWindowNotifications() {
    // Setting the root control's text titles its window.
    if (GetRootWindow())
        SetText(MakeTitle());
    return WithHandlerMap::RegisterWindowNotifications();
}

HRESULT LRenameSkinDlg::SetContext(const WString& kindLabel, const WString& currentName,
                                   const StringArray& namesInUse) {
    AssertUIThread();
    // Comes before the new names are stored, so the OK state it sets still rests on the old ones;
    // the UpdateOkButton below judges the typed name again.
    ShowBranchOptions(false);
    m_kindLabel = kindLabel;
    // Skips the copy when the caller passes the dialog's own list back.
    if (&namesInUse != &m_namesInUse)
        m_namesInUse = namesInUse;
    UpdateOkButton();
    return m_currentNameBox ? m_currentNameBox->SetText(currentName) : E_FAIL;
}

void LRenameSkinDlg::ShowBranchOptions(bool show) {
    AssertUIThread();
    // Set before UpdateOkButton runs, because AcceptsName reads it to decide whether "--" is
    // refused.
    m_branchOptionsShown = show;
    for (const RCPtr<LButton>& toggle : {m_renameToggle, m_branchToggle, m_branchAndRevertToggle}) {
        if (toggle)
            toggle->SetVisible(show);
    }
    FoldBranchRows(!show);
    UpdateOkButton();
}

// Works with the difference to the current fold, so repeated calls do not add up. With a height of
// 60, folding gives a delta of 60 and moves OK from 140 to 80; folding again gives 0 and returns;
// opening gives -60 and moves it back to 140.
void LRenameSkinDlg::FoldBranchRows(bool fold) {
    const double foldBy = fold ? m_branchRowsHeight : 0.0;
    const double delta = foldBy - m_foldedBy;
    if (delta == 0.0)
        return;
    m_foldedBy = foldBy;
    PositionSpec at;
    SizeSpec size;
    const ChildControlList& children = GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        LControl* child = children.GetAt(i).Get();
        // The toggles are at or below the top of the band too and would move with the buttons;
        // they keep their places, ready to be shown again.
        if (child == m_renameToggle.Get() || child == m_branchToggle.Get() ||
            child == m_branchAndRevertToggle.Get())
            continue;
        // What stands under the toggles' top is what stands under the toggles.
        if (SUCCEEDED(child->GetPlacement(kVertical, at, size)) && at.absOffset >= m_branchRowsTop) {
            // Only the absolute offset changes; the rest of the placement goes back as it was
            // read. A folded OK stands exactly at m_branchRowsTop, which is why the test above
            // includes equality: otherwise opening would leave it there.
            at.absOffset -= delta;
            child->SetPlacement(kVertical, at, size);
        }
    }
    if (FAILED(GetPlacement(kVertical, at, size)))
        return;
    size.absOffset -= delta;
    SizeLimitSpec least;
    SizeLimitSpec most;
    GetSizeLimits(kVertical, least, most);
    // The window's fixed height is its least and its largest as well.
    for (SizeLimitSpec* limit : {&least, &most}) {
        // A limit tied to a control, or with no positive offset, is not a fixed height and is left
        // as it is.
        if (!limit->toControl && limit->absOffset > 0.0)
            limit->absOffset -= delta;
    }
    // The limits go in before the size, so that the new height is not set against limits meant for
    // the old one.
    SetSizeLimits(kVertical, least, most);
    SetPlacement(kVertical, at, size);
}

bool LRenameSkinDlg::IsInUse(const WString& name) const {
    // An empty list makes every name free, the empty one included; that is why AcceptsName tests
    // for emptiness itself.
    for (uint32_t i = 0; i < m_namesInUse.GetCount(); ++i) {
        if (*m_namesInUse.GetAt(i) == name)
            return true;
    }
    return false;
}

bool LRenameSkinDlg::AcceptsName(const WString& name) const {
    if (name.IsEmpty() || IsInUse(name))
        return false;
    // "Blue--2" is refused while the branch options are shown and accepted while they are hidden.
    return !m_branchOptionsShown || name.View().find(kSkinNameSeparator) == std::wstring_view::npos;
}

// Without the box the name is empty, which AcceptsName refuses, so OK stays disabled.
WString LRenameSkinDlg::GetTypedName() const {
    return m_newNameBox ? m_newNameBox->GetText() : WString();
}

void LRenameSkinDlg::UpdateOkButton() {
    if (m_okButton)
        m_okButton->SetEnabled(AcceptsName(GetTypedName()));
}

HRESULT LRenameSkinDlg::OnNewNameChanged(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>&) {
    UpdateOkButton();
    return 1;
}

HRESULT LRenameSkinDlg::GetRenameResult(WString& name, int32_t& action) const {
    AssertUIThread();
    // Branching wins if both toggles are on. The rename toggle is not asked: its action is what
    // remains when neither of the others is on.
    if (m_branchToggle && m_branchToggle->IsOn())
        action = BranchToNewSkin;
    else if (m_branchAndRevertToggle && m_branchAndRevertToggle->IsOn())
        action = BranchAndRevertAllOthers;
    else
        action = RenameAllInstances;
    // Read into a local first, so that a name in use leaves the caller's name untouched. Only the
    // names in use are checked here; emptiness and "--" are left to AcceptsName, which governs OK.
    const WString typed = GetTypedName();
    if (IsInUse(typed))
        return E_FAIL;
    name = typed;
    return S_OK;
}

HRESULT LRenameSkinDlg::GetNewName(WString& name) const {
    AssertUIThread();
    // Unlike GetRenameResult, this hands the typed name over before checking it, so the caller has
    // it on failure as well.
    name = GetTypedName();
    return IsInUse(name) ? E_FAIL : S_OK;
}

} // namespace TQ
