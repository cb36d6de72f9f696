// The writer of the JSON skin documents and the saving of a skin workspace:
// turns the skin model back into the application descriptor, application
// skin files and control skin files that the JSON skin reader reads, and
// writes them below a workspace root. One writer serves one document: it
// gathers into its name index exactly the shared items (colorizers, parts,
// non-client lists, looks, control skins) that the document's controls reach
// and writes every record with its keys in a fixed order, leaving out keys
// that hold their defaults. A value the reader would refuse (a word outside
// its table, a reference kind without a text form, a number that is not
// finite) is not written: it fails the document, naming the item, so a save
// never leaves a file that cannot be read back. The files of a save change
// together (every temporary is written before any is renamed over its file);
// only a kill during the renames can leave files of two saves side by side.
// User-interface thread; one writer per document.
#pragma once

#include "Platform/FileSystem.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinNameIndex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {

class LColorizer;
class LDockedPart;
class LLookDescriptor;
class LLookTextDescriptor;
class LNonClientList;
class LVisualPartDescriptor;

class JsonSkinWriter {
public:
    using Json = nlohmann::ordered_json;
    // The control keys of the control skins one save has written to files of
    // their own.
    using ControlKeySet = std::set<WString, StringIdLess>;

    // Writer flag: control skins stored in files of their own are gathered
    // into the document's "controls" like the others.
    static constexpr uint32_t kCollectExternal = 1;

    // Where SaveSkinFile puts an application skin file.
    enum class SkinFolder : int32_t {
        AppSkins = 0,    // root/AppSkins
        SharedSkins = 1, // root/SharedComponents/Skins
    };

    // What the writer throws: a value the reader would refuse, an unusable
    // file name, a file that cannot be written. The text names the item.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A writer for one document below root (the workspace root the save
    // functions write into), with the flags and the saved set of the save it
    // belongs to (not owned, may be null).
    JsonSkinWriter(const WString& root, uint32_t flags, ControlKeySet* savedControlSkins);
    JsonSkinWriter(const JsonSkinWriter&) = delete;
    JsonSkinWriter& operator=(const JsonSkinWriter&) = delete;

    // ---- Documents --------------------------------------------------------

    // A skin inside the application document: "name", "suffixes", "font",
    // "stringTable", "subControls" (written empty for a skin that has
    // nothing else, which the reader would take for the name of a skin file).
    // Gathers the skin's controls.
    Json WriteSkin(const LAppSkin* skin);
    // The document of an application skin file: "version", the shared items,
    // then the keys of WriteSkin but "name" (the file carries it).
    Json WriteSkinDocument(const LAppSkin* skin);
    // The document of a control skin file: "version", the shared items,
    // "lookList", "subControls".
    Json WriteControlSkinDocument(const LSkinDescriptor* skinDescriptor);
    // The application document: "version", "name", "locales", the shared
    // items, "skins". Saves the skin "Framework.Skinning" and the control
    // skins stored in files of their own (see SaveApplicationFiles); within a
    // save they are written with the application's file, else at once.
    Json WriteApplication(const LApplicationDescriptor* application);
    // The "skins" array of the application document, every skin but
    // "Framework.Skinning" (exact name), which goes to its own file.
    Json WriteSkins(const LApplicationDescriptor::SkinList& skins);
    // The shared arrays "colorizers", "parts", "nonClientLists", "looks",
    // "controls" from the index into document, each when not empty.
    void WriteSharedItems(Json& document) const;

    // ---- Records ----------------------------------------------------------

    static Json WriteColorizer(const LColorizer& colorizer);
    static Json WritePart(const LVisualPartDescriptor& part);
    static Json WriteNonClientList(const LNonClientList& list);
    static Json WriteDockedPart(const LDockedPart& docked);
    // A look entry of the look map, under its definition's name.
    static Json WriteLook(const LLookDescriptor& look);
    static Json WriteTextPlacement(const LLookTextDescriptor& text);
    // One element per slot: the look's name, or null for an empty slot.
    static Json WriteLookList(const LSkinDescriptor::LookList* lookList);
    // A control skin entry of "controls".
    static Json WriteControl(const LControlDescriptor& descriptor);
    // A sub-control entry; gathers the descriptor (WriteSubControl) or not.
    Json WriteSubControl(const RCPtr<LControlDescriptor>& descriptor);
    static Json WriteSubControlEntry(const LControlDescriptor& descriptor);
    // A null layout is written as the default one.
    static Json WriteLayout(const LLayoutDescriptor* layout);
    static Json WritePosition(const PositionSpec& position);
    static Json WriteSize(const SizeSpec& size);
    static Json WriteSizeLimit(const SizeLimitSpec& limit);
    // null for no font; else the keys that are set.
    static Json WriteSkinFont(const LFontDescriptor* font);
    static Json WriteControlFont(const LFontDescriptor& font, bool inheritsFromParent);
    static Json WriteCreateParams(const LCreateParamTable* table);
    static Json WriteStringTable(const LStringTable* table);

    // Gathers descriptor, the looks of its skin and, through every level, its
    // sub-controls (those stored in files of their own only with
    // kCollectExternal); the first descriptor of a control key stays.
    void CollectControl(const RCPtr<LControlDescriptor>& descriptor);

    // ---- Texts ------------------------------------------------------------

    // The text written for an image or mask name: the text after "::" of a
    // resource name, else the file name without its folders (after the last
    // "/" or "\", and after a drive's "C:"); a name ending in a separator
    // gives the empty text.
    static WString ImageFileReference(const WString& name);
    // The document's text: one TAB per level, UTF-8 unescaped, no line break
    // at the end. Throws the JSON library's type error for a string that is
    // not valid UTF-8.
    static std::string ToText(const Json& document);
    // name with each of < > : " / \ | ? * replaced by "#".
    static WString MakeSafeFileName(const WString& name);

    // ---- Saving -----------------------------------------------------------

    // A file a save has made ready: its folder (made when missing), its
    // path and its text. Every document of a save is made before any file is
    // written, so a document that cannot be written leaves every file as it
    // was.
    struct PendingFile {
        WString folder;
        WString path;
        std::string text;
    };
    using PendingFiles = std::vector<PendingFile>;

    // Writes the application's files below root: the "Framework.Skinning"
    // skin file, the control skin files stored on their own (once each, in
    // control-key order), root/AppSkins/fileName, then alsoWrite (files the
    // caller made ready, such as the string-table header). All of them
    // change or none (see Platform::FileSystem::WriteFilesAtomic): every
    // document is made, then every temporary written, then all are renamed.
    // 0, or E_FAIL (logged) with every file as it was unless a rename itself
    // failed. written (when given) takes the number of files written.
    static HRESULT SaveApplicationFiles(const RCPtr<LApplicationDescriptor>& application, const WString& root,
                                        const WString& fileName, uint32_t flags,
                                        Platform::WriteFault fault = {}, const PendingFiles& alsoWrite = {},
                                        uint32_t* written = nullptr);
    // Writes skin to the folder of kind below root as its name + ".appskin".
    // 0 or E_FAIL (logged).
    static HRESULT SaveSkinFile(const RCPtr<LAppSkin>& skin, const WString& root, SkinFolder kind,
                                uint32_t flags, ControlKeySet* savedControlSkins,
                                Platform::WriteFault fault = {});
    // Writes the control skin file root/AppSkins/<class>/<skin>.skn, the
    // skin name made safe; a class name that is no safe file name as it
    // stands is refused. 0 or E_FAIL (logged).
    static HRESULT SaveControlSkinFile(const RCPtr<LSkinDescriptor>& skinDescriptor, const WString& className,
                                       const WString& root, ControlKeySet* savedControlSkins,
                                       Platform::WriteFault fault = {});
    // Saves every indexed control skin stored in a file of its own that the
    // saved set does not hold yet (as WriteApplication its other files), and
    // adds its key there. Throws when one fails.
    void SaveExternalControlSkins();

    const SkinNameIndex& GetIndex() const { return m_index; }

private:
    // The documents of the three save functions, made ready into pending.
    static void PrepareSkinFile(const LAppSkin* skin, const WString& root, SkinFolder kind, uint32_t flags,
                                ControlKeySet* savedControlSkins, PendingFiles& pending);
    static void PrepareControlSkinFile(const LSkinDescriptor* skinDescriptor, const WString& className,
                                       const WString& root, ControlKeySet* savedControlSkins,
                                       PendingFiles& pending);
    // Creates the files' folders and writes the files all or nothing;
    // throws Error "failed to write" and the reason.
    static void WritePendingFiles(const PendingFiles& pending, Platform::WriteFault fault);
    // Logs a failed save and gives E_FAIL.
    static HRESULT FailSave(const std::string& what, const char* reason);
    // The workspace root a save writes into; throws for the empty root and
    // for "::" (the program's resources).
    static void RequireRoot(const WString& root);
    // The "subControls" array of list (null entries skipped), gathering each
    // descriptor.
    Json WriteSubControls(const LSkinDescriptor::SubControlList* list);
    Json WriteSubControls(const LAppSkin::ControlList& list);

    // The sub-control entry; WriteSubControlEntry adds the control to the
    // text of what it throws.
    static Json WriteSubControlRecord(const LControlDescriptor& descriptor);
    // MakeSafeFileName of name, which must give a usable file name (not
    // empty, "." or "..") and, with mustBeUnchanged, be name itself (a class
    // name is the folder the reader looks in, unchanged); else throws.
    static WString SafePathComponent(const WString& name, const char* what, bool mustBeUnchanged);
    // Creates folder and its missing parents; throws when it is no folder then.
    static void CreateFolders(const WString& folder);
    // The keys of a skin after its name: "suffixes", "font", "stringTable",
    // and "subControls" (already written, gathering the skin's controls).
    static void WriteSkinKeys(const LAppSkin& skin, Json& subControls, Json& object);

    SkinNameIndex m_index;
    WString m_root;
    uint32_t m_flags;
    ControlKeySet* m_savedControlSkins;
    // The files of the save this writer works for; null: written at once.
    PendingFiles* m_pending = nullptr;
};

} // namespace TQ
