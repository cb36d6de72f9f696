// The page on which the whole program is shown
// ("PresetEditor.MainControl.DeviceView", the main control's "viewDevice"),
// and the owner of the program-level commands.
//
// It is the screen side of the device module (IDevice): each getter answers
// the module panel at its place in the tab control's pages, so the main
// control reaches every panel as the model reaches every module. Its
// initialisation routes the favourites' transfer buttons, links the main
// menu's entry states to the view, names the second pad and knob banks,
// makes the program-file manager and the file dialog, resumes the MIDI
// manager's polling, lets its client extent follow its children (so a small
// screen scrolls it) and presses the "controls" tab.
//
// The commands: program files opened and saved through the file dialogs
// (DeviceViewCommands.cpp), programs got from and sent to the controller
// (DeviceViewTransfers.cpp), the About box, the key-curve dialog, the user
// guide and Exit. The menus reach the view through its root window, Open and
// Save also through the application centre. Every command reports its
// outcome in a message box whose caption and text are string-table ids read
// when the box shows; an empty text shows no box. A command answers its
// result, which the menus and buttons ignore.
//
// The view works with the running program's application object (its
// engine, MIDI manager, settings, folders, texts and message box); without
// one it shows the screen and every command answers E_FAIL. Owned by the
// main control; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleDevice.h"
#include "Panel/UI/PresetEditorCommon/StatusView.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>
#include <span>

class LApplication;

namespace TQ {
class LFileDialog;
class LKeySequencerEditView;
class LPresetManager;
class LTabControl;
} // namespace TQ

class LDeviceView : public TQ::WithHandlerMap<LDeviceView, LModuleDevice<TQ::LScrollView>> {
public:
    // --- Names the view finds -------------------------------------------------------
    static constexpr const wchar_t* kTabControlName = L"tabControl";
    static constexpr const wchar_t* kButtonHolderName = L"buttonHolder";
    static constexpr const wchar_t* kControlsPage = L"controls";
    static constexpr const wchar_t* kSequencerPage = L"sequencer";
    static constexpr const wchar_t* kFavoritesPage = L"favorites";
    static constexpr const wchar_t* kFavoriteBankName = L"favoriteBankPanel";
    static constexpr const wchar_t* kSendButtonName = L"sendButton";
    static constexpr const wchar_t* kRecButtonName = L"recButton";
    static constexpr const wchar_t* kSendToRamButtonName = L"sendToRamButton";
    static constexpr const wchar_t* kMainMenuName = L"mainMenu";
    static constexpr const wchar_t* kKeySequencerName = L"keySequencer";
    static constexpr const wchar_t* kBankLabelName = L"label";
    // The favourites "fav1" ... "fav8" hold programs 1 to 8.
    static constexpr const wchar_t* kFavoriteNames[] = {L"fav1", L"fav2", L"fav3", L"fav4",
                                                        L"fav5", L"fav6", L"fav7", L"fav8"};
    // The second banks' captions; the first banks keep the descriptor's.
    static constexpr const wchar_t* kPadBankBText = L"PAD BANK B";
    static constexpr const wchar_t* kKnobBankBText = L"KNOBS 5-8";

    // Where a module getter finds its panel: on page, the control at path
    // below it ("" the page itself).
    struct ModulePlace {
        TQ::ModuleKind kind;
        int32_t index;
        const wchar_t* page;
        const wchar_t* path;
    };
    static std::span<const ModulePlace> GetModulePlaces();
    // The place of a module instance; null when the view has none.
    static const ModulePlace* FindModulePlace(TQ::ModuleKind kind, int32_t index);

    // The children and texts the view binds (the descriptor lint checks them).
    static const TQ::BindingTable& GetBindingTable();

    // --- Program files ---------------------------------------------------------------
    static constexpr const wchar_t* kProgramFileExtension = L"cordaone";
    static constexpr const wchar_t* kLastFolderKey = L"PresetLastFolderPath";
    static constexpr const wchar_t* kFilterSegment1Id = L"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1";
    static constexpr const wchar_t* kFilterSegment2Id = L"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2";
    static constexpr const wchar_t* kLoadTitleId = L"LOAD_PRESET_DIALOG_TITLE";
    static constexpr const wchar_t* kSaveTitleId = L"SAVE_PRESET_DIALOG_TITLE";
    static constexpr const wchar_t* kSaveFailedCaptionId = L"SAVE_PRESET_FAILED_MSGBOX_CAPTION";
    static constexpr const wchar_t* kSaveFailedTextId = L"SAVE_PRESET_FAILED_MSGBOX_TEXT";
    // The save failure's box: an error icon and one OK button.
    static constexpr uint32_t kSaveFailedFlags = 0x10;
    // The file dialog's save takes names of any length.
    static constexpr int32_t kNoNameLengthLimit = -1;

    // --- User guide, dialogs, exit ---------------------------------------------------
    static constexpr const wchar_t* kUserGuideFileName = L"Corda One - User Guide - v1.0.pdf";
    static constexpr const wchar_t* kUserGuideFailedTextId = L"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT";
    static constexpr const wchar_t* kUserGuideFailedCaptionId =
        L"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION";
    static constexpr const wchar_t* kAboutDialogName = L"dialogAbout";
    static constexpr const wchar_t* kKeyCurveDialogName = L"dialogEditKeyCurve";
    // ShowDialog's flag: the dialog's window has a system menu.
    static constexpr uint32_t kDialogSystemMenu = 1;
    static constexpr const wchar_t* kExitRequest = L"NID_APP_EXIT_REQ";

    // --- Transfers -------------------------------------------------------------------
    // Program 0 is the controller's working memory, 1 to 8 its stored programs.
    static constexpr int32_t kProgramSlotCount = 9;
    // A get from the menu announces these ids again afterwards (the
    // sequencer settings and both step sequencers).
    static constexpr int32_t kRefreshFirstID = 191;
    static constexpr int32_t kRefreshCount = 1542;
    static constexpr const wchar_t* kAmbiguousPortTextId = L"MIDI_PORT_AMBIGUOUS_MSGBOX_TEXT";
    // The texts of one command's outcomes: success (a result of 0 or more),
    // a controller whose firmware is too old (-2), any other failure.
    struct TransferTexts {
        const wchar_t* successCaptionId;
        const wchar_t* successTextId;
        const wchar_t* failedCaptionId;
        const wchar_t* midiErrorTextId;
        const wchar_t* firmwareTextId;
    };
    static const TransferTexts kGetTexts;
    static const TransferTexts kSendTexts;
    // The transfer boxes: OK, no icon.
    static constexpr uint32_t kTransferBoxFlags = 0;

    LDeviceView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LDeviceView() override;

    // --- LControl --------------------------------------------------------------------
    // The scroll view's (a negative result is returned at once), then the
    // steps above in order. A missing tab control, page, bank label or tab
    // button is said in one debug line and left out; a favourite without its
    // "sendButton" or "recButton", or a bank without "sendToRamButton",
    // throws the runtime error "Null Pointer : cannot find child <name>", a
    // refused subscription its failed result. The scroll view's result.
    HRESULT Initialize() override;
    // The menus of the root window and, at the application centre, Open,
    // Save and the exit request, in that order; then the control's own. The
    // control's result.
    HRESULT RegisterWindowNotifications() override;
    // The root window's menus are left before the view leaves its window.
    HRESULT OnRemovingFromWindow() override;
    // The view answers for every menu entry (0) and changes nothing.
    HRESULT GetCommandState(TQ::LMenuDescriptor* menu, int32_t item, const TQ::WString& command,
                            TQ::LMenuDescriptor::ItemState& state) override;

    // --- Modules ---------------------------------------------------------------------
    // Each IDevice getter answers the panel at its place (GetModulePlaces),
    // null when it is missing or of another kind, or for an index without a
    // place.
    // The "sequencer" page's "keySequencer"; null when missing or of another class.
    TQ::RCPtr<TQ::LKeySequencerEditView> GetKeySequencerEditView();

    // --- Device view -----------------------------------------------------------------
    const TQ::RCPtr<LStatusView>& GetStatusView() const { return m_statusView; }
    const TQ::RCPtr<TQ::LPresetManager>& GetPresetManager() const { return m_presetManager; }
    const TQ::RCPtr<TQ::LFileDialog>& GetFileDialog() const { return m_fileDialog; }
    const TQ::RCPtr<TQ::LTabControl>& GetTabControl() const { return m_tabControl; }

    // --- Program files (DeviceViewCommands.cpp) -----------------------------------
    // "cordaone"; "*.cordaone".
    virtual TQ::WString GetProgramFileExtension() const;
    virtual TQ::WString GetProgramFilePattern() const;
    // Segment 1 + extension + ")|*." + extension + segment 2: with the
    // English texts "Corda One Program Editor (*.cordaone)|*.cordaone|All
    // Files (*.*)|*.*".
    virtual TQ::WString GetProgramFileFilter() const;
    // Opens a file chosen in the load dialog into the engine; a load that
    // fails (-1 to -5) shows its program-file message. A cancelled dialog
    // answers its E_FAIL and does nothing.
    virtual int32_t LoadProgramFromFile();
    // Saves the program to a file chosen in the save dialog. A save that
    // works stores the file's folder under "PresetLastFolderPath"; one that
    // fails leaves the setting and shows the save-failure box with the file
    // and the reason as its second line (and in the debug output). A
    // cancelled dialog answers its E_FAIL and does nothing.
    virtual int32_t SaveProgramToFile();
    // The program-file message of a failed load (-1 to -5), with detail (the
    // file and the reason) as its second line; nothing (0) for any other
    // result.
    virtual int32_t ShowProgramFileLoadResult(int32_t result, const TQ::WString& detail = TQ::WString());
    // The dialogs: S_OK with the chosen path in path, E_FAIL when cancelled
    // (path untouched).
    virtual int32_t ShowSaveProgramDialog(TQ::WString& path);
    virtual int32_t ShowLoadProgramDialog(TQ::WString& path);

    // --- Dialogs and the user guide (DeviceViewCommands.cpp) -------------------------
    // The key-curve dialog run modally; its result (E_FAIL when it cannot be made).
    virtual int32_t ShowKeyCurveDialog();
    virtual int32_t ShowAboutDialog();
    // The user guide beside the executable opened with the desktop's
    // launcher; a box tells when it cannot be (a missing file included).
    virtual HRESULT OpenUserGuide();

    // --- Transfers (DeviceViewTransfers.cpp) ---------------------------------------
    // The MIDI manager's get or send of slot and its box. The manager's
    // result; -1 without one; a failed result the manager threw comes back
    // as -1 (said in one debug line) and shows the get's MIDI error.
    virtual int32_t GetProgramFromDevice(int32_t slot);
    virtual int32_t SendProgramToDevice(int32_t slot);

    // --- Handlers (1: the notification ends here) ------------------------------------
    HRESULT OnMenuLoadProgram(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                              const TQ::RCPtr<TQ::LNotification>& notification);
    HRESULT OnMenuSaveProgram(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                              const TQ::RCPtr<TQ::LNotification>& notification);
    // Posts "NID_APP_EXIT_REQ" to the application centre.
    HRESULT OnMenuExit(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                       const TQ::RCPtr<TQ::LNotification>& notification);
    HRESULT OnMenuAbout(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                        const TQ::RCPtr<TQ::LNotification>& notification);
    HRESULT OnMenuOpenUserGuide(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                const TQ::RCPtr<TQ::LNotification>& notification);
    HRESULT OnMenuShowKeyCurveDialog(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                     const TQ::RCPtr<TQ::LNotification>& notification);
    // The slot from the notification's name; a get then announces ids 191 to
    // 1,732 again, whatever its result.
    HRESULT OnMenuGetProgram(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                             const TQ::RCPtr<TQ::LNotification>& notification);
    HRESULT OnMenuSendProgram(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                              const TQ::RCPtr<TQ::LNotification>& notification);
    // A favourite's "recButton" gets its slot; its "sendButton" sends to it,
    // "sendToRamButton" to slot 0. Another sender does nothing.
    HRESULT OnRecButtonClicked(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                               const TQ::RCPtr<TQ::LNotification>& notification);
    HRESULT OnSendButtonClicked(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                const TQ::RCPtr<TQ::LNotification>& notification);

    // The menus' notification names of the transfers, by slot.
    static const wchar_t* GetMenuGetNotification(int32_t slot);
    static const wchar_t* GetMenuSendNotification(int32_t slot);

protected:
    // The panel at the module's place.
    TQ::RCPtr<TQ::LControl> FindModuleControl(TQ::ModuleKind kind, int32_t index) override;

private:
    // The tab control's page named page; null without one (nothing said).
    TQ::RCPtr<TQ::LControl> GetPage(const wchar_t* page);
    // Steps of Initialize.
    void MakeFileDialog(LApplication* app);
    void RouteFavorites();
    void LinkMainMenu();
    void NameSecondBanks();
    void PressControlsTab();
    // Shows the program's message box of the two ids when the text is not
    // empty, with detail as a second line when that is not empty; 0 when
    // nothing showed.
    int32_t ShowTextBox(const wchar_t* captionId, const wchar_t* textId, uint32_t flags,
                        const TQ::WString& detail = TQ::WString()) const;
    // The box of a transfer's outcome.
    void ShowTransferResult(const TransferTexts& texts, int32_t result) const;
    // The slot whose notification names id among names; -1.
    static int32_t SlotOf(const TQ::RCPtr<TQ::LNotification>& notification,
                          const wchar_t* (*nameOf)(int32_t));
    // The favourite (1 to 8) named name; -1.
    static int32_t FavoriteSlot(const TQ::WString& name);

    TQ::RCPtr<LStatusView> m_statusView;
    TQ::RCPtr<TQ::LPresetManager> m_presetManager;
    TQ::RCPtr<TQ::LFileDialog> m_fileDialog;
    TQ::RCPtr<TQ::LTabControl> m_tabControl;
};
