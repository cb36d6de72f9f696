// The pad colour selector ("ColorSelectorComboView"): a combo view whose
// drop-down "view" is the colour palette and whose value is the palette
// index 0..32 the colour editor around it sends and shows. The two mirror
// one normalised value, so the index agrees only while both ranges are
// 0..32 (the pad sets the selector's back after its editor set 0..127).
// Opening, placing (where the palette's descriptor puts it, pushed back
// inside the window only where it would stick out) and closing are the combo
// view's; the keyboard also opens it with Down and closes it with Escape.
// Closed, it shows its picture and no text. The palette is made when it
// first opens or is asked for. Owned by its editor; user-interface thread
// only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Lists/ComboView.h"
#include "TQFramework/Controls/WithHandlerMap.h"

class LColorPaletteView;

class LColorSelectorComboView : public TQ::WithHandlerMap<LColorSelectorComboView, TQ::LComboView> {
public:
    // "view", the palette (required).
    static const TQ::BindingTable& GetBindingTable();

    LColorSelectorComboView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LColorSelectorComboView() override;

    // --- LControl ------------------------------------------------------------------
    // The combo view's (a negative result returned at once), then the range
    // 0..32. A view that is no palette is logged.
    HRESULT Initialize() override;
    // Empties the text and repaints: the swatch beside the selector shows
    // the colour, never a number. The palette follows the value through the
    // combo view's SetValue, which hands it over first.
    HRESULT OnValueChanged() override;
    // Down opens the palette, Escape closes it (the colour stays); other
    // keys go on.
    HRESULT OnKeyDown(const TQ::RCPtr<TQ::LKeyParam>& key) override;
    // The same keys from inside the palette, when it holds the focus: Escape
    // closes it and the focus comes back here.
    HRESULT HandleHotKey(const TQ::RCPtr<TQ::LKeyParam>& key) override;

    // --- Selector ------------------------------------------------------------------
    // The view as the palette (made now when it waits); null without one.
    TQ::RCPtr<LColorPaletteView> GetPalette();
    // The palette's colour of the selector's value (the palette's index),
    // without making the palette.
    TQ::Color GetCurrentColor() const;

protected:
    // The palette waits to be made until it first opens, unless its
    // descriptor misses one of its colour buttons: such a palette is made
    // with the selector, so that what it misses is reported at creation.
    bool IsWaitingDropDown(const TQ::LControlDescriptor& sub) const override;

private:
    // Down when closed, Escape when open: S_OK once done, else S_FALSE.
    HRESULT OpenOrCloseByKey(const TQ::RCPtr<TQ::LKeyParam>& key);
};
