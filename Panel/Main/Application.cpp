#include "Panel/Main/Application.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Panel/Main/ApplicationControlTypes.h"
#include "Panel/UI/DriverCommon/IPresetManagerHost.h"
#include "Platform/Clock.h"
#include "Platform/Graphics/PngDecoder.h"
#include "Platform/Gtk/HostCursors.h"
#include "TQFramework/Application/ApplicationBaseImpl.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

template class TQ::LApplicationBase<LApplication>;

using namespace TQ;

namespace {

// The cursor names the application answers itself: the two drop cursors
// from their embedded images, and the names that show no cursor (image null).
constexpr struct {
    const wchar_t* name;
    const wchar_t* image;
} kApplicationCursors[] = {
    {UI_CURSOR_DROP_MOVE, L"::cursor_drop_move.png"},
    {UI_CURSOR_DROP_COPY, L"::cursor_drop_copy.png"},
    {UI_CURSOR_SPLIT_V, nullptr},
    {UI_CURSOR_SPLIT_H, nullptr},
    {UI_CURSOR_ROTATE, nullptr},
    {UI_CURSOR_MAG, nullptr},
    {UI_CURSOR_MAG_PLUS, nullptr},
    {UI_CURSOR_MAG_MINUS, nullptr},
};

// The drop cursors point with their top left corner.
constexpr int32_t kDropCursorHotX = 0;
constexpr int32_t kDropCursorHotY = 0;

constexpr int32_t kHighDensitySkin = 0;
constexpr int32_t kStandardSkin = 1;

} // namespace

// The program-file manager's view of the application. Its message box takes
// the caption first, the application's the text first: each goes where it
// belongs here.
class LApplication::PresetManagerHost : public IPresetManagerHost {
public:
    explicit PresetManagerHost(LApplication& app) : m_app(app) {}

    RCPtr<LRootModuleEngine> GetEngine() override { return m_app.GetEngine(); }
    IIniFileManager* GetSettingsManager() override { return m_app.GetIniFileManager(); }
    IniFileHandle GetSettingsFile(int32_t index) override { return m_app.GetSettingsFile(index); }
    WString GetStringTableText(const WString& key) override { return m_app.GetStringTableText(key); }
    int32_t ShowMessageBox(const WString& caption, const WString& text, uint32_t flags) override {
        return m_app.ShowMessageBox(text, caption, flags);
    }

private:
    LApplication& m_app;
};

LApplication::LApplication(const Services& services)
    : LApplicationBase(services.clock ? *services.clock : Platform::Clock::System(),
                       services.versionInfo ? *services.versionInfo : Version::ProgramReader()),
      m_midiPorts(services.midiPorts), m_midiTiming(services.midiTiming),
      m_presetManagerHost(std::make_unique<PresetManagerHost>(*this)) {}

LApplication::~LApplication() {
    ReleaseWindows();
    m_midiManager = nullptr;
    m_engine = nullptr;
    m_imageCursors.clear();
}

// --- What the framework asks ---------------------------------------------------------------------

WString LApplication::GetSettingsVersion() const {
    return WString(kSettingsVersion);
}

WString LApplication::GetMainControlName() const {
    return WString(kMainControlName);
}

int32_t LApplication::GetRendererType() const {
    return kRendererType;
}

WString LApplication::GetFolder(int32_t kind) const {
    constexpr int32_t kDocumentsAgain = 5;
    constexpr int32_t kDocumentsOnceMore = 6;
    switch (kind) {
    case kDocumentsAgain:
    case kDocumentsOnceMore:
        return GetDocumentsFolder();
    case kUserPresetsFolder: {
        WString folder = AddFolderLevel(GetDocumentsFolder(), GetTitle());
        folder = AddFolderLevel(folder, GetProductName());
        return AddFolderLevel(folder, WString(L"User Presets"));
    }
    default:
        return LApplicationBase::GetFolder(kind);
    }
}

IniFileHandle LApplication::GetSettingsFile(int32_t index) const {
    if (index != ApplicationFolders::kAppSettings && index != ApplicationFolders::kUserSettings)
        return nullptr;
    IniFileHandle& kept = m_settingsFiles[index];
    if (kept)
        return kept;
    const bool application = index == ApplicationFolders::kAppSettings;
    const WString name(application ? ApplicationFolders::kAppSettingsFileName
                                   : ApplicationFolders::kUserSettingsFileName);
    const WString folder =
        GetFolder(application ? ApplicationFolders::kMachineAppData : ApplicationFolders::kUserAppData);
    IniFileHandle opened = nullptr;
    const bool hasFolder = !folder.IsEmpty();
    if (!hasFolder ||
        GetIniFileManager()->OpenFile(JoinPath(folder, name), GetSettingsVersion(), GetProductName(),
                                      opened) < 0 ||
        !opened) {
        // Without the file the settings would be lost without a word.
        DebugLog(
            L"The settings file " + name.ToStdWString() +
            (hasFolder ? L" could not be opened" : L" could not be opened: its folder could not be made") +
            L"; its settings are not kept until it can be.");
        return nullptr;
    }
    kept = opened;
    return kept;
}

CursorHandle LApplication::GetCursorByName(const WString& name) const {
    for (const auto& row : kApplicationCursors) {
        if (name.View() != row.name)
            continue;
        if (row.image == nullptr)
            return nullptr;
        if (const CursorHandle cursor = GetImageCursor(row.image))
            return cursor;
        return GetSystemCursor(kSystemCursorArrow);
    }
    return LApplicationBase::GetCursorByName(name);
}

CursorHandle LApplication::GetImageCursor(const wchar_t* image) const {
    if (const auto made = m_imageCursors.find(image); made != m_imageCursors.end())
        return made->second.get();
    if (m_missingCursorImages.count(image) != 0)
        return nullptr;
    const void* data = nullptr;
    uint32_t size = 0;
    std::optional<Platform::StraightImage> decoded;
    if (SUCCEEDED(LoadResourceData(MakeResourceName(WString(image)), WString(L"GDIPLUS"), data, size)))
        decoded = Platform::PngDecoder::Decode(data, size);
    if (!decoded || decoded->width <= 0 || decoded->height <= 0) {
        m_missingCursorImages.insert(image);
        DebugLog(std::wstring(L"The cursor image ") + image +
                 L" is missing or broken; the arrow shows instead.");
        return nullptr;
    }
    // Bytes blue, green, red, alpha, one pixel after the other.
    std::vector<uint32_t> pixels(static_cast<size_t>(decoded->width) * static_cast<size_t>(decoded->height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* bgra = &decoded->pixels[i * 4];
        pixels[i] =
            (uint32_t{bgra[3]} << 24) | (uint32_t{bgra[2]} << 16) | (uint32_t{bgra[1]} << 8) | bgra[0];
    }
    ImageCursor cursor =
        MakeImageCursor(pixels.data(), decoded->width, decoded->height, kDropCursorHotX, kDropCursorHotY);
    // Without the toolkit no cursor can be made yet; the next ask tries again.
    if (!cursor)
        return nullptr;
    const CursorHandle handle = cursor.get();
    m_imageCursors.emplace(image, std::move(cursor));
    return handle;
}

LApplication::ImageCursor LApplication::MakeImageCursor(const uint32_t* pixels, int32_t width, int32_t height,
                                                        int32_t hotX, int32_t hotY) const {
    return ImageCursor(Platform::HostCursors::FromImage(pixels, width, height, hotX, hotY),
                       &Platform::HostCursors::Release);
}

// --- Start-up and exit ---------------------------------------------------------------------------

HRESULT LApplication::RunApplicationStartup() {
    const HRESULT base = LApplicationBase::RunApplicationStartup();
    if (FAILED(base))
        return base;
    const RCPtr<LControlFactory> factory = GetControlFactory();
    const HRESULT hotKeys = GetHotKeyManager().GetBindings().LoadFromStringTable(
        factory->GetCurrentSkinStringTable(), WString(L"GHK_WIN"));
    if (FAILED(hotKeys))
        return hotKeys;
    if (const HRESULT types = RegisterApplicationControlTypes(*factory); FAILED(types))
        return types;
    m_engine = CreateEngine();
    if (!m_engine)
        return E_FAIL;
    // An engine that did not start would refuse every edit without a word.
    if (const int32_t initialized = m_engine->Initialize(0); initialized < 0) {
        DebugLog("The engine could not be initialised; start-up ends.");
        return initialized;
    }
    ReinitializeMidiManager();
    ChooseSkinForDensity();
    return hotKeys;
}

bool LApplication::IsExitAllowed() const {
    return true;
}

void LApplication::OnExitAccepted() {
    if (m_midiManager) {
        m_midiManager->PauseStatusPolling();
        m_midiManager->CloseMidiPorts();
    }
}

namespace {

// A skin whose main window is laid out at least this many times as wide as
// the narrowest skin's is drawn for a dense screen (the high-density skin
// doubles every size).
constexpr double kDenseWidthRatio = 1.5;

// The width the skin lays its main window out at; 0 when it has no main
// control or gives it no width.
double MainWidthOf(const LAppSkin& skin, const WString& mainName) {
    const int32_t index = skin.FindChildIndex(mainName);
    if (index < 0)
        return 0.0;
    const RCPtr<LControlDescriptor>& main = *skin.GetControls().GetAt(static_cast<uint32_t>(index));
    const RCPtr<LLayoutDescriptor> layout = main ? main->GetLayout() : nullptr;
    return layout ? std::max(0.0, static_cast<double>(layout->xSize.absOffset)) : 0.0;
}

} // namespace

void LApplication::ChooseSkinForDensity() {
    const RCPtr<LControlFactory> factory = GetControlFactory();
    if (!factory || !factory->GetApplicationDescriptor())
        return;
    // The skin editor's own skin may come with a skin workspace; it is not one
    // of the program's.
    const AppSkinName editorSkin{WString(SkinUtils::kEditorSkinName)};
    const WString mainName = GetMainControlName();
    std::vector<int32_t> programSkins;
    std::vector<double> widths;
    const LApplicationDescriptor::SkinList& skins = factory->GetApplicationDescriptor()->GetSkins();
    for (uint32_t i = 0; i < skins.GetCount(); ++i) {
        const RCPtr<LAppSkin>& skin = *skins.GetAt(i);
        if (skin && !skin->GetSkinName().IsEqualNoCase(editorSkin)) {
            programSkins.push_back(static_cast<int32_t>(i));
            widths.push_back(MainWidthOf(*skin, mainName));
        }
    }
    const bool dense = GetScreenDensity() >= kHighDensityPixelsPerInch;
    // Each skin's own density, from the size of its main window: a skin the
    // workspace gained (a copy of either) goes with the one it was copied
    // from, whatever the order or the number of the skins.
    double narrowest = 0.0;
    for (const double width : widths)
        if (width > 0.0 && (narrowest == 0.0 || width < narrowest))
            narrowest = width;
    int32_t firstDense = -1;
    int32_t firstStandard = -1;
    for (size_t i = 0; i < programSkins.size() && narrowest > 0.0; ++i) {
        int32_t& first = widths[i] >= narrowest * kDenseWidthRatio ? firstDense : firstStandard;
        if (first < 0 && widths[i] > 0.0)
            first = programSkins[i];
    }
    if (firstDense >= 0 && firstStandard >= 0) {
        m_highDensity = dense;
        SetSkin(dense ? firstDense : firstStandard);
        return;
    }
    // Skins whose sizes tell nothing: two of them are the dense one, then
    // the standard one.
    if (programSkins.size() != 2)
        return;
    m_highDensity = dense;
    SetSkin(programSkins[m_highDensity ? kHighDensitySkin : kStandardSkin]);
}

// --- What the program's parts use ----------------------------------------------------------------

RCPtr<LRootModuleEngine> LApplication::GetEngine() {
    return RCPtr<LRootModuleEngine>(m_engine.Get());
}

LApplication* LApplication::GetCurrent() {
    return dynamic_cast<LApplication*>(LFrameworkApp::GetCurrent());
}

WString LApplication::GetVersionText(const WString& name) const {
    return ReadVersion().QueryStringValue(name);
}

IPresetManagerHost& LApplication::GetPresetManagerHost() {
    return *m_presetManagerHost;
}

void LApplication::ReinitializeMidiManager() {
    m_midiManager = nullptr;
    m_midiManager = LMidiManager::Create(this, m_midiTiming, [this] { return CreateMidiComm(); });
    if (!m_midiManager)
        TQ_THROW_RUNTIME("Null Pointer : Cannot Create Midi Manager");
    m_midiManager->ResumeStatusPolling();
}

WString LApplication::GetStringTableText(const WString& key) const {
    const RCPtr<LControlFactory>& factory = GetControlFactory();
    const RCPtr<LStringTable> table = factory ? factory->GetCurrentSkinStringTable() : nullptr;
    WString text;
    if (!table || !table->GetString(key, text))
        return WString();
    return text;
}

RCPtr<LPresetEditorAppEngine> LApplication::CreateEngine() {
    // The engine's background job sleeps between its rounds on a real clock.
    return LPresetEditorAppEngine::Create(Platform::Clock::System());
}

RCPtr<LMidiCommInterface> LApplication::CreateMidiComm() {
    return m_midiPorts ? LWinmmMidiComm::Create(m_midiPorts) : LWinmmMidiComm::Create();
}
