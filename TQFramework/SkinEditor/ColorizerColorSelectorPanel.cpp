/*
 * Keeps one colour in step across a named-colour combo, a hex box and four number fields. The
 * number fields are the working store: GetColor packs them, and both the combo and the hex path
 * start from or consult them. User input takes one route, OnInputChange, which works out the new
 * colour, compares it with the colour shown last, has SetColor write it to every input and then
 * notifies the owner. While SetColor writes, m_updating makes the handler ignore the notices its
 * own writes raise. The swatch list is shared by the process: the first panel's BindAndSetUp fills
 * it and the last panel's destructor empties it.
 */
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/TaggableConstWrapper.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/SkinEditor/NamedColors.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace TQ {

namespace {

// BindAndSetUp picks a row by its Child enumerator, so the rows have to stay in the order of that
// enum. The last argument, where given, names the parent to look under: "textBox" is searched
// inside "hexPanel".
constexpr ChildBinding kSelectorChildren[] = {
    BindChild<LCheckedComboBox>(L"comboBoxColor", "TQ::LCheckedComboBox", BindingNeed::Required),
    BindChild<LControl>(L"hexPanel", "TQ::LControl", BindingNeed::Required),
    BindChild<LTextBox>(L"textBox", "TQ::LTextBox", BindingNeed::Required, L"hexPanel"),
    BindChild<LControl>(L"rgbPanel", "TQ::LControl", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownR", "TQ::LNumericUpDown", BindingNeed::Required, L"rgbPanel"),
    BindChild<LNumericUpDown>(L"numericUpDownG", "TQ::LNumericUpDown", BindingNeed::Required, L"rgbPanel"),
    BindChild<LNumericUpDown>(L"numericUpDownB", "TQ::LNumericUpDown", BindingNeed::Required, L"rgbPanel"),
    BindChild<LNumericUpDown>(L"numericUpDownA", "TQ::LNumericUpDown", BindingNeed::Required, L"rgbPanel"),
};
constexpr BindingTable kSelectorBindings("TQ::LColorizerColorSelectorPanel", kSelectorChildren);

// Plays two parts: the number fields report their edits under this name, and the panel reports to
// its owner under it.
constexpr const wchar_t* kSelectorValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kSelectorSelectionChange = L"NID_SELECTION_CHANGE";
constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";
constexpr int32_t kHexLength = 8;
constexpr double kChannelMax = 255.0;
// A swatch of the shared list when the combo's first row has no check box.
constexpr long kDefaultSwatchSide = 16;

// Solid colorizers are asked for with this end colour and with zero points, so two requests for
// the same colour reach the registry with the same arguments.
const RGBAColor kNoColor;

// The registry's solid colorizer of color.
RCPtr<LColorizer> SolidColorizer(const RGBAColor& color) {
    return LColorizer::FindOrCreate(color, LColorizer::Solid, kNoColor, 0.0f, 0.0f, 0.0f, 0.0f);
}

// A field's value in range units, truncated toward zero, its low 8 bits.
uint32_t FieldByte(const LNumericUpDown* field) {
    // A field that is not bound counts as 0.
    if (field == nullptr)
        return 0;
    // The cast goes through int64_t because converting a negative double straight to an unsigned
    // type is undefined. 127.9 gives 127, and a value of 256 would wrap to 0 under the mask, so a
    // byte never spills into its neighbour when GetColor packs the four.
    const double value = std::trunc(field->NormalizedToValue(field->GetValue()));
    return static_cast<uint32_t>(static_cast<int64_t>(value)) & 0xFFu;
}

// Rounded half away from zero and held to 32 bits.
long SaturatedWhole(double value) {
    const double rounded = std::round(value);
    // Written as a negated comparison so that NaN, for which each ordering test is false, also
    // ends here instead of reaching the cast. The result is below 1, so SetColor treats such a
    // size as no size.
    if (!(rounded > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<long>(rounded);
}

// The swatch bitmap of an entry of the shared list.
RCPtr<LBitmap> SwatchOfEntry(const RCPtr<LTaggableObject>& entry) {
    // Both casts can fail: an entry that is no wrapper, or a wrapper around something other than a
    // bitmap, gives null, and the callers test for that.
    const auto* wrapper = dynamic_cast<const LTaggableConstWrapper*>(entry.Get());
    if (wrapper == nullptr)
        return nullptr;
    // The wrapper hands out const access only, while the look image and the callers take a plain
    // LBitmap, hence the const_cast.
    return RCPtr<LBitmap>(dynamic_cast<LBitmap*>(const_cast<LRefCountedObject*>(wrapper->GetObject().Get())));
}

} // namespace

const BindingTable& LColorizerColorSelectorPanel::GetBindingTable() {
    return kSelectorBindings;
}

LColorizerColorSelectorPanel::LColorizerColorSelectorPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LColorizerColorSelectorPanel::~LColorizerColorSelectorPanel() {
    // Let go before the count is read. After this, a count of 1 means that only the static pointer
    // in GetSharedList is left; with the member still set the count would be at least 2 and the
    // list would never be emptied here.
    m_sharedList = nullptr;
    // The combo boxes hold the entries, not the list: once no panel holds
    // it, the next panel builds it again.
    const RCPtr<SharedList>& list = GetSharedList();
    if (list->GetRefCount() == 1)
        list->RemoveAll();
}

// --- Shared list -------------------------------------------------------------------------------

const RCPtr<LColorizerColorSelectorPanel::SharedList>& LColorizerColorSelectorPanel::GetSharedList() {
    // The registry the entries' colorizers live in is made first, so it goes
    // after the list at exit.
    static const bool registryFirst = (LColorizer::Registry(), true);
    (void)registryFirst;
    static const RCPtr<SharedList> list = SharedList::Create();
    return list;
}

// Appends without looking at what is there, so the list must be empty or each colour would be
// listed twice. An entry leads back to its named colorizer only through its swatch: wrapper,
// bitmap, then the bitmap's GetColorizer.
void LColorizerColorSelectorPanel::BuildSharedList(const PointT<long>& swatchSize) {
    AssertUIThread();
    SharedList& list = *GetSharedList();
    for (const NamedColor& named : GetNamedColors()) {
        RGBAColor color;
        color.FromARGB(named.argb);
        const RCPtr<LColorizer> colorizer = LColorizer::CreateNamed(
            WString(named.name), color, LColorizer::Solid, kNoColor, 0.0f, 0.0f, 0.0f, 0.0f);
        const RCPtr<LBitmap> swatch = LBitmap::ApplyColorizer(colorizer, 1.0f, swatchSize, nullptr, nullptr);
        list.Add(RCPtr<LTaggableObject>(
            LTaggableConstWrapper::Create(ConstRCPtr<LRefCountedObject>(swatch.Get()))));
    }
}

RCPtr<LBitmap> LColorizerColorSelectorPanel::GetEntrySwatch(uint32_t index) {
    const SharedList& list = *GetSharedList();
    // Tested before GetAt, so any index may be passed in.
    if (index >= list.GetCount())
        return nullptr;
    return SwatchOfEntry(*list.GetAt(index));
}

RCPtr<LColorizer> LColorizerColorSelectorPanel::GetEntryColorizer(uint32_t index) {
    const RCPtr<LBitmap> swatch = GetEntrySwatch(index);
    return swatch ? swatch->GetColorizer() : nullptr;
}

// --- LControl ----------------------------------------------------------------------------------

HRESULT LColorizerColorSelectorPanel::Initialize() {
    return InitializeWithMap(&LColorizerColorSelectorPanel::BindAndSetUp);
}

HRESULT LColorizerColorSelectorPanel::BindAndSetUp() {
    // Keeps the panel alive to the end of the method, as the calls on the children can raise
    // notices whose receivers might drop the last other reference.
    const RCPtr<LControl> keep(this);
    m_colorCombo = kSelectorBindings.Bind<LCheckedComboBox>(*this, kColorCombo);
    m_hexPanel = kSelectorBindings.Bind<LControl>(*this, kHexPanel);
    m_hexBox = kSelectorBindings.Bind<LTextBox>(*this, kHexBox);
    m_rgbPanel = kSelectorBindings.Bind<LControl>(*this, kRgbPanel);
    m_redField = kSelectorBindings.Bind<LNumericUpDown>(*this, kRedField);
    m_greenField = kSelectorBindings.Bind<LNumericUpDown>(*this, kGreenField);
    m_blueField = kSelectorBindings.Bind<LNumericUpDown>(*this, kBlueField);
    m_alphaField = kSelectorBindings.Bind<LNumericUpDown>(*this, kAlphaField);
    // The combo's inner list is tested along with the children because it is dereferenced just
    // below.
    if (!m_colorCombo || !m_hexPanel || !m_hexBox || !m_rgbPanel || !m_redField || !m_greenField ||
        !m_blueField || !m_alphaField || !m_colorCombo->GetCheckedList())
        return E_FAIL;

    // The check boxes show the swatches and take no clicks.
    LCheckedListBox& checkedList = *m_colorCombo->GetCheckedList();
    if (const RCPtr<LButton> box = m_colorCombo->GetCheckBox())
        box->SetDisplayOnly(true);
    checkedList.SetCheckBoxesDisplayOnly(true);

    m_sharedList = GetSharedList();
    // Only the panel that finds the list empty measures and builds. Later panels reuse those
    // swatches, whatever the size of their own check boxes.
    if (m_sharedList->GetCount() == 0) {
        // The swatches take the size of the rows' check boxes, measured on
        // a probe row.
        m_colorCombo->InsertItem(
            static_cast<int32_t>(checkedList.GetItemCount()),
            RCPtr<LTaggableObject>(LWrapperStringable<WString>::CreateItemData(WString())));
        int32_t width = kDefaultSwatchSide;
        int32_t height = kDefaultSwatchSide;
        m_colorCombo->GetCheckBoxSize(width, height);
        // The probe row is deselected and removed again, so the combo is empty when it receives
        // the shared list.
        m_colorCombo->SetSelectedIndex(-1);
        checkedList.RemoveAllItems();
        BuildSharedList(PointT<long>(width, height));
    }
    // The rows have to exist before their icons can be set: row i of the checked list shows the
    // swatch of shared entry i.
    m_colorCombo->SetItems(m_sharedList);
    for (uint32_t i = 0; i < m_sharedList->GetCount(); ++i)
        checkedList.SetItemIcon(i, GetEntrySwatch(i));

    m_hexBox->SetAcceptedCharacters(WString(kHexDigits), true);
    m_hexBox->SetMaxLength(kHexLength);

    for (LNumericUpDown* field :
         {m_redField.Get(), m_greenField.Get(), m_blueField.Get(), m_alphaField.Get()})
        field->SetValueRange(0.0, kChannelMax, 0);
    // Given in range units, so it has to follow SetValueRange. A new panel thereby starts opaque.
    m_alphaField->SetScaledValue(kChannelMax);

    RegisterHandler(&LColorizerColorSelectorPanel::OnInputChange, m_colorCombo.Get(),
                    kSelectorSelectionChange);
    for (LNumericUpDown* field :
         {m_redField.Get(), m_greenField.Get(), m_blueField.Get(), m_alphaField.Get()})
        RegisterHandler(&LColorizerColorSelectorPanel::OnInputChange, field, kSelectorValueChange);
    RegisterHandler(&LColorizerColorSelectorPanel::OnInputChange, m_hexBox.Get(),
                    LTextBox::kValidatedNotification);

    // Reading the fields and showing the result brings the hex box and the combo in line with
    // them, and gives m_shownArgb a value for the first input to be compared with.
    RGBAColor color;
    GetColor(color);
    SetColor(color);
    m_updating = false;
    return S_OK;
}

// --- Colour ------------------------------------------------------------------------------------

HRESULT LColorizerColorSelectorPanel::GetColor(RGBAColor& color) const {
    // Packed as AARRGGBB: alpha 255, red 255, green 128 and blue 0 give FFFF8000.
    const uint32_t argb = FieldByte(m_alphaField.Get()) << 24 | FieldByte(m_redField.Get()) << 16 |
                          FieldByte(m_greenField.Get()) << 8 | FieldByte(m_blueField.Get());
    RGBAColor read;
    read.FromARGB(argb);
    // Registers the colour as every other skin colour is; let go at once.
    SolidColorizer(read);
    color = read;
    return S_OK;
}

void LColorizerColorSelectorPanel::SetColor(const RGBAColor& color) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // Set before the first write. Otherwise a notice from one field would enter OnInputChange
    // while the other fields still hold the old colour, and that mixture would be shown and sent
    // as the user's choice.
    m_updating = true;
    m_shownArgb = color.ToARGB();
    // Red, green, blue, alpha: the same order as the fields array below, with alpha last although
    // it comes first in the packed value.
    const float channels[] = {color.red, color.green, color.blue, color.alpha};
    LNumericUpDown* fields[] = {m_redField.Get(), m_greenField.Get(), m_blueField.Get(), m_alphaField.Get()};
    for (size_t i = 0; i < 4; ++i) {
        if (fields[i] != nullptr) {
            // SetValue takes the normalized position, so the range value is converted first. A
            // channel of 0.5 becomes 127.5 in the field, which FieldByte later reads as 127.
            const float value = channels[i] * static_cast<float>(kChannelMax);
            fields[i]->SetValue(fields[i]->ValueToNormalized(value));
        }
    }
    // The zero padding matters: red with alpha 0 has to read 00FF0000. Shortened to FF0000 it
    // would count as six digits when validated, and those leave the alpha alone.
    if (m_hexBox)
        m_hexBox->SetText(WString::Format(L"%08X", color.ToARGB()));

    // Without a combo, or with one that has no area yet, the swatch part is skipped, since a
    // bitmap of empty size throws. The fields and the hex box are set by then.
    const PointT<long> size = ComboSwatchSize();
    if (m_colorCombo && size.x >= 1 && size.y >= 1) {
        const RCPtr<LColorizer> colorizer = SolidColorizer(color);
        RCPtr<LBitmap> swatch;
        const uint32_t count = m_sharedList ? m_sharedList->GetCount() : 0;
        // Drops remembered pairs past the end of the list, which would otherwise keep entries
        // alive that the list no longer has.
        if (m_knownSwatches.size() > count)
            m_knownSwatches.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            LBitmap* entry = EntrySwatch(i);
            if (entry && colorizer->IsIdentical(entry->GetColorizer().Get())) {
                // Held before the selection's notices run.
                swatch = entry;
                m_colorCombo->SetSelectedIndex(static_cast<int32_t>(i));
                break;
            }
        }
        // No entry owns the colour's colorizer. The selection and the text are both cleared, or
        // the combo would go on naming the colour shown before.
        if (!swatch) {
            swatch = LBitmap::ApplyColorizer(colorizer, 1.0f, size, nullptr, nullptr);
            m_colorCombo->SetSelectedIndex(-1);
            m_colorCombo->SetText(WString());
        }
        m_shownSwatch = swatch;
        m_colorCombo->SetLookImage(swatch, true, false);
    }
    m_updating = false;
}

LBitmap* LColorizerColorSelectorPanel::EntrySwatch(uint32_t index) {
    const RCPtr<LTaggableObject>& entry = *m_sharedList->GetAt(index);
    if (index >= m_knownSwatches.size())
        m_knownSwatches.resize(index + 1);
    KnownSwatch& known = m_knownSwatches[index];
    // A new slot holds a null entry and so differs from a real one, which makes the first visit
    // fill it. If the list was emptied and built again, the new entry differs too and its swatch
    // is looked up afresh. A missing swatch is remembered as null and not searched for twice.
    if (known.entry.Get() != entry.Get()) {
        known.entry = entry;
        // The temporary pointer's hold ends on this line. The raw pointer stays valid because
        // known.entry keeps the wrapper, and the wrapper keeps the bitmap.
        known.swatch = SwatchOfEntry(entry).Get();
    }
    return known.swatch;
}

PointT<long> LColorizerColorSelectorPanel::ComboSwatchSize() const {
    // A size of 0 by 0 makes SetColor leave out its combo part.
    if (!m_colorCombo)
        return PointT<long>(0, 0);
    if (const RCPtr<LLook>& look = m_colorCombo->GetLook(-1)) {
        const RectT<int32_t>& client = look->GetClientRect();
        return PointT<long>(SaturatedWhole(client.width), SaturatedWhole(client.height));
    }
    // Bounds are fractional and get rounded: a width of 99.5 gives 100.
    const RectT<double>& bounds = m_colorCombo->GetBounds();
    return PointT<long>(SaturatedWhole(bounds.width), SaturatedWhole(bounds.height));
}

HRESULT LColorizerColorSelectorPanel::OnInputChange(const RCPtr<LNotificationDistributor>& sender,
                                                    const RCPtr<LNotification>&) {
    if (m_updating)
        return 1;
    const RCPtr<LControl> keep(this);
    const LNotificationDistributor* source = sender.Get();
    RGBAColor color;
    // A combo notice with nothing selected falls through to the last branch, where the fields give
    // the colour, so clearing the selection does not change it. An edited number field takes that
    // branch too, as it already holds its new value.
    if (m_colorCombo && source == m_colorCombo.Get() && m_colorCombo->GetSelectedIndex() >= 0)
        color = ColorOfChosenEntry(m_colorCombo->GetSelectedIndex());
    else if (m_hexBox && source == m_hexBox.Get())
        color = ColorOfHexText();
    else
        GetColor(color);
    // A field left as it was (a click into the hex box validates its text)
    // is no change for the owner to apply.
    const bool changed = color.ToARGB() != m_shownArgb;
    // Runs after the comparison because it overwrites m_shownArgb, and runs even when nothing
    // changed, so that a hex box left with three digits shows the full colour again.
    SetColor(color);
    // Sent last, when the fields hold the new colour and an owner that calls GetColor from its
    // handler reads it.
    if (changed)
        SendValueChange();
    return 1;
}

RGBAColor LColorizerColorSelectorPanel::ColorOfChosenEntry(int32_t index) const {
    RGBAColor color;
    // An entry without a swatch or colorizer leaves the colour as RGBAColor constructs it.
    const RCPtr<LBitmap> swatch = SwatchOfEntry(m_colorCombo->GetItem(static_cast<uint32_t>(index)));
    if (swatch && swatch->GetColorizer())
        color = swatch->GetColorizer()->GetColor();
    // The alpha field gives the named colour its alpha, unless it shows 0;
    // a colour transparent by its name stays transparent, or it could
    // never be chosen while the field shows its default.
    const uint32_t alpha = FieldByte(m_alphaField.Get());
    // With the field at 128, an opaque named colour comes back with alpha 128; with the field at 0
    // it stays opaque.
    if (alpha != 0 && color.alpha != 0.0f)
        color.alpha = static_cast<float>(alpha) * RGBAColor::kByteStep;
    return color;
}

RGBAColor LColorizerColorSelectorPanel::ColorOfHexText() const {
    // The digits change the colour shown: six keep its alpha, two its
    // colour, and a length of no meaning changes nothing.
    RGBAColor color;
    GetColor(color);
    // With 80112233 shown, "FF0000" gives 80FF0000, "40" gives 40112233 and "123" leaves 80112233.
    color.FromHexText(m_hexBox->GetText().ToStdString().c_str());
    return color;
}

void LColorizerColorSelectorPanel::SendValueChange() {
    SendNotification(kSelectorValueChange);
}

} // namespace TQ
