// The framework's control types: each "Framework." type name of the
// application descriptor with the class that makes it, one table for all of
// them, registered with the control factory by the framework application's
// start-up once this library has installed its registration. The table is
// filled as the control classes land. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <span>

namespace TQ {

class LControlFactory;

struct FrameworkControlType {
    // "Framework.Button"
    const wchar_t* typeName;
    // "LButton": listed in the application's framework class names, and how
    // a skin-editor class is found among the skin editor's creators.
    const wchar_t* className;
    // Null for the skin editor's classes, which its library gives.
    ControlCreateFunction create;
};

// The table, in registration order.
std::span<const FrameworkControlType> GetFrameworkControlTypes();

// Registers every type of types with factory and appends each class name to
// classNames. A skin-editor class the editor's library gave no creator is
// left out. S_OK, or the first failed registration's result.
HRESULT RegisterControlTypes(std::span<const FrameworkControlType> types, LControlFactory& factory,
                             StringArray& classNames);
// RegisterControlTypes of the table.
HRESULT RegisterFrameworkControlTypes(LControlFactory& factory, StringArray& classNames);

// Makes the framework application's start-up run RegisterFrameworkControlTypes.
void InstallFrameworkControlTypes();

} // namespace TQ
