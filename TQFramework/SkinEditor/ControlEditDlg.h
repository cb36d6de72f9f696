// The skin editor's control edit dialog ("dialogControlEditor",
// "Framework.Skinning.ControlEditorDialog"): one modeless window per edited
// control descriptor, with a "class" page (class name, children, strings,
// create parameters), a "layout" page (appearance toggles, font, the eight
// placement specs) and a "looklist" page (the skin and its looks).
//
// A dialog edits a working copy of a descriptor of the application model.
// Every user change is applied at once: the pages are written into the
// working copy, which the skin model copies into every other descriptor of
// the same control; a running control being edited is re-skinned in place;
// and "NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED" posted on the application
// centre makes the other open dialogs reload on a later pump. The title
// reads "(*n) <skin> : <class> : <name>" while the working copy differs
// from the snapshot taken at opening and after each export, n being how
// many descriptors the last apply reached. A failure while re-skinning the
// running control (a part the renderer refuses, a child class without a
// create function) is logged and shown once in a box; the running control
// stays as it was. An edit whose controls could not be made reaches the
// model all the same, so that it counts as not exported and the export
// writes it; a look the renderer refuses stays in the working copy. An
// edit of the skin's looks is shown by every running control of that skin.
// A dialog follows its control through a rename made elsewhere
// (FollowDescriptor); an edit of a control the model no longer holds is not
// taken: the dialog says so and closes.
//
// The open dialogs form a process-wide registry in opening order, one per
// descriptor key ("ROOT|" or the owner class and ":", then the owner skin,
// "|" and the control name, each name with a backslash before every
// backslash, ":" and "|" it holds); the key is also the dialog's control
// name. Opening a key again shows and raises its dialog. The registry's reference, the
// handler table's and the look name box's (its context menu's target) count
// as references the dialog holds on itself. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TQ {

class LButton;
class LComboBox;
class LControlEditStringPropertyPanel;
class LFontSelectionPanel;
class LLabel;
class LLookEditPanel;
class LMainMenu;
class LMenuItemDescriptor;
class LPanel;
class LScrollView;
class LSizeOrPositionPanel;
class LSkinIdentifier;
class LTabControl;
class LTextBox;

class LControlEditDlg : public WithHandlerMap<LControlEditDlg, LDialog> {
public:
    static constexpr const wchar_t* kControlName = L"dialogControlEditor";
    // What the info label shows without a running control.
    static constexpr const wchar_t* kNoRuntimeControl = L"<No Runtime Control Being Edited>";
    // The info label's format when the skin's "LABEL" takes other conversions.
    static constexpr const wchar_t* kInfoFallback = L"%s %s";
    // The three requests and the broadcast, each with the dialog as parameter.
    static constexpr const wchar_t* kUpdateRequest = L"NID_CONTROL_EDIT_DLG_UPDATE_AND_RESKIN_REQ";
    static constexpr const wchar_t* kUpdateAndReloadRequest =
        L"NID_CONTROL_EDIT_DLG_UPDATE_RESKIN_AND_RELOAD_REQ";
    static constexpr const wchar_t* kDescriptorUpdated = L"NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED";
    static constexpr const wchar_t* kAppEditsExported = L"NID_APP_EDITS_EXPORTED";
    // The caption of the box that reports a failed re-skin.
    static constexpr const wchar_t* kApplyFailedCaption = L"Control Editor";
    // The menu bar: the navigation entry, and its child tree item.
    static constexpr uint32_t kNavigationMenu = 1;
    static constexpr uint32_t kChildTreeItem = 1;

    // The children it binds (all optional: a missing one leaves its member
    // null and its part of the dialog idle), by row.
    enum Child : size_t {
        kMainMenu,
        kInfoLabel,
        kTabControl,
        kClassPage,
        kLayoutPage,
        kLookListPage,
        kChildrenPanel,
        kClassNameBox,
        kRenameClassButton,
        kCreateParamsPanel,
        kStringsPanel,
        kChildrenListPanel,
        kClipToggle,
        kVisibleToggle,
        kEnabledToggle,
        kFontPanel,
        kXMaxPanel,
        kXMinPanel,
        kXPositionPanel,
        kXSizePanel,
        kYMaxPanel,
        kYMinPanel,
        kYPositionPanel,
        kYSizePanel,
        kSkinBox,
        kSuffixBox,
        kExternalFileToggle,
        kLookSelectorPanel,
        kRenameSkinButton,
        kLookTabControl,
        kBaseLookPanel,
        kOverrideLookPanel,
        kLookCountLabel,
        kSelectedLookBox,
        kLookNameBox,
        kEditLookListButton,
        kLookListHeaderLabel,
        kChildCount,
    };
    // The texts it reads from the skin.
    enum Text : size_t {
        kInfoText,
        kYPositionText,
        kYSizeText,
        kLookCountText,
        kSuffixText,
        kLookHeaderText,
        kLookOverridesHeaderText,
        kLookSkinsHeaderText,
    };
    static const BindingTable& GetBindingTable();
    // The eight placement panels, in member order.
    enum PlacementPanel : size_t { kXMax, kXMin, kXPosition, kXSize, kYMax, kYMin, kYPosition, kYSize };

    LControlEditDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LControlEditDlg() override;

    // --- Process-wide ----------------------------------------------------------------
    // The dialog of descriptor, reached through path (element 0 the full name
    // of the application skin holding the root, then the ancestors' names):
    // the open one shown and raised, else a new one in a window of its own.
    // Null for null, or when the dialog cannot be made or opened (an
    // exception on the way is logged; the registry stays as it was).
    static RCPtr<LControlEditDlg> OpenForDescriptor(const RCPtr<LControlDescriptor>& descriptor,
                                                    const StringArray& path);
    // The dialog of a running control (its descriptor's key): the open one
    // raised, else a new one editing the control live. Null as above.
    static RCPtr<LControlEditDlg> OpenForControl(const RCPtr<LControl>& control);
    // The open dialog of control's descriptor; null when none is open.
    static RCPtr<LControlEditDlg> FindForControl(const RCPtr<LControl>& control);
    // The dialog key: owner class and ":" (or "ROOT|"), owner skin, "|",
    // name, the names escaped so that two descriptors never share one; empty
    // for null.
    static WString MakeDescriptorKey(const RCPtr<LControlDescriptor>& descriptor);
    // Closes every open dialog, from the last opened to the first. False,
    // and every dialog left open, when a modal dialog runs over one (that
    // window comes to the top) or, unless forced, when one has unexported
    // edits (forced: they stay in the running program). True over an empty
    // registry.
    static bool CloseAllControlEditors(bool forced = false);
    // Whether a modal dialog runs over one of the open dialogs; that window
    // is then brought to the top.
    static bool IsModalDialogRunning();
    // The open dialogs, in opening order.
    static std::span<const RCPtr<LControlEditDlg>> GetOpenDialogs();
    // The open dialog once named oldKey goes on with descriptor, which the
    // model holds now in place of what the dialog edits (the control was
    // renamed, or its class, skin or application skin changed): named by
    // descriptor's key and loaded from it, the edits not yet exported still
    // counted as unsaved. When the model does not hold descriptor, or
    // another open dialog has its key, the dialog closes and says why.
    // Nothing happens without a dialog named oldKey.
    static void FollowDescriptor(const WString& oldKey, const RCPtr<LControlDescriptor>& descriptor);
    // The paths that start at the application skin oldFullName start at
    // newFullName (that skin was renamed).
    static void FollowAppSkinRename(const WString& oldFullName, const WString& newFullName);
    // The next apply leaves the running controls as they are and says why
    // (reason, in words): the edit goes to the skin model alone. For an edit
    // a running control cannot take, a child given another class.
    void KeepRunningControlsOnNextApply(const WString& reason) { m_keepRunning = reason; }

    // --- LControl ----------------------------------------------------------------------
    // The dialog's own, then the children bound and the subscriptions made;
    // the dialog's own result. Throws a failed result when the look name's
    // command or the export notice cannot be registered.
    HRESULT Initialize() override;
    // The menu commands from the root window, then the base's.
    HRESULT RegisterWindowNotifications() override;
    // The go-to-child items are enabled while the control has children. 0;
    // S_FALSE for other commands.
    HRESULT GetCommandState(LMenuDescriptor* menu, int32_t item, const WString& command,
                            LMenuDescriptor::ItemState& state) override;
    HRESULT ReleaseReferences() override;
    // A closed dialog leaves the registry.
    HRESULT OnClosed() override;

    // --- Navigation --------------------------------------------------------------------
    // The editor of the edited control's child name: the running child when
    // there is one, else the child descriptor. Null when none opens.
    RCPtr<LControlEditDlg> OpenChildByName(const WString& childName);
    // The editor of the child a menu item of the child tree names (the item's
    // chain of labels up to the tree's own item).
    RCPtr<LControlEditDlg> OpenChildFromMenu(const RCPtr<LMenuItemDescriptor>& item);
    // Go to parent: the running parent, else the parent descriptor, else the
    // application edit dialog.
    void OpenParent();
    // path := the full name of the running control's application skin, then
    // its ancestors' names from the outermost down.
    void BuildPathFromControl();
    // The child tree of the menu from the working descriptor's children;
    // a tree whose names and nesting are those the menu shows already is
    // not built again (an edit elsewhere reloads every open dialog, and a
    // large skin's tree runs to thousands of entries).
    void BuildChildMenu();

    // --- Loading -----------------------------------------------------------------------
    // Fills every page from a fresh working copy of the descriptor the model
    // holds now for descriptor. 0; E_FAIL (pages unchanged) for null or one
    // the model no longer holds.
    HRESULT LoadDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    // The font the edited control is drawn with.
    RCPtr<LFontDescriptor> GetEditedFont() const;
    // The parent and default fonts of a descriptor at path; both stay as
    // they were when path's skin is not found.
    void GetInheritedFonts(const StringArray& path, RCPtr<LFontDescriptor>& parentFont,
                           RCPtr<LFontDescriptor>& defaultFont) const;
    // The parent and default fonts of a running control.
    static void GetRuntimeParentFonts(const LControl& control, RCPtr<LFontDescriptor>& parentFont,
                                      RCPtr<LFontDescriptor>& defaultFont);
    // A font descriptor of control's resolved font (null for null).
    static RCPtr<LFontDescriptor> FontFromControl(const LControl* control);
    // The running control's class as shown: its type name without "class ".
    static WString RuntimeClassName(const LControl& control);

    // --- Applying ----------------------------------------------------------------------
    // Makes the request (reload: the reloading one) and handles it at once.
    HRESULT RequestUpdate(bool reload);
    // Hands the working descriptor to the skin model; the number of other
    // descriptors updated.
    uint32_t PublishWorkingDescriptor();
    // Edits control live from now on; E_FAIL for null.
    HRESULT AttachRuntimeControl(const RCPtr<LControl>& control);
    // The snapshot becomes a copy of the working descriptor; the title follows.
    void TakeSnapshot();
    // The title with count in its unsaved prefix; the window's answer
    // (S_FALSE without a window).
    HRESULT UpdateTitle(uint32_t count);
    WString GetTitle() const { return m_title; }
    // Whether the working copy differs from the snapshot.
    bool IsUnsaved() const;

    // --- State -------------------------------------------------------------------------
    const RCPtr<LControl>& GetRuntimeControl() const { return m_runtimeControl; }
    const RCPtr<LControlDescriptor>& GetWorkingDescriptor() const { return m_working; }
    const RCPtr<LControlDescriptor>& GetSavedDescriptor() const { return m_saved; }
    const StringArray& GetChildNames() const { return m_childNames; }
    const StringArray& GetPath() const { return m_path; }
    // The sibling names the placement panels offered at the last load.
    const StringArray& GetEarlierSiblings() const { return m_earlierSiblings; }
    bool IsUpdating() const { return m_updating; }
    // How many loads the dialog ran (one per LoadDescriptor that got past
    // its checks).
    uint32_t GetLoadCount() const { return m_loadCount; }
    const RCPtr<LMainMenu>& GetMainMenu() const { return m_mainMenu; }
    const RCPtr<LTabControl>& GetTabControl() const { return m_tabControl; }
    const RCPtr<LButton>& GetClipToggle() const { return m_clipToggle; }
    const RCPtr<LButton>& GetVisibleToggle() const { return m_visibleToggle; }
    const RCPtr<LButton>& GetEnabledToggle() const { return m_enabledToggle; }
    const RCPtr<LFontSelectionPanel>& GetFontPanel() const { return m_fontPanel; }
    const RCPtr<LSizeOrPositionPanel>& GetPlacementPanel(PlacementPanel which) const {
        return m_placementPanels[which];
    }
    const RCPtr<LTextBox>& GetClassNameBox() const { return m_classNameBox; }
    const RCPtr<LControlEditStringPropertyPanel>& GetCreateParamsPanel() const { return m_createParamsPanel; }
    const RCPtr<LControlEditStringPropertyPanel>& GetStringsPanel() const { return m_stringsPanel; }
    const RCPtr<LControlEditStringPropertyPanel>& GetChildrenListPanel() const { return m_childrenListPanel; }
    const RCPtr<LStringTable>& GetEditedStringTable() const { return m_stringTable; }
    const RCPtr<LCreateParamTable>& GetEditedCreateParams() const { return m_createParams; }
    const RCPtr<LComboBox>& GetSelectedLookBox() const { return LookPage(m_selectedLookBox); }
    const RCPtr<LComboBox>& GetLookNameBox() const { return LookPage(m_lookNameBox); }
    const RCPtr<LLookEditPanel>& GetBaseLookPanel() const { return LookPage(m_baseLookPanel); }
    const RCPtr<LLookEditPanel>& GetOverrideLookPanel() const { return LookPage(m_overrideLookPanel); }

    // --- The look list page ---------------------------------------------------------------
    // A load fills the page only while its tab shows; otherwise the page is
    // filled when its tab is chosen, or when one of its controls is asked
    // for through the accessors below (the filled page is what they show).
    bool IsLookPageOutOfDate() const { return m_lookPageOutOfDate; }
    // Fills the page from the working copy: the skin box (the class's skin
    // names), the external file toggle, the active suffixes of the skin in
    // use, the look count, one selected-look item per look (the running
    // control's state names, else "Look Index NN:") and the named looks; the
    // selection is chosen again (0 when it was past the list), which loads
    // both look panels. 0.
    HRESULT RefreshLookList();
    const RCPtr<LComboBox>& GetSkinBox() const { return LookPage(m_skinBox); }
    const RCPtr<LComboBox>& GetSuffixBox() const { return LookPage(m_suffixBox); }
    const RCPtr<LButton>& GetExternalFileToggle() const { return LookPage(m_externalFileToggle); }
    const RCPtr<LLabel>& GetLookCountLabel() const { return LookPage(m_lookCountLabel); }
    const RCPtr<LButton>& GetEditLookListButton() const { return LookPage(m_editLookListButton); }
    const RCPtr<LButton>& GetRenameSkinButton() const { return LookPage(m_renameSkinButton); }
    const RCPtr<LButton>& GetRenameClassButton() const { return m_renameClassButton; }
    const RCPtr<LTabControl>& GetLookTabControl() const { return LookPage(m_lookTabControl); }
    const RCPtr<LLabel>& GetLookListHeaderLabel() const { return LookPage(m_lookListHeaderLabel); }

private:
    // Whether notification is the one named text.
    static bool IsNamed(const RCPtr<LNotification>& notification, const wchar_t* text);
    // Creates the dialog and opens it in a window of its own, named key and
    // entered in the registry; null when any step fails (nothing registered).
    static RCPtr<LControlEditDlg> CreateAndOpen(const WString& key);
    // A new dialog named key, loaded from descriptor (reached through path,
    // or editing control live) with its snapshot taken; null, with nothing
    // left open or registered, when any step fails or throws.
    static RCPtr<LControlEditDlg> OpenNew(const WString& key, const RCPtr<LControlDescriptor>& descriptor,
                                          const StringArray* path, const RCPtr<LControl>& control);
    // Binds the children and makes the subscriptions.
    void BindChildren();
    void Subscribe();
    // Shows, raises the dialog's window.
    void ShowWindow(bool show);
    // Leaves the registry, when it is there.
    void LeaveRegistry();
    // The info label for the working descriptor and the running control
    // (none: kNoRuntimeControl).
    void ShowInfo();
    // The loading steps of each page.
    void LoadLayoutPage(bool root);
    void LoadClassPage();
    // The apply of OnUpdateRequest for this dialog's own request.
    void Apply(bool reload);
    // Writes the layout, font, look and table pages into the working copy.
    void StorePages();
    // Re-skins the running control (when one is edited) and publishes, and
    // when the skin's looks changed re-skins the other running controls of
    // the skin; the count of descriptors updated, 0 when the re-skin failed.
    uint32_t ReskinAndPublish();
    uint32_t ReskinRuntimeControlAndPublish();
    // Every running control of the skin identifier but the edited one takes
    // its descriptor (which the publish updated) again.
    void ReskinSkinSharers(const LSkinIdentifier* identifier);
    // Tells the user once that an apply failed.
    void ReportApplyFailure(const WString& text);
    // FollowDescriptor's work for this dialog.
    void Follow(const RCPtr<LControlDescriptor>& descriptor);
    // Says that the control edited here is gone from the model (or edited
    // by another dialog) and closes the dialog: an edit here would reach
    // nothing. Said once: what reaches the dialog after (an arrow still
    // repeating behind the box, a text box losing the focus to it) is
    // dropped.
    void CloseAsStale(const WString& why);
    // The running control edited here, made again after a rename of it or of
    // an ancestor (a rename makes the child anew and closes the old one):
    // down from the root control, step by step the control standing where
    // each ancestor stood (by its descriptor, else its name), when the
    // control reached has this dialog's key; else the one control of this
    // dialog's key below the last one reached. Only finds: no child is made
    // on the way. Whether it was found; where none stands, the replaced
    // control is let go and the dialog edits the descriptor alone until one
    // is found.
    bool FindRuntimeControlAgain();
    // The control standing where the running control stood, as above; null
    // when none does.
    RCPtr<LControl> FindRuntimeStandIn() const;
    // Every other descriptor of the working copy's skin takes its external
    // file flag (the skin model's copies do not carry it).
    void PublishStoredSeparately();
    // to's skin takes from's external file flag (the skin model's copies
    // start without it).
    static void CarryStoredSeparately(const RCPtr<LControlDescriptor>& from,
                                      const RCPtr<LControlDescriptor>& to);

    // --- The look list page's parts --------------------------------------------------------
    // The skin box chose name: another registered skin of the class is taken
    // with this look list's overrides, a new name branches the working skin.
    void ChooseSkin(const WString& name);
    // The working copy takes branch (a copy of its skin under a new name),
    // with children of its own owned by the new skin.
    void TakeBranch(const RCPtr<LSkinDescriptor>& branch);
    // The apply after the working copy changed its skin: no look is selected
    // (the panels still show the old skin's), and the page is loaded again.
    void ApplySkinChange();
    void EditLookList();
    void RenameSkin();
    void RenameClass();
    void ToggleExternalFile();
    // The selected look box chose a look: both panels show it.
    void ShowSelectedLook();
    // The look count label for count looks.
    void ShowLookCount(uint32_t count);
    // The header over the look panels: for the base look (base) how many
    // controls share the skin, else that the overrides are this control's.
    void ShowLookHeader(bool base);
    // How many controls use the edited control's skin (the edited one among
    // them) in all the application's skins, which an edit of its look
    // reaches whether they run or not; skins: in how many of those skins.
    uint32_t CountSkinSharers(uint32_t& skins) const;
    // The selected look box holds count items named for the looks.
    void ShowLookIndexNames(uint32_t count);
    // The selected look box chooses index (-1 first, so the choice is sent).
    void ReselectLook(int32_t index);

    // --- Handlers ------------------------------------------------------------------------
    HRESULT OnValueChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    HRESULT OnUpdateRequest(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnMenuGoto(const RCPtr<LNotificationDistributor>& sender,
                       const RCPtr<LNotification>& notification);
    HRESULT OnExport(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    HRESULT OnAppEditsExported(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    // The page tabs': the look list page is filled when its tab is chosen.
    HRESULT OnPageTabSelected(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    // Whether the look list page's tab is the one chosen (true without tabs).
    bool IsLookPageShown() const;
    // Fills the look list page when a load left it out of date.
    void BringLookPageUpToDate();
    // member, after the look list page is brought up to date.
    template <class T>
    const RCPtr<T>& LookPage(const RCPtr<T>& member) const {
        // Filling the page is no change of the dialog a caller could see.
        const_cast<LControlEditDlg*>(this)->BringLookPageUpToDate();
        return member;
    }
    // The look list page's.
    HRESULT OnLookListCommand(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    HRESULT OnLookTabSelected(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    HRESULT OnRenameLook(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    HRESULT OnCopyTextDescriptor(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);

    RCPtr<LControl> m_runtimeControl;
    // Where a control made anew in the running control's place is looked
    // for: the root control it was attached under, the name and descriptor
    // of each ancestor below that root, outermost first, and the control's
    // own. The ancestors themselves are not held, nor a running control
    // that was replaced: a rename that replaces one would keep its whole old
    // subtree alive.
    struct RuntimeAncestor {
        WString name;
        RCPtr<LControlDescriptor> descriptor;
    };
    RCPtr<LControl> m_runtimeRoot;
    std::vector<RuntimeAncestor> m_runtimeAncestors;
    RuntimeAncestor m_runtimeSelf;
    RCPtr<LControlDescriptor> m_saved;
    RCPtr<LControlDescriptor> m_working;
    StringArray m_childNames;
    StringArray m_earlierSiblings;
    // The names and nesting the child tree of the menu was built from, and
    // the navigation menu that shows it.
    std::wstring m_childMenuShape;
    RCPtr<LMenuDescriptor> m_childMenu;
    RCPtr<LMainMenu> m_mainMenu;
    RCPtr<LLabel> m_infoLabel;
    RCPtr<LPanel> m_childrenPanel;
    RCPtr<LTabControl> m_tabControl;
    RCPtr<LScrollView> m_classPage;
    RCPtr<LScrollView> m_layoutPage;
    RCPtr<LScrollView> m_lookListPage;
    RCPtr<LButton> m_clipToggle;
    RCPtr<LButton> m_visibleToggle;
    RCPtr<LButton> m_enabledToggle;
    RCPtr<LFontSelectionPanel> m_fontPanel;
    std::array<RCPtr<LSizeOrPositionPanel>, 8> m_placementPanels;
    RCPtr<LTextBox> m_classNameBox;
    RCPtr<LButton> m_renameClassButton;
    RCPtr<LControlEditStringPropertyPanel> m_createParamsPanel;
    RCPtr<LControlEditStringPropertyPanel> m_stringsPanel;
    RCPtr<LControlEditStringPropertyPanel> m_childrenListPanel;
    RCPtr<LStringTable> m_stringTable;
    RCPtr<LCreateParamTable> m_createParams;
    RCPtr<LLabel> m_lookCountLabel;
    RCPtr<LComboBox> m_skinBox;
    RCPtr<LComboBox> m_suffixBox;
    RCPtr<LButton> m_externalFileToggle;
    RCPtr<LControl> m_lookSelectorPanel;
    RCPtr<LButton> m_editLookListButton;
    RCPtr<LButton> m_renameSkinButton;
    RCPtr<LComboBox> m_selectedLookBox;
    RCPtr<LComboBox> m_lookNameBox;
    RCPtr<LTabControl> m_lookTabControl;
    RCPtr<LLookEditPanel> m_baseLookPanel;
    RCPtr<LLookEditPanel> m_overrideLookPanel;
    RCPtr<LLabel> m_lookListHeaderLabel;
    StringArray m_path;
    WString m_title;
    // The count the title shows.
    uint32_t m_titleCount = 0;
    uint32_t m_loadCount = 0;
    bool m_updating = false;
    // The look name box's reference to the dialog (its menu's target).
    bool m_targetHeld = false;
    // Inside an apply: a re-skin's own pumps deliver nothing back into it.
    bool m_applying = false;
    // Another dialog changed the model during an apply: reload after it.
    bool m_reloadPending = false;
    // A load left the look list page (its tab not chosen) as it was.
    bool m_lookPageOutOfDate = false;
    // CloseAsStale ran: the dialog takes no edit from then on.
    bool m_stale = false;
    // Why the next apply leaves the running controls alone; empty otherwise.
    WString m_keepRunning;
};

} // namespace TQ
