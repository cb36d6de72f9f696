// The XML skin storage: the fallback the control factory turns to when no
// JSON application descriptor loads. It reads three XML documents, each a
// "TQXML" resource of the program ("::" sources) or a file: the application
// and the framework string tables, and the skins (colorizers, visual parts,
// looks, look lists and one control tree per skin). It keeps the string
// tables by (owner, name), one root control descriptor per skin and the image
// names the skins named, and finds image files for the factory while the XML
// skins are in use. A colorizer, part, non-client list or look whose name an
// item of other values already holds in the process (another skin's) stays
// the document's own under that name, outside the registry; one of equal
// values is shared. A document that fails (malformed XML, a bad element, one
// nested too deep) adds nothing: the load reports E_FAIL with the reason in
// GetLastError. Owned by the control factory; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinComparison.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>

namespace TQ {

class LColorizer;
class LVisualPartDescriptor;

class XmlSkinStorageBackend {
public:
    // Attributes of one element by name; the first of a repeated name counts.
    using AttributeMap = std::map<WString, WString, StringIdLess>;
    using LookList = LSkinDescriptor::LookList;
    using SkinRootArray = RCPtrArray<LControlDescriptor, 1, 0>;

    // Elements nested deeper than this fail the document.
    static constexpr int32_t kMaxDepth = 256;

    // A storage whose application name starts as name, answering image
    // questions against workspace (which must outlive it) when that has a root.
    explicit XmlSkinStorageBackend(const WString& name,
                                   const SkinWorkspace& workspace = SkinWorkspace::Get());
    ~XmlSkinStorageBackend();
    XmlSkinStorageBackend(const XmlSkinStorageBackend&) = delete;
    XmlSkinStorageBackend& operator=(const XmlSkinStorageBackend&) = delete;

    // "::" (the program's resources) as it stands; a folder path gets a
    // trailing "/" unless it has one. An empty path stays empty (the current
    // folder).
    void SetSourcePath(const WString& path);
    const WString& GetSourcePath() const { return m_sourcePath; }

    // Loads the application, then the framework string-table document; the
    // first failure is returned at once. The locale id is not used here (the
    // factory chooses the language).
    HRESULT LoadStringTables(const WString& appSource, const WString& frameworkSource, int32_t lcid);
    // One string-table document: its tables join (and extend) those read before.
    HRESULT LoadStringTable(const WString& source);
    // The skins document: its skins join those read before, and names it
    // defines are found by later skins documents. The image names are those
    // of this document only (kept as they were when it fails).
    HRESULT LoadSkins(const WString& source);

    const StringTableMap& GetStringTables() const { return m_stringTables; }
    // One root control descriptor per skin, in document order: its skin
    // descriptor carries the skin's name, its font the skin's font, its
    // sub-controls the skin's controls.
    const SkinRootArray& GetAppSkins() const { return m_skinRoots; }
    // The name the storage was made with, or the Name of the last Application
    // element read.
    const WString& GetApplicationName() const { return m_applicationName; }

    // The image and mask names of the last skins document, each once, sorted
    // without regard to case (names that differ only in case by code units).
    StringArray ListImageNames() const;
    // The path of an image: with a skin workspace, the workspace's image of
    // that name; else the source path followed by the name ("::" + name for
    // the program's resources). Empty for an empty name, and (outside the
    // resources) for a name that may not be joined into a path.
    WString FindImageFile(const WString& name) const;

    // Why the last load failed (the source, the reason and for XML errors the
    // line); empty after a load that succeeded.
    const std::string& GetLastError() const { return m_lastError; }

    // The element rules, called by the parser; public for the tests. A bad
    // SubControl throws a runtime error, which fails the document.
    void XMLStartElement(const WString& name, const AttributeMap& attributes);
    void XMLEndElement(const WString& name);
    void XMLCharacterData(const WString& text);

private:
    struct ParseState;
    // Image names: without regard to case, then by code units.
    struct ImageNameLess {
        bool operator()(const WString& a, const WString& b) const;
    };
    using ColorizerMap = std::map<WString, RCPtr<LColorizer>, StringIdLess>;
    using PartMap = std::map<WString, RCPtr<LVisualPartDescriptor>, StringIdLess>;
    using LookMap = std::map<WString, RCPtr<LLookDescriptor>, StringIdLess>;
    using LookListMap = std::map<WString, RCPtr<LookList>, StringIdLess>;
    // The entries of the tables a string-table document touches, kept apart
    // until the document has parsed.
    using StagedTables = std::map<OwnerNameKey, StringTableEntryMap>;

    // Reads the bytes of a source into bytes; the loader's result.
    HRESULT ReadSource(const WString& source, std::vector<uint8_t>& bytes);
    // Parses one document with the element rules: S_OK, or E_FAIL with
    // m_lastError set. An error raised by a rule is recorded, stops the
    // parser and is reported here; the pending look slot is clear afterwards.
    HRESULT ParseDocument(const WString& source, const uint8_t* bytes, size_t length);
    // The string-table rules and the skins document's start and end rules.
    void StringTableStart(const WString& name, const AttributeMap& attributes);
    void SkinStart(const WString& name, const AttributeMap& attributes);
    void SkinEnd(const WString& name);
    void StartSkin(const AttributeMap& attributes);
    void StartFontTranslation(const AttributeMap& attributes);
    void StartSubControl(const AttributeMap& attributes);
    void ApplyLayoutAttributes(const AttributeMap& attributes, LLayoutDescriptor& layout);
    // The font rows: the descriptor's decoration and overflows, the pending
    // font values for its Skin element.
    void ApplyFontAttributes(const AttributeMap& attributes, LControlDescriptor& descriptor);
    void StartCreateParam(const AttributeMap& attributes);
    void StartLookList(const AttributeMap& attributes);
    void StartLook(const AttributeMap& attributes);
    void StartClientPart(const AttributeMap& attributes);
    void StartTextProperties(const AttributeMap& attributes);
    void StartNonClientPart(const AttributeMap& attributes);
    void StartPart(const AttributeMap& attributes);
    void StartColorizer(const AttributeMap& attributes);
    void EndSubControl();
    void EndNonClientParts();
    // A new look definition named name, open until its end element, with a
    // look-list entry over it; null for an empty name.
    RCPtr<LLookDescriptor> CreateLook(const WString& name);
    // Closes the open look definition: it joins the registry under its name
    // when the name is free; when a definition of the same parts holds the
    // name, the document's look becomes that one; else it stays the
    // document's own, unregistered.
    void EndLook();
    // The definition of the current look while it is open (not registered
    // yet); null otherwise, so nothing changes a registered definition.
    LLookDescriptorBase* OpenLookDefinition() const;
    // The path an image or mask attribute refers to (FindImageFile); the name
    // is recorded unless it may not be joined into a path.
    WString ResolveImageFile(const WString& name);
    // Drops what the handlers hold between elements (after a failure).
    void ResetParseState();

    const SkinWorkspace& m_workspace;
    SkinRootArray m_parentStack;
    WString m_sourcePath;
    WString m_applicationName;
    int32_t m_currentLcid = -1;
    StringTableMap m_stringTables;
    SkinRootArray m_skinRoots;
    int32_t m_currentSkinIndex = 0;
    bool m_skipRoot = false;
    bool m_stringTableMode = false;
    bool m_inCreateParam = false;
    StagedTables m_stagedTables;
    StringTableEntryMap* m_currentEntries = nullptr;
    WString m_currentId;
    WString* m_currentText = nullptr;
    WString m_currentParamType;
    bool m_inLocale = false;
    RCPtr<LControlDescriptor> m_currentDescriptor;
    RCPtr<LLookDescriptor> m_currentLook;
    RCPtr<LDockedPart> m_currentClientPart;
    RCPtrArray<LDockedPart, 1, 0> m_nonClientParts;
    WString m_nonClientListName;
    RCPtr<LookList> m_currentLookList;
    RCPtr<LCreateParamTable> m_currentCreateParams;
    bool m_inLooks = false;
    ColorizerMap m_colorizers;
    PartMap m_parts;
    LookMap m_looks;
    LookListMap m_lookLists;
    // Until the first SubControl: the font defaults (nothing set).
    WString m_pendingFontName;
    float m_pendingFontSize = 0.0f;
    int32_t m_pendingFontStyle = -1;
    bool m_pendingFontInherits = false;
    bool m_pendingFontSizeIsRelative = false;
    std::map<WString, WString, StringIdLess> m_fontTranslations;
    // Until the first FontLocale element: no locale.
    int32_t m_fontLocaleLcid = -1;
    std::set<WString, ImageNameLess> m_imageNames;
    int32_t m_depth = 0;
    // Inside an element whose subtree is ignored: its depth below it.
    int32_t m_ignoreDepth = 0;
    std::string m_lastError;
};

} // namespace TQ
