// The skin editor's colour picker ("Framework.ControlEditorDialog.
// ColorSelectorPanel", laid out as "colorSelectorPanel" in the editor skin):
// one colour shown three ways and kept in step: a drop-down of 141 named
// colours with swatches ("comboBoxColor"), eight hexadecimal digits AARRGGBB
// ("hexPanel/textBox") and four number fields 0..255 ("rgbPanel/
// numericUpDownR", "G", "B", "A"). A change the user makes in one of them is
// shown in the others, and the owner hears "NID_VALUE_CHANGE" once and reads
// the colour with GetColor (input that leaves the colour as it was, such as
// the hex box's unchanged digits validated again, is none); SetColor loads a
// colour without a notice.
//
// The named colours are one list shared by every panel, built with their
// swatches by the first panel and emptied when the last panel goes. A
// colour shows a named entry only when the colorizer registry's first
// colorizer of that value is the entry's own: "Aqua" rather than "Cyan",
// and none when the skin has an equal colorizer whose name sorts first.
//
// Choosing a named colour takes the alpha field's value as its alpha unless
// the field shows 0; a colour that is transparent by name ("Transparent")
// stays so. Hexadecimal input changes the current colour: eight digits set
// all four channels, six red, green and blue, two the alpha; another length
// changes nothing and the box shows the colour again. Number fields read
// truncated toward zero. User-interface thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"

#include <vector>

namespace TQ {

class LBitmap;
class LCheckedComboBox;
class LColorizer;
class LNumericUpDown;
class LTextBox;

class LColorizerColorSelectorPanel : public WithHandlerMap<LColorizerColorSelectorPanel, LPanel> {
public:
    // The children it binds; all are needed, and Initialize answers E_FAIL
    // (one log line per missing child) without any of them.
    enum Child : size_t {
        kColorCombo,
        kHexPanel,
        kHexBox,
        kRgbPanel,
        kRedField,
        kGreenField,
        kBlueField,
        kAlphaField,
    };
    static const BindingTable& GetBindingTable();
    using SharedList = LRCPtrArray<LTaggableObject>;

    LColorizerColorSelectorPanel(const RCPtr<LControl>& parent, const WString& name);
    // The shared list is emptied when no other panel holds it.
    ~LColorizerColorSelectorPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds the
    // children, builds the shared list when it is empty, gives it to the
    // combo with the swatches as display-only check images, limits the hex
    // box to eight upper-case digits, gives the fields 0..255 with alpha at
    // 255, routes the inputs and shows the fields' colour. 0; E_FAIL for a
    // missing child or a runtime error on the way.
    HRESULT Initialize() override;

    // --- Colour --------------------------------------------------------------------
    // The colour of the four fields (each truncated toward zero); the
    // registry's solid colorizer of it is asked for and let go at once. 0.
    HRESULT GetColor(RGBAColor& color) const;
    // Shows color in every input without a notice: each field takes channel
    // x 255 unrounded, the hex box its packed value, the combo the named
    // entry of the registry's first colorizer of that value (none: no
    // selection, empty text) and that entry's swatch or a fresh one as the
    // image of its looks.
    void SetColor(const RGBAColor& color);
    // The one handler of every input: the colour the input picked is shown
    // and "NID_VALUE_CHANGE" sent. 1.
    HRESULT OnInputChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);

    // --- Shared list ---------------------------------------------------------------
    // The process's named-colour list (entries only while a panel holds it).
    static const RCPtr<SharedList>& GetSharedList();
    // Fills the empty list: one entry a named colour, in order, each an
    // LTaggableConstWrapper around a swatchSize bitmap of its named solid
    // colorizer. Throws the bitmap's runtime error for an empty size.
    static void BuildSharedList(const PointT<long>& swatchSize);
    // The colorizer of the shared list's entry at index; null out of range.
    static RCPtr<LColorizer> GetEntryColorizer(uint32_t index);
    // The swatch of the shared list's entry at index; null out of range.
    static RCPtr<LBitmap> GetEntrySwatch(uint32_t index);

    const RCPtr<LCheckedComboBox>& GetColorCombo() const { return m_colorCombo; }
    // The image the combo's looks show now (the selected entry's swatch or a fresh one).
    const RCPtr<LBitmap>& GetShownSwatch() const { return m_shownSwatch; }

private:
    // Everything Initialize does after the base's; throws the runtime errors.
    HRESULT BindAndSetUp();
    // The combo's swatch size: its look's client area, else its own size.
    PointT<long> ComboSwatchSize() const;
    // The colour the combo's selected entry gives with the alpha field.
    RGBAColor ColorOfChosenEntry(int32_t index) const;
    // The current colour with the hex box's digits applied.
    RGBAColor ColorOfHexText() const;
    void SendValueChange();
    // The swatch of the shared list's entry at index (below its count),
    // found once per entry: SetColor walks the whole list on every call.
    LBitmap* EntrySwatch(uint32_t index);

    // An entry of the shared list and its swatch (null when it has none).
    // Holding the entry keeps its address from being taken by another
    // while the pair is remembered; a wrapper's object never changes.
    struct KnownSwatch {
        RCPtr<LTaggableObject> entry;
        LBitmap* swatch = nullptr;
    };

    RCPtr<LCheckedComboBox> m_colorCombo;
    RCPtr<LTextBox> m_hexBox;
    RCPtr<LControl> m_hexPanel;
    RCPtr<LControl> m_rgbPanel;
    RCPtr<LNumericUpDown> m_redField;
    RCPtr<LNumericUpDown> m_greenField;
    RCPtr<LNumericUpDown> m_blueField;
    RCPtr<LNumericUpDown> m_alphaField;
    // This panel's hold on the shared list.
    RCPtr<SharedList> m_sharedList;
    // By index, as far as SetColor has looked.
    std::vector<KnownSwatch> m_knownSwatches;
    RCPtr<LBitmap> m_shownSwatch;
    // The colour SetColor showed last, packed: what an input is compared with.
    uint32_t m_shownArgb = 0;
    bool m_updating = false;
};

} // namespace TQ
