/*
 * Builds the device view from its descriptor's children and finds the control for each module of
 * the device. Initialize looks up the tab control first, since the pages are reached through it,
 * then routes the favourites' clicks, links the main menu, captions the second banks and finally
 * presses the controls tab. Most missing children are logged and left out, but a favourite without
 * its buttons, or a refused subscription, throws. Later lookups go through kViewModulePlaces,
 * which turns a module kind and index into a page and a path, and they search afresh on each call.
 */
#include "Panel/UI/PresetEditorCommon/DeviceView.h"

#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "Panel/Main/Application.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/FileDialog.h"
#include "TQFramework/System/IIniFileManager.h"

#include <iterator>
#include <stdexcept>
#include <string>

using namespace TQ;

namespace {

constexpr const wchar_t* kViewLeftClick = L"NID_LEFT_CLICK";

using DV = LDeviceView;

// Each row gives the module's kind, its index within the kind, the page to start from and the path
// below it. A null page means the path starts at the view itself, as for the preset name. Indices
// run on across the banks: pad 8 is "padBank2/pad1" and knob 4 is "knobBank2/knob1". The
// sequencer's path is empty because the page itself is the module.
constexpr DV::ModulePlace kViewModulePlaces[] = {
    {ModuleKind::ProgramName, 0, nullptr, L"presetName"},
    {ModuleKind::MidiChannelsAndAftertouch, 0, DV::kControlsPage, L"midiChannels"},
    {ModuleKind::Keybed, 0, DV::kControlsPage, L"keyboard"},
    {ModuleKind::Transport, 0, DV::kControlsPage, L"transport"},
    {ModuleKind::Arpeggiator, 0, DV::kControlsPage, L"arpeggiator"},
    {ModuleKind::NoteRepeat, 0, DV::kControlsPage, L"noteRepeat"},
    {ModuleKind::ControlVoltage, 0, DV::kControlsPage, L"controlVoltage"},
    {ModuleKind::KeyboardScale, 0, DV::kControlsPage, L"keyScale"},
    {ModuleKind::KeyboardChord, 0, DV::kControlsPage, L"keyChord"},
    {ModuleKind::Joystick, 0, DV::kControlsPage, L"joystick/xAxis"},
    {ModuleKind::Joystick, 1, DV::kControlsPage, L"joystick/yAxis"},
    {ModuleKind::Pad, 0, DV::kControlsPage, L"padBank1/pad1"},
    {ModuleKind::Pad, 1, DV::kControlsPage, L"padBank1/pad2"},
    {ModuleKind::Pad, 2, DV::kControlsPage, L"padBank1/pad3"},
    {ModuleKind::Pad, 3, DV::kControlsPage, L"padBank1/pad4"},
    {ModuleKind::Pad, 4, DV::kControlsPage, L"padBank1/pad5"},
    {ModuleKind::Pad, 5, DV::kControlsPage, L"padBank1/pad6"},
    {ModuleKind::Pad, 6, DV::kControlsPage, L"padBank1/pad7"},
    {ModuleKind::Pad, 7, DV::kControlsPage, L"padBank1/pad8"},
    {ModuleKind::Pad, 8, DV::kControlsPage, L"padBank2/pad1"},
    {ModuleKind::Pad, 9, DV::kControlsPage, L"padBank2/pad2"},
    {ModuleKind::Pad, 10, DV::kControlsPage, L"padBank2/pad3"},
    {ModuleKind::Pad, 11, DV::kControlsPage, L"padBank2/pad4"},
    {ModuleKind::Pad, 12, DV::kControlsPage, L"padBank2/pad5"},
    {ModuleKind::Pad, 13, DV::kControlsPage, L"padBank2/pad6"},
    {ModuleKind::Pad, 14, DV::kControlsPage, L"padBank2/pad7"},
    {ModuleKind::Pad, 15, DV::kControlsPage, L"padBank2/pad8"},
    {ModuleKind::HardwareKnob, 0, DV::kControlsPage, L"knobBank1/knob1"},
    {ModuleKind::HardwareKnob, 1, DV::kControlsPage, L"knobBank1/knob2"},
    {ModuleKind::HardwareKnob, 2, DV::kControlsPage, L"knobBank1/knob3"},
    {ModuleKind::HardwareKnob, 3, DV::kControlsPage, L"knobBank1/knob4"},
    {ModuleKind::HardwareKnob, 4, DV::kControlsPage, L"knobBank2/knob1"},
    {ModuleKind::HardwareKnob, 5, DV::kControlsPage, L"knobBank2/knob2"},
    {ModuleKind::HardwareKnob, 6, DV::kControlsPage, L"knobBank2/knob3"},
    {ModuleKind::HardwareKnob, 7, DV::kControlsPage, L"knobBank2/knob4"},
    {ModuleKind::SequencerSettings, 0, DV::kSequencerPage, L""},
};

// The children the view binds, as the descriptor lint sees them: the pages
// are the tab control's "pageHolder" children, the tab buttons its
// "buttonHolder" children.
#define TQ_CONTROLS L"tabControl/pageHolder/controls"
#define TQ_FAVORITES L"tabControl/pageHolder/favorites/favoriteBankPanel"
// Makes two rows, the send and the record button of one favourite. The number is turned into text
// and joined to the path by the compiler, so 3 gives the parent path ending in
// "/favoriteBankPanel/fav3".
#define TQ_FAVORITE(n)                                                                                       \
    BindChild<LButton>(L"sendButton", "TQ::LButton", BindingNeed::Required, TQ_FAVORITES L"/fav" #n),        \
        BindChild<LButton>(L"recButton", "TQ::LButton", BindingNeed::Required, TQ_FAVORITES L"/fav" #n)
// The bank goes into the parent path and the number into the child's name: (2, 3) gives "knob3"
// under "knobBank2".
#define TQ_KNOB(bank, n)                                                                                     \
    BindChild<IHardwareKnob>(L"knob" #n, "IHardwareKnob", BindingNeed::Required,                             \
                             TQ_CONTROLS L"/knobBank" #bank)
#define TQ_KNOBS(bank) TQ_KNOB(bank, 1), TQ_KNOB(bank, 2), TQ_KNOB(bank, 3), TQ_KNOB(bank, 4)
// Rows may share a name, such as "label" or "sendButton"; the parent path tells them apart. The
// lookups further down go by name or by kViewModulePlaces and not through these rows, so a child
// that is renamed or moved has to be changed in both places. The two optional rows are children
// the code can do without: no favourites panel means no routes, and no key sequencer gives a null.
constexpr ChildBinding kViewChildren[] = {
    BindChild<LTabControl>(L"tabControl", "TQ::LTabControl", BindingNeed::Required),
    BindChild<IProgramName>(L"presetName", "IProgramName", BindingNeed::Required),
    BindChild<LControl>(L"controls", "TQ::LControl", BindingNeed::Required, L"tabControl/buttonHolder"),
    BindChild<IMidiChannelsAndAftertouch>(L"midiChannels", "IMidiChannelsAndAftertouch",
                                          BindingNeed::Required, TQ_CONTROLS),
    BindChild<IKeybed>(L"keyboard", "IKeybed", BindingNeed::Required, TQ_CONTROLS),
    BindChild<ITransport>(L"transport", "ITransport", BindingNeed::Required, TQ_CONTROLS),
    BindChild<IArpeggiator>(L"arpeggiator", "IArpeggiator", BindingNeed::Required, TQ_CONTROLS),
    BindChild<INoteRepeat>(L"noteRepeat", "INoteRepeat", BindingNeed::Required, TQ_CONTROLS),
    BindChild<IControlVoltage>(L"controlVoltage", "IControlVoltage", BindingNeed::Required, TQ_CONTROLS),
    BindChild<IKeyboardScale>(L"keyScale", "IKeyboardScale", BindingNeed::Required, TQ_CONTROLS),
    BindChild<IKeyboardChord>(L"keyChord", "IKeyboardChord", BindingNeed::Required, TQ_CONTROLS),
    BindChild<IJoystick>(L"xAxis", "IJoystick", BindingNeed::Required, TQ_CONTROLS L"/joystick"),
    BindChild<IJoystick>(L"yAxis", "IJoystick", BindingNeed::Required, TQ_CONTROLS L"/joystick"),
    // A pad bank binds its own pads.
    BindChild<LControl>(L"padBank1", "TQ::LControl", BindingNeed::Required, TQ_CONTROLS),
    BindChild<LControl>(L"padBank2", "TQ::LControl", BindingNeed::Required, TQ_CONTROLS),
    BindChild<LControl>(L"label", "TQ::LControl", BindingNeed::Required, TQ_CONTROLS L"/padBank2"),
    TQ_KNOBS(1),
    TQ_KNOBS(2),
    BindChild<LControl>(L"label", "TQ::LControl", BindingNeed::Required, TQ_CONTROLS L"/knobBank2"),
    BindChild<ISequencerSettings>(L"sequencer", "ISequencerSettings", BindingNeed::Required,
                                  L"tabControl/pageHolder"),
    BindChild<LKeySequencerEditView>(L"keySequencer", "TQ::LKeySequencerEditView", BindingNeed::Optional,
                                     L"tabControl/pageHolder/sequencer"),
    BindChild<LPanel>(L"favoriteBankPanel", "TQ::LPanel", BindingNeed::Optional,
                      L"tabControl/pageHolder/favorites"),
    TQ_FAVORITE(1),
    TQ_FAVORITE(2),
    TQ_FAVORITE(3),
    TQ_FAVORITE(4),
    TQ_FAVORITE(5),
    TQ_FAVORITE(6),
    TQ_FAVORITE(7),
    TQ_FAVORITE(8),
    BindChild<LButton>(L"sendToRamButton", "TQ::LButton", BindingNeed::Required, TQ_FAVORITES),
};
#undef TQ_FAVORITE
#undef TQ_KNOBS
#undef TQ_KNOB
#undef TQ_FAVORITES
#undef TQ_CONTROLS

// The texts the commands show, from the application's string table.
#define TQ_APP_TEXT(id)                                                                                      \
    TextBinding {                                                                                            \
        id, TextTable::Application, L"", ""                                                                  \
    }
constexpr TextBinding kViewTexts[] = {
    TQ_APP_TEXT(DV::kFilterSegment1Id),
    TQ_APP_TEXT(DV::kFilterSegment2Id),
    TQ_APP_TEXT(DV::kLoadTitleId),
    TQ_APP_TEXT(DV::kSaveTitleId),
    TQ_APP_TEXT(DV::kSaveFailedCaptionId),
    TQ_APP_TEXT(DV::kSaveFailedTextId),
    TQ_APP_TEXT(LPresetManager::kMessageCaptionKey),
    TQ_APP_TEXT(L"SETTINGS_FILE_LOAD_OLDER_MESSAGE"),
    TQ_APP_TEXT(L"SETTINGS_FILE_LOAD_NEWER_MESSAGE"),
    TQ_APP_TEXT(L"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE"),
    TQ_APP_TEXT(L"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE"),
    TQ_APP_TEXT(L"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE"),
    TQ_APP_TEXT(DV::kUserGuideFailedTextId),
    TQ_APP_TEXT(DV::kUserGuideFailedCaptionId),
    TQ_APP_TEXT(L"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION"),
    TQ_APP_TEXT(L"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT"),
    TQ_APP_TEXT(L"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION"),
    TQ_APP_TEXT(L"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"),
    TQ_APP_TEXT(L"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"),
    TQ_APP_TEXT(L"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION"),
    TQ_APP_TEXT(L"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT"),
    TQ_APP_TEXT(L"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION"),
    TQ_APP_TEXT(L"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"),
    TQ_APP_TEXT(L"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"),
    TQ_APP_TEXT(DV::kAmbiguousPortTextId),
};
#undef TQ_APP_TEXT

constexpr BindingTable kViewBindings("LDeviceView", kViewChildren, kViewTexts);

// name's child name as a T; null when missing or of another class.
template <class T>
RCPtr<T> ViewChildAs(const LControl& parent, const wchar_t* name) {
    // The pointer returned by the search lives until the end of the full expression, so the new
    // reference is taken before the old one is let go.
    return RCPtr<T>(dynamic_cast<T*>(parent.FindChildByName(WString(name)).Get()));
}

void SayViewPartMissing(const LDeviceView& view, const std::wstring& what) {
    // The caller's words complete the sentence "no ...; left out", so they start with the part's
    // kind and bring their own quotes.
    DebugLog(L"Device view \"" + view.GetName().ToStdWString() + L"\": no " + what + L"; left out");
}

// A favourite's button: a missing one ends the start-up, as a favourites
// panel without its buttons cannot work.
RCPtr<LButton> FavoriteButtonOf(const LControl& holder, const wchar_t* name) {
    RCPtr<LButton> button = ViewChildAs<LButton>(holder, name);
    // The error names Initialize, although it is raised further down, because RouteFavorites runs
    // as a part of it.
    if (!button)
        TQ_THROW_AT(std::runtime_error, "Null Pointer : cannot find child " + WString(name).ToStdString(),
                    "LDeviceView::Initialize");
    return button;
}

} // namespace

// The ids stand in the order success caption, success text, failure caption, MIDI error text,
// firmware compatibility text. Each also appears letter for letter in kViewTexts, so an id changed
// here has to be changed there.
const LDeviceView::TransferTexts LDeviceView::kGetTexts = {
    L"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", L"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT",
    L"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", L"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
    L"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"};
// The same five places as in kGetTexts, for sending; these ids are repeated in kViewTexts as well.
const LDeviceView::TransferTexts LDeviceView::kSendTexts = {
    L"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", L"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT",
    L"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", L"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
    L"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"};

std::span<const LDeviceView::ModulePlace> LDeviceView::GetModulePlaces() {
    // The span refers to a constant table that lasts as long as the program, so callers may keep
    // it.
    return kViewModulePlaces;
}

const LDeviceView::ModulePlace* LDeviceView::FindModulePlace(ModuleKind kind, int32_t index) {
    for (const ModulePlace& place : kViewModulePlaces) {
        // Kind and index must both match; a pair outside the table, such as pad 16, falls through
        // to null. The pointer returned is into the constant table and needs no owner.
        if (place.kind == kind && place.index == index)
            return &place;
    }
    return nullptr;
}

const BindingTable& LDeviceView::GetBindingTable() {
    return kViewBindings;
}

LDeviceView::LDeviceView(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LDeviceView::~LDeviceView() = default;

// --- LControl --------------------------------------------------------------------------------

HRESULT LDeviceView::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    // May be null. The view still starts then, with a file dialog that has no folder but without a
    // preset manager.
    LApplication* app = LApplication::GetCurrent();
    MakeFileDialog(app);
    // Must come before RouteFavorites, NameSecondBanks and PressControlsTab: they reach their
    // children through m_tabControl and would find nothing without it. A missing tab control is
    // logged and the start-up goes on.
    m_tabControl = ViewChildAs<LTabControl>(*this, kTabControlName);
    if (!m_tabControl)
        SayViewPartMissing(*this, L"tab control \"tabControl\": no page can be shown");
    RouteFavorites();
    LinkMainMenu();
    NameSecondBanks();
    m_statusView = RCPtr<LStatusView>(new LStatusView());
    if (app) {
        // The preset manager is made before status polling resumes; the status view already exists
        // by then, whether or not there is an application.
        m_presetManager = LPresetManager::Create(app->GetPresetManagerHost());
        if (const RCPtr<LMidiManager>& manager = app->GetMidiManager())
            manager->ResumeStatusPolling();
    } else {
        DebugLog("Device view: no program application; program files and transfers are not available");
    }
    // On a screen smaller than the window the view scrolls to every control.
    SetAutoClientExtent(kAutoExtentBoth, 0, 0);
    // Comes last, when the favourites are routed and the captions set. The result returned is
    // still the base's, so parts that were logged as missing do not make the view fail.
    PressControlsTab();
    return result;
}

void LDeviceView::MakeFileDialog(LApplication* app) {
    // Stays empty without an application; the dialog is made all the same, so m_fileDialog is set
    // in every case.
    WString folder;
    if (app) {
        const WString programs = app->GetFolder(LApplication::kUserPresetsFolder);
        // The starting choice, which stands when there is no settings manager or no settings file.
        folder = programs;
        IIniFileManager* settings = app->GetSettingsManager();
        const IniFileHandle file = app->GetSettingsFile(IPresetManagerHost::kUserSettingsFile);
        // The last folder used replaces the user presets folder, which is also handed over as the
        // default for a key that is not there.
        if (settings && file)
            settings->GetString(file, WString(kLastFolderKey), programs, folder);
    }
    m_fileDialog = RCPtr<LFileDialog>(new LFileDialog(folder));
}

void LDeviceView::RouteFavorites() {
    const RCPtr<LControl> page = GetPage(kFavoritesPage);
    const RCPtr<LPanel> bank = page ? ViewChildAs<LPanel>(*page, kFavoriteBankName) : RCPtr<LPanel>();
    // The panel is optional, so its absence is neither logged nor an error; the same exit serves a
    // missing page or tab control.
    if (!bank)
        return;
    // Turns a refused subscription into an exception, so the view never starts with a button that
    // silently does nothing. The button passed in cannot be null, because FavoriteButtonOf throws
    // instead of returning one.
    const auto subscribe = [this](ClassHandler handler, const RCPtr<LButton>& button) {
        if (const HRESULT subscribed = RegisterHandler(handler, button.Get(), kViewLeftClick);
            FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
    };
    for (const wchar_t* name : kFavoriteNames) {
        const RCPtr<LControl> favorite = bank->FindChildByName(WString(name));
        if (!favorite) {
            SayViewPartMissing(*this, L"favourite \"" + std::wstring(name) + L"\"");
            // A favourite missing as a whole costs only its own two routes. One that is present
            // but lacks a button throws in the lines below.
            continue;
        }
        subscribe(&LDeviceView::OnSendButtonClicked, FavoriteButtonOf(*favorite, kSendButtonName));
        subscribe(&LDeviceView::OnRecButtonClicked, FavoriteButtonOf(*favorite, kRecButtonName));
    }
    // This button sits in the panel itself and not in a favourite, yet it shares the send handler,
    // which therefore gets clicks from all the send buttons.
    subscribe(&LDeviceView::OnSendButtonClicked, FavoriteButtonOf(*bank, kSendToRamButtonName));
}

void LDeviceView::LinkMainMenu() {
    const RCPtr<LControl>& parent = LControl::GetParent();
    // Only a view placed directly in the main control takes over the menu; under any other parent,
    // or none, the menu is left alone.
    if (!parent || dynamic_cast<LMainControl*>(parent.Get()) == nullptr)
        return;
    if (const RCPtr<LMainMenu> menu = ViewChildAs<LMainMenu>(*parent, kMainMenuName))
        menu->SetMenuItemUpdater(GetMenuItemUpdater());
}

void LDeviceView::NameSecondBanks() {
    const RCPtr<LControl> page = GetPage(kControlsPage);
    // Pairs each second bank's child name with its caption. Both banks keep their caption in a
    // child of the same name, so one loop serves the two.
    const struct {
        const wchar_t* bank;
        const wchar_t* text;
    } banks[] = {{L"padBank2", kPadBankBText}, {L"knobBank2", kKnobBankBText}};
    for (const auto& entry : banks) {
        // Each step passes a null on to the next: without the controls page, both captions end up
        // logged as missing and nothing is dereferenced.
        const RCPtr<LControl> bank = page ? page->FindChildByName(WString(entry.bank)) : RCPtr<LControl>();
        const RCPtr<LControl> label =
            bank ? bank->FindChildByName(WString(kBankLabelName)) : RCPtr<LControl>();
        if (label)
            label->SetText(WString(entry.text));
        else
            SayViewPartMissing(*this, L"caption \"" + std::wstring(entry.bank) + L"/label\"");
    }
}

void LDeviceView::PressControlsTab() {
    const RCPtr<LControl> holder =
        m_tabControl ? m_tabControl->FindChildByName(WString(kButtonHolderName)) : RCPtr<LControl>();
    // The button has the same name as the page it belongs to. It is looked up in the button
    // holder, while GetPage looks for pages, so the one constant serves both.
    const RCPtr<LControl> button =
        holder ? holder->FindChildByName(WString(kControlsPage)) : RCPtr<LControl>();
    if (button)
        button->SetValue(1.0);
    else
        SayViewPartMissing(*this, L"tab button \"controls\"");
}

HRESULT LDeviceView::GetCommandState(LMenuDescriptor*, int32_t, const WString&, LMenuDescriptor::ItemState&) {
    // Leaves the item state untouched, so whatever the caller put in it stands for every command.
    return S_OK;
}

// --- IDevice ---------------------------------------------------------------------------------

RCPtr<LControl> LDeviceView::GetPage(const wchar_t* page) {
    // Null when there is no tab control, so each caller tests the page before it searches in it.
    return m_tabControl ? m_tabControl->GetPage(WString(page)) : RCPtr<LControl>();
}

RCPtr<LControl> LDeviceView::FindModuleControl(ModuleKind kind, int32_t index) {
    const ModulePlace* place = FindModulePlace(kind, index);
    if (place == nullptr)
        return RCPtr<LControl>();
    // For pad 9 this is the controls page, searched for "padBank2/pad2"; for the preset name it is
    // the view itself. A page that cannot be found gives null, the same answer as a module missing
    // from the table.
    const RCPtr<LControl> from = place->page ? GetPage(place->page) : RCPtr<LControl>(this);
    return from ? FindControlAtPath(*from, place->path) : RCPtr<LControl>();
}

RCPtr<LKeySequencerEditView> LDeviceView::GetKeySequencerEditView() {
    // Searched for on each call and not kept. A missing page, a missing child and a child of
    // another class all give null, which callers have to expect since the key sequencer is
    // optional.
    const RCPtr<LControl> page = GetPage(kSequencerPage);
    return page ? ViewChildAs<LKeySequencerEditView>(*page, kKeySequencerName)
                : RCPtr<LKeySequencerEditView>();
}
