// The skin editor's entry window, the application edit dialog, and where
// every editor window's skin comes from. So far only the skin lookup is
// built; the other operations answer that nothing is open (null, or
// E_NOTIMPL) until the dialog itself is.
//
// The editor skin: the skin "Framework.Skinning" (no suffixes) of the
// control factory's application descriptor when a skin workspace brings
// one, else the editor's own skin, read once from the document embedded in
// this library ("SkinEditor.appskin"). The embedded skin never joins the
// application descriptor, so the application's skin list, its exports and
// its start-up skin choice see only the application's own skins. Every
// editor window is made with LControlFactory::CreateNamedControl(name,
// window, GetEditorSkin()). User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/Controls/Containers/Dialog.h"

namespace TQ {

class LControlEditDlg;

class LAppEditDlg : public WithHandlerMap<LAppEditDlg, LDialog> {
public:
    LAppEditDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LAppEditDlg() override;

    // --- The editor, process-wide ----------------------------------------------------
    // The editor skin (above); null, with one debug-output line at the first
    // failure, when the embedded document does not read.
    static RCPtr<LAppSkin> GetEditorSkin();
    // Lets go of the embedded skin read so far; the next GetEditorSkin reads
    // it again. For the end of a test that read it, and for shutdown.
    static void ForgetEditorSkin();
    // Opens the application edit dialog, or shows the open one. Null while
    // the dialog is not built.
    static RCPtr<LAppEditDlg> OpenAppEditor();
    // Exports the open dialog's edits: E_NOTIMPL while the dialog is not built.
    static HRESULT ExportAppEdits();

    // --- The dialog ------------------------------------------------------------------
    // The control edit dialog of a top-level control of the selected skin:
    // null while the dialog is not built.
    RCPtr<LControlEditDlg> OpenControlEditor(const WString& controlName, bool openAsLiveControl);
};

} // namespace TQ
