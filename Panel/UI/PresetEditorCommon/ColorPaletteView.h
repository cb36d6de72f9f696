// The pad colour palette ("ColorSelectorComboView.View"), the drop-down
// "view" of a colour selector: the 33 colours a pad light can take, as the
// radio buttons "color1" ... "color33" over squares the palette paints in
// their colours (the buttons' own looks are almost transparent, so each
// shows as its square). Its value in range units (0..32) is the index of
// the colour chosen: a click on a colour sets it, and the button of the
// current index is the one that is on. Owned by its selector; user-interface
// thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Graphics/Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace TQ {
class LButton;
}

class LColorPaletteView : public TQ::WithHandlerMap<LColorPaletteView, TQ::LPanel> {
public:
    static constexpr uint32_t kColorCount = 33;
    // The value range's top: the index of the last colour.
    static constexpr double kLastIndex = kColorCount - 1;

    // One colour of the palette: the button that chooses it and the colour,
    // opaque 0xAARRGGBB.
    struct Entry {
        const wchar_t* buttonName;
        TQ::Color color;
    };
    // The palette in index order (the device stores the index): the one
    // source of the palette's drawing, of GetCurrentColor and of the names
    // of its buttons.
    static const std::array<Entry, kColorCount>& GetColorTable();
    // "color1" ... "color33" as buttons, in index order, all required.
    static const TQ::BindingTable& GetBindingTable();

    LColorPaletteView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LColorPaletteView() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's, then: binds the 33 buttons (a missing one, logged, is left
    // out), makes each a self-setting radio button whose switching on chooses
    // its colour (one route for the buttons' value changes), takes the range
    // 0..32 and keeps Tab among its buttons. A refused route throws the
    // failed result. The panel's result when
    // negative, else 0.
    HRESULT Initialize() override;
    // The button of the current index is switched on, every other off.
    HRESULT OnValueChanged() override;
    // Under the buttons, each one's square in its colour: its rectangle in
    // the palette, rounded half away from zero, filled and framed (line
    // width 1).
    HRESULT DrawContent(TQ::LRenderer* renderer) override;

    // --- Palette -------------------------------------------------------------------
    // A button switched on makes its index the palette's value (a changed
    // value sends the palette's "NID_VALUE_CHANGE"); a button switched off
    // is ignored. 1 for the palette's buttons, 0 for any other child.
    virtual HRESULT OnColorButtonValueChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                             const TQ::RCPtr<TQ::LNotification>& notification);
    // The index of the current colour: the value in range units, truncated.
    uint32_t GetCurrentIndex() const;
    // The table's colour at the current index.
    TQ::Color GetCurrentColor() const;
    // Entry i is "color(i+1)", null when the descriptor has none.
    const std::vector<TQ::RCPtr<TQ::LButton>>& GetButtons() const { return m_buttons; }

private:
    std::vector<TQ::RCPtr<TQ::LButton>> m_buttons;
};
