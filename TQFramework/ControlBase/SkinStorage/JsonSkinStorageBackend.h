// The JSON skin storage: finds, loads and parses the JSON skin documents (the
// application descriptor from the program's resources or a skin source folder,
// application skin and control skin files, which the reader asks for through
// the loader interface) and loads the shared looks, non-client lists and parts
// that a skin workspace keeps in files of their own, each at most once per
// name. A descriptor or skin file is parsed with its records left as text
// until they are read (JsonSkinDocument) and a file is read in pieces, so a
// load holds little more than the skin it makes. Also lists and finds the
// workspace's images and shared item files for the skin editor. Owned by the
// control factory for its whole life; user-interface thread.
#pragma once

#include "Platform/FileSystem.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/IJsonSkinLoader.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TQ {

class JsonSkinStorageBackend : public IJsonSkinLoader {
public:
    // A storage over workspace (the process-wide one unless a test gives its
    // own), which must outlive it; the source path is empty.
    explicit JsonSkinStorageBackend(const SkinWorkspace& workspace);
    JsonSkinStorageBackend();
    JsonSkinStorageBackend(const JsonSkinStorageBackend&) = delete;
    JsonSkinStorageBackend& operator=(const JsonSkinStorageBackend&) = delete;

    // Where documents and the images of shared part files are found: "::"
    // (the program's resources) or a folder. The caches keep what they hold.
    void SetSourcePath(const WString& source) { m_sourcePath = source; }
    const WString& GetSourcePath() const { return m_sourcePath; }

    // The application descriptor of the file fileName ("Application.dsc")
    // found against the source path: "::" gives the program's resource (the
    // name upper-cased, "." and " " turned into "_", type "TQJSON"), a folder
    // the file in it or in its AppSkins folder. S_OK, or E_FAIL with out
    // untouched and the reason written to the debug output. Never throws.
    HRESULT LoadApplicationDescriptor(RCPtr<LApplicationDescriptor>& out, const WString& fileName);
    // Why the last LoadApplicationDescriptor failed: the file in quotes, a
    // colon and the reason, as its debug line gives them; empty after a
    // success.
    const std::string& GetLastFailure() const { return m_lastFailure; }

    // The loader interface, as the reader of a document asks it. An
    // application skin file is found against sourcePath as the descriptor is
    // (also in SharedComponents/Skins); a control skin file in the
    // workspace's folders of the class. Failures are written to the debug
    // output, except a control skin that has no file: the reader then takes
    // the document's own.
    HRESULT LoadAppSkinFile(RCPtr<LAppSkin>& out, const WString& sourcePath,
                            const WString& fileName) override;
    // The file resolves in the workspace, or the resource is embedded.
    bool HasAppSkinFile(const WString& sourcePath, const WString& fileName) const override;
    HRESULT LoadExternalControlSkin(RCPtr<LSkinDescriptor>& out, const WString& sourcePath,
                                    const WString& className, const WString& skinName,
                                    const StringArray& suffixes, JsonControlFileCache* cache) override;
    WString FindImageFile(const WString& sourcePath, const WString& name) const override;

    // The editor's images: the names of the ".png" files (exact extension) of
    // the workspace's Images and SharedComponents/Images folders, each once,
    // in code-unit order; and the path of one (Images first), or empty.
    StringArray ListImageNames() const;
    WString FindImageFile(const WString& name) const;

    // The stems of the workspace's shared look, non-client list and part
    // files, in the order their folder is listed in. Nothing without a
    // workspace root.
    StringArray ListLookFiles() const;
    StringArray ListNonClientListFiles() const;
    StringArray ListPartFiles() const;

    // The shared item of that name (exact, case-sensitive) read from its file
    // in the workspace and registered under the name; null when there is no
    // such file (also while the workspace has no root), when it cannot be
    // read or is malformed (the reason is written to the debug output), or
    // when an item it needs cannot be loaded. Each name is read at most once:
    // later calls give what the first one built, a null too, as long as the
    // file exists.
    RCPtr<LLookDescriptorBase> LoadLook(const WString& name);
    RCPtr<LNonClientList> LoadNonClientList(const WString& name);
    RCPtr<LVisualPartDescriptor> LoadPart(const WString& name);

    // Saves application into the workspace at the source path as fileName
    // ("Application.dsc") with its skin files, and the string-table header
    // into the workspace's GeneratedCode folder, as one save: every document
    // is made and the header's ids are checked first, then the temporary of
    // every file is written, then all are renamed over their files. A
    // failure before the renames (a value or id that cannot be written, a
    // full disk, a file that cannot be made) gives E_FAIL (logged) and
    // leaves every file as it was, with no temporary left. S_OK when saved,
    // S_FALSE (1) when saved and the header was unchanged (it is then not
    // rewritten). The renames are not one step: a process killed between
    // two of them (or a rename that fails, which it hardly can in the file's
    // own folder) leaves files of this save beside files of the last one,
    // and that mix loads without a word. fault makes a write fail, for tests.
    // written (when given) takes the number of files written. Never throws.
    HRESULT SaveApplication(const RCPtr<LApplicationDescriptor>& application, const WString& fileName,
                            Platform::WriteFault fault = {}, uint32_t* written = nullptr);
    // The header "StringTables.h" of every string id of application, in the
    // workspace's GeneratedCode folder (see StringTableHeader::Write).
    HRESULT WriteStringTableHeader(const RCPtr<LApplicationDescriptor>& application);

private:
    // The object that read makes, with a reader context of its own, from the
    // document fileName found against sourcePath as kind (a "::" resource of
    // type "TQJSON" or a file) into out: S_OK, or E_FAIL with out untouched
    // and the reason in the debug output.
    template <class T, class Read>
    HRESULT LoadSourceDocument(RCPtr<T>& out, std::string_view what, const WString& sourcePath,
                               const WString& fileName, SkinSourceKind kind, Read read);

    template <class T>
    using Cache = std::map<WString, RCPtr<T>, StringIdLess>;

    const SkinWorkspace& m_workspace;
    WString m_sourcePath;
    Cache<LVisualPartDescriptor> m_partCache;
    Cache<LNonClientList> m_nonClientListCache;
    Cache<LLookDescriptorBase> m_lookCache;
    // The control skin files being read right now, innermost last: a file
    // whose controls ask for the file itself again fails instead of reading
    // itself without end.
    std::vector<WString> m_controlSkinsBeingRead;
    std::string m_lastFailure;
};

} // namespace TQ
