/*
 * Turns one normalised value into a choice among the 33 palette colours and back. A click reaches
 * OnColorButtonValueChange, which makes the button's position in m_buttons the new value;
 * OnValueChanged reads the index back from the value and switches the buttons to match. m_buttons
 * runs in the order of kPalette and keeps a null where a button is missing, so one number serves
 * as button position, palette index and value in range units. Initialize must have filled the list
 * and set the range before any of this works.
 */
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"

#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Renderer.h"

#include <algorithm>

using namespace TQ;

namespace {

using PaletteEntry = LColorPaletteView::Entry;

// Eight columns of four rows, then "color33" alone under "color1".
constexpr std::array<PaletteEntry, LColorPaletteView::kColorCount> kPalette = {{
    {L"color1", 0xFF000000u},  {L"color2", 0xFFFF0000u},  {L"color3", 0xFFFF0012u},
    {L"color4", 0xFFFF1C00u},  {L"color5", 0xFFFF5000u},  {L"color6", 0xFFD07000u},
    {L"color7", 0xFFFFFF00u},  {L"color8", 0xFFE04020u},  {L"color9", 0xFFFF7070u},
    {L"color10", 0xFF40F030u}, {L"color11", 0xFF00FF00u}, {L"color12", 0xFF54A890u},
    {L"color13", 0xFF00C438u}, {L"color14", 0xFF70D070u}, {L"color15", 0xFF008C70u},
    {L"color16", 0xFF4080D0u}, {L"color17", 0xFF7064B4u}, {L"color18", 0xFF00FFFFu},
    {L"color19", 0xFF0070E0u}, {L"color20", 0xFF0000FFu}, {L"color21", 0xFF2000F0u},
    {L"color22", 0xFF3800C4u}, {L"color23", 0xFF5400A8u}, {L"color24", 0xFF704080u},
    {L"color25", 0xFFC000F0u}, {L"color26", 0xFFFF00FFu}, {L"color27", 0xFFC40038u},
    {L"color28", 0xFFE0001Cu}, {L"color29", 0xFFF00A70u}, {L"color30", 0xFFFF69B4u},
    {L"color31", 0xFF8FB0E0u}, {L"color32", 0xFFD0C0FFu}, {L"color33", 0xFFFFFFFFu},
}};

// The binding rows of the buttons, made from the palette so the two
// cannot name different buttons.
constexpr std::array<ChildBinding, LColorPaletteView::kColorCount> MakePaletteButtonRows() {
    // The braces give each row a value at once; before C++20 a constexpr function may not declare
    // an uninitialised array.
    std::array<ChildBinding, LColorPaletteView::kColorCount> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = BindChild<LButton>(kPalette[i].buttonName, "TQ::LButton", BindingNeed::Required);
    return rows;
}

constexpr std::array<ChildBinding, LColorPaletteView::kColorCount> kPaletteButtonRows =
    MakePaletteButtonRows();
constexpr BindingTable kPaletteBindings("LColorPaletteView", kPaletteButtonRows);

constexpr const wchar_t* kPaletteValueChange = L"NID_VALUE_CHANGE";

} // namespace

const std::array<PaletteEntry, LColorPaletteView::kColorCount>& LColorPaletteView::GetColorTable() {
    return kPalette;
}

const BindingTable& LColorPaletteView::GetBindingTable() {
    return kPaletteBindings;
}

LColorPaletteView::LColorPaletteView(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LColorPaletteView::~LColorPaletteView() = default;

HRESULT LColorPaletteView::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    // One route for the value changes of all 33 buttons.
    const HRESULT subscribed =
        RegisterChildHandler(&LColorPaletteView::OnColorButtonValueChange, kPaletteValueChange);
    if (FAILED(subscribed))
        TQ_THROW_FAILED_RESULT(subscribed);
    // Emptied first so that positions start again at 0 and stay equal to the palette indices.
    m_buttons.clear();
    for (size_t i = 0; i < kColorCount; ++i) {
        const RCPtr<LButton> button = kPaletteBindings.Bind<LButton>(*this, i);
        // A null is stored too, or the later buttons would move down: with "color5" missing, entry
        // 4 is null and "color6" still stands at 5.
        m_buttons.push_back(button);
        if (!button)
            continue;
        button->SetAutoValueSet(true);
        button->SetRadio(true);
    }
    // With this range ValueToNormalized and NormalizedToValue work in palette indices, which the
    // click handler and GetCurrentIndex both count on.
    SetValueRange(0.0, kLastIndex, 0);
    SetTabWrap(true);
    return S_OK;
}

uint32_t LColorPaletteView::GetCurrentIndex() const {
    // The range keeps the value within the table; the limit only guards a
    // range someone widened.
    const double index = TruncateToWhole(NormalizedToValue(GetValue()));
    // Whatever the value, the result can index kPalette without a further check: 4.9 was truncated
    // to 4, and a 40 from a widened range becomes 32.
    return static_cast<uint32_t>(std::clamp(index, 0.0, kLastIndex));
}

Color LColorPaletteView::GetCurrentColor() const {
    return kPalette[GetCurrentIndex()].color;
}

HRESULT LColorPaletteView::OnValueChanged() {
    // Holds a reference for the length of the loop, so that nothing set off by SetChecked can
    // destroy the view while m_buttons is being walked.
    const RCPtr<LControl> keep(this);
    // Read once, so each button is compared with the same index: at 4, "color5" goes on and the
    // others off.
    const uint32_t index = GetCurrentIndex();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (const RCPtr<LButton> button = m_buttons[i])
            button->SetChecked(i == index);
    }
    return S_OK;
}

HRESULT LColorPaletteView::OnColorButtonValueChange(const RCPtr<LNotificationDistributor>& sender,
                                                    const RCPtr<LNotification>&) {
    const auto* button = dynamic_cast<const LButton*>(sender.Get());
    const auto found =
        std::find_if(m_buttons.begin(), m_buttons.end(), [button](const RCPtr<LButton>& entry) {
            // The null test matters because m_buttons may hold nulls: a sender that is no button
            // would otherwise match the first missing one.
            return button != nullptr && entry.Get() == button;
        });
    // Another child's value is none of the palette's business.
    if (found == m_buttons.end())
        return 0;
    // A button switched off is the other side of a choice already made.
    if (button->IsOn()) {
        const RCPtr<LControl> keep(this);
        // The position found is the index, so "color5", at position 4, sets the value that stands
        // for 4.
        SetValue(ValueToNormalized(static_cast<double>(found - m_buttons.begin())));
    }
    // Reached for a button going off as well, so both halves of a switch count as handled.
    return 1;
}

HRESULT LColorPaletteView::DrawContent(LRenderer* renderer) {
    if (renderer == nullptr)
        return S_OK;
    // The buttons stand in the content area, moved by the scroll offset.
    const RectT<double> content = GetLookBounds(-1);
    const PointT<double> scroll = GetScrollOffset();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const LButton* button = m_buttons[i].Get();
        if (button == nullptr)
            continue;
        const RectT<double>& bounds = button->GetBounds();
        // Position and size are rounded each on its own: x 10.5 with width 20.5 gives 11 and 21.
        const RectT<long> square(RoundToInt32(ClampCoordinate(content.x - scroll.x + bounds.x)),
                                 RoundToInt32(ClampCoordinate(content.y - scroll.y + bounds.y)),
                                 RoundToInt32(ClampCoordinate(bounds.width)),
                                 RoundToInt32(ClampCoordinate(bounds.height)));
        RGBAColor color;
        // The button's index picks the colour, so a missing button leaves a gap and shifts no
        // colour.
        color.FromARGB(kPalette[i].color.argb);
        renderer->FillAndFrameRect(square, color, color, 1.0f);
    }
    return S_OK;
}
