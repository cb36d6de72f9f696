// The control factory: the one object through which the user interface comes
// into being. It keeps the table of control type names and their create
// functions, loads the application descriptor (the skins with their fonts,
// string tables and control descriptors) from the JSON skin storage or, when
// that fails, from the XML one, chooses the language of the string tables,
// and creates controls from descriptors (each create function runs the
// creation protocol of LControl::CreateFromDescriptor). It fronts both skin
// storages for the skin editor, and it is the skin-item source through which
// parts, non-client lists and looks not yet in memory are read. One per
// process, held by the framework application; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "TQFramework/ControlBase/Skin/SkinComparison.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TQ {

class JsonSkinStorageBackend;
class LAppSkin;
class LApplicationDescriptor;
class LControl;
class LLayoutDescriptor;
class LLookDescriptorBase;
class LRootWindow;
class SkinWorkspace;
class XmlSkinStorageBackend;

class LControlFactory : public virtual LRefCountedObject, public ISkinItemSource {
public:
    // Where the skins were loaded from.
    enum LoadMode : int32_t { kNothingLoaded = 0, kLoadedFromXml = 1, kLoadedFromJson = 2 };

    // A factory named name (the product name) with an empty type table,
    // nothing loaded (language -1, current skin -1) and both storages made;
    // the workspace root is copied from workspace (the process-wide one
    // unless a test gives its own, which must outlive the factory).
    static RCPtr<LControlFactory> Create(const WString& name);
    static RCPtr<LControlFactory> Create(const WString& name, const SkinWorkspace& workspace);
    // The current application's factory; null without an application or
    // while it has none.
    static LControlFactory* GetCurrent();
    // CreateControl of the current factory: how controls make their
    // children. Throws a logic error when there is no current factory.
    static RCPtr<LControl> CreateWithCurrentFactory(const RCPtr<LControlDescriptor>& descriptor,
                                                    LControl* parent);

    ~LControlFactory() override;
    LControlFactory(const LControlFactory&) = delete;
    LControlFactory& operator=(const LControlFactory&) = delete;

    // --- Registration --------------------------------------------------------
    // Adds typeName with function unless typeName is registered already (the
    // first registration wins; names are case-sensitive). Always S_OK.
    HRESULT RegisterControlCreateFunction(const WString& typeName, ControlCreateFunction function);
    // The function of typeName into out; S_OK. Throws "Runtime Error :
    // TQ::LControlFactory::GetControlCreateFunction" when typeName is not
    // registered.
    HRESULT GetControlCreateFunction(const WString& typeName, ControlCreateFunction& out) const;
    // Whether typeName is registered: whether the program has code for it.
    bool HasCreateFunction(const WString& typeName) const;

    // --- What the program's code finds by name -------------------------------------
    // The code of typeName finds the controls at paths below a control of
    // that type by name (names joined by '/', ".." the parent), and the
    // program finds the top-level controls registered here by name. The skin
    // editor asks before renaming them; a control that cannot be made says
    // which of them it missed.
    void RegisterLookedUpPaths(const WString& typeName, std::vector<std::wstring> paths);
    void RegisterLookedUpRoot(const WString& name);
    // Empty for a type whose code finds nothing by name.
    const std::vector<std::wstring>& GetLookedUpPaths(const WString& typeName) const;
    bool IsLookedUpRoot(const WString& name) const;
    // The code of typeName needs the control at path to be of the class
    // className: the skin editor asks before another class is given, and
    // a start that fails there says so. The class GetLookedUpClass gives is
    // empty where the code takes any of several classes.
    void RegisterLookedUpClass(const WString& typeName, const std::wstring& path, const WString& className);
    WString GetLookedUpClass(const WString& typeName, const std::wstring& path) const;
    // The registered classes whose controls function makes.
    std::vector<WString> GetClassesMadeBy(ControlCreateFunction function) const;
    // "the program needs <name> to be a <className>".
    static std::string NeedsClassReason(const WString& name, const WString& className);

    // --- Why a control could not be made ---------------------------------------------
    // The last failure to make a control, in words: "control a/b/c: class X
    // has no code in this program" (the path from the outermost control
    // being made). Cleared when an outermost creation starts and when it
    // goes through.
    const std::string& GetCreateFailure() const { return m_createFailure; }
    // A failure found outside a creation (a top-level control missing).
    void SetCreateFailure(std::string failure) { m_createFailure = std::move(failure); }
    // Makes descriptor as an outermost CreateControl would, to learn whether
    // it can be made: the control made is let go at once, and the factory's
    // create failure (and the creation under way, if any) are left as they
    // were. The failure in words; empty when it was made.
    std::string TryCreate(const RCPtr<LControlDescriptor>& descriptor);
    // Whether descriptor and the sub-controls made with it (those not
    // deferred) can be made: when a class has no code, the failure is
    // recorded and CreateControl's exception thrown, nothing made.
    void CheckCanCreate(const LControlDescriptor& descriptor);
    // "class <className> has no code in this program".
    static std::string NoCodeReason(const WString& className);
    // The create failure for a user's message, after the file and skin it
    // is in: "\"<file>\" (skin <name>): control a/b: ..."; empty without one.
    std::string DescribeCreateFailure() const;
    // The file the skins were read from, for a user's message: the
    // workspace's application descriptor, or the embedded one's name.
    WString GetDescriptorLocation() const;

    // --- Creating controls ---------------------------------------------------
    // The control of descriptor under parent (null: a control of its own).
    // The create function of the descriptor's class is looked up once and
    // cached in the descriptor; an unregistered class throws as
    // GetControlCreateFunction does; a registered but empty function (or a
    // null descriptor) gives the null control.
    RCPtr<LControl> CreateControl(const RCPtr<LControlDescriptor>& descriptor, LControl* parent);
    // The root control named name in skin (null: the current skin), created
    // visible and installed in window. The descriptor and its layout stay as
    // they are: a hidden one is made from a private copy (the same identity)
    // with a showing layout. Null when
    // there is no such descriptor or its class has an empty function;
    // unregistered classes throw as in CreateControl.
    RCPtr<LControl> CreateNamedControl(const WString& name, const RCPtr<LRootWindow>& window,
                                       const RCPtr<LAppSkin>& skin);
    // A clone of templateDescriptor named name, with layout when that is not
    // null (else the template's).
    static RCPtr<LControlDescriptor>
    CreateDescriptorFromTemplate(const RCPtr<LControlDescriptor>& templateDescriptor,
                                 const RCPtr<LLayoutDescriptor>& layout, const WString& name);
    // Applies the current skin's root descriptor of the control's name to
    // the control (LControl::ApplyDescriptor's result); E_FAIL for a null
    // control or when the current skin has no such descriptor.
    HRESULT ApplyControlDescriptor(const RCPtr<LControl>& control);

    // --- Lookups -------------------------------------------------------------
    // The first root descriptor named name (exactly) of skin, or of the
    // current skin when skin is null; the shared null pointer when there is
    // none, nothing is loaded, or the current skin index is out of range
    // (even when a skin is given).
    const RCPtr<LControlDescriptor>& GetControlDescriptor(const WString& name,
                                                          const RCPtr<LAppSkin>& skin) const;
    // The string table of control's direct child named childName, or null.
    // Without a control: the table of the current skin's root descriptor
    // named childName (a window's title), or null.
    RCPtr<LStringTable> GetChildStringTable(const LControl* control, const WString& childName) const;

    // --- Skins and string tables ---------------------------------------------
    const WString& GetName() const { return m_name; }
    // Null until loaded.
    const RCPtr<LApplicationDescriptor>& GetApplicationDescriptor() const { return m_applicationDescriptor; }
    // Replaces the descriptor (it becomes the current one); the current skin
    // index and the load mode stay. S_OK.
    HRESULT SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor);
    // 0 without a descriptor.
    int32_t GetSkinCount() const;
    int32_t GetCurrentSkinIndex() const { return m_currentSkinIndex; }
    // Stored unchecked; every reader checks it against the skin count. S_OK.
    HRESULT SetCurrentSkinIndex(int32_t index);
    // The current skin (null when nothing is loaded or the index is out of range).
    RCPtr<LAppSkin> GetCurrentSkin() const;
    // Fills only what the current skin's font sets: a non-empty family, a
    // size of at least 1, a style other than -1; S_OK when something was
    // filled, S_FALSE (1) when the skin has no font or it sets nothing,
    // E_FAIL when there is no current skin.
    HRESULT GetCurrentSkinFont(WString& family, float& size, int32_t& style) const;
    // The current skin's string table; null when there is no current skin
    // (or it has none).
    RCPtr<LStringTable> GetCurrentSkinStringTable() const;
    // The framework's built-in table.
    static RCPtr<LStringTable> GetFrameworkStringTable();
    // The locale id chosen for the string tables; -1 until skins are loaded.
    int32_t GetLanguage() const { return m_language; }
    LoadMode GetLoadMode() const { return m_loadMode; }
    const WString& GetWorkspaceRoot() const { return m_workspaceRoot; }

    // --- Loading ---------------------------------------------------------------
    // Loads the application descriptor from location ("::": the program's
    // resources; else a folder), or from the workspace root when there is
    // one: JSON first; when that fails (said in the debug output) the XML
    // sources of location. The current skin becomes 0 in every case.
    // Negative on failure (the XML result when both fail).
    HRESULT LoadSkins(const WString& location, int32_t localeId);
    // Why the last LoadSkins failed, for the user: the JSON descriptor's file
    // and reason (the XML sources' when there was no JSON reason); empty
    // after a success.
    const std::string& GetLoadFailure() const { return m_loadFailure; }
    // The XML load alone: "StringTables.xml", "FrameworkStrings.xml" and
    // "Skins.xml" in the folder location, or the resources "APP_STRINGS",
    // "FRAMEWORK_STRINGS" and "APP_SKINS" for "::". A failure (its reason in
    // the debug output) leaves the descriptor as it was.
    HRESULT LoadXmlSkins(const WString& location, int32_t localeId);
    // The locale id every table has texts for: requested when available; else
    // 31748 for 1028, 3076 and 5124, otherwise requested's primary language
    // (its low byte), when available; else 9. No tables: requested.
    static int32_t ChooseLanguage(const StringTableMap& tables, int32_t requested);

    // --- The skin storages -------------------------------------------------------
    // The image's file path / the known image names from the storage the
    // skins came from; empty when nothing is loaded.
    WString FindImageFile(const WString& name) const;
    StringArray ListImageNames() const;
    // Shared items of the skin workspace, always from the JSON storage.
    RCPtr<LVisualPartDescriptor> LoadPart(const WString& name) override;
    RCPtr<LNonClientList> LoadNonClientList(const WString& name) override;
    RCPtr<LLookDescriptorBase> LoadLook(const WString& name) override;
    StringArray ListPartNames() override;
    StringArray ListNonClientListNames() override;
    StringArray ListLookNames() override;
    // Saves descriptor into the workspace ("Application.dsc", its skin files
    // and the string-table header): the JSON storage's result; E_FAIL,
    // nothing written, without a workspace root. written (when given) takes
    // the number of files written.
    HRESULT SaveApplication(const RCPtr<LApplicationDescriptor>& descriptor, uint32_t* written = nullptr);

private:
    LControlFactory(const WString& name, const SkinWorkspace& workspace);

    // The cached create function of descriptor, looked up and cached first
    // when it has none (throws for an unregistered class, its failure
    // recorded in words).
    ControlCreateFunction CreateFunctionOf(LControlDescriptor& descriptor);
    // Records "control <path>: <reason>" for the descriptors being made,
    // unless a deeper creation recorded its own failure already.
    void RecordCreateFailure(const std::string& reason);
    // Why descriptor (the innermost being made) failed with what: the first
    // path its class's code finds by name that its descriptor lacks, or the
    // exception's text.
    std::string ExplainFailure(const LControlDescriptor& descriptor, const char* what) const;
    // The descriptor at path from the one at depth of the creation stack;
    // null where a name is missing.
    const LControlDescriptor* FindAlongPath(size_t depth, std::wstring_view path) const;
    // The XML storage's tables as an application descriptor (one skin per root).
    RCPtr<LApplicationDescriptor> BuildXmlApplication(const StringTableMap& tables) const;
    // Gives the sub-controls below parent copies of their XML tables.
    void AssignXmlStringTables(const LControlDescriptor& parent, const StringTableMap& tables) const;
    // A copy of the table under key in the factory's language; null when none.
    RCPtr<LStringTable> XmlTableCopy(const StringTableMap& tables, const OwnerNameKey& key) const;

    using CreateFunctionMap = std::map<WString, ControlCreateFunction, StringIdLess>;

    WString m_name;
    int32_t m_language = -1;
    RCPtr<LApplicationDescriptor> m_applicationDescriptor;
    int32_t m_currentSkinIndex = -1;
    CreateFunctionMap m_createFunctions;
    LoadMode m_loadMode = kNothingLoaded;
    std::unique_ptr<XmlSkinStorageBackend> m_xmlStorage;
    std::unique_ptr<JsonSkinStorageBackend> m_jsonStorage;
    WString m_workspaceRoot;
    std::string m_loadFailure;
    std::map<WString, std::vector<std::wstring>, StringIdLess> m_lookedUpPaths;
    std::set<WString, StringIdLess> m_lookedUpRoots;
    // By the type's name, then the path.
    std::map<WString, std::map<std::wstring, WString>, StringIdLess> m_lookedUpClasses;
    // The descriptors being made, outermost first, and the words of the last
    // failure to make one.
    std::vector<const LControlDescriptor*> m_making;
    std::string m_createFailure;
    // The application key of the XML string tables: the storage's application
    // name the first time an XML load reads its skins; kept from then on.
    WString m_xmlApplicationKey;
    bool m_hasXmlApplicationKey = false;
};

} // namespace TQ
