// What the JSON skin reader asks of the storage that gave it its document: the
// other documents a descriptor refers to (an application skin kept in a file
// of its own, a control skin stored externally) and where a part's image
// lies. The JSON skin storage backend implements it; tests serve documents
// from memory. Called on the user-interface thread, during one read.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <map>

namespace TQ {

class LAppSkin;
class LSkinDescriptor;

// Control skin files already read during one load, by path; shared by the
// reader of a document and the readers of the control skin files it asks for.
using JsonControlFileCache = std::map<WString, RCPtr<LSkinDescriptor>, StringIdLess>;

class IJsonSkinLoader {
public:
    virtual ~IJsonSkinLoader() = default;

    // The application skin of the file fileName (a skin name + ".appskin")
    // found against sourcePath, read whole into out: S_OK, else E_FAIL with
    // out untouched. A failure is never thrown.
    virtual HRESULT LoadAppSkinFile(RCPtr<LAppSkin>& out, const WString& sourcePath,
                                    const WString& fileName) = 0;
    // Whether an application skin file fileName is there to be loaded
    // against sourcePath: an optional skin is asked for only then, so its
    // absence is no failure to report. True unless the storage can tell.
    virtual bool HasAppSkinFile(const WString& sourcePath, const WString& fileName) const {
        (void)sourcePath;
        (void)fileName;
        return true;
    }
    // The skin descriptor of the control skin file of className and skinName
    // that fits suffixes best, read once per cache: S_OK, else E_FAIL with out
    // untouched. A failure is never thrown.
    virtual HRESULT LoadExternalControlSkin(RCPtr<LSkinDescriptor>& out, const WString& sourcePath,
                                            const WString& className, const WString& skinName,
                                            const StringArray& suffixes, JsonControlFileCache* cache) = 0;
    // The path of a descriptor part's image name against sourcePath ("::" +
    // name for the program's resources, unchecked); empty when not found.
    virtual WString FindImageFile(const WString& sourcePath, const WString& name) const = 0;
};

} // namespace TQ
