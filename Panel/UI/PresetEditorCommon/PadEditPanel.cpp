/*
 * Ties one pad's on-screen controls to its seven device parameters. Controls are found by row in a
 * binding table each time they are needed, not kept in fields, and a missing one only skips its
 * own step. SetFirstParamID comes first: it stores the first id, binds the editors to consecutive
 * ids, and prepares the colour editors and the caption. Values then arrive through
 * SetParamValueLocal, which turns an id back into an offset and shows the value, with extra steps
 * for the type and the two colours. Presses on a colour swatch are handled apart from this and
 * only open or close a palette.
 */
#include "Panel/UI/PresetEditorCommon/PadEditPanel.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DynamicColorLabel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/System/DebugOutput.h"

#include <iterator>
#include <string>

using namespace TQ;

namespace {

// The rows of the editors are their parameters' offsets.
enum PadChild : size_t {
    kPadNote,
    kPadCc,
    kPadProgram,
    kPadType,
    kPadToggle,
    kPadOnColor,
    kPadOffColor,
    // From here on the rows are pages, labels and other parts, with no parameter behind them. A
    // new editor must go above this row, or offsets and rows no longer agree.
    kPadMidiPage,
    kPadColorPage,
    kPadCaption,
    kPadLight,
    kPadOnColorLabel,
    kPadOffColorLabel,
    kPadOnColorSwatch,
    kPadOffColorSwatch,
    kPadOnColorSelector,
    kPadOffColorSelector,
};
// Seven, since kPadOffColor is 6. It is the upper limit for each offset check below and the size
// of the getter table.
constexpr size_t kPadEditorCount = kPadOffColor + 1;

constexpr const wchar_t* kMidiPageName = L"midiEditPanel";
constexpr const wchar_t* kColorPageName = L"colorEditPanel";
constexpr const wchar_t* kOnColorPath = L"colorEditPanel/padOnColor";
constexpr const wchar_t* kOffColorPath = L"colorEditPanel/padOffColor";

constexpr ChildBinding PadEditor(const wchar_t* name, const wchar_t* page) {
    return BindChild<LVariantBufferSetterParameterPanel>(name, "LVariantBufferSetterParameterPanel",
                                                         BindingNeed::Required, page);
}

// Entries must stand in the order of PadChild, as a row number is all that Find passes on. Names
// such as "label" occur several times, so it is the path that tells the pad's caption from the
// labels of the two colour editors.
constexpr ChildBinding kPadChildren[] = {
    PadEditor(L"note", kMidiPageName),
    PadEditor(L"cc", kMidiPageName),
    PadEditor(L"program", kMidiPageName),
    PadEditor(L"type", kMidiPageName),
    PadEditor(L"toggle", kMidiPageName),
    PadEditor(L"padOnColor", kColorPageName),
    PadEditor(L"padOffColor", kColorPageName),
    BindChild<LPanel>(kMidiPageName, "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(kColorPageName, "TQ::LPanel", BindingNeed::Required),
    BindChild<LLabel>(L"label", "TQ::LLabel", BindingNeed::Required),
    BindChild<LDynamicColorLabel>(L"padBackgroundColorLabel", "LDynamicColorLabel", BindingNeed::Required),
    BindChild<LLabel>(L"label", "TQ::LLabel", BindingNeed::Required, kOnColorPath),
    BindChild<LLabel>(L"label", "TQ::LLabel", BindingNeed::Required, kOffColorPath),
    BindChild<LDynamicColorLabel>(L"dynamicColorLabel", "LDynamicColorLabel", BindingNeed::Required,
                                  kOnColorPath),
    BindChild<LDynamicColorLabel>(L"dynamicColorLabel", "LDynamicColorLabel", BindingNeed::Required,
                                  kOffColorPath),
    BindChild<LColorSelectorComboView>(L"parameterControl", "LColorSelectorComboView", BindingNeed::Required,
                                       kOnColorPath),
    BindChild<LColorSelectorComboView>(L"parameterControl", "LColorSelectorComboView", BindingNeed::Required,
                                       kOffColorPath),
};

// Indexes kPadTexts, so the two must keep the same order.
enum PadText : size_t { kPadCaptionText, kPadOnColorText, kPadOffColorText };

// The last field is the conversions a text may hold. ShowCaption compares the skin's caption with
// it before formatting.
constexpr TextBinding kPadTexts[] = {
    {L"LABEL", TextTable::Control, L"label", "%d"},
    {L"LABEL_ON_COLOR", TextTable::Control, L"colorEditPanel/padOnColor/label", ""},
    {L"LABEL_OFF_COLOR", TextTable::Control, L"colorEditPanel/padOffColor/label", ""},
};
constexpr BindingTable kPadBindings("LPadEditPanel", kPadChildren, kPadTexts);

// What each colour parameter works through; the off colour also lights the pad.
struct PadColorRows {
    size_t editor;
    size_t label;
    size_t swatch;
    size_t selector;
    size_t text;
    bool lightsPad;
};
// Off colour first, on colour second. The functions that take a "color" argument expect an index
// into this table, not a parameter offset: index 0 is offset 6, index 1 is offset 5.
constexpr PadColorRows kPadColors[] = {
    {kPadOffColor, kPadOffColorLabel, kPadOffColorSwatch, kPadOffColorSelector, kPadOffColorText, true},
    {kPadOnColor, kPadOnColorLabel, kPadOnColorSwatch, kPadOnColorSelector, kPadOnColorText, false},
};

// Which of "note", "cc" and "program" a pad type shows.
struct PadTypeEditors {
    bool note;
    bool cc;
    bool program;
};
// Indexed by the stored pad type, whose order differs from that of the editor rows: type 1 is
// program and type 2 controller, while the cc row comes before the program row.
constexpr PadTypeEditors kPadTypeEditors[] = {
    {true, false, false}, // note
    {false, false, true}, // program
    {false, true, false}, // controller
};

// The getters by offset, so a derived pad's getter is the one asked.
using PadEditorGetter = RCPtr<LVariantBufferSetterParameterPanel> (*)(LPadEditPanel& pad);
// Each entry calls a virtual getter, so an override in a derived class takes effect here too. The
// order must follow the editor rows, because GetEditor indexes the table with the offset.
constexpr PadEditorGetter kPadEditorGetters[kPadEditorCount] = {
    [](LPadEditPanel& pad) { return pad.GetNoteRCPtr(); },
    [](LPadEditPanel& pad) { return pad.GetCcRCPtr(); },
    [](LPadEditPanel& pad) { return pad.GetProgramRCPtr(); },
    [](LPadEditPanel& pad) { return pad.GetTypeRCPtr(); },
    [](LPadEditPanel& pad) { return pad.GetToggleRCPtr(); },
    [](LPadEditPanel& pad) { return pad.GetPadOnColorRCPtr(); },
    [](LPadEditPanel& pad) { return pad.GetPadOffColorRCPtr(); },
};

} // namespace

const BindingTable& LPadEditPanel::GetBindingTable() {
    return kPadBindings;
}

LPadEditPanel::LPadEditPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name), IPad(GetOwnParamCount(kKind)) {}

LPadEditPanel::~LPadEditPanel() = default;

// Locates the control anew on each call and returns null both for a missing control and for one of
// another class. Callers must therefore test the result each time.
template <class T>
RCPtr<T> LPadEditPanel::Find(size_t row) const {
    const RCPtr<LControl> found = kPadBindings.Locate(*this, row);
    return RCPtr<T>(found ? dynamic_cast<T*>(found.Get()) : nullptr);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetNoteRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadNote);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetCcRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadCc);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetProgramRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadProgram);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetTypeRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadType);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetToggleRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadToggle);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetPadOnColorRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadOnColor);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetPadOffColorRCPtr() {
    return Find<LVariantBufferSetterParameterPanel>(kPadOffColor);
}

RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetEditor(uint32_t offset) {
    // The offset is unsigned, so this one test guards both ends of the getter table.
    if (offset >= kPadEditorCount)
        return RCPtr<LVariantBufferSetterParameterPanel>();
    return kPadEditorGetters[offset](*this);
}

// The base result is kept and returned at the end, so the handler map is made and the MIDI page
// shown whatever it is.
HRESULT LPadEditPanel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    MakeHandlerMap();
    ShowEditPage(kMidiPage);
    return result;
}

HRESULT LPadEditPanel::OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) {
    const HRESULT result = WithHandlerMap::OnLeftButtonDown(param);
    // A swatch is a label, which presses pass through to the pad.
    if (param)
        ToggleSwatchSelector(*param);
    return result;
}

// Hit-tests the press against both swatches in window coordinates, since the swatches sit two
// levels below the pad and their bounds cannot be compared with the pad's coordinates directly.
void LPadEditPanel::ToggleSwatchSelector(const LMouseButtonParam& mouse) {
    // Moving the focus and opening a palette can run other handlers; this reference keeps the pad
    // alive until the function ends.
    const RCPtr<LControl> keep(this);
    const PointT<double> pad = GetWindowPosition();
    // With the pad at (100, 50) in the window, a press at (12, 8) in the pad becomes (112, 58).
    const PointT<double> at(pad.x + mouse.x, pad.y + mouse.y);
    for (const PadColorRows& rows : kPadColors) {
        const RCPtr<LDynamicColorLabel> swatch = Find<LDynamicColorLabel>(rows.swatch);
        // A swatch on the hidden page still has a position, so without this test it could take a
        // press meant for the page in front.
        if (!swatch || !swatch->IsShowing(true))
            continue;
        const PointT<double> corner = swatch->GetWindowPosition();
        const RectT<double>& bounds = swatch->GetBounds();
        // Left and top edges count as inside, right and bottom as outside. A swatch 20 wide at x =
        // 110 takes 110 up to but not including 130, so two that touch never both match.
        if (at.x < corner.x || at.y < corner.y || at.x >= corner.x + bounds.width ||
            at.y >= corner.y + bounds.height)
            continue;
        const RCPtr<LColorSelectorComboView> selector = Find<LColorSelectorComboView>(rows.selector);
        // Returns instead of trying the other colour: the press has already found its swatch, and
        // a hidden or disabled selector just ignores it.
        if (!selector || !selector->IsShowing(true) || !selector->IsEnabled(true))
            return;
        // Focusing the selector closes an open palette; a closed one opens.
        const bool open = selector->IsDropDownOpen();
        selector->SetFocus(true);
        // The state is read again because SetFocus may have changed it. A palette that was closed
        // opens unless focusing opened it already; one that was open is closed only if focusing
        // left it open. Using the earlier state alone would reopen what the focus change just
        // closed.
        if (!open && !selector->IsDropDownOpen())
            selector->ShowDropDown(true);
        else if (open && selector->IsDropDownOpen())
            selector->ShowDropDown(false);
        return;
    }
}

// An unknown page is refused up front, as otherwise both comparisons below would be false and both
// pages hidden.
void LPadEditPanel::ShowEditPage(int32_t page) {
    if (page != kMidiPage && page != kColorPage)
        return;
    const RCPtr<LPanel> colorPage = Find<LPanel>(kPadColorPage);
    const RCPtr<LPanel> midiPage = Find<LPanel>(kPadMidiPage);
    if (colorPage)
        colorPage->SetVisible(page == kColorPage);
    if (midiPage)
        midiPage->SetVisible(page == kMidiPage);
}

void LPadEditPanel::ShowControlsForPadType(int32_t type) {
    // The bounds test protects the table index and leaves the editors as they were for a type
    // outside 0..2.
    if (type < 0 || type >= static_cast<int32_t>(std::size(kPadTypeEditors)))
        return;
    // For type 1 the row is {false, false, true}: "note" and "cc" are hidden and "program" is
    // shown. The type and toggle editors are not touched.
    const PadTypeEditors& shown = kPadTypeEditors[type];
    if (const RCPtr<LVariantBufferSetterParameterPanel> note = GetNoteRCPtr())
        note->SetVisible(shown.note);
    if (const RCPtr<LVariantBufferSetterParameterPanel> cc = GetCcRCPtr())
        cc->SetVisible(shown.cc);
    if (const RCPtr<LVariantBufferSetterParameterPanel> program = GetProgramRCPtr())
        program->SetVisible(shown.program);
}

// The order matters: the base stores the ids first, the editors are bound next, and the colour
// ranges and the caption follow.
void LPadEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                    int32_t instanceIndex) {
    // SetParamValueLocal later subtracts the first id stored here, so values reach the right
    // editor only after this call.
    LParameterizedModule::SetFirstParamID(parent, firstParamID, instanceIndex);
    // Once per pad: every part missing from the descriptor, which the pad
    // then leaves out without a word.
    for (const std::string& problem : kPadBindings.Check(*this))
        DebugLog(problem + "; left out");
    for (uint32_t offset = 0; offset < kPadEditorCount; ++offset) {
        // The colours are left to the second loop, which follows each binding with
        // PrepareColorEditor.
        if (offset == kPadOnColor || offset == kPadOffColor)
            continue;
        // With a first id of 40, the program editor at offset 2 is bound to id 42. A missing
        // editor is skipped and the other ids do not move.
        if (const RCPtr<LVariantBufferSetterParameterPanel> editor = GetEditor(offset))
            editor->SetParamDescriptor(ParamDescriptor(firstParamID + static_cast<int32_t>(offset)));
    }
    for (size_t color = 0; color < std::size(kPadColors); ++color) {
        const uint32_t offset = static_cast<uint32_t>(kPadColors[color].editor);
        if (const RCPtr<LVariantBufferSetterParameterPanel> editor = GetEditor(offset))
            editor->SetParamDescriptor(ParamDescriptor(firstParamID + static_cast<int32_t>(offset)));
        PrepareColorEditor(color);
    }
    ShowCaption(instanceIndex);
}

// Expects an index into kPadColors. Range and label are independent: if the editor is missing, the
// label can still get its text, and the reverse.
void LPadEditPanel::PrepareColorEditor(size_t color) {
    const PadColorRows& rows = kPadColors[color];
    // The editor set 0..127 on both when it was made; the palette's index
    // agrees with the selector's only while both are 0..32.
    if (const RCPtr<LVariantBufferSetterParameterPanel> editor =
            GetEditor(static_cast<uint32_t>(rows.editor))) {
        // The range is set on the editor and again on the control inside it, since both had the
        // wider one.
        editor->SetValueRange(0.0, LColorPaletteView::kLastIndex, 0);
        if (const RCPtr<LControl>& selector = editor->GetParameterControl())
            selector->SetValueRange(0.0, LColorPaletteView::kLastIndex, 0);
    }
    if (const RCPtr<LLabel> label = Find<LLabel>(rows.label)) {
        const WString text = kPadBindings.GetText(*this, rows.text);
        // An empty text leaves the label with what it already shows.
        if (!text.IsEmpty())
            label->SetText(text);
    }
}

void LPadEditPanel::ShowCaption(int32_t instanceIndex) {
    const RCPtr<LLabel> caption = Find<LLabel>(kPadCaption);
    if (!caption)
        return;
    // From the table, not the shown text: a pad bound again still finds its "%d".
    WString format = kPadBindings.GetText(*this, kPadCaptionText);
    // With no caption text from the table, the label's present text serves as the format and must
    // pass the same check below.
    if (format.IsEmpty())
        format = caption->GetText();
    // The text comes from the skin: it is formatted only when it takes
    // exactly the one number the pad passes.
    if (BindingTable::ConversionsOf(format) != kPadTexts[kPadCaptionText].conversions) {
        DebugLog("LPadEditPanel \"" + GetName().ToStdString() + "\": caption \"" + format.ToStdString() +
                 "\" takes no single %d; shown as it is");
        caption->SetText(format);
        return;
    }
    // The mask takes the index modulo 8, which works because kPadsPerBank is a power of two. Index
    // 7 gives 8, and index 10 gives (10 AND 7) + 1 = 3.
    caption->SetText(WString::Format(format.GetString(), (instanceIndex & (kPadsPerBank - 1)) + 1));
}

int32_t LPadEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) {
    // Taken unsigned, an id below the first counts as a large offset.
    const uint32_t offset = static_cast<uint32_t>(descriptor.id) - static_cast<uint32_t>(GetFirstParamID());
    if (offset >= kPadEditorCount)
        return 0;
    // Showing a value may run code that lets go of the pad, and the steps after it still use its
    // members.
    const RCPtr<LControl> keep(this);
    // Colours leave through ShowColor, which shows the value in the editor itself; falling through
    // to the general path would show it twice.
    for (size_t color = 0; color < std::size(kPadColors); ++color) {
        if (kPadColors[color].editor == offset) {
            ShowColor(color, value);
            return 0;
        }
    }
    if (const RCPtr<LVariantBufferSetterParameterPanel> editor = GetEditor(offset))
        editor->ShowParamValue(value);
    // Read as an unsigned byte, so it is never negative, and a type above 2 leaves the visible
    // editors unchanged.
    if (offset == kPadType)
        ShowControlsForPadType(value.GetUInt8());
    return 0;
}

// Works in a fixed order: the editor takes the value first, then the colour is read back from the
// selector, so swatch and light show the selector's colour for the value and not the raw value.
void LPadEditPanel::ShowColor(size_t color, const Variant& value) {
    const PadColorRows& rows = kPadColors[color];
    const RCPtr<LVariantBufferSetterParameterPanel> editor = GetEditor(static_cast<uint32_t>(rows.editor));
    if (!editor)
        return;
    // Showing sets the selector, which hands the value to its palette first.
    editor->ShowParamValue(value);
    // The selector's colour: its palette is made only when it opens.
    const RCPtr<LColorSelectorComboView> selector = Find<LColorSelectorComboView>(rows.selector);
    // Goes on if the selector's view waits or a palette exists. With neither, the swatch and the
    // light keep the colour they had.
    if (!selector || (!selector->ViewWaits() && !selector->GetPalette()))
        return;
    RGBAColor shown;
    shown.FromARGB(selector->GetCurrentColor().argb);
    if (const RCPtr<LDynamicColorLabel> swatch = Find<LDynamicColorLabel>(rows.swatch))
        swatch->SetColor(shown);
    // Only the off colour, index 0 in kPadColors, goes on to the pad's light; an on colour stops
    // at its swatch.
    if (!rows.lightsPad)
        return;
    if (const RCPtr<LDynamicColorLabel> light = Find<LDynamicColorLabel>(kPadLight))
        light->SetColor(shown);
}
