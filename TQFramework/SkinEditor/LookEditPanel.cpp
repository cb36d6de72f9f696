/*
 * Edits one look: its client part with four offsets, its list of non-client parts and its text.
 * SetLook takes the look apart into m_clientPart, m_nonClientList and m_text and shows them; a
 * change in a child runs OnEditorValueChanged, which builds the three anew from the fields and
 * then notifies the owner. The owner reads the result with GetLook for a look of its own or with
 * StoreOverrides for one that overrides a base, as m_overrideMode decides. While m_updating is
 * set, changes of the children are ignored, so showing a look does not rebuild it from half-filled
 * fields.
 */
#include "TQFramework/SkinEditor/LookEditPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/ComponentEditing.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/NonClientListEditPanel.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/SkinEditor/PartEditPanel.h"

#include <exception>
#include <iterator>

namespace TQ {

namespace {

namespace Editing = ComponentEditing;

// Paths of the containers, from this panel downwards. The table needs them because child names
// repeat: panelHeader occurs in three containers and numericUpDownAbsSize under four edge panels,
// so a name alone would not tell which one is meant.
constexpr const wchar_t* kClient = L"panelClientAreaDefinition";
constexpr const wchar_t* kOffsetsPath = L"panelClientAreaDefinition/panelClientPosition/panelEditPosition";
constexpr const wchar_t* kTextHeaderPath = L"panelTextDescriptor/panelHeader";
constexpr const wchar_t* kTextEditorPath = L"panelTextDescriptor/panelEditTextDescriptor";
constexpr const wchar_t* kTopEdge =
    L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextTop";
constexpr const wchar_t* kLeftEdge =
    L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextLeft";
constexpr const wchar_t* kBottomEdge =
    L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextBottom";
constexpr const wchar_t* kRightEdge =
    L"panelTextDescriptor/panelEditTextDescriptor/relativeAbsolutePanelTextRight";

// BindAndSetUp picks rows by enum value, so the order here must stay that of the enum. The four
// edge pairs are alike in name and class and differ in their path alone, which makes a swap among
// them easy to miss: it would compile and exchange, say, the top and left fields. The copy button
// is the one optional row.
constexpr ChildBinding kLookChildren[] = {
    BindChild<LControl>(kClient, "TQ::LControl", BindingNeed::Required),
    BindChild<LControl>(L"panelHeader", "TQ::LControl", BindingNeed::Required, kClient),
    BindChild<LControl>(L"panelClientPosition", "TQ::LControl", BindingNeed::Required, kClient),
    BindChild<LPartEditPanel>(L"panelPart", "TQ::LPartEditPanel", BindingNeed::Required, kClient),
    BindChild<LNonClientListEditPanel>(L"panelNonClientList", "TQ::LNonClientListEditPanel",
                                       BindingNeed::Required),
    BindChild<LControl>(L"panelTextDescriptor", "TQ::LControl", BindingNeed::Required),
    BindChild<LControl>(L"panelHeader", "TQ::LControl", BindingNeed::Required,
                        L"panelClientAreaDefinition/panelPart"),
    BindChild<LControl>(L"labelPart", "TQ::LControl", BindingNeed::Required,
                        L"panelClientAreaDefinition/panelPart/panelHeader"),
    BindChild<LButton>(L"buttonOverrideClientAreaDefinition", "TQ::LButton", BindingNeed::Required,
                       L"panelClientAreaDefinition/panelHeader"),
    BindChild<LControl>(L"panelEditPosition", "TQ::LControl", BindingNeed::Required,
                        L"panelClientAreaDefinition/panelClientPosition"),
    BindChild<LNumericUpDown>(L"numericUpDownClientOffsetBottom", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPath),
    BindChild<LNumericUpDown>(L"numericUpDownClientOffsetLeft", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPath),
    BindChild<LNumericUpDown>(L"numericUpDownClientOffsetRight", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPath),
    BindChild<LNumericUpDown>(L"numericUpDownClientOffsetTop", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPath),
    BindChild<LPanel>(L"panelHeader", "TQ::LPanel", BindingNeed::Required, L"panelTextDescriptor"),
    BindChild<LButton>(L"buttonIsEnabled", "TQ::LButton", BindingNeed::Required, kTextHeaderPath),
    BindChild<LButton>(L"buttonCopyToAllOtherLooks", "TQ::LButton", BindingNeed::Optional, kTextHeaderPath),
    BindChild<LButton>(L"buttonOverrideTextDescriptor", "TQ::LButton", BindingNeed::Required,
                       kTextHeaderPath),
    BindChild<LPanel>(L"panelEditTextDescriptor", "TQ::LPanel", BindingNeed::Required,
                      L"panelTextDescriptor"),
    BindChild<LColorizerColorSelectorPanel>(L"colorSelectorPanelFontPartColorizor",
                                            "TQ::LColorizerColorSelectorPanel", BindingNeed::Required,
                                            kTextEditorPath),
    BindChild<LFontSelectionPanel>(L"font", "TQ::LFontSelectionPanel", BindingNeed::Required,
                                   kTextEditorPath),
    BindChild<LPanel>(L"relativeAbsolutePanelTextBottom", "TQ::LPanel", BindingNeed::Required,
                      kTextEditorPath),
    BindChild<LPanel>(L"relativeAbsolutePanelTextLeft", "TQ::LPanel", BindingNeed::Required, kTextEditorPath),
    BindChild<LPanel>(L"relativeAbsolutePanelTextRight", "TQ::LPanel", BindingNeed::Required,
                      kTextEditorPath),
    BindChild<LPanel>(L"relativeAbsolutePanelTextTop", "TQ::LPanel", BindingNeed::Required, kTextEditorPath),
    BindChild<LNumericUpDown>(L"numericUpDownAbsSize", "TQ::LNumericUpDown", BindingNeed::Required, kTopEdge),
    BindChild<LNumericUpDown>(L"numericUpDownRelativeSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kTopEdge),
    BindChild<LNumericUpDown>(L"numericUpDownAbsSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kLeftEdge),
    BindChild<LNumericUpDown>(L"numericUpDownRelativeSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kLeftEdge),
    BindChild<LNumericUpDown>(L"numericUpDownAbsSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kBottomEdge),
    BindChild<LNumericUpDown>(L"numericUpDownRelativeSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kBottomEdge),
    BindChild<LNumericUpDown>(L"numericUpDownAbsSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kRightEdge),
    BindChild<LNumericUpDown>(L"numericUpDownRelativeSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kRightEdge),
    BindChild<LNumericUpDown>(L"numericUpDownHAlignment", "TQ::LNumericUpDown", BindingNeed::Required,
                              kTextEditorPath),
    BindChild<LNumericUpDown>(L"numericUpDownVAlignment", "TQ::LNumericUpDown", BindingNeed::Required,
                              kTextEditorPath),
};
// Guards the number of rows, not their order.
static_assert(std::size(kLookChildren) == LLookEditPanel::kChildCount);
constexpr TextBinding kLookTexts[] = {
    {L"LABEL_CLIENT_AREA_DEFINITION", TextTable::Control,
     L"panelClientAreaDefinition/panelPart/panelHeader/labelPart", ""},
};
constexpr BindingTable kLookBindings("TQ::LLookEditPanel", kLookChildren, kLookTexts);

// Heard from the children and sent on to the owner under the same name.
constexpr const wchar_t* kLookValueChange = L"NID_VALUE_CHANGE";
// The client part is docked to all four sides, so that each of its four offsets has an edge to
// count from.
constexpr int32_t kAllEdges =
    LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
// Left, top, right, bottom, as the panel's arrays hold them.
enum LookEdge : size_t { kLookLeft, kLookTop, kLookRight, kLookBottom };

// The text box a look without text shows.
LLookTextDescriptor::Placement DefaultPlacement() {
    // A margin of 2 on all sides: left and top are 2 from the start, right and bottom pair the
    // relative 1.0 with -2. The members not set here, such as the alignments, keep the defaults of
    // the structure.
    LLookTextDescriptor::Placement placement;
    placement.leftAbsolute = 2;
    placement.topAbsolute = 2;
    placement.rightRelative = 1.0f;
    placement.rightAbsolute = -2;
    placement.bottomRelative = 1.0f;
    placement.bottomAbsolute = -2;
    return placement;
}

} // namespace

const BindingTable& LLookEditPanel::GetBindingTable() {
    return kLookBindings;
}

LLookEditPanel::LLookEditPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LLookEditPanel::~LLookEditPanel() = default;

// --- LControl ----------------------------------------------------------------------------------

HRESULT LLookEditPanel::Initialize() {
    return InitializeWithMap(&LLookEditPanel::BindAndSetUp);
}

HRESULT LLookEditPanel::BindAndSetUp() {
    // Keeps the panel alive until setting up is done, whatever the children's notifications lead
    // to.
    const RCPtr<LControl> keep(this);
    // Set before the first child is touched, so that ranges and texts set below cannot pass for
    // edits of a look.
    const FlagScope updating(m_updating);
    const BindingTable& table = kLookBindings;
    m_clientSection = table.Bind<LControl>(*this, kClientSection);
    // Containers held in local variables are bound merely to check that the skin has them; the
    // members are the children used later.
    const RCPtr<LControl> clientHeader = table.Bind<LControl>(*this, kClientHeader);
    m_clientPosition = table.Bind<LControl>(*this, kClientPosition);
    m_partPanel = table.Bind<LPartEditPanel>(*this, kPartPanel);
    m_listPanel = table.Bind<LNonClientListEditPanel>(*this, kListPanel);
    const RCPtr<LControl> textSection = table.Bind<LControl>(*this, kTextSection);
    const RCPtr<LControl> partHeader = table.Bind<LControl>(*this, kPartHeader);
    const RCPtr<LControl> partCaption = table.Bind<LControl>(*this, kPartCaption);
    m_clientOverride = table.Bind<LButton>(*this, kClientOverrideToggle);
    const RCPtr<LControl> editPosition = table.Bind<LControl>(*this, kEditPosition);
    m_offsets[kLookBottom] = table.Bind<LNumericUpDown>(*this, kOffsetBottom);
    m_offsets[kLookLeft] = table.Bind<LNumericUpDown>(*this, kOffsetLeft);
    m_offsets[kLookRight] = table.Bind<LNumericUpDown>(*this, kOffsetRight);
    m_offsets[kLookTop] = table.Bind<LNumericUpDown>(*this, kOffsetTop);
    const RCPtr<LPanel> textHeader = table.Bind<LPanel>(*this, kTextHeader);
    m_textShown = table.Bind<LButton>(*this, kTextShownToggle);
    m_copyButton = table.Bind<LButton>(*this, kCopyButton);
    m_textOverride = table.Bind<LButton>(*this, kTextOverrideToggle);
    m_textEditor = table.Bind<LPanel>(*this, kTextEditor);
    m_colorSelector = table.Bind<LColorizerColorSelectorPanel>(*this, kColorSelector);
    m_fontPanel = table.Bind<LFontSelectionPanel>(*this, kFontPanel);
    // This order differs from LookEdge. That does no harm, as the array is used just to test that
    // all four panels are there; do not index it by LookEdge for anything else.
    const RCPtr<LPanel> edges[] = {
        table.Bind<LPanel>(*this, kEdgeBottom), table.Bind<LPanel>(*this, kEdgeLeft),
        table.Bind<LPanel>(*this, kEdgeRight), table.Bind<LPanel>(*this, kEdgeTop)};
    m_absolute[kLookTop] = table.Bind<LNumericUpDown>(*this, kTopAbsolute);
    m_relative[kLookTop] = table.Bind<LNumericUpDown>(*this, kTopRelative);
    m_absolute[kLookLeft] = table.Bind<LNumericUpDown>(*this, kLeftAbsolute);
    m_relative[kLookLeft] = table.Bind<LNumericUpDown>(*this, kLeftRelative);
    m_absolute[kLookBottom] = table.Bind<LNumericUpDown>(*this, kBottomAbsolute);
    m_relative[kLookBottom] = table.Bind<LNumericUpDown>(*this, kBottomRelative);
    m_absolute[kLookRight] = table.Bind<LNumericUpDown>(*this, kRightAbsolute);
    m_relative[kLookRight] = table.Bind<LNumericUpDown>(*this, kRightRelative);
    m_hAlignment = table.Bind<LNumericUpDown>(*this, kHAlignment);
    m_vAlignment = table.Bind<LNumericUpDown>(*this, kVAlignment);

    // All rows are tried before the test, so one run looks up every child and does not stop at the
    // first that is missing. The copy button is left out because a skin may do without it.
    bool bound = m_clientSection && clientHeader && m_clientPosition && m_partPanel && m_listPanel &&
                 textSection && partHeader && partCaption && m_clientOverride && editPosition && textHeader &&
                 m_textShown && m_textOverride && m_textEditor && m_colorSelector && m_fontPanel &&
                 m_hAlignment && m_vAlignment;
    for (size_t edge = 0; edge < std::size(m_offsets); ++edge)
        bound = bound && edges[edge] && m_offsets[edge] && m_absolute[edge] && m_relative[edge];
    // The children found stay held even when one is missing, so it is this flag, and not a null
    // member, that the later methods must ask.
    m_bound = bound;
    if (!m_bound)
        return E_FAIL;

    // Left and top offsets run from 0 upwards, right and bottom from 0 downwards, so an offset can
    // move its edge inwards but not past the outer one: 4 on the left and -4 on the right both
    // narrow the client area.
    m_offsets[kLookLeft]->SetValueRange(0.0, kLimit, 0);
    m_offsets[kLookTop]->SetValueRange(0.0, kLimit, 0);
    m_offsets[kLookRight]->SetValueRange(-kLimit, 0.0, 0);
    m_offsets[kLookBottom]->SetValueRange(-kLimit, 0.0, 0);
    // The text box is freer: its absolute parts may have either sign, and its relative parts are
    // fractions from -1 to 1, which need decimal places to be of use.
    for (size_t edge = 0; edge < std::size(m_absolute); ++edge) {
        m_absolute[edge]->SetValueRange(-kLimit, kLimit, 0);
        m_relative[edge]->SetValueRange(-1.0, 1.0, 0);
        m_relative[edge]->SetDecimalPlaces(kRelativeDecimals);
    }
    // An alignment is a fraction from 0 to 1.
    for (LNumericUpDown* alignment : {m_hAlignment.Get(), m_vAlignment.Get()}) {
        alignment->SetValueRange(0.0, 1.0, 0);
        alignment->SetDecimalPlaces(kAlignmentDecimals);
        alignment->SetIncrement(kAlignmentStep);
    }

    // The toggles go to UpdateControlStates, which first opens or closes the sections and then
    // calls OnEditorValueChanged itself. Registering them for both would rebuild the look twice.
    for (LButton* toggle : {m_clientOverride.Get(), m_textOverride.Get(), m_textShown.Get()})
        RegisterHandler(&LLookEditPanel::UpdateControlStates, toggle, kLookValueChange);
    // These change values without changing which sections are open, so they go straight to the
    // rebuild.
    LControl* sources[] = {m_partPanel.Get(),
                           m_listPanel.Get(),
                           m_colorSelector.Get(),
                           m_fontPanel.Get(),
                           m_absolute[kLookTop].Get(),
                           m_absolute[kLookLeft].Get(),
                           m_absolute[kLookBottom].Get(),
                           m_absolute[kLookRight].Get(),
                           m_relative[kLookTop].Get(),
                           m_relative[kLookLeft].Get(),
                           m_relative[kLookBottom].Get(),
                           m_relative[kLookRight].Get(),
                           m_offsets[kLookTop].Get(),
                           m_offsets[kLookLeft].Get(),
                           m_offsets[kLookBottom].Get(),
                           m_offsets[kLookRight].Get(),
                           m_hAlignment.Get(),
                           m_vAlignment.Get()};
    for (LControl* source : sources)
        RegisterHandler(&LLookEditPanel::OnEditorValueChanged, source, kLookValueChange);
    if (m_copyButton)
        RegisterHandler(&LLookEditPanel::OnCopyToAllOtherLooks, m_copyButton.Get(), L"NID_LEFT_CLICK");

    // The embedded part panel has a caption of its own; here it must say that the part is the
    // client area.
    partCaption->SetText(table.GetText(*this, kClientAreaCaption));
    return S_OK;
}

// --- Look --------------------------------------------------------------------------------------

void LLookEditPanel::ShowPlacement(const LLookTextDescriptor::Placement& placement) {
    // Must run with m_updating set, as SetLook does. Otherwise the first field to change would
    // make OnEditorValueChanged read all ten while the rest still hold the previous look's values.
    ShowFieldValue(*m_relative[kLookLeft], placement.leftRelative);
    ShowFieldValue(*m_absolute[kLookLeft], placement.leftAbsolute);
    ShowFieldValue(*m_relative[kLookRight], placement.rightRelative);
    ShowFieldValue(*m_absolute[kLookRight], placement.rightAbsolute);
    ShowFieldValue(*m_hAlignment, placement.xAlignment);
    ShowFieldValue(*m_relative[kLookTop], placement.topRelative);
    ShowFieldValue(*m_absolute[kLookTop], placement.topAbsolute);
    ShowFieldValue(*m_relative[kLookBottom], placement.bottomRelative);
    ShowFieldValue(*m_absolute[kLookBottom], placement.bottomAbsolute);
    ShowFieldValue(*m_vAlignment, placement.yAlignment);
}

LLookTextDescriptor::Placement LLookEditPanel::ReadPlacement() const {
    // The counterpart of ShowPlacement: a field added to one must be added to the other, or an
    // edit would drop it. The absolute parts are whole numbers, so they are read truncated.
    LLookTextDescriptor::Placement placement;
    placement.leftRelative = static_cast<float>(ReadFieldValue(*m_relative[kLookLeft]));
    placement.leftAbsolute = ReadFieldTruncated(*m_absolute[kLookLeft]);
    placement.rightRelative = static_cast<float>(ReadFieldValue(*m_relative[kLookRight]));
    placement.rightAbsolute = ReadFieldTruncated(*m_absolute[kLookRight]);
    placement.xAlignment = static_cast<float>(ReadFieldValue(*m_hAlignment));
    placement.topRelative = static_cast<float>(ReadFieldValue(*m_relative[kLookTop]));
    placement.topAbsolute = ReadFieldTruncated(*m_absolute[kLookTop]);
    placement.bottomRelative = static_cast<float>(ReadFieldValue(*m_relative[kLookBottom]));
    placement.bottomAbsolute = ReadFieldTruncated(*m_absolute[kLookBottom]);
    placement.yAlignment = static_cast<float>(ReadFieldValue(*m_vAlignment));
    return placement;
}

HRESULT LLookEditPanel::SetLook(const RCPtr<LLookDescriptor>& look, bool overrideMode,
                                const RCPtr<LFontDescriptor>& defaultFont) {
    AssertUIThread();
    // An unbound panel reports success and shows nothing; the caller cannot tell from the result.
    if (!m_bound)
        return S_OK;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    // Cleared first, so that a null look leaves no component of the look shown before.
    m_clientPart = nullptr;
    m_nonClientList = nullptr;
    m_text = nullptr;
    // Remembered for a look of its own alone; GetLook compares against it to keep the look's name.
    m_shownBase = !overrideMode && look ? look->GetBase() : nullptr;
    m_overrideMode = overrideMode;
    // The override toggles mean something only to an override.
    Editing::ExpandSection(m_clientOverride.Get(), overrideMode, Editing::kHorizontal);
    Editing::ExpandSection(m_textOverride.Get(), overrideMode, Editing::kHorizontal);
    if (!overrideMode) {
        if (look)
            look->GetBaseComponents(m_clientPart, m_nonClientList, m_text);
        m_partPanel->SetPart(m_clientPart ? m_clientPart->GetPart() : nullptr);
        // The toggles are hidden in this mode but still read by UpdateControlStates,
        // OnEditorValueChanged and ColourPartFor's caller. They must be on, or the first edit
        // would take the client part and the text as not set and drop both.
        m_clientOverride->SetChecked(true);
        m_textOverride->SetChecked(true);
        m_listPanel->SetNonClientList(m_nonClientList, false, true);
    } else {
        RCPtr<LDockedPart> baseClient;
        RCPtr<LNonClientList> baseList;
        RCPtr<LLookTextDescriptor> baseText;
        if (look) {
            // The inherited components go into locals, because the members are to hold the
            // overrides and the two must be told apart below.
            look->GetBaseComponents(baseClient, baseList, baseText);
            m_clientPart = look->GetClientPartOverride();
            m_nonClientList = look->GetNonClientListOverride();
            m_text = look->GetTextOverride();
        }
        // Recorded before the inherited values fill the gaps; afterwards a null member no longer
        // shows that a component is not overridden.
        const bool clientOverridden = static_cast<bool>(m_clientPart);
        const bool listOverridden = static_cast<bool>(m_nonClientList);
        const bool textOverridden = static_cast<bool>(m_text);
        // What is not overridden shows what the look inherits.
        if (!clientOverridden)
            m_clientPart = baseClient;
        if (!listOverridden)
            m_nonClientList = baseList;
        if (!textOverridden)
            m_text = baseText;
        m_partPanel->SetPart(m_clientPart ? m_clientPart->GetPart() : nullptr);
        m_clientOverride->SetChecked(clientOverridden);
        m_textOverride->SetChecked(textOverridden);
        m_listPanel->SetNonClientList(m_nonClientList, true, listOverridden);
        // StoreOverrides writes the list without asking a toggle, so an inherited list left here
        // would be stored as an override. The client part and the text may stay, since their
        // toggles filter them there.
        if (!listOverridden)
            m_nonClientList = nullptr;
    }
    if (m_clientPart) {
        const LDockedPart::Geometry& geometry = m_clientPart->GetGeometry();
        ShowFieldValue(*m_offsets[kLookLeft], geometry.offsetLeft);
        ShowFieldValue(*m_offsets[kLookTop], geometry.offsetTop);
        ShowFieldValue(*m_offsets[kLookRight], geometry.offsetRight);
        ShowFieldValue(*m_offsets[kLookBottom], geometry.offsetBottom);
    }

    // Compared by identity: the shared default object is the marker for "no text". An override
    // that holds it thus shows the override toggle on and the text toggle off, while a null text
    // leaves both without a text to show.
    const bool shown = m_text && m_text.Get() != LLookTextDescriptor::Default().Get();
    // Kept for ColourPartFor, which gives this same part back as long as the colour is unchanged.
    m_shownTextPart = shown ? m_text->GetPart() : nullptr;
    m_textShown->SetChecked(shown);
    if (shown) {
        ShowPlacement(m_text->GetPlacement());
        const LVisualPartDescriptor* colorPart = m_text->GetPart().Get();
        const LColorizer* colorizer = colorPart ? colorPart->GetColorizer().Get() : nullptr;
        // A text without a colour part is drawn black.
        m_colorSelector->SetColor(colorizer ? colorizer->GetColor() : RGBAColor(0.0f, 0.0f, 0.0f, 1.0f));
        // The shared text is only read: one without a font gets an empty one
        // shown, not stored into it.
        const RCPtr<LFontDescriptor> font = m_text->GetFont() ? m_text->GetFont() : LFontDescriptor::Create();
        // No parent font is given, so unset properties show the values of defaultFont and the
        // parent button is disabled.
        m_fontPanel->SetFontDescriptor(font, defaultFont, nullptr, false);
    } else {
        // Sensible values for the hidden fields, ready for the moment the user turns the text on.
        ShowPlacement(DefaultPlacement());
        m_fontPanel->SetFontDescriptor(LFontDescriptor::Create(), defaultFont, nullptr, false);
    }
    // Brings the sections in line with the toggles set above. No sender is given and m_updating is
    // still set, so this cannot end in a rebuild or a notice.
    UpdateControlStates(nullptr, nullptr);
    return S_OK;
}

// For a look of its own. In override mode the members hold parts of an override and not a whole
// look, so the call is refused and out stays as it was.
HRESULT LLookEditPanel::GetLook(RCPtr<LLookDescriptor>& out) const {
    if (m_overrideMode)
        return E_INVALIDARG;
    // Asks the registry for a base with these three components, so an equal one that exists is
    // shared.
    RCPtr<LLookDescriptorBase> base =
        LLookDescriptorBase::FindOrCreate(m_clientPart, m_nonClientList, m_text);
    // Looks of equal values may each have a name of their own: the registry
    // gives the first, and the control would name another look than it did.
    if (base && m_shownBase && m_shownBase->HasSameParts(base.Get()))
        base = m_shownBase;
    // With no base, out becomes null and the result is still S_OK; callers must test the pointer.
    out = base ? LLookDescriptor::Create(base) : RCPtr<LLookDescriptor>();
    return S_OK;
}

HRESULT LLookEditPanel::StoreOverrides(const RCPtr<LLookDescriptor>& look) const {
    if (!look || !m_overrideMode)
        return E_INVALIDARG;
    // A null component means that the look inherits it. SetLook may have put inherited values into
    // m_clientPart and m_text for display, so each passes only when its toggle is on. The list
    // needs no such test: it is null after SetLook unless overridden, and later comes from the
    // list panel.
    look->SetComponents(Editing::IsOn(m_clientOverride.Get()) ? m_clientPart : RCPtr<LDockedPart>(),
                        m_nonClientList,
                        Editing::IsOn(m_textOverride.Get()) ? m_text : RCPtr<LLookTextDescriptor>());
    return S_OK;
}

// --- Handlers ----------------------------------------------------------------------------------

HRESULT LLookEditPanel::UpdateControlStates(const RCPtr<LNotificationDistributor>& sender,
                                            const RCPtr<LNotification>& notification) {
    // Toggles can notify as soon as they are registered, but the children below exist for certain
    // only once m_bound is true.
    if (!m_bound)
        return 1;
    const RCPtr<LControl> keep(this);
    const bool clientOn = Editing::IsOn(m_clientOverride.Get());
    Editing::ExpandSection(m_clientPosition.Get(), clientOn);
    // The part panel itself stays; just its editor goes, together with the offsets above.
    m_partPanel->SetEditorHidden(!clientOn);
    const bool textOn = Editing::IsOn(m_textOverride.Get());
    const bool textShown = Editing::IsOn(m_textShown.Get());
    // Copying makes sense when there is a text to copy, so both toggles must be on: with the
    // override on and the text off, the button and the editor are hidden while the text toggle
    // stays.
    if (m_copyButton)
        m_copyButton->SetVisible(textOn && textShown);
    Editing::ExpandSection(m_textEditor.Get(), textOn && textShown);
    // The text toggle depends on the override toggle alone. If it also depended on itself, a text
    // switched off could not be switched on again.
    m_textShown->SetVisible(textOn);
    // Each of the three toggles changes the look at once: switching the
    // client override off and closing must not leave it on.
    if (IsSentBy(sender, m_textOverride.Get()) || IsSentBy(sender, m_textShown.Get()) ||
        IsSentBy(sender, m_clientOverride.Get()))
        OnEditorValueChanged(sender, notification);
    return 1;
}

HRESULT LLookEditPanel::OnEditorValueChanged(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&) {
    // Stops SetLook's own changes here. Without it, the first field SetLook fills would replace
    // the components it has just taken from the look.
    if (m_updating || !m_bound)
        return 1;
    const RCPtr<LControl> keep(this);
    // All three components are rebuilt whichever child changed, so the members match the fields as
    // a whole when the owner is told.
    if (Editing::IsOn(m_clientOverride.Get())) {
        RCPtr<LVisualPartDescriptor> part;
        m_partPanel->BuildPartDescriptor(part);
        LDockedPart::Geometry geometry;
        geometry.edges = kAllEdges;
        geometry.offsetLeft = ReadFieldTruncated(*m_offsets[kLookLeft]);
        geometry.offsetTop = ReadFieldTruncated(*m_offsets[kLookTop]);
        geometry.offsetRight = ReadFieldTruncated(*m_offsets[kLookRight]);
        geometry.offsetBottom = ReadFieldTruncated(*m_offsets[kLookBottom]);
        m_clientPart = LDockedPart::Create(part, geometry);
    } else {
        // Inherit the client part. This branch is for override mode, as SetLook keeps the toggle
        // on in the other.
        m_clientPart = nullptr;
    }
    // The list panel decides on its own what is overridden, so its answer is taken as it is.
    m_listPanel->GetNonClientList(m_nonClientList);
    // Three outcomes in override mode: toggle off gives null, which inherits the text; text shown
    // gives a text built from the fields; text hidden gives the default marker, which says that
    // the look has none. A null in the last case would bring the inherited text back.
    if (!Editing::IsOn(m_textOverride.Get())) {
        m_text = nullptr;
    } else if (Editing::IsOn(m_textShown.Get())) {
        RGBAColor color;
        m_colorSelector->GetColor(color);
        RCPtr<LFontDescriptor> font;
        // Required by the call but not used: SetLook gives the font panel no parent font to
        // inherit from.
        bool inherits = false;
        m_fontPanel->GetFontDescriptor(font, inherits);
        // A new text object, so one that other looks share is not changed by an edit here.
        m_text = LLookTextDescriptor::Create(ReadPlacement(), ColourPartFor(color), font.Get());
    } else {
        // Override mode records "no text" with the shared marker.
        m_text = m_overrideMode ? LLookTextDescriptor::Default() : RCPtr<LLookTextDescriptor>();
    }
    // Sent last, so that an owner calling GetLook or StoreOverrides from its handler gets the
    // components just built.
    SendNotification(kLookValueChange);
    return 1;
}

RCPtr<LVisualPartDescriptor> LLookEditPanel::ColourPartFor(const RGBAColor& color) const {
    // m_shownTextPart is set by SetLook and not by edits, so it stays the look's original part:
    // red changed to blue and back to red returns that part and not a new one. The comparison uses
    // the packed colours, so differences too small to survive packing do not count as a change.
    const LColorizer* shownColorizer = m_shownTextPart ? m_shownTextPart->GetColorizer().Get() : nullptr;
    // The colour shown unchanged keeps the part, whatever else it has
    // (its name, a fill of another kind): a colour set back by hand is the
    // part the look had.
    if (shownColorizer != nullptr && shownColorizer->GetColor().ToARGB() == color.ToARGB())
        return m_shownTextPart;
    // A new colour keeps the size of the part it replaces; a text that had no part gets a square
    // of kColorPartSide.
    const PointT<int32_t> size =
        m_shownTextPart ? m_shownTextPart->GetSize() : PointT<int32_t>(kColorPartSide, kColorPartSide);
    // The new fill is a solid one, so the second colour and the four numbers are left at zero or
    // default. Both lookups are find-or-create, so equal colours and parts are shared.
    const RCPtr<LColorizer> colorizer =
        LColorizer::FindOrCreate(color, LColorizer::Solid, RGBAColor(), 0.0f, 0.0f, 0.0f, 0.0f);
    return LVisualPartDescriptor::FindOrCreate(colorizer, size, ResizeType::Stretch, 1.0f, ImageFileRef());
}

HRESULT LLookEditPanel::OnCopyToAllOtherLooks(const RCPtr<LNotificationDistributor>&,
                                              const RCPtr<LNotification>&) {
    // The panel knows one look only, so the copying is left to the owner, which can read the
    // current text from the panel. Nothing is changed here.
    SendNotification(kCopyRequest);
    return 0;
}

} // namespace TQ
