// The control edit dialog: loading a descriptor into the pages, the info
// label and the fonts the pages are shown with.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <typeinfo>

namespace TQ {

namespace {

// The trailing space belongs to the prefix. RuntimeClassName removes exactly as many characters as
// this text has, so "class TQ::LLabel" becomes "TQ::LLabel" with no leading blank.
constexpr const wchar_t* kClassPrefix = L"class ";
constexpr const wchar_t* kXMaxCaption = L"X Max Size To Control";
constexpr const wchar_t* kYMinCaption = L"Y Min Size To Control";
constexpr const wchar_t* kYMaxCaption = L"Y Max Size To Control";

// Shows text in panel's caption child name (when there is one).
void SetCaption(LControl* panel, const wchar_t* name, const WString& text) {
    // LoadLayoutPage passes its panel slots straight in, before its own null tests, so a missing
    // panel has to be accepted here.
    if (panel == nullptr)
        return;
    if (const RCPtr<LControl>& caption = panel->FindChildByName(WString(name)))
        caption->SetText(text);
}

// A font descriptor of the desktop's interface font (nothing set when the
// system cannot tell).
RCPtr<LFontDescriptor> SystemFontDescriptor() {
    // Size and style go through locals and reach the descriptor only when the query succeeds.
    // Without an application or an answer they stay as Create left them, and the caller still gets
    // a descriptor rather than null.
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    if (const LFrameworkApp* app = LFrameworkApp::GetCurrent()) {
        float points = 0.0f;
        int32_t style = 0;
        if (SUCCEEDED(app->GetSystemFont(font->family, points, style))) {
            font->size = points;
            font->style = style;
        }
    }
    return font;
}

// A null font gives a descriptor as Create leaves it, not a null pointer, so callers can use the
// result without testing it.
RCPtr<LFontDescriptor> DescriptorOfFont(const LFont* resolved) {
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    if (resolved != nullptr) {
        font->family = resolved->GetFamily();
        // What the skin says, which the editor shows and exports; text
        // past LFont::kMaxDrawnSize is only drawn smaller.
        font->size = resolved->GetAskedSize();
        font->style = resolved->GetStyle();
    }
    return font;
}

} // namespace

WString LControlEditDlg::RuntimeClassName(const LControl& control) {
    // Applied to a reference, typeid reports the type of the actual object, so a derived control
    // shows its own class and not LControl.
    const WString name(ClassTypeName(typeid(control)).c_str());
    const std::wstring_view view = name.View();
    const std::wstring_view prefix(kClassPrefix);
    // substr cuts the count to what is there, so a name shorter than the prefix just compares
    // unequal and is returned whole.
    if (view.substr(0, prefix.size()) == prefix)
        return WString(std::wstring(view.substr(prefix.size())));
    return name;
}

void LControlEditDlg::ShowInfo() {
    if (!m_infoLabel || !m_working)
        return;
    const WString type = m_runtimeControl ? RuntimeClassName(*m_runtimeControl) : WString(kNoRuntimeControl);
    // Joins the descriptor's class name and the running type, for example "Button  {TQ::LButton}".
    // Without a runtime control the braces hold kNoRuntimeControl. The pair is passed on as one
    // argument, after the control's name.
    const WString text(std::wstring(m_working->GetClassName().View()) + L"  {" + std::wstring(type.View()) +
                       L"}");
    // The skin's text decides the wording, never what is passed: one with
    // other conversions gives way to the plain form.
    const WString format = m_infoLabel->GetStringTableText(WString(L"LABEL"));
    m_infoLabel->SetText(FormatTableText(format,
                                         {FormatArg::Text(m_working->GetName()), FormatArg::Text(text)},
                                         WString(kInfoFallback), "LControlEditDlg"));
}

// Rebuilds the dialog's state from the descriptor: first the working copy, then the name lists,
// then the pages that read both. m_runtimeControl and m_path are read along the way but not set,
// so they must already match the descriptor when this is called.
HRESULT LControlEditDlg::LoadDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    AssertUIThread();
    if (!descriptor)
        return E_FAIL;
    // Holds a reference until the call returns, so the dialog outlives anything the page updates
    // set off that might release it.
    const RCPtr<LControl> keep(this);
    // Locals are destroyed in reverse order, so this scope ends before keep lets go of the dialog
    // whose member it was given.
    const FlagScope updating(m_updating);
    const RCPtr<LControlDescriptor> current = LControlDescriptor::FindInOwner(*descriptor);
    if (!current)
        return E_FAIL;
    // Reached only once the lookup has succeeded: a call that fails leaves the counter, the
    // working copy and the pages as they were.
    ++m_loadCount;
    // A working copy of its own: the pages edit its tables, layout and font
    // in place, never the model's.
    m_working = current->Clone(WString());
    // The skin model's copies leave the skin's file of its own behind.
    CarryStoredSeparately(current, m_working);
    const bool root = descriptor->GetOwnerClass().IsEmpty();
    // A missing string or parameter table stays missing in the working copy; LoadClassPage creates
    // one for the panels.
    if (const RCPtr<LStringTable>& table = m_working->GetStringTable())
        m_working->SetStringTable(table->CreateCopy());
    if (const RCPtr<LCreateParamTable>& params = m_working->GetCreateParams())
        m_working->SetCreateParams(params->CreateCopy());
    // The working copy gets a layout even when the model has none, because LoadLayoutPage
    // dereferences it without a test.
    m_working->SetLayout(m_working->GetLayout() ? m_working->GetLayout()->Copy()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
    m_working->SetFont(m_working->GetFont().Get(), m_working->InheritsFromParent());

    ShowInfo();

    // A control is placed relative to siblings laid out before it.
    m_earlierSiblings.RemoveAll();
    if (!root) {
        if (const RCPtr<LControlDescriptor> parent = m_working->FindParent()) {
            const RCPtr<LSkinDescriptor>& skin = parent->GetSkinDescriptor();
            if (skin && skin->GetSubControls()) {
                // Stops at the control's own name, so with children A, B, C an edit of C lists A
                // and B, and an edit of A lists nothing. A null entry is listed under an empty
                // name.
                for (const RCPtr<LControlDescriptor>& sibling : *skin->GetSubControls()) {
                    const WString name = sibling ? sibling->GetName() : WString();
                    if (name == m_working->GetName())
                        break;
                    m_earlierSiblings.Add(name);
                }
            }
        }
    }

    m_childNames.RemoveAll();
    if (const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor(); skin && skin->GetSubControls()) {
        // A null child still adds an empty name, which keeps positions in m_childNames equal to
        // those in the sub-control list.
        for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
            m_childNames.Add(child ? child->GetName() : WString());
    }
    BuildChildMenu();

    // The layout page hands m_earlierSiblings to the position and size panels, so that list has to
    // be complete by now.
    LoadLayoutPage(root);
    LoadClassPage();
    // The look list page is the dearest to fill: it waits for its tab.
    if (IsLookPageShown())
        RefreshLookList();
    else
        m_lookPageOutOfDate = true;
    return S_OK;
}

void LControlEditDlg::LoadLayoutPage(bool root) {
    // A top-level control is never docked: the flag is cleared in the
    // working copy (a layout of its own: the copy may share the model's),
    // and the next apply takes that into the model.
    if (root && m_working->GetLayout()->GetDockedAxisCount() > 0) {
        const RCPtr<LLayoutDescriptor> undocked = m_working->GetLayout()->Copy();
        undocked->xPosition.docked = false;
        undocked->yPosition.docked = false;
        m_working->SetLayout(undocked);
    }
    // Taken only after the undocked layout may have been put in place; a reference bound earlier
    // would refer to the replaced one.
    const LLayoutDescriptor& layout = *m_working->GetLayout();
    if (m_clipToggle)
        m_clipToggle->SetChecked(layout.clip);
    if (m_visibleToggle)
        m_visibleToggle->SetChecked(layout.visible);
    if (m_enabledToggle)
        m_enabledToggle->SetChecked(layout.enabled);

    // The pointers are borrowed from m_placementPanels and null for a panel that doesn't exist,
    // hence the test before each use.
    const auto panel = [this](PlacementPanel which) { return m_placementPanels[which].Get(); };
    if (LSizeOrPositionPanel* x = panel(kXPosition))
        x->SetPositionSpec(layout.xPosition, m_earlierSiblings, root);
    if (LSizeOrPositionPanel* x = panel(kXSize))
        x->SetSizeSpec(layout.xSize, m_earlierSiblings, root);
    // Of the four limit panels this is the one whose caption is left alone; the other three get
    // their text from the constants above.
    if (LSizeOrPositionPanel* x = panel(kXMin))
        x->SetMinMaxSizeSpec(layout.xMinSize);
    SetCaption(panel(kXMax), L"labelSizeToControl", WString(kXMaxCaption));
    if (LSizeOrPositionPanel* x = panel(kXMax))
        x->SetMinMaxSizeSpec(layout.xMaxSize);

    if (LSizeOrPositionPanel* y = panel(kYPosition)) {
        const RCPtr<LControl>& caption = y->FindChildByName(WString(L"labelPositionToControl"));
        // The wording comes from the caption's own string table. A missing caption skips only the
        // text; the position is still loaded.
        if (caption)
            caption->SetText(caption->GetStringTableText(WString(L"LABEL_Y_POSITION")));
        y->SetPositionSpec(layout.yPosition, m_earlierSiblings, root);
    }
    if (LSizeOrPositionPanel* y = panel(kYSize)) {
        const RCPtr<LControl>& caption = y->FindChildByName(WString(L"labelSizeToControl"));
        if (caption)
            caption->SetText(caption->GetStringTableText(WString(L"LABEL_Y_SIZE_TO_CONTROL")));
        y->SetSizeSpec(layout.ySize, m_earlierSiblings, root);
    }
    SetCaption(panel(kYMin), L"labelSizeToControl", WString(kYMinCaption));
    if (LSizeOrPositionPanel* y = panel(kYMin))
        y->SetMinMaxSizeSpec(layout.yMinSize);
    SetCaption(panel(kYMax), L"labelSizeToControl", WString(kYMaxCaption));
    if (LSizeOrPositionPanel* y = panel(kYMax))
        y->SetMinMaxSizeSpec(layout.yMaxSize);

    if (m_fontPanel) {
        // A running control supplies the fonts actually in use; otherwise they are worked out from
        // m_path. Both stay null when GetInheritedFonts finds no application, path or skin.
        RCPtr<LFontDescriptor> parentFont;
        RCPtr<LFontDescriptor> defaultFont;
        if (m_runtimeControl)
            GetRuntimeParentFonts(*m_runtimeControl, parentFont, defaultFont);
        else
            GetInheritedFonts(m_path, parentFont, defaultFont);
        // A top-level control is shown as not inheriting, whatever its descriptor says.
        m_fontPanel->SetFontDescriptor(m_working->GetFont(), defaultFont, parentFont,
                                       !root && m_working->InheritsFromParent());
    }
}

// A table the working copy lacks is created here and held in m_createParams or m_stringTable; this
// method doesn't attach it to m_working.
void LControlEditDlg::LoadClassPage() {
    if (m_classNameBox)
        m_classNameBox->SetText(m_working->GetClassName());
    // The panels edit the working copy's tables in place.
    m_createParams =
        m_working->GetCreateParams() ? m_working->GetCreateParams() : LCreateParamTable::Create();
    if (m_createParamsPanel)
        m_createParamsPanel->SetCreateParamTable(m_createParams);
    m_stringTable = m_working->GetStringTable()
                        ? m_working->GetStringTable()
                        : RCPtr<LStringTable>(new LStringTable(StringTableEntryMap()));
    if (m_stringsPanel)
        m_stringsPanel->SetStringTable(m_stringTable);
    if (m_childrenListPanel)
        m_childrenListPanel->SetControlDescriptor(m_working);
}

// --- Fonts ---------------------------------------------------------------------------------

RCPtr<LFontDescriptor> LControlEditDlg::FontFromControl(const LControl* control) {
    if (control == nullptr)
        return nullptr;
    return DescriptorOfFont(control->GetFont().Get());
}

void LControlEditDlg::GetRuntimeParentFonts(const LControl& control, RCPtr<LFontDescriptor>& parentFont,
                                            RCPtr<LFontDescriptor>& defaultFont) {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    defaultFont = DescriptorOfFont(app ? app->GetDefaultFont().Get() : nullptr);
    // For a control without a parent both results are the same object, so changing one in place
    // would change the other.
    parentFont = control.GetParent() ? FontFromControl(control.GetParent().Get()) : defaultFont;
}

// The first path entry names the skin. The results are assigned only once that skin is found, so
// on an early return the caller keeps what it passed in.
void LControlEditDlg::GetInheritedFonts(const StringArray& path, RCPtr<LFontDescriptor>& parentFont,
                                        RCPtr<LFontDescriptor>& defaultFont) const {
    const RCPtr<LApplicationDescriptor>& application = LApplicationDescriptor::GetCurrent();
    if (!application || path.GetCount() == 0)
        return;
    const LApplicationDescriptor::SkinList& skins = application->GetSkins();
    RCPtr<LAppSkin> skin;
    // Runs from the last skin to the first, so of two with the same full name the later one is
    // taken. Counting from the count down to 1 and reading i - 1 keeps the unsigned index from
    // wrapping: three skins are read as 2, 1, 0.
    for (uint32_t i = skins.GetCount(); i > 0 && !skin; --i) {
        const RCPtr<LAppSkin>& candidate = *skins.GetAt(i - 1);
        if (candidate && candidate->GetFullName() == *path.GetAt(0))
            skin = candidate;
    }
    if (!skin)
        return;
    const RCPtr<LFontDescriptor> base =
        LFontDescriptor::ApplyOverride(skin->GetFont().Get(), SystemFontDescriptor().Get());
    // A copy, because base itself becomes parentFont when no ancestor changes it, and the two
    // results must not share one descriptor.
    defaultFont = base->Copy();
    RCPtr<LFontDescriptor> current = base;
    LControlDescriptor::ControlDescriptorArray ancestors;
    // A path of one entry names just the skin, so there are no ancestors and the parent font is
    // the skin's font over the system font.
    if (path.GetCount() >= 2)
        LControlDescriptor::ResolvePath(path, ancestors);
    // Each result is the base for the next step, so a later ancestor's font is applied over those
    // before it. Null entries are skipped.
    for (const RCPtr<LControlDescriptor>& ancestor : ancestors) {
        if (ancestor)
            current = LFontDescriptor::ApplyOverride(ancestor->GetFont().Get(), current.Get());
    }
    parentFont = current;
}

// Prefers the running control's font. Without one, the working copy's own font is applied over the
// inherited one; either argument may be null, when nothing is loaded or no skin matches the path.
RCPtr<LFontDescriptor> LControlEditDlg::GetEditedFont() const {
    if (m_runtimeControl)
        return FontFromControl(m_runtimeControl.Get());
    RCPtr<LFontDescriptor> parentFont;
    RCPtr<LFontDescriptor> defaultFont;
    GetInheritedFonts(m_path, parentFont, defaultFont);
    return LFontDescriptor::ApplyOverride(m_working ? m_working->GetFont().Get() : nullptr, parentFont.Get());
}

} // namespace TQ
