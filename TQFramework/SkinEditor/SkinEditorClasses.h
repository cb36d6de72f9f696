// The skin editor's control classes as the control factory knows them: one
// row per type name of an editor class ("Framework.Skinning.DialogRenameSkin")
// with its class name and create function. The framework registers the type
// names at start-up and asks the skin-editor hooks for the class's creator
// each time it makes one; InstallSkinEditor puts this table's creators there,
// and the editor's answers to the other hooks (its windows, opening the
// application editor on "NID_OPEN_APP_EDITOR_REQ", asking it to close).
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"

#include <span>

namespace TQ {

struct SkinEditorClass {
    // The type name the descriptors use.
    const wchar_t* typeName;
    // The class the framework's table names for it ("LRenameSkinDlg").
    const wchar_t* className;
    ControlCreateFunction create;
    // What the class binds from its descriptor, which the descriptor lint
    // checks the editor skin against.
    const BindingTable& (*bindingTable)();
};

// The table, one row per type name.
std::span<const SkinEditorClass> GetSkinEditorClasses();

// Gives the skin-editor hooks the creator of each class of the table (a
// class already there keeps one entry, now this table's). Calling it again
// changes nothing.
void InstallSkinEditor();

} // namespace TQ
