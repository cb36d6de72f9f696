/*
 * Turns control descriptors into live controls and loads the skins that supply those descriptors.
 * Create functions are registered by class name; CreateControl looks one up, runs it, and keeps
 * the chain of descriptors being made in m_making, so that a failure can be reported with its path
 * from the outermost control. LoadSkins reads JSON skins first and XML skins second, and the
 * resulting application descriptor becomes both this factory's and the process-wide current one.
 * Lookups by name, fonts and string tables all go through the current skin, so they yield nothing
 * until a load has succeeded. The storage that supplied the skins also answers image queries,
 * while parts, looks and saving use the JSON storage.
 */
#include "TQFramework/ControlBase/ControlFactory.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/XMLSkinStorageBackend.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

// Locale ids of Chinese that fall back to traditional Chinese as a whole.
constexpr int32_t kChineseTraditionalFallbackSources[] = {1028, 3076, 5124};

// Whether every entry of every table has a text in language.
bool EveryEntryHasLanguage(const StringTableMap& tables, int32_t language) {
    // With no tables, or only null ones, the answer is true, so ChooseLanguage then keeps the
    // requested language as it is.
    for (const auto& [key, table] : tables) {
        if (!table)
            continue;
        // One missing text is enough to refuse the language, which keeps a program from showing a
        // mix of two languages.
        for (const auto& [id, entry] : table->GetEntries())
            if (entry.texts.find(static_cast<uint32_t>(language)) == entry.texts.end())
                return false;
    }
    return true;
}

// The XML source of one document: a resource for "::", else a file in the
// folder location.
WString XmlSourceName(const WString& location, const wchar_t* resourceName, const wchar_t* fileName) {
    // For example, "::" with APP_SKINS gives "::APP_SKINS", while a folder gives the path of
    // Skins.xml inside it.
    if (location == WString(SkinUtils::kResourceSource))
        return WString(SkinUtils::kResourceSource) + WString(resourceName);
    return JoinPath(location, WString(fileName));
}

} // namespace

// The workspace root is kept apart from the storages because it also decides where LoadSkins reads
// JSON and whether SaveApplication may write. An empty root means there is no workspace.
LControlFactory::LControlFactory(const WString& name, const SkinWorkspace& workspace)
    : m_name(name), m_xmlStorage(std::make_unique<XmlSkinStorageBackend>(name, workspace)),
      m_jsonStorage(std::make_unique<JsonSkinStorageBackend>(workspace)),
      m_workspaceRoot(workspace.GetRoot()) {}

LControlFactory::~LControlFactory() {
    // The skin model must not go on finding owners in a descriptor whose
    // factory is gone.
    if (m_applicationDescriptor && LApplicationDescriptor::GetCurrent() == m_applicationDescriptor)
        LApplicationDescriptor::SetCurrent(nullptr);
}

RCPtr<LControlFactory> LControlFactory::Create(const WString& name) {
    return Create(name, SkinWorkspace::Get());
}

RCPtr<LControlFactory> LControlFactory::Create(const WString& name, const SkinWorkspace& workspace) {
    return RCPtr<LControlFactory>(new LControlFactory(name, workspace));
}

// The pointer is borrowed from the running application and takes no reference. It is null when
// there is no application or the application has no factory.
LControlFactory* LControlFactory::GetCurrent() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app != nullptr ? app->GetControlFactory().Get() : nullptr;
}

// Creates through the application's factory, so the new control joins the m_making path of
// whatever that factory is already creating. Having no current factory is a logic error and throws
// instead of returning null.
RCPtr<LControl> LControlFactory::CreateWithCurrentFactory(const RCPtr<LControlDescriptor>& descriptor,
                                                          LControl* parent) {
    LControlFactory* factory = GetCurrent();
    if (factory == nullptr)
        TQ_THROW_LOGIC("No control factory to create controls with");
    return factory->CreateControl(descriptor, parent);
}

// The first registration of a name wins: emplace leaves an existing entry alone, and the result is
// S_OK either way.
HRESULT LControlFactory::RegisterControlCreateFunction(const WString& typeName,
                                                       ControlCreateFunction function) {
    m_createFunctions.emplace(typeName, function);
    return S_OK;
}

// An unknown class throws instead of returning a failure code, and out stays untouched.
// CreateFunctionOf and CheckCanCreate rely on that throw, so use HasCreateFunction to ask without
// an exception.
HRESULT LControlFactory::GetControlCreateFunction(const WString& typeName, ControlCreateFunction& out) const {
    const auto found = m_createFunctions.find(typeName);
    if (found == m_createFunctions.end())
        TQ_THROW_AT(std::runtime_error, "", "TQ::LControlFactory::GetControlCreateFunction");
    out = found->second;
    return S_OK;
}

bool LControlFactory::HasCreateFunction(const WString& typeName) const {
    return m_createFunctions.find(typeName) != m_createFunctions.end();
}

// Merges the paths into those already known for the class, dropping duplicates and keeping the
// order of first registration. The order matters because ExplainFailure names the first path that
// leads nowhere.
void LControlFactory::RegisterLookedUpPaths(const WString& typeName, std::vector<std::wstring> paths) {
    std::vector<std::wstring>& known = m_lookedUpPaths[typeName];
    for (std::wstring& path : paths)
        if (std::find(known.begin(), known.end(), path) == known.end())
            known.push_back(std::move(path));
}

void LControlFactory::RegisterLookedUpRoot(const WString& name) {
    m_lookedUpRoots.insert(name);
}

// An unknown class gets a shared empty list, so callers can loop over the result without a check.
const std::vector<std::wstring>& LControlFactory::GetLookedUpPaths(const WString& typeName) const {
    static const std::vector<std::wstring> none;
    const auto found = m_lookedUpPaths.find(typeName);
    return found != m_lookedUpPaths.end() ? found->second : none;
}

bool LControlFactory::IsLookedUpRoot(const WString& name) const {
    return m_lookedUpRoots.contains(name);
}

// A later registration for the same class and path replaces the earlier one, unlike the paths
// themselves, which add up.
void LControlFactory::RegisterLookedUpClass(const WString& typeName, const std::wstring& path,
                                            const WString& className) {
    m_lookedUpClasses[typeName][path] = className;
}

// An empty string means that no class was recorded for this path; ExplainFailure takes it as no
// requirement.
WString LControlFactory::GetLookedUpClass(const WString& typeName, const std::wstring& path) const {
    const auto type = m_lookedUpClasses.find(typeName);
    if (type == m_lookedUpClasses.end())
        return WString();
    const auto found = type->second.find(path);
    return found != type->second.end() ? found->second : WString();
}

// Several class names can share one create function, so the result may hold more than one name. It
// is empty if the function was never registered.
std::vector<WString> LControlFactory::GetClassesMadeBy(ControlCreateFunction function) const {
    std::vector<WString> classes;
    for (const auto& [name, made] : m_createFunctions)
        if (made == function)
            classes.push_back(name);
    return classes;
}

std::string LControlFactory::NeedsClassReason(const WString& name, const WString& className) {
    return "the program needs " + name.ToStdString() + " to be a " + className.ToStdString();
}

std::string LControlFactory::NoCodeReason(const WString& className) {
    return "class " + className.ToStdString() + " has no code in this program";
}

// Keeps only the first reason. When creations nest, the exception passes the innermost
// CreateControl first, so the reason nearest the cause stays and the outer calls change nothing.
void LControlFactory::RecordCreateFailure(const std::string& reason) {
    if (!m_createFailure.empty())
        return;
    std::string path;
    // The path runs from the outermost control inwards: making Ok inside Panel inside Main gives
    // "control Main/Panel/Ok: " followed by the reason.
    for (const LControlDescriptor* making : m_making) {
        if (!path.empty())
            path += '/';
        path += making->GetName().ToStdString();
    }
    m_createFailure = "control " + path + ": " + reason;
}

// Walks a slash-separated path from the control at index depth of m_making, which must be a valid
// index. Returns null as soon as a step finds nothing, and the starting control itself for an
// empty path. With depth 2, "../Ok" first moves to m_making[1] and then looks for its sub control
// Ok.
const LControlDescriptor* LControlFactory::FindAlongPath(size_t depth, std::wstring_view path) const {
    const LControlDescriptor* at = m_making[depth];
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find(L'/');
        const std::wstring_view step = path.substr(0, slash);
        path = slash == std::wstring_view::npos ? std::wstring_view() : path.substr(slash + 1);
        // Doubled or leading slashes are ignored, so "a//b" leads to the same place as "a/b".
        if (step.empty())
            continue;
        if (step == L"..") {
            // The parent being made holds this one; above the outermost the
            // skin model knows it.
            if (depth > 0 && at == m_making[depth]) {
                // depth moves along with at, so a further ".." can climb the next level of the
                // creation path. Once a step has gone down into a sub control, at no longer
                // matches m_making[depth] and its parent comes from the skin model.
                at = m_making[--depth];
            } else {
                const RCPtr<LControlDescriptor> parent = at->FindParent();
                at = parent.Get();
            }
            continue;
        }
        at = at->FindSubControl(WString(std::wstring(step))).Get();
    }
    return at;
}

// Finds the most useful reason for a failure, trying the needs of the parent's code first, then
// the lookups of the control's own class, and the exception text last. The descriptor must still
// be the last entry of m_making, because the indexes below count back from the end.
std::string LControlFactory::ExplainFailure(const LControlDescriptor& descriptor, const char* what) const {
    // A control the code of its parent needs of another class.
    if (m_making.size() >= 2) {
        // The entry before the last is the parent, and the child's name serves as a one-step path.
        // If the parent's class has Button recorded for Ok but the skin makes Ok a Label, the
        // reason is "the program needs Ok to be a Button".
        const WString needed = GetLookedUpClass(m_making[m_making.size() - 2]->GetClassName(),
                                                descriptor.GetName().ToStdWString());
        if (!needed.IsEmpty() && needed != descriptor.GetClassName())
            return NeedsClassReason(descriptor.GetName(), needed);
    }
    // A path that leads to a control of the right class, or of no required class, explains
    // nothing, so the search goes on with the next one.
    for (const std::wstring& path : GetLookedUpPaths(descriptor.GetClassName())) {
        if (const LControlDescriptor* found = FindAlongPath(m_making.size() - 1, path)) {
            const WString needed = GetLookedUpClass(descriptor.GetClassName(), path);
            if (!needed.IsEmpty() && needed != found->GetClassName())
                return NeedsClassReason(found->GetName(), needed);
            continue;
        }
        const WString text(path);
        // Only the wording differs: "Ok" is reported as a missing child, "Panel/Ok" as a missing
        // control further below.
        if (path.find(L'/') == std::wstring::npos)
            return "the program looks for a child named " + text.ToStdString();
        return "the program looks for the control " + text.ToStdString() + " below it";
    }
    return std::string("it could not be made (") + what + ")";
}

// Stores the function found in the descriptor, so later creations from the same descriptor skip
// the lookup. A function the descriptor already carries takes precedence over the registered one.
ControlCreateFunction LControlFactory::CreateFunctionOf(LControlDescriptor& descriptor) {
    if (descriptor.GetCreateFunction() == nullptr) {
        // The reason must be recorded before the lookup below throws. The catch in CreateControl
        // records one too, but by then the first reason is set and stays.
        if (!HasCreateFunction(descriptor.GetClassName()))
            RecordCreateFailure(NoCodeReason(descriptor.GetClassName()));
        ControlCreateFunction function = nullptr;
        GetControlCreateFunction(descriptor.GetClassName(), function);
        descriptor.SetCreateFunction(function);
    }
    return descriptor.GetCreateFunction();
}

// Walks the descriptor tree depth first without making any control and throws at the first class
// that has no create function. The reason, with its path, stays in m_createFailure for
// DescribeCreateFailure.
void LControlFactory::CheckCanCreate(const LControlDescriptor& descriptor) {
    // Only a call that starts with an empty path clears the old failure; the recursive calls below
    // run with a path and must leave it alone.
    if (m_making.empty())
        m_createFailure.clear();
    m_making.push_back(&descriptor);
    // Popping in a destructor keeps m_making right when the check throws from a deeper level as
    // well.
    const struct Leave {
        std::vector<const LControlDescriptor*>& making;
        ~Leave() { making.pop_back(); }
    } leave{m_making};
    // As CreateControl: a descriptor may bring its create function.
    if (descriptor.GetCreateFunction() == nullptr && !HasCreateFunction(descriptor.GetClassName())) {
        // The lookup that follows is known to fail; it is called for its exception, so that this
        // check and a real creation fail in the same way.
        RecordCreateFailure(NoCodeReason(descriptor.GetClassName()));
        ControlCreateFunction function = nullptr;
        GetControlCreateFunction(descriptor.GetClassName(), function);
    }
    const LSkinDescriptor* skin = descriptor.GetSkinDescriptor().Get();
    if (skin == nullptr || !skin->GetSubControls())
        return;
    for (const RCPtr<LControlDescriptor>& sub : *skin->GetSubControls()) {
        bool deferred = false;
        // A sub control is skipped only if the flag can be read and is true. Without the flag, or
        // with it set to false, it is checked like the others.
        if (sub && !(LControl::GetCreateParamFlag(sub.Get(), L"DEFER_CREATE", deferred) && deferred))
            CheckCanCreate(*sub);
    }
}

// Names the descriptor file for messages: a resource name without a workspace, otherwise the path
// in the workspace's application skins folder.
WString LControlFactory::GetDescriptorLocation() const {
    const WString file(SkinUtils::kApplicationDescriptorFileName);
    if (m_workspaceRoot.IsEmpty())
        return WString(SkinUtils::kResourceSource) + file;
    return JoinPath(SkinWorkspace(m_workspaceRoot).GetAppSkinsFolder(), file);
}

// Puts the file and, if there is one, the current skin in front of the recorded reason, as in
// "file" (skin Blue): control Main/Ok: reason. An empty string means that no failure is recorded.
std::string LControlFactory::DescribeCreateFailure() const {
    if (m_createFailure.empty())
        return std::string();
    std::string where = "\"" + GetDescriptorLocation().ToStdString() + "\"";
    if (const RCPtr<LAppSkin> skin = GetCurrentSkin())
        where += " (skin " + skin->GetFullName().ToStdString() + ")";
    return where + ": " + m_createFailure;
}

// Runs the create function of the descriptor, which hands back the control through its first
// argument. The result is null for a null descriptor or a null create function, while other
// failures arrive as exceptions. Create functions may call this again for their children, and
// those calls extend the same m_making path.
RCPtr<LControl> LControlFactory::CreateControl(const RCPtr<LControlDescriptor>& descriptor,
                                               LControl* parent) {
    if (!descriptor)
        return nullptr;
    // The names of the controls being made lead the user to the one that
    // failed; an outermost creation that goes through leaves no failure.
    const bool outermost = m_making.empty();
    if (outermost)
        m_createFailure.clear();
    // m_making holds plain pointers, so each entry must be gone by the time the call returns and
    // the caller may drop its reference. The guard stands outside the try block, which keeps the
    // entry in place while the catch below explains the failure.
    m_making.push_back(descriptor.Get());
    const struct Leave {
        std::vector<const LControlDescriptor*>& making;
        ~Leave() { making.pop_back(); }
    } leave{m_making};
    RCPtr<LControl> control;
    try {
        const ControlCreateFunction create = CreateFunctionOf(*descriptor);
        if (create == nullptr)
            return nullptr;
        create(control, parent, descriptor);
    } catch (const std::exception& error) {
        // Rethrowing lets each enclosing creation unwind in turn. Their own calls to
        // RecordCreateFailure have no effect, since a reason is already set.
        RecordCreateFailure(ExplainFailure(*descriptor, error.what()));
        throw;
    }
    // A create function may have caught the failure of a child and carried on; that reason must
    // not be reported after the whole creation succeeded.
    if (outermost)
        m_createFailure.clear();
    return control;
}

// Returns the reason why the control cannot be made, or an empty string if making it threw
// nothing. A control that does get made is released at once.
std::string LControlFactory::TryCreate(const RCPtr<LControlDescriptor>& descriptor) {
    // A trial is no creation of the program's: whatever failure the program
    // is about to report, and the path of a creation under way, come back.
    struct Restore {
        // The members are filled in order: the failure is copied and m_making is emptied by the
        // exchange. With an empty path the trial counts as an outermost creation, so its reported
        // path starts at the tried control.
        LControlFactory& factory;
        std::string failure;
        std::vector<const LControlDescriptor*> making;
        ~Restore() {
            factory.m_createFailure = std::move(failure);
            factory.m_making = std::move(making);
        }
    } restore{*this, m_createFailure, std::exchange(m_making, {})};
    try {
        if (const RCPtr<LControl> made = CreateControl(descriptor, nullptr))
            made->ReleaseReferences();
    } catch (const std::exception& error) {
        // The returned string is built before the destructor of restore runs, so it holds the
        // trial's reason and not the one put back afterwards.
        return m_createFailure.empty() ? std::string(error.what()) : m_createFailure;
    }
    return std::string();
}

// Makes a root control of the given skin, or of the current skin if skin is null, and ties it to
// window. Returns null if no root control has that name.
RCPtr<LControl> LControlFactory::CreateNamedControl(const WString& name, const RCPtr<LRootWindow>& window,
                                                    const RCPtr<LAppSkin>& skin) {
    const RCPtr<LControlDescriptor> descriptor = GetControlDescriptor(name, skin);
    if (!descriptor)
        return nullptr;
    // A control opened by name always shows, but the descriptor keeps its own
    // flag: the skin editor saves it as the skin says, and the controls made
    // from it before share its layout. A hidden one is made from a private
    // copy of the descriptor (the same identity) with a showing layout.
    const RCPtr<LLayoutDescriptor>& layout = descriptor->GetLayout();
    RCPtr<LControlDescriptor> made = descriptor;
    if (layout && !layout->visible) {
        made = descriptor->Clone(WString());
        if (descriptor->GetIdentifier())
            made->SetIdentifier(descriptor->GetIdentifier());
        const RCPtr<LLayoutDescriptor> showing = layout->Copy();
        showing->visible = true;
        made->SetLayout(showing);
    }
    const RCPtr<LControl> control = CreateControl(made, nullptr);
    // The root window is set only after the create function has returned, so code that runs during
    // creation cannot count on having it from here.
    if (control)
        control->SetRootWindow(window);
    return control;
}

// The given layout replaces the template's own, even if it is null, so a caller that wants the
// template's layout has to pass it.
RCPtr<LControlDescriptor>
LControlFactory::CreateDescriptorFromTemplate(const RCPtr<LControlDescriptor>& templateDescriptor,
                                              const RCPtr<LLayoutDescriptor>& layout, const WString& name) {
    if (!templateDescriptor)
        return nullptr;
    // The copies of a template share its looks: a list makes one for every
    // row and a grid one for every cell.
    RCPtr<LControlDescriptor> clone = templateDescriptor->CloneSharingLooks(name);
    clone->SetLayout(layout);
    return clone;
}

// Finds the descriptor by the control's name among the root controls of the current skin. A
// control whose name exists only deeper in the skin gets E_FAIL.
HRESULT LControlFactory::ApplyControlDescriptor(const RCPtr<LControl>& control) {
    if (!control)
        return E_FAIL;
    const RCPtr<LControlDescriptor>& descriptor = GetControlDescriptor(control->GetName(), nullptr);
    if (!descriptor)
        return E_FAIL;
    return control->ApplyDescriptor(descriptor);
}

// Compares root controls only, and the first match wins. A current skin is required even when
// another skin is passed in; without one the result is the shared null pointer.
const RCPtr<LControlDescriptor>& LControlFactory::GetControlDescriptor(const WString& name,
                                                                       const RCPtr<LAppSkin>& skin) const {
    const RCPtr<LAppSkin> current = GetCurrentSkin();
    if (!current)
        return RCPtr<LControlDescriptor>::Null();
    const LAppSkin& searched = skin ? *skin : *current;
    for (const RCPtr<LControlDescriptor>& root : searched.GetControls())
        if (root && root->GetName() == name)
            return root;
    return RCPtr<LControlDescriptor>::Null();
}

// Without a control, childName means a root control of the current skin and the table comes from
// its descriptor. With one, the table comes from the live child control.
RCPtr<LStringTable> LControlFactory::GetChildStringTable(const LControl* control,
                                                         const WString& childName) const {
    if (control == nullptr) {
        const RCPtr<LControlDescriptor>& root = GetControlDescriptor(childName, nullptr);
        return root ? root->GetStringTable() : nullptr;
    }
    const RCPtr<LControl>& child = control->FindChildByName(childName);
    return child ? child->GetStringTable() : nullptr;
}

// Also makes the descriptor the process-wide current one, which the destructor undoes if it is
// still current by then. The skin index is left as it is; LoadSkins resets it itself.
HRESULT LControlFactory::SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor) {
    if (descriptor == m_applicationDescriptor)
        return S_OK;
    m_applicationDescriptor = descriptor;
    LApplicationDescriptor::SetCurrent(descriptor);
    return S_OK;
}

int32_t LControlFactory::GetSkinCount() const {
    return m_applicationDescriptor ? static_cast<int32_t>(m_applicationDescriptor->GetSkins().GetCount()) : 0;
}

// The index is stored unchecked. One out of range is no error here, but makes GetCurrentSkin
// return null.
HRESULT LControlFactory::SetCurrentSkinIndex(int32_t index) {
    m_currentSkinIndex = index;
    return S_OK;
}

// The range check also covers a missing application descriptor: the count is then 0, no index
// passes, and the dereference below is never reached.
RCPtr<LAppSkin> LControlFactory::GetCurrentSkin() const {
    if (m_currentSkinIndex < 0 || m_currentSkinIndex >= GetSkinCount())
        return nullptr;
    return *m_applicationDescriptor->GetSkins().GetAt(static_cast<uint32_t>(m_currentSkinIndex));
}

// Writes only the values the skin sets, so callers should fill in their defaults first. A font
// with family Arial, size 0 and no style changes family alone and gives S_OK. S_FALSE means
// nothing was written, and E_FAIL that there is no current skin.
HRESULT LControlFactory::GetCurrentSkinFont(WString& family, float& size, int32_t& style) const {
    const RCPtr<LAppSkin> skin = GetCurrentSkin();
    if (!skin)
        return E_FAIL;
    const RCPtr<LFontDescriptor>& font = skin->GetFont();
    if (!font)
        return S_FALSE;
    HRESULT result = S_FALSE;
    if (!font->family.IsEmpty()) {
        family = font->family;
        result = S_OK;
    }
    // A size below 1 counts as not set.
    if (font->size >= 1.0f) {
        size = font->size;
        result = S_OK;
    }
    if (font->style != LFontDescriptor::kNotSet) {
        style = font->style;
        result = S_OK;
    }
    return result;
}

RCPtr<LStringTable> LControlFactory::GetCurrentSkinStringTable() const {
    const RCPtr<LAppSkin> skin = GetCurrentSkin();
    return skin ? skin->GetStringTable() : nullptr;
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable() {
    RCPtr<LStringTable> table;
    // The TQ:: prefix is needed: without it the name would find this member function, which takes
    // no argument.
    return TQ::GetFrameworkStringTable(table);
}

// Loads the application descriptor, chooses the language, and remembers which storage supplied the
// skins. If both storages fail, the earlier descriptor stays in place, but m_loadMode becomes
// kNothingLoaded and image lookups come back empty.
HRESULT LControlFactory::LoadSkins(const WString& location, int32_t localeId) {
    // A workspace root overrides location for the JSON files only; the XML fallback still reads
    // from location.
    const WString source = m_workspaceRoot.IsEmpty() ? location : m_workspaceRoot;
    m_jsonStorage->SetSourcePath(source);
    RCPtr<LApplicationDescriptor> loaded;
    HRESULT result =
        m_jsonStorage->LoadApplicationDescriptor(loaded, WString(SkinUtils::kApplicationDescriptorFileName));
    m_loadFailure.clear();
    if (SUCCEEDED(result)) {
        // The descriptor must be set first, because the language is chosen from its string tables
        // on the next line.
        SetApplicationDescriptor(loaded);
        m_language = ChooseLanguage(m_applicationDescriptor->GetStringTables(), localeId);
        m_loadMode = kLoadedFromJson;
    } else {
        // The JSON storage has said why; say what happens next, so a skin
        // that silently comes from the old sources is not a mystery.
        DebugLog(WString::Format(L"No JSON application descriptor loaded from \"%ls\" (0x%08x); reading the "
                                 L"XML skins of \"%ls\"",
                                 source.GetString(), static_cast<uint32_t>(result), location.GetString())
                     .View());
        result = LoadXmlSkins(location, localeId);
        m_loadMode = SUCCEEDED(result) ? kLoadedFromXml : kNothingLoaded;
        // The program's skins are JSON: its reason tells the user most.
        if (FAILED(result))
            m_loadFailure = !m_jsonStorage->GetLastFailure().empty() ? m_jsonStorage->GetLastFailure()
                                                                     : m_xmlStorage->GetLastError();
    }
    m_currentSkinIndex = 0;
    // What was read is what the files hold: no edit of it is unsaved.
    if (SUCCEEDED(result)) {
        // The model is marked saved before the editor hook runs, so the hook already finds it
        // without unsaved edits.
        SkinModelRevision::MarkSaved();
        if (const std::function<void()>& loaded = GetSkinEditorHooks().skinsLoaded)
            loaded();
    }
    return result;
}

// Tries the requested locale, then a broader language, and ends at English without checking that
// its texts are complete. For 3079 (0xC07) the low byte gives 7 as the second try.
int32_t LControlFactory::ChooseLanguage(const StringTableMap& tables, int32_t requested) {
    if (EveryEntryHasLanguage(tables, requested))
        return requested;
    int32_t fallback = requested & 0xFF;
    // The low byte cannot tell the Chinese locales apart: 1028 (0x404) and 2052 (0x804) both give
    // 4. The listed ids are therefore sent to traditional Chinese by name.
    for (const int32_t chinese : kChineseTraditionalFallbackSources)
        if (requested == chinese)
            fallback = static_cast<int32_t>(kLanguageChineseTraditional);
    if (EveryEntryHasLanguage(tables, fallback))
        return fallback;
    return static_cast<int32_t>(kLanguageEnglish);
}

// The order is fixed: string tables first, then the language, then the skins, because
// BuildXmlApplication copies tables in the language stored in m_language. A failure at either load
// is logged and its code returned.
HRESULT LControlFactory::LoadXmlSkins(const WString& location, int32_t localeId) {
    m_xmlStorage->SetSourcePath(location);
    HRESULT result = m_xmlStorage->LoadStringTables(
        XmlSourceName(location, L"APP_STRINGS", L"StringTables.xml"),
        XmlSourceName(location, L"FRAMEWORK_STRINGS", L"FrameworkStrings.xml"), localeId);
    if (SUCCEEDED(result)) {
        const StringTableMap tables = m_xmlStorage->GetStringTables();
        m_language = ChooseLanguage(tables, localeId);
        result = m_xmlStorage->LoadSkins(XmlSourceName(location, L"APP_SKINS", L"Skins.xml"));
        if (SUCCEEDED(result)) {
            // The key is taken from the first successful load and kept for later ones, so string
            // tables go on being looked up under the same application name.
            if (!m_hasXmlApplicationKey) {
                m_xmlApplicationKey = m_xmlStorage->GetApplicationName();
                m_hasXmlApplicationKey = true;
            }
            SetApplicationDescriptor(BuildXmlApplication(tables));
            return result;
        }
    }
    DebugLog("XML skins not loaded: " + m_xmlStorage->GetLastError());
    return result;
}

// Hands out a copy so that setting the language leaves the storage's own table alone. The result
// is null if there is no table under the key.
RCPtr<LStringTable> LControlFactory::XmlTableCopy(const StringTableMap& tables,
                                                  const OwnerNameKey& key) const {
    const auto found = tables.find(key);
    if (found == tables.end() || !found->second)
        return nullptr;
    RCPtr<LStringTable> copy = found->second->CreateCopy();
    copy->SetLanguage(static_cast<uint32_t>(m_language));
    return copy;
}

// Walks the whole tree below parent and gives each control the table found for its owner and name.
// A control without a table keeps what it has, but its children are still visited.
void LControlFactory::AssignXmlStringTables(const LControlDescriptor& parent,
                                            const StringTableMap& tables) const {
    const RCPtr<LSkinDescriptor>& skin = parent.GetSkinDescriptor();
    if (!skin || !skin->GetSubControls())
        return;
    // A parent with an identifier owns its children's texts under its class name, any other parent
    // under the application key. Child Ok of an identified parent of class LoginDialog is looked
    // up as (LoginDialog, Ok).
    const WString& owner = parent.GetIdentifier() ? parent.GetClassName() : m_xmlApplicationKey;
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls()) {
        if (!child)
            continue;
        if (RCPtr<LStringTable> table = XmlTableCopy(tables, OwnerNameKey(owner, child->GetName())))
            child->SetStringTable(table);
        AssignXmlStringTables(*child, tables);
    }
}

// Makes one application skin from each XML root, whose sub controls become the root controls of
// that skin. A root without a skin descriptor or skin identifier is logged and skipped, so the
// result can hold fewer skins than the storage does.
RCPtr<LApplicationDescriptor> LControlFactory::BuildXmlApplication(const StringTableMap& tables) const {
    LApplicationDescriptor::SkinList skins;
    for (const RCPtr<LControlDescriptor>& root : m_xmlStorage->GetAppSkins()) {
        const LSkinDescriptor* skin = root ? root->GetSkinDescriptor().Get() : nullptr;
        if (skin == nullptr || !skin->GetSkinIdentifier()) {
            DebugLog("XML skins: a skin without its skin descriptor is left out");
            continue;
        }
        // The application's own table is filed under an empty owner name. Each skin gets its own
        // copy.
        const RCPtr<LStringTable> table = XmlTableCopy(tables, OwnerNameKey(WString(), m_xmlApplicationKey));
        AssignXmlStringTables(*root, tables);
        LAppSkin::ControlList controls;
        if (skin->GetSubControls())
            for (const RCPtr<LControlDescriptor>& control : *skin->GetSubControls())
                controls.Add(control);
        skins.Add(LAppSkin::Create(AppSkinName(skin->GetSkinIdentifier()->GetSecondName()), root->GetFont(),
                                   table, controls));
    }
    return LApplicationDescriptor::Create(m_name, skins);
}

// Asks the storage that supplied the current skins, so image names resolve against the same
// source. After a failed load the result is empty.
WString LControlFactory::FindImageFile(const WString& name) const {
    switch (m_loadMode) {
    case kLoadedFromXml:
        return m_xmlStorage->FindImageFile(name);
    case kLoadedFromJson:
        return m_jsonStorage->FindImageFile(name);
    case kNothingLoaded:
        break;
    }
    return WString();
}

StringArray LControlFactory::ListImageNames() const {
    switch (m_loadMode) {
    case kLoadedFromXml:
        return m_xmlStorage->ListImageNames();
    case kLoadedFromJson:
        return m_jsonStorage->ListImageNames();
    case kNothingLoaded:
        break;
    }
    return StringArray();
}

// Parts, non-client lists and looks come from the JSON storage whatever m_loadMode says. LoadSkins
// gives that storage its source path, even when the skins end up coming from XML.
RCPtr<LVisualPartDescriptor> LControlFactory::LoadPart(const WString& name) {
    return m_jsonStorage->LoadPart(name);
}

RCPtr<LNonClientList> LControlFactory::LoadNonClientList(const WString& name) {
    return m_jsonStorage->LoadNonClientList(name);
}

RCPtr<LLookDescriptorBase> LControlFactory::LoadLook(const WString& name) {
    return m_jsonStorage->LoadLook(name);
}

StringArray LControlFactory::ListPartNames() {
    return m_jsonStorage->ListPartFiles();
}

StringArray LControlFactory::ListNonClientListNames() {
    return m_jsonStorage->ListNonClientListFiles();
}

StringArray LControlFactory::ListLookNames() {
    return m_jsonStorage->ListLookFiles();
}

// Saving needs a workspace; without one this returns E_FAIL before anything is written, and
// written keeps its value.
HRESULT LControlFactory::SaveApplication(const RCPtr<LApplicationDescriptor>& descriptor, uint32_t* written) {
    if (m_workspaceRoot.IsEmpty())
        return E_FAIL;
    const HRESULT result = m_jsonStorage->SaveApplication(
        descriptor, WString(SkinUtils::kApplicationDescriptorFileName), {}, written);
    // The files hold the model now, unless another descriptor than the one
    // the program runs on was saved.
    if (SUCCEEDED(result) && descriptor == m_applicationDescriptor)
        SkinModelRevision::MarkSaved();
    return result;
}

} // namespace TQ
