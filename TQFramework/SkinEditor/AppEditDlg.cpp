#include "TQFramework/SkinEditor/AppEditDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <string>

namespace TQ {

namespace {

// The editor's own skin as read from the embedded document, and whether
// that read was tried (a failed read is not tried again).
struct EmbeddedEditorSkin {
    RCPtr<LAppSkin> skin;
    bool tried = false;
};

EmbeddedEditorSkin& Embedded() {
    static EmbeddedEditorSkin embedded;
    return embedded;
}

constexpr wchar_t kEditorSkinResource[] = L"SKINEDITOR_APPSKIN";
constexpr wchar_t kEditorSkinResourceType[] = L"TQJSON";

RCPtr<LAppSkin> ReadEmbeddedEditorSkin() {
    const void* data = nullptr;
    uint32_t size = 0;
    if (LoadResourceData(kEditorSkinResource, kEditorSkinResourceType, data, size) != S_OK ||
        data == nullptr) {
        DebugLog("The skin editor's own skin (\"SkinEditor.appskin\") is not among the program's resources; "
                 "no editor window can open");
        return RCPtr<LAppSkin>();
    }
    try {
        const JsonSkinReader::Json document =
            JsonSkinReader::Json::parse(std::string(static_cast<const char*>(data), size));
        JsonSkinStorageBackend loader;
        loader.SetSourcePath(WString(L"::"));
        JsonSkinReader reader(WString(L"::"), nullptr, loader);
        RCPtr<LAppSkin> skin = reader.ReadAppSkinFile(document, WString(SkinUtils::kEditorSkinName));
        if (!skin)
            DebugLog(
                "The skin editor's own skin (\"SkinEditor.appskin\") read as nothing; no editor window can "
                "open");
        return skin;
    } catch (const std::exception& error) {
        DebugLog(std::string("The skin editor's own skin (\"SkinEditor.appskin\") cannot be read: ") +
                 error.what() + "; no editor window can open");
    }
    return RCPtr<LAppSkin>();
}

} // namespace

LAppEditDlg::LAppEditDlg(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LAppEditDlg::~LAppEditDlg() = default;

RCPtr<LAppSkin> LAppEditDlg::GetEditorSkin() {
    AssertUIThread();
    if (const LControlFactory* factory = LControlFactory::GetCurrent()) {
        if (const RCPtr<LApplicationDescriptor>& application = factory->GetApplicationDescriptor()) {
            if (const RCPtr<LAppSkin>& skin =
                    application->FindSkin(AppSkinName(WString(SkinUtils::kEditorSkinName))))
                return skin;
        }
    }
    EmbeddedEditorSkin& embedded = Embedded();
    if (!embedded.tried) {
        embedded.tried = true;
        embedded.skin = ReadEmbeddedEditorSkin();
    }
    return embedded.skin;
}

void LAppEditDlg::ForgetEditorSkin() {
    AssertUIThread();
    Embedded() = EmbeddedEditorSkin();
}

RCPtr<LAppEditDlg> LAppEditDlg::OpenAppEditor() {
    AssertUIThread();
    return RCPtr<LAppEditDlg>();
}

HRESULT LAppEditDlg::ExportAppEdits() {
    AssertUIThread();
    return E_NOTIMPL;
}

RCPtr<LControlEditDlg> LAppEditDlg::OpenControlEditor(const WString&, bool) {
    AssertUIThread();
    return RCPtr<LControlEditDlg>();
}

} // namespace TQ
