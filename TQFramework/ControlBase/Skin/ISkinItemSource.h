// Where the skin model finds named skin items that are not in memory yet:
// visual parts, non-client lists and look definitions read on demand from the
// skin storage, and the names the storage knows. The application provides it
// (LFrameworkApp::GetSkinItemSource); the control factory implements it.
// User-interface thread only, as the skin model.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace TQ {

class LLookDescriptorBase;
class LNonClientList;
class LVisualPartDescriptor;

class ISkinItemSource {
public:
    // The current application's source; null without an application or
    // while it has none.
    static ISkinItemSource* GetCurrent();

    virtual ~ISkinItemSource() = default;

    // The item of that name (exact, case-sensitive), registered in its class's
    // registry; null when the storage has none or cannot read it.
    virtual RCPtr<LVisualPartDescriptor> LoadPart(const WString& name) = 0;
    virtual RCPtr<LNonClientList> LoadNonClientList(const WString& name) = 0;
    virtual RCPtr<LLookDescriptorBase> LoadLook(const WString& name) = 0;

    // The names of the items the storage could load, in its own order.
    virtual StringArray ListPartNames() = 0;
    virtual StringArray ListNonClientListNames() = 0;
    virtual StringArray ListLookNames() = 0;
};

} // namespace TQ
