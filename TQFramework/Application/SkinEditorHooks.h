// Where the skin editor's library, which sits above the framework
// application, plugs into it: the create functions of its control classes by
// class name, which root windows are the editor's own, opening the
// application editor, asking it to close, and what it records of the skins
// as they were loaded. Empty until that library fills it: no window is an
// editor's, nothing opens, nothing refuses to close, nothing is recorded.
// Process-wide; user-interface thread (skinsLoaded: see there).
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <functional>
#include <vector>

namespace TQ {

class LFrameworkApp;
class LRootWindow;

struct SkinEditorHooks {
    // One editor class: its class name ("LAppEditDlg") and create function.
    struct Creator {
        WString className;
        ControlCreateFunction create = nullptr;
    };
    // What asking a window's application editor to close gave.
    enum class CloseAnswer { NoAppEditor, Closed, Refused };

    // The create functions of the editor's classes. The framework's control
    // types that name an editor class look its creator up here each time
    // they create one, so the editor's library may fill this after start-up.
    std::vector<Creator> creators;
    // Whether window is one of the editor's own: a skin change leaves it alone.
    std::function<bool(const LRootWindow& window)> isEditorWindow;
    // Opens the application editor on the current application descriptor.
    std::function<void()> openAppEditor;
    // Asks the application editor window holds, if any, to close.
    std::function<CloseAnswer(LRootWindow& window)> askAppEditorToClose;
    // Called at the end of the application's start-up (the editor routes
    // the application's notices it handles).
    std::function<void(LFrameworkApp& app)> applicationStarted;
    // Called when the control factory has read the skins from their files,
    // on the thread that read them (the editor records what they hold).
    std::function<void()> skinsLoaded;

    // The create function of className; null when the editor gave none.
    ControlCreateFunction FindCreator(const WString& className) const;
};

// The hooks of the process.
SkinEditorHooks& GetSkinEditorHooks();

} // namespace TQ
