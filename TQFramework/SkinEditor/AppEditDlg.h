// The skin editor's entry window, the application edit dialog
// ("dialogAppSkinEditor", "Framework.Skinning.DialogAppSkinEditor"), and
// where every editor window's skin comes from.
//
// The dialog edits a working copy of the control factory's application
// descriptor (its own name and skin list, the skin objects shared with the
// factory's): the application's name, its skins (the skins panel) and, for
// the skin selected there, its font, string table and top-level controls.
// Every edit is installed in the factory at once, and a skin change of the
// skin the program shows re-applies it to the running windows. The title
// shows "(*)" ("Edit Application: <name>(*)") while the skin model holds
// edits its files do not (SkinModelRevision: this dialog's and every control
// edit dialog's, open or closed since), and the go-to-child menu follows the
// skin's top-level controls through every change. The export saves the
// descriptor into the skin workspace and only then generates the code; a
// failed save says so and keeps "(*)". Closing with unexported edits asks
// whether to export first (Yes, No, Cancel). One dialog at a time, in a
// top-level window of its own; a second open shows and raises it.
//
// The editor skin: the skin "Framework.Skinning" (no suffixes) of the
// control factory's application descriptor when a skin workspace brings
// one, else the editor's own skin, read once from the document embedded in
// this library ("SkinEditor.appskin"). The embedded skin never joins the
// application descriptor, so the application's skin list, its exports and
// its start-up skin choice see only the application's own skins. Every
// editor window is made with LControlFactory::CreateNamedControl(name,
// window, GetEditorSkin()). User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LControlEditDlg;

class LAppEditDlg : public WithHandlerMap<LAppEditDlg, LDialog> {
public:
    static constexpr const wchar_t* kControlName = L"dialogAppSkinEditor";
    static constexpr const wchar_t* kTitlePrefix = L"Edit Application: ";
    static constexpr const wchar_t* kDirtyMark = L"(*)";
    static constexpr const wchar_t* kExportCaption = L"Export Skin";
    static constexpr const wchar_t* kNoWorkspaceText =
        L"No skin workspace is set. Start the editor with CORDA_SKIN_WORKSPACE set to a skin workspace "
        L"folder to export.";
    static constexpr const wchar_t* kSaveFailedText = L"The skin files could not be written.";
    static constexpr const wchar_t* kCloseCaption = L"Skin Editor";
    static constexpr const wchar_t* kCloseQuestion =
        L"The skin edits have not been exported. Export them now?";

    LAppEditDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LAppEditDlg() override;

    // --- The editor, process-wide ----------------------------------------------------
    // The editor skin (above); null, with one debug-output line at the first
    // failure, when the embedded document does not read.
    static RCPtr<LAppSkin> GetEditorSkin();
    // Lets go of the embedded skin read so far; the next GetEditorSkin reads
    // it again. For the end of a test that read it, and for shutdown.
    static void ForgetEditorSkin();
    // The editor control name made from the editor skin, without a window,
    // as a T; null when the skin has none, it is not a T, or making it threw.
    template <class T>
    static RCPtr<T> CreateEditorControl(const wchar_t* name) {
        const RCPtr<LControl> made = CreateEditorControlNamed(name);
        return RCPtr<T>(dynamic_cast<T*>(made.Get()));
    }
    // Opens the application edit dialog in a window of its own, or shows and
    // raises the open one; null when the editor skin makes no such dialog or
    // the application cannot open a window.
    static RCPtr<LAppEditDlg> OpenAppEditor();
    // The open dialog, or null.
    static RCPtr<LAppEditDlg> GetOpenAppEditor();
    // Exports the open dialog's edits: S_OK when saved (what the code
    // generation could not write is shown, not returned), E_FAIL when no
    // dialog is open or the save failed (shown in a box). A finished export
    // shows in the status bar the folder and the number of files written
    // (in a box when the program has no status bar).
    static HRESULT ExportAppEdits();
    // What the status bar says after an export that wrote count files into
    // the workspace folder.
    static WString DescribeExport(const WString& folder, uint32_t count);
    // Switches the running program's windows to skin index (the editor's
    // keep theirs); a failure (a class without create function, a part the
    // renderer refuses) is logged and shown in one box, and the edit that
    // led to it stays. Whether the switch went through.
    static bool ApplySkinToRunningWindows(int32_t index);
    // A copy of source with its own name, skin list (the same skin objects,
    // in order) and locales; null for null.
    static RCPtr<LApplicationDescriptor>
    CopyApplicationDescriptor(const RCPtr<LApplicationDescriptor>& source);

    // --- LControl ----------------------------------------------------------------------
    // The dialog's own, then the children bound (each missing one is left
    // null) and the subscriptions made; the dialog's own result.
    HRESULT Initialize() override;
    // The menu commands from the root window, then the base's.
    HRESULT RegisterWindowNotifications() override;
    // The menu's item states: the string-table item always enabled, the
    // go-to-child items while the skin has top-level controls. 0; S_FALSE
    // for other commands.
    HRESULT GetCommandState(LMenuDescriptor* menu, int32_t item, const WString& command,
                            LMenuDescriptor::ItemState& state) override;
    // Lets the process-wide open dialog go when it is this one.
    HRESULT ReleaseReferences() override;
    // A closed dialog is no longer the open one (its hidden window goes
    // when the next editor window opens).
    HRESULT OnClosed() override;

    // --- The dialog ------------------------------------------------------------------
    // Closes the dialog with result 0 (asking about unexported edits); true
    // when it closed.
    bool RequestClose();
    // The control edit dialog of a top-level control of the selected skin
    // (the running root control of that name when the selected skin is the
    // one shown; a live instance in a window of its own when asked); null
    // when none opens.
    RCPtr<LControlEditDlg> OpenControlEditor(const WString& controlName, bool openAsLiveControl);
    // Shows skin in the font, children and string-table panels and rebuilds
    // the go-to-child menu. 0.
    HRESULT SetCurrentSkin(const RCPtr<LAppSkin>& skin);
    // "Edit Application: <name>" with "(*)" while anything is unexported, as
    // the window's title; the window services' result (S_FALSE without a window).
    HRESULT UpdateTitle();
    WString GetTitle() const;
    // Whether the skin model holds edits not exported (nor read from the
    // files), whichever editor made them and whether or not its window is
    // still open; false before the dialog opened.
    bool IsDirty() const;

    const RCPtr<LApplicationDescriptor>& GetEditedDescriptor() const { return m_edited; }
    const RCPtr<LAppSkinsPanel>& GetSkinsPanel() const { return m_skinsPanel; }
    const RCPtr<LAppChildrenPanel>& GetChildrenPanel() const { return m_childrenPanel; }
    const RCPtr<LFontSelectionPanel>& GetFontPanel() const { return m_fontPanel; }
    const RCPtr<LControlEditStringPropertyPanel>& GetStringTablePanel() const { return m_stringTablePanel; }
    const RCPtr<LMainMenu>& GetMainMenu() const { return m_mainMenu; }
    const RCPtr<LTextBox>& GetNameBox() const { return m_nameBox; }
    const StringArray& GetChildNames() const { return m_childNames; }
    bool IsSelectedSkinLive() const { return m_selectedSkinIsLive; }

private:
    // This dialog is no longer the process-wide open one.
    void LetGoOfOpenDialog();
    static RCPtr<LControl> CreateEditorControlNamed(const wchar_t* name);
    // Binds the working copy of the factory's descriptor to the panels.
    void Open();
    // The export; true when the descriptor was saved.
    bool Export();
    // The export, under the wait cursor, then its status (which the wait
    // cursor's end would take away again when shown before).
    bool ExportWithStatus();
    // What the selected skin being live means after the skins panel bound
    // or re-selected.
    void ComputeSelectedSkinIsLive();
    // The working copy installed in the factory as an edit of the model.
    void InstallEdits();
    // The working copy installed, the skin re-applied when it is the live
    // one, the title updated.
    void ApplyDescriptorChange();
    // The go-to-child sub-menu and the child names from skin's top-level
    // controls; unless always, only when their names changed.
    void BuildGoToChildMenu(const LAppSkin& skin, bool always);
    // The title and the go-to-child menu after a change of the model.
    void FollowModel();
    void StopFollowingModel();

    HRESULT OnAppNameValidating(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);
    HRESULT OnSkinSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    HRESULT OnDescriptorValueChange(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification);
    HRESULT OnFontValueChange(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    HRESULT OnDialogClosing(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnMenuGotoChild(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnMenuGotoStringTableEditor(const RCPtr<LNotificationDistributor>& sender,
                                        const RCPtr<LNotification>& notification);
    HRESULT OnMenuExport(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);

    RCPtr<LMainMenu> m_mainMenu;
    RCPtr<LFontSelectionPanel> m_fontPanel;
    RCPtr<LControlEditStringPropertyPanel> m_stringTablePanel;
    RCPtr<LAppChildrenPanel> m_childrenPanel;
    RCPtr<LAppSkinsPanel> m_skinsPanel;
    RCPtr<LTextBox> m_nameBox;
    StringArray m_childNames;
    RCPtr<LApplicationDescriptor> m_edited;
    bool m_selectedSkinIsLive = false;
    bool m_updating = false;
    // The dialog's listener of the skin model's changes; 0 without one.
    uint64_t m_modelListener = 0;
    // The last export's status text.
    WString m_exportStatus;
};

} // namespace TQ
