// The framework's control types: each "Framework." type name of the
// application descriptor with the function that creates its control, one
// table in registration order, registered with the control factory by the
// framework application's start-up once this library has installed its
// registration (before the application registers its own names, so a
// framework name always keeps the framework's class). Several names share a
// class; a few names come twice, and the second registration changes
// nothing. The names of the skin editor's windows and panels create through
// the skin-editor hooks, whose creators the editor's library gives. User-
// interface thread.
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
    ControlCreateFunction create;
    // On the row after which a framework class joins the application's list
    // of framework class names ("LButton"); null on the others. The skin
    // editor's code generation tells framework classes from the program's
    // by this list.
    const wchar_t* listedClassName = nullptr;
};

// The table, in registration order.
std::span<const FrameworkControlType> GetFrameworkControlTypes();

// Registers each row of types with factory in order, and appends the row's
// listed class name, if any, after it. S_OK, or the first negative result
// (the rows after it are not registered).
HRESULT RegisterControlTypes(std::span<const FrameworkControlType> types, LControlFactory& factory,
                             StringArray& classNames);
// RegisterControlTypes of the table.
HRESULT RegisterFrameworkControlTypes(LControlFactory& factory, StringArray& classNames);

// Makes the framework application's start-up run RegisterFrameworkControlTypes.
void InstallFrameworkControlTypes();

} // namespace TQ
