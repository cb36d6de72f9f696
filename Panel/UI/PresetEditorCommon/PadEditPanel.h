// One pad on screen ("PresetEditor.Pad"), the screen side of the device
// module IPad: seven parameter editors on two pages, "midiEditPanel" (note,
// controller and program number, type, toggle) and "colorEditPanel" (on and
// off colour), bound to the pad's first id + offset 0..6. The type shows
// only the editor that applies (note, program or controller number); each
// colour shows in the swatch beside its selector, and the off colour also
// in the pad's light "padBackgroundColorLabel", once the model reports the
// value (a pick reaches them only through the model). The bank switches the
// page. A missing child is logged once, when the pad is bound, and its part
// is left out. Owned by its bank; user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

class LVariantBufferSetterParameterPanel;

class LPadEditPanel : public TQ::WithHandlerMap<LPadEditPanel, TQ::LPanel>, public IPad {
public:
    static constexpr TQ::ModuleKind kKind = TQ::ModuleKindOfV<IPad>;
    // The pages ShowEditPage shows.
    enum Page : int32_t { kMidiPage = 0, kColorPage = 1 };
    // The stored pad types.
    enum PadType : int32_t { kNoteType = 0, kProgramType = 1, kControllerType = 2 };
    // Both banks number their pads 1..8.
    static constexpr int32_t kPadsPerBank = 8;

    // The pages, the seven editors (two levels down), the caption, the
    // light, the colour editors' labels, swatches and selectors (all
    // required), and the texts the pad reads: the caption's "PAD %d" and the
    // colour editors' labels.
    static const TQ::BindingTable& GetBindingTable();

    LPadEditPanel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LPadEditPanel() override;

    // --- Editors (the page by name, then the editor on it; null when either
    // is missing or the child is no parameter editor) ------------------------
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetNoteRCPtr();
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetCcRCPtr();
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetProgramRCPtr();
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTypeRCPtr();
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetToggleRCPtr();
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetPadOnColorRCPtr();
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetPadOffColorRCPtr();
    // The editor of the parameter at offset 0..6 through its getter; null
    // for another offset.
    TQ::RCPtr<LVariantBufferSetterParameterPanel> GetEditor(uint32_t offset);

    // --- Pad -----------------------------------------------------------------------
    // Note (0) shows "note", program (1) "program", controller (2) "cc", the
    // other two hidden; any other type changes nothing.
    virtual void ShowControlsForPadType(int32_t type);
    // The MIDI page (0) or the colour page (1), the other hidden; any other
    // page changes nothing.
    void ShowEditPage(int32_t page);

    // --- LControl ------------------------------------------------------------------
    // The panel's, then the MIDI page. The panel's result.
    HRESULT Initialize() override;
    // The panel's; then a left press on a colour swatch (a label, which
    // presses pass through to the pad) gives the selector beside it the
    // focus and opens its palette, or closes it when open. The panel's result.
    HRESULT OnLeftButtonDown(const TQ::RCPtr<TQ::LMouseButtonParam>& param) override;

    // --- IPad ----------------------------------------------------------------------
    // Stores the three fields; logs each missing child; binds the editors
    // to first + 0 .. first + 6; gives both colour editors and their
    // selectors the palette's range 0..32 (their editor set 0..127) and
    // their labels "OFF COLOR" and "ON COLOR"; the caption "PAD %d" shows
    // (index AND 7) + 1.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;
    // The editor of the id's offset shows the value (ids outside the pad's
    // seven change nothing); the type also picks the editors shown, a
    // colour also paints its swatch (and the off colour the pad's light) in
    // the palette colour the selector now shows. 0.
    int32_t SetParamValueLocal(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                               bool localOnly) override;

    // Ambiguous between the bases: the control's parent is the tree's.
    using TQ::LControl::GetParent;

private:
    // The control at a binding row as a T; null when missing or of another
    // class (reported once, when the pad is bound).
    template <class T>
    TQ::RCPtr<T> Find(size_t row) const;
    // The caption "PAD n" from its text "PAD %d".
    void ShowCaption(int32_t instanceIndex);
    // The selector beside the showing swatch under the left press mouse (in
    // the pad's coordinates) takes the focus, its palette opening when it
    // was closed and closing when it was open; elsewhere nothing.
    void ToggleSwatchSelector(const TQ::LMouseButtonParam& mouse);
    // A colour editor's range, its selector's and its label's text.
    void PrepareColorEditor(size_t color);
    // A colour value: the editor shows it, the swatch (and for the off
    // colour the light) takes the colour the palette now shows.
    void ShowColor(size_t color, const TQ::Variant& value);
};
