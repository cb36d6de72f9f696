/*
 * Lets the user edit one font property by property, where a property is either set here or shown
 * greyed with an inherited value. Initialize binds the children by table row, fills the lists and
 * routes the children's changes to OnControlValueChanged. SetFontDescriptor records the inherited
 * values in m_appFont and m_parentFont and then shows the font; GetFontDescriptor builds a new
 * descriptor from the state of the children, so the edited values live in the controls and not in
 * members. Showing and handling share m_updating: while it is set, the handler still adjusts the
 * fields but sends no notice.
 */
#include "TQFramework/SkinEditor/FontSelectionPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/Renderer/InstalledFontNames.h"
#include "TQFramework/SkinEditor/FontFamilyList.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <iterator>
#include <string>

namespace TQ {

namespace {

// The row order is the order of the Child enum, because Initialize passes those values to Bind as
// row numbers. Two rows of the same class swapped here would still compile and would bind the
// wrong control.
constexpr ChildBinding kFontChildren[] = {
    BindChild<LButton>(L"buttonOverrideFontName", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonOverrideFontStyle", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonOverrideFontSize", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonFromParent", "TQ::LButton", BindingNeed::Required, L"inheritsFromPanel"),
    BindChild<LButton>(L"buttonFromApp", "TQ::LButton", BindingNeed::Required, L"inheritsFromPanel"),
    BindChild<LButton>(L"buttonIsRelative", "TQ::LButton", BindingNeed::Required),
    BindChild<LComboBox>(L"comboBoxFont", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LComboBox>(L"comboBoxStyle", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LComboBox>(L"comboBoxXTextOverflow", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LComboBox>(L"comboBoxYTextOverflow", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LButton>(L"buttonOverrideXTextOverflow", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonOverrideYTextOverflow", "TQ::LButton", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownFontSize", "TQ::LNumericUpDown", BindingNeed::Required),
};
// Catches a row added or removed on one side only; it cannot see a wrong order.
static_assert(std::size(kFontChildren) == LFontSelectionPanel::kChildCount);
// Rows follow the Text enum, which Initialize uses to look the texts up.
constexpr TextBinding kFontTexts[] = {
    {L"LABEL_APP_FONT_NAME", TextTable::Control, L"", ""},
    {L"LABEL_APP_FONT_STYLE", TextTable::Control, L"", ""},
    {L"LABEL_APP_FONT_SIZE", TextTable::Control, L"", ""},
};
constexpr BindingTable kFontBindings("TQ::LFontSelectionPanel", kFontChildren, kFontTexts);

// The index is the style value itself, so the order carries meaning: 5 is 4 + 1, UNDERLINE_BOLD,
// and 11 is 8 + 2 + 1, STRIKEOUT_BOLD_ITALIC. The style combo is filled in this order and its
// selected index is stored as the style without conversion.
constexpr const wchar_t* kStyleNames[] = {
    L"REGULAR",
    L"BOLD",
    L"ITALIC",
    L"BOLD_ITALIC",
    L"UNDERLINE",
    L"UNDERLINE_BOLD",
    L"UNDERLINE_ITALIC",
    L"UNDERLINE_BOLD_ITALIC",
    L"STRIKEOUT",
    L"STRIKEOUT_BOLD",
    L"STRIKEOUT_ITALIC",
    L"STRIKEOUT_BOLD_ITALIC",
    L"STRIKEOUT_UNDERLINE",
    L"STRIKEOUT_UNDERLINE_BOLD",
    L"STRIKEOUT_UNDERLINE_ITALIC",
    L"STRIKEOUT_UNDERLINE_BOLD_ITALIC",
};
// Index: the overflow value (LFontDescriptor::kOverflowClip ...).
constexpr const wchar_t* kOverflowNames[] = {L"Clip", L"Expand", L"Wrap", L"Ellipsis"};

// Both the notice heard from the buttons and the size field and the one the panel sends to its
// owner.
constexpr const wchar_t* kFontPanelChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kFontComboChange = LComboBox::kSelectionChangeNotification;

} // namespace

const BindingTable& LFontSelectionPanel::GetBindingTable() {
    return kFontBindings;
}

std::span<const wchar_t* const> LFontSelectionPanel::GetStyleNames() {
    return kStyleNames;
}

LFontSelectionPanel::LFontSelectionPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LFontSelectionPanel::~LFontSelectionPanel() = default;

// Clears m_sizeField too, which is what makes IsBound false, so the public calls and the handler
// turn back at their first check instead of using a null child.
void LFontSelectionPanel::DropChildren() {
    for (RCPtr<LButton>* button : {&m_overrideFamily, &m_overrideStyle, &m_overrideSize, &m_fromParent,
                                   &m_fromApp, &m_relativeSize, &m_overrideXOverflow, &m_overrideYOverflow})
        *button = nullptr;
    for (RCPtr<LComboBox>* combo : {&m_familyCombo, &m_styleCombo, &m_xOverflowCombo, &m_yOverflowCombo})
        *combo = nullptr;
    m_sizeField = nullptr;
}

bool LFontSelectionPanel::IsBound() const {
    // Initialize binds all of them or none.
    return static_cast<bool>(m_sizeField);
}

HRESULT LFontSelectionPanel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    if (FAILED(MakeHandlerMap()))
        return result;
    // Filling lists and setting ranges can make children report changes, and the routes exist
    // before the last lists are filled; with the flag set none of this reaches the owner as a
    // user's edit.
    const FlagScope updating(m_updating);
    try {
        const auto button = [&](Child row) { return kFontBindings.Bind<LButton>(*this, row); };
        const auto combo = [&](Child row) { return kFontBindings.Bind<LComboBox>(*this, row); };
        m_overrideFamily = button(kOverrideFamilyButton);
        m_overrideStyle = button(kOverrideStyleButton);
        m_overrideSize = button(kOverrideSizeButton);
        m_fromParent = button(kFromParentButton);
        m_fromApp = button(kFromAppButton);
        m_relativeSize = button(kRelativeSizeButton);
        m_familyCombo = combo(kFamilyCombo);
        m_styleCombo = combo(kStyleCombo);
        m_xOverflowCombo = combo(kXOverflowCombo);
        m_yOverflowCombo = combo(kYOverflowCombo);
        m_overrideXOverflow = button(kOverrideXOverflowButton);
        m_overrideYOverflow = button(kOverrideYOverflowButton);
        m_sizeField = kFontBindings.Bind<LNumericUpDown>(*this, kSizeField);
        // Without every child the panel cannot show a font: it keeps none
        // (each missing one was logged).
        if (!m_overrideFamily || !m_overrideStyle || !m_overrideSize || !m_fromParent || !m_fromApp ||
            !m_relativeSize || !m_familyCombo || !m_styleCombo || !m_xOverflowCombo || !m_yOverflowCombo ||
            !m_overrideXOverflow || !m_overrideYOverflow || !m_sizeField) {
            DropChildren();
            return E_FAIL;
        }

        StringArray overflows;
        FillTextOverflowList(0, overflows);
        Fill(*m_xOverflowCombo, overflows);
        // FillTextOverflowList appends. Without this the vertical list would hold the four
        // horizontal names followed by its own two, six items in place of two.
        overflows.RemoveAll();
        FillTextOverflowList(1, overflows);
        Fill(*m_yOverflowCombo, overflows);

        m_sizeField->SetValueRange(kSizeMinimum, kSizeMaximum, 0);
        m_sizeField->SetDecimalPlaces(kSizeDecimals);
        m_sizeField->SetIncrement(kSizeStep);

        // The combo boxes are heard through their selection notice, the other children through the
        // value change. buttonFromApp has no route: it forms a radio pair with buttonFromParent,
        // whose change stands for both.
        const struct {
            LControl* child;
            const wchar_t* notification;
        } routes[] = {
            {m_fromParent.Get(), kFontPanelChange},        {m_relativeSize.Get(), kFontPanelChange},
            {m_familyCombo.Get(), kFontComboChange},       {m_styleCombo.Get(), kFontComboChange},
            {m_sizeField.Get(), kFontPanelChange},         {m_overrideFamily.Get(), kFontPanelChange},
            {m_overrideStyle.Get(), kFontPanelChange},     {m_overrideSize.Get(), kFontPanelChange},
            {m_overrideXOverflow.Get(), kFontPanelChange}, {m_overrideYOverflow.Get(), kFontPanelChange},
            {m_xOverflowCombo.Get(), kFontComboChange},    {m_yOverflowCombo.Get(), kFontComboChange},
        };
        for (const auto& route : routes)
            RegisterHandler(&LFontSelectionPanel::OnControlValueChanged, route.child, route.notification);

        StringArray families;
        // The result is not checked: a machine with no families leaves the combo box empty, and
        // ShowFamily can still show a name as plain text.
        FillFontFamilyList(families);
        Fill(*m_familyCombo, families);
        StringArray styles;
        for (const wchar_t* style : kStyleNames)
            styles.Add(WString(style));
        Fill(*m_styleCombo, styles);

        const RCPtr<LControl>& parent = GetParent();
        // The same panel serves several dialogs. Under the application's editor there is no
        // application font to override, so the three buttons take captions of their own; elsewhere
        // they keep the skin's.
        if (parent && parent->GetName() == WString(kAppEditorName)) {
            m_overrideFamily->SetText(kFontBindings.GetText(*this, kAppFamilyText));
            m_overrideStyle->SetText(kFontBindings.GetText(*this, kAppStyleText));
            m_overrideSize->SetText(kFontBindings.GetText(*this, kAppSizeText));
        }
    } catch (const std::exception& error) {
        DebugLog(std::string("TQ::LFontSelectionPanel \"") + GetName().ToStdString() +
                 "\": setting up failed: " + error.what());
        // The routes may already be registered when something throws. With the children dropped, a
        // late notification ends at the IsBound check in OnControlValueChanged.
        DropChildren();
        return E_FAIL;
    }
    return S_OK;
}

void LFontSelectionPanel::Fill(LComboBox& combo, const StringArray& texts) {
    // The count comes first, so that the items exist before their texts are set; an empty array
    // leaves a combo box with no items.
    combo.SetItemCount(texts.GetCount());
    for (uint32_t i = 0; i < texts.GetCount(); ++i)
        combo.SetItemText(i, *texts.GetAt(i));
}

HRESULT LFontSelectionPanel::FillFontFamilyList(StringArray& list) {
    return ListFontFamilies(InstalledFontNames::System(), list);
}

HRESULT LFontSelectionPanel::FillTextOverflowList(int32_t axis, StringArray& list) {
    // Text wraps, and ends in an ellipsis, only along the horizontal axis.
    const size_t count = axis == 0 ? 4 : axis == 1 ? 2 : 0;
    if (count == 0)
        return E_FAIL;
    for (size_t i = 0; i < count; ++i)
        list.Add(WString(kOverflowNames[i]));
    return S_OK;
}

// Serves family, style and size only. SetFontDescriptor copies no overflows into m_parentFont, so
// the overflow code reads m_appFont directly, whichever radio button is on.
const LFontSelectionPanel::InheritedFont& LFontSelectionPanel::Inherited() const {
    return m_fromParent && m_fromParent->IsOn() ? m_parentFont : m_appFont;
}

void LFontSelectionPanel::ShowFamily(const WString& family) {
    const RCPtr<LListBox>& list = m_familyCombo->GetListBox();
    // Gives -1 when the family is not in the list or the combo box has no list; selecting index -1
    // then clears the choice left from the font shown before.
    const int32_t found = list ? list->SelectItemByText(family, -1, true) : -1;
    m_familyCombo->SetSelectedIndex(found);
    if (found < 0)
        // Kept as the text, so that reading the font back keeps it.
        m_familyCombo->UpdateText(family, true);
}

void LFontSelectionPanel::ShowSize(double size) {
    ShowFieldValue(*m_sizeField, size);
}

// Checks the arguments before the binding: a null edited font gives E_INVALIDARG, an unbound panel
// E_FAIL, and neither changes what is shown. For each property the toggle is set first, then the
// value, then the enabled state, so that a reaction of the handler to the toggle is overwritten by
// the value that belongs there.
HRESULT LFontSelectionPanel::SetFontDescriptor(const RCPtr<LFontDescriptor>& edited,
                                               const RCPtr<LFontDescriptor>& fallback,
                                               const RCPtr<LFontDescriptor>& parentFont,
                                               bool inheritsFromParent) {
    AssertUIThread();
    if (!edited)
        return E_INVALIDARG;
    if (!IsBound())
        return E_FAIL;
    // Holds a reference to the panel, so that it outlives the call even if something run by a
    // child's change lets go of it.
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    m_parentDescriptor = parentFont;

    // The radio pair comes before the override toggles because Inherited, which the handler may
    // call while they are being set, reads m_fromParent.
    m_fromParent->SetChecked(inheritsFromParent);
    m_fromApp->SetChecked(!inheritsFromParent);
    m_relativeSize->SetChecked(edited->sizeIsRelative);
    m_fromParent->SetEnabled(static_cast<bool>(parentFont));

    // Copied by value, since the handler needs these values later, when the user switches an
    // override off.
    if (fallback) {
        m_appFont.family = fallback->family;
        m_appFont.size = fallback->size;
        m_appFont.style = fallback->style;
        m_appFont.xOverflow = fallback->xOverflow;
        m_appFont.yOverflow = fallback->yOverflow;
    }
    // The overflows are left out on purpose of the record's use: they are inherited from the
    // application's font alone.
    if (parentFont && inheritsFromParent) {
        m_parentFont.family = parentFont->family;
        m_parentFont.size = parentFont->size;
        m_parentFont.style = parentFont->style;
    }
    const InheritedFont& inherited = inheritsFromParent ? m_parentFont : m_appFont;

    // An empty family means not overridden. With an empty family here and "Papyrus" in the
    // inherited record, the button is off and the combo box shows "Papyrus" greyed.
    const bool familySet = !edited->family.IsEmpty();
    m_overrideFamily->SetChecked(familySet);
    ShowFamily(familySet ? edited->family : inherited.family);
    m_familyCombo->SetEnabled(familySet);

    const bool styleSet = edited->style != LFontDescriptor::kNotSet;
    m_overrideStyle->SetChecked(styleSet);
    m_styleCombo->SetSelectedIndex(styleSet ? edited->style : inherited.style);
    m_styleCombo->SetEnabled(styleSet);

    // A size above 0 counts as set; for an unset one the inherited size replaces the number shown
    // just before.
    const bool sizeSet = edited->size > 0.0f;
    m_overrideSize->SetChecked(sizeSet);
    ShowSize(edited->size);
    m_sizeField->SetEnabled(sizeSet);
    if (sizeSet) {
        m_relativeSize->SetEnabled(edited->sizeIsRelative);
    } else {
        ShowSize(inherited.size);
        m_relativeSize->SetEnabled(false);
    }

    const bool xSet = edited->xOverflow != LFontDescriptor::kNotSet;
    m_overrideXOverflow->SetChecked(xSet);
    m_xOverflowCombo->SetSelectedIndex(xSet ? edited->xOverflow : m_appFont.xOverflow);
    m_xOverflowCombo->SetEnabled(xSet);

    const bool ySet = edited->yOverflow != LFontDescriptor::kNotSet;
    m_overrideYOverflow->SetChecked(ySet);
    m_yOverflowCombo->SetSelectedIndex(ySet ? edited->yOverflow : m_appFont.yOverflow);
    m_yOverflowCombo->SetEnabled(ySet);
    return S_OK;
}

// Properties whose override is off keep what LFontDescriptor::Create gave them, apart from the
// overflows, which are written either way.
HRESULT LFontSelectionPanel::GetFontDescriptor(RCPtr<LFontDescriptor>& font, bool& inheritsFromParent) const {
    AssertUIThread();
    if (!IsBound())
        return E_FAIL;
    font = LFontDescriptor::Create();
    inheritsFromParent = m_fromParent->IsOn();
    // Reads the text and not the selected item, because a family missing from the list has no item
    // and would otherwise be lost.
    if (m_overrideFamily->IsOn())
        font->family = m_familyCombo->GetText();
    if (m_overrideStyle->IsOn())
        font->style = m_styleCombo->GetSelectedIndex();
    if (m_overrideSize->IsOn()) {
        font->size = static_cast<float>(ReadFieldValue(*m_sizeField));
        font->sizeIsRelative = m_relativeSize->IsOn();
    }
    // The index can be stored as it is, since the lists are filled in the order of the overflow
    // values.
    font->xOverflow =
        m_overrideXOverflow->IsOn() ? m_xOverflowCombo->GetSelectedIndex() : LFontDescriptor::kNotSet;
    font->yOverflow =
        m_overrideYOverflow->IsOn() ? m_yOverflowCombo->GetSelectedIndex() : LFontDescriptor::kNotSet;
    return S_OK;
}

// One handler for all routed children, told apart by the sender. The chosen family, style, size
// and overflows and the parent radio button have no branch: their change is simply passed on as
// the panel's notice.
HRESULT LFontSelectionPanel::OnControlValueChanged(const RCPtr<LNotificationDistributor>& sender,
                                                   const RCPtr<LNotification>&) {
    if (!IsBound())
        return 1;
    const RCPtr<LControl> keep(this);
    if (IsSentBy(sender, m_overrideFamily.Get())) {
        const bool on = m_overrideFamily->IsOn();
        m_familyCombo->SetEnabled(on);
        if (!on)
            ShowFamily(Inherited().family);
    } else if (IsSentBy(sender, m_overrideStyle.Get())) {
        const bool on = m_overrideStyle->IsOn();
        m_styleCombo->SetEnabled(on);
        if (!on)
            m_styleCombo->SetSelectedIndex(Inherited().style);
    } else if (IsSentBy(sender, m_overrideSize.Get())) {
        const bool on = m_overrideSize->IsOn();
        m_sizeField->SetEnabled(on);
        m_relativeSize->SetEnabled(on);
        // The relative flag belongs to an overridden size, so it goes off with it. If that makes
        // the button notify, the nested run shows the same inherited size and sends its own notice
        // before this one.
        if (!on) {
            m_relativeSize->SetChecked(false);
            ShowSize(Inherited().size);
        }
    } else if (IsSentBy(sender, m_relativeSize.Get())) {
        // The number changes its meaning with this button, so the old one is not carried over: a
        // relative size starts at 0, an absolute one at the inherited size.
        ShowSize(m_relativeSize->IsOn() ? 0.0 : Inherited().size);
    } else if (IsSentBy(sender, m_overrideXOverflow.Get())) {
        const bool on = m_overrideXOverflow->IsOn();
        m_xOverflowCombo->SetEnabled(on);
        if (!on)
            m_xOverflowCombo->SetSelectedIndex(m_appFont.xOverflow);
    } else if (IsSentBy(sender, m_overrideYOverflow.Get())) {
        const bool on = m_overrideYOverflow->IsOn();
        m_yOverflowCombo->SetEnabled(on);
        if (!on)
            m_yOverflowCombo->SetSelectedIndex(m_appFont.yOverflow);
    }
    // Sent after the reaction, so an owner that calls GetFontDescriptor from its handler reads the
    // fields already adjusted.
    if (!m_updating)
        SendNotification(kFontPanelChange);
    return 1;
}

} // namespace TQ
