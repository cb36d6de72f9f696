/*
 * Runs the one application edit dialog of the process, which edits a copy of the running
 * application's descriptor. OpenAppEditor makes the control from the editor skin, opens its
 * window, records it as the open dialog and calls Open, which takes the copy and fills the pages.
 * Notices from the pages end in InstallEdits, which hands the copy to the control factory and
 * advances the model revision; edits to the running skin are also applied to the open windows.
 * Closing asks about unexported edits, then drops the model listener and the self-held reference.
 * User-interface thread.
 */
#include "TQFramework/SkinEditor/AppEditDlg.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <string>

namespace TQ {

namespace {

// The editor's own skin as read from the embedded document, and whether
// that read was tried (a failed read is not tried again).
struct EmbeddedEditorSkin {
    // Null both before the first read and after a failed one; tried tells the two apart.
    RCPtr<LAppSkin> skin;
    bool tried = false;
};

// A function-local static, so it is made on first use and does not depend on the order in which
// other statics start up.
EmbeddedEditorSkin& Embedded() {
    static EmbeddedEditorSkin embedded;
    return embedded;
}

// The open application edit dialog. The dialog counts it as a reference it
// holds on itself, so it never keeps the dialog alive: the dialog's
// ReleaseReferences lets it go.
RCPtr<LAppEditDlg>& OpenDialog() {
    static RCPtr<LAppEditDlg> open;
    return open;
}

constexpr wchar_t kEditorSkinResource[] = L"SKINEDITOR_APPSKIN";
constexpr wchar_t kEditorSkinResourceType[] = L"TQJSON";
constexpr const wchar_t* kAppEditGoToChild = L"NID_MENU_GOTO_CHILD";
constexpr const wchar_t* kAppEditGoToStrings = L"NID_MENU_GOTO_STRING_TABLE_EDITOR";
constexpr const wchar_t* kAppEditExport = L"NID_MENU_FILE_EXPORT";
// The navigation menu's place in the bar, and the go-to-child sub-menu's in it.
constexpr uint32_t kAppEditNavigationMenu = 1;
constexpr uint32_t kAppEditGoToChildItem = 1;

// Every failure ends in a null skin and a line in the debug log: a missing resource, text that
// does not parse, or a document that yields no skin. No exception derived from std::exception
// leaves it, so GetEditorSkin can store the result as it comes.
RCPtr<LAppSkin> ReadEmbeddedEditorSkin() {
    const void* data = nullptr;
    uint32_t size = 0;
    // Compared with S_OK rather than tested with FAILED, so a success code such as S_FALSE also
    // counts as not found.
    if (LoadResourceData(kEditorSkinResource, kEditorSkinResourceType, data, size) != S_OK ||
        data == nullptr) {
        DebugLog("The skin editor's own skin (\"SkinEditor.appskin\") is not among the program's resources; "
                 "no editor window can open");
        return RCPtr<LAppSkin>();
    }
    try {
        // The text is built from pointer and size because resource data need not end in a zero
        // character.
        const JsonSkinReader::Json document =
            JsonSkinReader::Json::parse(std::string(static_cast<const char*>(data), size));
        JsonSkinStorageBackend loader;
        loader.SetSourcePath(WString(L"::"));
        JsonSkinReader reader(WString(L"::"), nullptr, loader);
        RCPtr<LAppSkin> skin = reader.ReadAppSkinFile(document, WString(SkinUtils::kEditorSkinName));
        if (!skin)
            DebugLog(
                "The skin editor's own skin (\"SkinEditor.appskin\") read as nothing; no editor window can "
                "open");
        return skin;
    } catch (const std::exception& error) {
        DebugLog(std::string("The skin editor's own skin (\"SkinEditor.appskin\") cannot be read: ") +
                 error.what() + "; no editor window can open");
    }
    return RCPtr<LAppSkin>();
}

// Looks up a child by name and casts it to T. A null parent, a missing child and a child of
// another class all give null, so a lookup inside a panel that was itself not found needs no check
// of its own.
template <class T>
RCPtr<T> AppEditChildAs(const LControl* parent, const wchar_t* name) {
    if (parent == nullptr)
        return nullptr;
    const RCPtr<LControl> found = parent->FindChildByName(WString(name));
    return RCPtr<T>(dynamic_cast<T*>(found.Get()));
}

// True when the notification carries a menu activation whose item has this command. When item is
// given it receives the chosen entry even if the command differs, or null when there is no
// activation.
bool IsAppEditCommand(const RCPtr<LNotification>& notification, const wchar_t* command,
                      RCPtr<LMenuItemDescriptor>* item = nullptr) {
    auto* activation =
        notification ? dynamic_cast<LMenuActivationParam*>(notification->GetParam().Get()) : nullptr;
    const RCPtr<LMenuItemDescriptor> chosen = activation ? activation->GetItem() : nullptr;
    if (item != nullptr)
        *item = chosen;
    return chosen && chosen->notificationId == WString(command);
}

} // namespace

LAppEditDlg::LAppEditDlg(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

// The model listener holds a plain pointer to this dialog, so it must be gone before the object
// is.
LAppEditDlg::~LAppEditDlg() {
    StopFollowingModel();
}

// --- The editor, process-wide --------------------------------------------------------------

RCPtr<LAppSkin> LAppEditDlg::GetEditorSkin() {
    // A skin of the editor's name in the running application comes first and is looked up anew on
    // every call. Only when there is none is the embedded one used, which is read once and kept.
    AssertUIThread();
    if (const LControlFactory* factory = LControlFactory::GetCurrent()) {
        if (const RCPtr<LApplicationDescriptor>& application = factory->GetApplicationDescriptor()) {
            if (const RCPtr<LAppSkin>& skin =
                    application->FindSkin(AppSkinName(WString(SkinUtils::kEditorSkinName))))
                return skin;
        }
    }
    EmbeddedEditorSkin& embedded = Embedded();
    if (!embedded.tried) {
        embedded.tried = true;
        embedded.skin = ReadEmbeddedEditorSkin();
    }
    return embedded.skin;
}

void LAppEditDlg::ForgetEditorSkin() {
    AssertUIThread();
    // Clears the tried mark along with the skin, so the next GetEditorSkin that needs the embedded
    // document reads it again, even after a failed read.
    Embedded() = EmbeddedEditorSkin();
}

// Returns null when there is no factory, no editor skin, or the factory throws; the exception is
// logged here and goes no further. Callers need only test for null.
RCPtr<LControl> LAppEditDlg::CreateEditorControlNamed(const wchar_t* name) {
    LControlFactory* factory = LControlFactory::GetCurrent();
    const RCPtr<LAppSkin> skin = GetEditorSkin();
    if (factory == nullptr || !skin)
        return nullptr;
    try {
        return factory->CreateNamedControl(WString(name), nullptr, skin);
    } catch (const std::exception& error) {
        DebugLog(L"The editor window \"" + std::wstring(name) + L"\" cannot be made: " +
                 WString(error.what()).ToStdWString());
        return nullptr;
    }
}

RCPtr<LAppEditDlg> LAppEditDlg::GetOpenAppEditor() {
    return OpenDialog();
}

// Returns the dialog already open, raised to the top, or makes a new one. Null means that no
// program or factory is running, the control could not be made, or its window did not open.
RCPtr<LAppEditDlg> LAppEditDlg::OpenAppEditor() {
    AssertUIThread();
    const CAutoWaitCursor wait(WString(L"Loading App Edit Dialog..."));
    if (const RCPtr<LAppEditDlg> open = OpenDialog()) {
        // A window manager may refuse to raise it; that is no failure.
        if (const RCPtr<LRootWindow> window = open->GetRootWindow()) {
            if (IWindowOSServices* services = window->GetWindowServices()) {
                services->Show(5);
                services->BringToTop();
            }
        }
        return open;
    }
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr || LControlFactory::GetCurrent() == nullptr)
        return nullptr;
    const RCPtr<LAppEditDlg> dialog = CreateEditorControl<LAppEditDlg>(kControlName);
    if (!dialog)
        return nullptr;
    // The window is opened before the dialog is recorded. A failure here leaves OpenDialog empty,
    // so the next call starts afresh instead of returning a dialog without a window.
    if (FAILED(app->OpenTopLevelWindow(dialog, true, true, false)))
        return nullptr;
    OpenDialog() = dialog;
    // Pairs with RemoveSelfHeldReference in LetGoOfOpenDialog. The slot filled on the line above
    // is the reference being counted, so the two steps belong together.
    dialog->AddSelfHeldReference();
    dialog->Open();
    return dialog;
}

HRESULT LAppEditDlg::ExportAppEdits() {
    AssertUIThread();
    const RCPtr<LAppEditDlg> open = OpenDialog();
    if (!open)
        return E_FAIL;
    // E_FAIL covers both no open dialog and an export that did not save; the caller cannot tell
    // them apart.
    return open->ExportWithStatus() ? S_OK : E_FAIL;
}

bool LAppEditDlg::ExportWithStatus() {
    // Holds the dialog for the whole call, because the code reads m_exportStatus after Export has
    // returned.
    const RCPtr<LControl> keep(this);
    bool saved = false;
    {
        // The inner block ends the wait cursor before the status text or a message box is shown.
        const CAutoWaitCursor wait(WString(L"Writing Skin Files..."));
        saved = Export();
    }
    // The status bar says it; a program without one shows it in a box.
    if (saved)
        if (LFrameworkApp* app = LFrameworkApp::GetCurrent();
            app && FAILED(app->SetStatusText(m_exportStatus, false)))
            app->ShowMessageBox(m_exportStatus, WString(kExportCaption),
                                Platform::MessageBoxes::kIconInformation);
    return saved;
}

RCPtr<LApplicationDescriptor>
LAppEditDlg::CopyApplicationDescriptor(const RCPtr<LApplicationDescriptor>& source) {
    // Null in, null out, which Open relies on to stop when the factory has no application
    // descriptor. The current locale is carried over together with the list of locales.
    if (!source)
        return nullptr;
    const RCPtr<LApplicationDescriptor> copy =
        LApplicationDescriptor::Create(source->GetName(), source->GetSkins());
    copy->SetLocales(source->GetLocales(), source->GetLocale());
    return copy;
}

// --- LControl --------------------------------------------------------------------------------

HRESULT LAppEditDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    // Without a handler map no notice can be routed, so the rest is skipped and the base result
    // returned. A failed call with a map already in place goes on.
    if (FAILED(MakeHandlerMap()) && !HasHandlerMap())
        return result;
    m_mainMenu = AppEditChildAs<LMainMenu>(this, L"mainMenu");
    // The font and skins panels sit inside this container, so they are looked up in it and not in
    // the dialog. Each page is optional: one missing from the editor skin stays null, and its
    // handlers are not registered.
    const RCPtr<LControl> skinAndFont = AppEditChildAs<LControl>(this, L"panelSkinAndFont");
    m_fontPanel = AppEditChildAs<LFontSelectionPanel>(skinAndFont.Get(), L"panelFont");
    m_stringTablePanel = AppEditChildAs<LControlEditStringPropertyPanel>(this, L"panelStringTable");
    m_skinsPanel = AppEditChildAs<LAppSkinsPanel>(skinAndFont.Get(), L"panelSkins");
    m_childrenPanel = AppEditChildAs<LAppChildrenPanel>(this, L"panelAppChildren");
    const RCPtr<LPanel> namePanel = AppEditChildAs<LPanel>(this, L"panelAppName");
    m_nameBox = AppEditChildAs<LTextBox>(namePanel.Get(), L"textBox");
    if (m_mainMenu)
        m_mainMenu->SetMenuItemUpdater(GetMenuItemUpdater());
    if (m_nameBox)
        RegisterHandler(&LAppEditDlg::OnAppNameValidating, m_nameBox.Get(), L"NID_TEXTBOX_VALIDATING");
    if (m_skinsPanel) {
        // The skins, children and string table panels share one handler, since it reads nothing
        // from the notice and applies the edited descriptor as a whole.
        RegisterHandler(&LAppEditDlg::OnDescriptorValueChange, m_skinsPanel.Get(), L"NID_VALUE_CHANGE");
        RegisterHandler(&LAppEditDlg::OnSkinSelectionChange, m_skinsPanel.Get(), L"NID_SELECTION_CHANGE");
    }
    if (m_fontPanel)
        RegisterHandler(&LAppEditDlg::OnFontValueChange, m_fontPanel.Get(), L"NID_VALUE_CHANGE");
    if (m_childrenPanel)
        RegisterHandler(&LAppEditDlg::OnDescriptorValueChange, m_childrenPanel.Get(), L"NID_VALUE_CHANGE");
    if (m_stringTablePanel)
        RegisterHandler(&LAppEditDlg::OnDescriptorValueChange, m_stringTablePanel.Get(), L"NID_VALUE_CHANGE");
    RegisterHandler(&LAppEditDlg::OnDialogClosing, this, L"NID_DIALOG_CLOSING");
    return result;
}

HRESULT LAppEditDlg::RegisterWindowNotifications() {
    // The menu commands are listened for on the root window, not on the menu control, so this must
    // wait until the dialog has a window and a handler map.
    if (const RCPtr<LRootWindow>& window = GetRootWindow(); window && HasHandlerMap()) {
        RegisterHandler(&LAppEditDlg::OnMenuGotoStringTableEditor, window.Get(), kAppEditGoToStrings);
        RegisterHandler(&LAppEditDlg::OnMenuGotoChild, window.Get(), kAppEditGoToChild);
        RegisterHandler(&LAppEditDlg::OnMenuExport, window.Get(), kAppEditExport);
    }
    return WithHandlerMap::RegisterWindowNotifications();
}

HRESULT LAppEditDlg::GetCommandState(LMenuDescriptor*, int32_t, const WString& command,
                                     LMenuDescriptor::ItemState& state) {
    if (command == WString(kAppEditGoToStrings)) {
        state.enabled = true;
        return S_OK;
    }
    if (command == WString(kAppEditGoToChild)) {
        // Uses the names last put in the menu, so the command is off exactly when the go-to-child
        // list is empty.
        state.enabled = m_childNames.GetCount() > 0;
        return S_OK;
    }
    // Says the command is not one whose state is decided here. Export falls in this group.
    return S_FALSE;
}

HRESULT LAppEditDlg::ReleaseReferences() {
    StopFollowingModel();
    LetGoOfOpenDialog();
    return WithHandlerMap::ReleaseReferences();
}

HRESULT LAppEditDlg::OnClosed() {
    StopFollowingModel();
    LetGoOfOpenDialog();
    return WithHandlerMap::OnClosed();
}

void LAppEditDlg::LetGoOfOpenDialog() {
    // Both OnClosed and ReleaseReferences come here. Whichever is second finds the slot empty and
    // returns, so the self-held reference is removed only once. A dialog that never became the
    // open one is also left alone.
    if (OpenDialog().Get() != this)
        return;
    RemoveSelfHeldReference();
    // The reference moves to a local so that the slot is already null when it is dropped on
    // return; code run by the dialog's destruction then sees no open dialog.
    const RCPtr<LAppEditDlg> going = std::move(OpenDialog());
    OpenDialog() = nullptr;
}

// --- Opening and the current skin ------------------------------------------------------------

void LAppEditDlg::Open() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (app == nullptr || factory == nullptr)
        return;
    m_edited = CopyApplicationDescriptor(factory->GetApplicationDescriptor());
    if (!m_edited)
        return;
    // Filling the name box must not count as an edit; OnAppNameValidating returns at once while
    // this is set.
    m_updating = true;
    if (m_nameBox)
        m_nameBox->SetText(m_edited->GetName());
    m_updating = false;
    if (m_skinsPanel)
        m_skinsPanel->SetApplicationDescriptor(m_edited);
    const int32_t index = app->GetCurrentSkinIndex();
    // The index is tested for being negative before the cast to unsigned. With two skins, 0 and 1
    // are taken; -1 and 2 leave the pages without a current skin.
    if (index >= 0 && static_cast<uint32_t>(index) < m_edited->GetSkins().GetCount())
        SetCurrentSkin(*m_edited->GetSkins().GetAt(static_cast<uint32_t>(index)));
    // Has to follow the filling of the skins panel, because it compares that panel's selection
    // with the running skin.
    ComputeSelectedSkinIsLive();
    // The title and the go-to-child menu follow every change of the model,
    // whichever editor made it.
    StopFollowingModel();
    m_modelListener = SkinModelRevision::AddListener([this] { FollowModel(); });
    UpdateTitle();
}

void LAppEditDlg::StopFollowingModel() {
    // Zero stands for no listener, so repeated calls from OnClosed, ReleaseReferences and the
    // destructor do nothing after the first.
    if (m_modelListener == 0)
        return;
    SkinModelRevision::RemoveListener(m_modelListener);
    m_modelListener = 0;
}

void LAppEditDlg::FollowModel() {
    const RCPtr<LControl> keep(this);
    // Passes false so that the menu is rebuilt only when a name, the count or the order changed;
    // most edits leave it as it is.
    if (m_childrenPanel && m_childrenPanel->GetAppSkin())
        BuildGoToChildMenu(*m_childrenPanel->GetAppSkin(), false);
    UpdateTitle();
}

HRESULT LAppEditDlg::SetCurrentSkin(const RCPtr<LAppSkin>& skin) {
    AssertUIThread();
    if (!skin)
        return E_INVALIDARG;
    // While the pages are filled, their value notices must not be taken for edits. Otherwise
    // merely selecting a skin would install the descriptor and advance the model revision.
    m_updating = true;
    if (skin->GetFont() && m_fontPanel) {
        // The system font is handed to the font panel beside the skin's own. Size and style are
        // copied only if the program can give them; otherwise the new descriptor keeps its
        // defaults for both.
        const RCPtr<LFontDescriptor> system = LFontDescriptor::Create();
        if (LFrameworkApp* app = LFrameworkApp::GetCurrent()) {
            float points = 0.0f;
            int32_t style = 0;
            if (SUCCEEDED(app->GetSystemFont(system->family, points, style))) {
                system->size = points;
                system->style = style;
            }
        }
        m_fontPanel->SetFontDescriptor(skin->GetFont(), system, nullptr, false);
    }
    if (m_childrenPanel)
        m_childrenPanel->SetAppSkin(skin);
    BuildGoToChildMenu(*skin, true);
    if (m_stringTablePanel)
        m_stringTablePanel->SetApplicationDescriptor(m_edited, skin->GetSkinName());
    m_updating = false;
    return S_OK;
}

// Rebuilds the go-to-child sub-menu from the skin's top-level controls, in skin order. With always
// false it stops when the names match the last ones: {a, b} against {a, c} differs at index 1 and
// rebuilds, {a, b} against {a, b} does not.
void LAppEditDlg::BuildGoToChildMenu(const LAppSkin& skin, bool always) {
    StringArray names;
    // A null descriptor still adds an empty name, so positions in the list stay equal to positions
    // in the skin.
    for (const RCPtr<LControlDescriptor>& control : skin.GetControls())
        names.Add(control ? control->GetName() : WString());
    bool same = !always && names.GetCount() == m_childNames.GetCount();
    for (uint32_t i = 0; same && i < names.GetCount(); ++i)
        same = *names.GetAt(i) == *m_childNames.GetAt(i);
    if (same)
        return;
    // Stored before the menu is looked up, so GetCommandState and OnMenuGotoChild have the new
    // names even when the dialog has no navigation menu.
    m_childNames = names;
    m_mainMenu = AppEditChildAs<LMainMenu>(this, L"mainMenu");
    const RCPtr<LMenuDescriptor> navigation =
        m_mainMenu ? m_mainMenu->GetMenuDescriptor(kAppEditNavigationMenu) : nullptr;
    if (!navigation)
        return;
    // The changes go into a clone, which is then set as a whole, so the menu in use is not altered
    // while its items are being cleared and added.
    const RCPtr<LMenuDescriptor> menu = navigation->Clone();
    if (const RCPtr<LMenuItemDescriptor> goToChild = menu->GetItemAt(kAppEditGoToChildItem)) {
        goToChild->Clear();
        goToChild->notificationId = WString();
        // All entries send the same command and differ only by position. OnMenuGotoChild uses that
        // position as an index into m_childNames, so entries must be added in that order with none
        // left out.
        for (uint32_t i = 0; i < m_childNames.GetCount(); ++i)
            goToChild->AddItem(goToChild->GetItemCount(), *m_childNames.GetAt(i), WString(kAppEditGoToChild),
                               true, false);
        // Without top-level controls the sub-menu has nothing to go to.
        goToChild->enabled = m_childNames.GetCount() > 0;
    }
    m_mainMenu->SetMenuDescriptor(kAppEditNavigationMenu, menu);
}

// Decides whether edits to the selected skin should reach the open windows: true only when the
// skin selected in the panel has the name, ignoring case, of the one the program runs with. No
// selection, or a current index outside the list, gives false.
void LAppEditDlg::ComputeSelectedSkinIsLive() {
    m_selectedSkinIsLive = false;
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!m_skinsPanel || !m_edited || app == nullptr)
        return;
    const int32_t current = app->GetCurrentSkinIndex();
    if (current < 0 || static_cast<uint32_t>(current) >= m_edited->GetSkins().GetCount())
        return;
    const RCPtr<LAppSkin>& live = *m_edited->GetSkins().GetAt(static_cast<uint32_t>(current));
    m_selectedSkinIsLive = live && m_skinsPanel->GetSelectedSkinIndex() >= 0 &&
                           m_skinsPanel->GetSelectedSkinName().IsEqualNoCase(live->GetSkinName());
}

// --- Title -----------------------------------------------------------------------------------

bool LAppEditDlg::IsDirty() const {
    // The unsaved mark belongs to the whole process, so edits made in a control edit dialog also
    // make this dialog dirty.
    return m_edited && SkinModelRevision::HasUnsavedEdits();
}

WString LAppEditDlg::GetTitle() const {
    std::wstring title = kTitlePrefix;
    if (m_edited)
        title += m_edited->GetName().View();
    if (IsDirty())
        title += kDirtyMark;
    return WString(title);
}

HRESULT LAppEditDlg::UpdateTitle() {
    const WString title = GetTitle();
    const RCPtr<LRootWindow>& window = GetRootWindow();
    // S_FALSE here means there is no window yet to carry the title, which is not a failure.
    if (!window)
        return S_FALSE;
    if (const RCPtr<LControl> root = window->GetRootControl())
        root->SetText(title);
    IWindowOSServices* services = window->GetWindowServices();
    return services ? services->SetTitle(title) : S_FALSE;
}

// --- Edits -----------------------------------------------------------------------------------

HRESULT LAppEditDlg::OnAppNameValidating(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>& notification) {
    if (!m_edited || m_updating)
        return 0;
    auto* params =
        notification ? dynamic_cast<LTextValidationParams*>(notification->GetParam().Get()) : nullptr;
    if (params == nullptr)
        return 0;
    // An application name is never left empty: the previous text is put back and accepted, and the
    // descriptor is not touched. An unchanged name installs nothing either, so leaving the box
    // does not mark the edits unsaved.
    if (params->text.IsEmpty()) {
        params->text = params->previousText;
        params->accept = true;
    } else if (!(params->text == m_edited->GetName())) {
        m_edited->SetName(params->text);
        InstallEdits();
    }
    UpdateTitle();
    return 0;
}

HRESULT LAppEditDlg::OnSkinSelectionChange(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>&) {
    if (!m_skinsPanel || !m_edited)
        return 0;
    // A name not found in the edited descriptor leaves the pages on the skin they show. The live
    // flag is worked out again in both cases, since later edits depend on it.
    if (const RCPtr<LAppSkin>& skin = m_edited->FindSkin(m_skinsPanel->GetSelectedSkinName()))
        SetCurrentSkin(skin);
    ComputeSelectedSkinIsLive();
    return 0;
}

HRESULT LAppEditDlg::OnDescriptorValueChange(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&) {
    if (m_updating)
        return 0;
    ApplyDescriptorChange();
    return 0;
}

HRESULT LAppEditDlg::OnFontValueChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // SetCurrentSkin fills the font panel with m_updating set, so a notice sent during that is
    // ignored and does not write the font back.
    if (m_updating || !m_fontPanel || !m_skinsPanel)
        return 1;
    RCPtr<LFontDescriptor> font;
    bool inherits = false;
    m_fontPanel->GetFontDescriptor(font, inherits);
    const RCPtr<LAppSkin> skin = m_skinsPanel->GetSelectedSkin();
    if (!skin)
        return 1;
    // The skin gets a copy, so it does not share its descriptor with the panel. When the panel
    // gives no font, a default descriptor is set instead of null.
    skin->SetFont(font ? font->Copy() : LFontDescriptor::Create());
    ApplyDescriptorChange();
    return 1;
}

void LAppEditDlg::InstallEdits() {
    // The edited descriptor is installed before the revision advances, so that whoever reacts to
    // the new revision finds the factory already holding it.
    if (LControlFactory* factory = LControlFactory::GetCurrent())
        factory->SetApplicationDescriptor(m_edited);
    SkinModelRevision::Advance();
}

void LAppEditDlg::ApplyDescriptorChange() {
    // Applying a skin reaches into the running windows, this dialog's among them; the reference
    // keeps the object valid for UpdateTitle at the end.
    const RCPtr<LControl> keep(this);
    InstallEdits();
    // Edits to a skin the program is not running with are installed but not applied to any window.
    if (m_selectedSkinIsLive && m_skinsPanel)
        ApplySkinToRunningWindows(m_skinsPanel->GetSelectedSkinIndex());
    UpdateTitle();
}

// Returns false when there is no program, SetSkin fails or it throws. Only an exception is logged
// and shown in a box. The edit stays installed whatever the result.
bool LAppEditDlg::ApplySkinToRunningWindows(int32_t index) {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr)
        return false;
    try {
        return SUCCEEDED(app->SetSkin(index));
    } catch (const std::exception& error) {
        DebugLog(std::string("The edited skin could not be applied to the running windows: ") + error.what());
        app->ShowMessageBox(WString(L"The edited skin could not be applied to the running windows: ") +
                                WString(error.what()),
                            WString(kCloseCaption), Platform::MessageBoxes::kIconError);
    }
    return false;
}

// --- Menu --------------------------------------------------------------------------------------

HRESULT LAppEditDlg::OnMenuGotoChild(const RCPtr<LNotificationDistributor>&,
                                     const RCPtr<LNotification>& notification) {
    auto* activation =
        notification ? dynamic_cast<LMenuActivationParam*>(notification->GetParam().Get()) : nullptr;
    if (activation == nullptr || !IsAppEditCommand(notification, kAppEditGoToChild))
        return 0;
    const int32_t index = activation->menuIndex;
    // The index comes from the menu and is checked against the current names before use. With
    // names {main, about}, index 1 opens about and index 2 opens nothing.
    if (index >= 0 && static_cast<uint32_t>(index) < m_childNames.GetCount())
        OpenControlEditor(*m_childNames.GetAt(static_cast<uint32_t>(index)), false);
    return 0;
}

HRESULT LAppEditDlg::OnMenuGotoStringTableEditor(const RCPtr<LNotificationDistributor>&,
                                                 const RCPtr<LNotification>&) {
    // The string table is edited on the dialog's own page.
    return 1;
}

HRESULT LAppEditDlg::OnMenuExport(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    ExportWithStatus();
    return 0;
}

// --- Control edit dialogs ----------------------------------------------------------------------

RCPtr<LControlEditDlg> LAppEditDlg::OpenControlEditor(const WString& controlName, bool openAsLiveControl) {
    AssertUIThread();
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr)
        return nullptr;
    // When the selected skin is the running one, a root window's control of exactly this name is
    // edited directly, even if openAsLiveControl is false. The first match wins.
    if (m_selectedSkinIsLive) {
        const std::vector<RCPtr<LRootWindow>> windows = app->GetRootWindows();
        for (const RCPtr<LRootWindow>& window : windows) {
            const RCPtr<LControl> root = window ? window->GetRootControl() : nullptr;
            if (root && root->GetName() == controlName)
                return LControlEditDlg::OpenForControl(root);
        }
    }
    const RCPtr<LAppSkin> skin = m_skinsPanel ? m_skinsPanel->GetSelectedSkin() : nullptr;
    if (!skin)
        return nullptr;
    StringArray path;
    // The path given to the control edit dialog holds just the skin's full name, as the control is
    // at the top level.
    path.Add(skin->GetFullName());
    const int32_t index = skin->FindChildIndex(controlName);
    const RCPtr<LControlDescriptor> descriptor =
        index >= 0 ? *skin->GetControls().GetAt(static_cast<uint32_t>(index)) : RCPtr<LControlDescriptor>();
    if (!openAsLiveControl)
        return LControlEditDlg::OpenForDescriptor(descriptor, path);
    RCPtr<LControl> control;
    if (LControlFactory* factory = LControlFactory::GetCurrent()) {
        try {
            control = factory->CreateNamedControl(controlName, nullptr, skin);
        } catch (const std::exception& error) {
            DebugLog(std::string("A live instance of the control cannot be made: ") + error.what());
        }
    }
    // If the instance cannot be made or its window does not open, the editor falls back to the
    // descriptor, so a request for a live control still leads to an edit dialog.
    if (!control || FAILED(app->OpenTopLevelWindow(control, true, true, false)))
        return LControlEditDlg::OpenForDescriptor(descriptor, path);
    return LControlEditDlg::OpenForControl(control);
}

// --- Closing ---------------------------------------------------------------------------------

bool LAppEditDlg::RequestClose() {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // Taken before Close, since the dialog may no longer lead to its window afterwards. The
    // window's queues are then run so that the closing is carried through before the call returns.
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!Close(0))
        return false;
    if (window)
        window->ProcessQueues(false);
    return true;
}

HRESULT LAppEditDlg::OnDialogClosing(const RCPtr<LNotificationDistributor>&,
                                     const RCPtr<LNotification>& notification) {
    auto* closing = notification ? dynamic_cast<LCancelArgs*>(notification->GetParam().Get()) : nullptr;
    if (closing == nullptr)
        return 0;
    const RCPtr<LControl> keep(this);
    // A dialog closed already (its hidden window asked again as the program
    // ends) has nothing left to ask about.
    if (OpenDialog().Get() != this)
        return 0;
    if (LControlEditDlg::IsModalDialogRunning()) {
        // The control edit dialog's modal dialog has come to the top; it
        // is answered first.
        closing->cancel = true;
        return 0;
    }
    // The control edit dialogs are asked to close first, even when this dialog is dirty. Closing
    // goes on without a question only if all of them closed and nothing is unexported.
    if (LControlEditDlg::CloseAllControlEditors() && !IsDirty())
        return 0;
    // Unexported edits, here or in a control edit dialog: left without a
    // word, the program could not be quit without a workspace to export to.
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const int32_t answer = app ? app->ShowMessageBox(WString(kCloseQuestion), WString(kCloseCaption),
                                                     Platform::MessageBoxes::kYesNoCancel)
                               : 0;
    // Yes lets the dialog close only after a successful export. If the export fails, the test
    // falls through to the last branch and the dialog stays open with its edits, just as for
    // Cancel.
    if (answer == Platform::MessageBoxes::kAnswerYes && Export()) {
        // The control edit dialogs must be gone too: if one of them stays open, this dialog's
        // closing is cancelled.
        closing->cancel = !LControlEditDlg::CloseAllControlEditors(true);
    } else if (answer == Platform::MessageBoxes::kAnswerNo) {
        // The edits stay in the running program until it ends.
        closing->cancel = !LControlEditDlg::CloseAllControlEditors(true);
    } else {
        closing->cancel = true;
    }
    return 0;
}

} // namespace TQ
