// The program's application object: every control reaches the program
// through it. It owns the engine that holds the program being edited and the
// MIDI manager that talks to the controller, answers the settings files, the
// folders, the string-table texts and the cursors of the program, picks the
// standard or the high-density skin at start-up and closes the program on an
// exit request. The MIDI ports, the clock and the version block come from a
// service table, so tests and the end-to-end harness can script them; the
// desktop's back ends are reached through TQ::DesktopServices. One per
// process, made by the program's entry; user-interface thread.
#pragma once

#include "Panel/Engine/PresetEditorCommon/IMidiManagerHost.h"
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "TQFramework/Application/ApplicationBase.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class LRootModuleEngine;
class LApplication;

namespace Platform {
class Clock;
class MidiPortService;
} // namespace Platform

namespace TQ {
class IPresetManagerHost;
class IVersionInfoReader;
class LMidiCommInterface;
class LPresetEditorAppEngine;

extern template class LApplicationBase<::LApplication>;
} // namespace TQ

// What the application works with; each empty entry stands for the
// program's own.
struct ApplicationServices {
    // The MIDI ports of the manager's communication; null: the process's ALSA
    // back end.
    std::shared_ptr<Platform::MidiPortService> midiPorts;
    // The clock of the multimedia time and the elapsed seconds; null: the
    // system's.
    Platform::Clock* clock = nullptr;
    // The executable's version block; null: the one the build made.
    TQ::IVersionInfoReader* versionInfo = nullptr;
    TQ::MidiManagerTiming midiTiming;
};

class LApplication : public TQ::LApplicationBase<LApplication>, public TQ::IMidiManagerHost {
public:
    using Services = ApplicationServices;

    // The main window's class: its placement and the single-instance lock are
    // named after it.
    static constexpr const wchar_t* kMainWindowClassName = L"CordaOnePresetEditorMainWindowClass";
    static constexpr const wchar_t* kMainControlName = L"mainControl";
    static constexpr const wchar_t* kSettingsVersion = L"1_0_0";
    // The renderer every window draws with: the GDI+-style one.
    static constexpr int32_t kRendererType = 1;
    // GetFolder's own kinds: 5 and 6 the documents folder, 7 the user's program
    // folder (documents, company, product, "User Presets").
    static constexpr int32_t kUserPresetsFolder = 7;
    // A screen of this many pixels per inch or more gets the high-density skin.
    static constexpr int32_t kHighDensityPixelsPerInch = 144;

    explicit LApplication(const Services& services = Services());
    // The program's application object while one exists (the framework
    // application made last, when it is one), else null.
    static LApplication* GetCurrent();
    // Releases the windows still held (their trees reach the engine), the
    // MIDI manager, then the engine; the base then saves and closes the
    // settings files.
    ~LApplication() override;

    // --- What the framework asks -----------------------------------------------------
    TQ::WString GetSettingsVersion() const override;
    TQ::WString GetMainControlName() const override;
    int32_t GetRendererType() const override;
    // The base's kinds and 5 to 7 (see kUserPresetsFolder); the name of
    // each added level is cleaned for a file name, and every missing level is
    // made (the empty text when that fails).
    TQ::WString GetFolder(int32_t kind) const override;
    // 0 "AppSettings.ini" in folder 2, 1 "UserSettings.ini" in folder 3,
    // opened on the first ask and kept; null for another index, and when the
    // file cannot be opened (one debug line names it; the next ask tries
    // again).
    TQ::IniFileHandle GetSettingsFile(int32_t index) const override;
    // The drop cursors are the embedded "cursor_drop_move.png" and
    // "cursor_drop_copy.png" (hot spot 0, 0; the arrow, and one debug line,
    // when an image is missing); the splitters, the rotation and the
    // magnifiers show none; other names are the framework's.
    TQ::CursorHandle GetCursorByName(const TQ::WString& name) const override;

    // --- Start-up and exit ----------------------------------------------------------------
    // The base's start-up, then the "GHK_WIN" hot keys of the current skin's
    // string table, the program's control types, the engine (a failed
    // initialisation ends start-up with its result), the MIDI manager with
    // its polling, and the skin for the screen's density. Negative on
    // failure; throws when no MIDI manager can be made.
    HRESULT RunApplicationStartup() override;
    bool IsExitAllowed() const override;
    // The MIDI manager's polling paused and its ports closed: the controller
    // link ends with the program, not with an exit that was refused.
    void OnExitAccepted() override;

    // --- What the program's parts use -------------------------------------------------
    // The engine; null before start-up made it.
    TQ::RCPtr<LRootModuleEngine> GetEngine() override;
    const TQ::RCPtr<TQ::LMidiManager>& GetMidiManager() const { return m_midiManager; }
    // Drops the MIDI manager and makes a new one, polling. Throws a runtime
    // error when none can be made.
    void ReinitializeMidiManager();
    // The current skin's string-table text of key, read at each call; empty
    // when the key or the skin's table is missing.
    TQ::WString GetStringTableText(const TQ::WString& key) const;
    // The text called name of the executable's version block, read afresh;
    // empty when the block has none. Throws the block's errors (900-903).
    TQ::WString GetVersionText(const TQ::WString& name) const;
    // Set when start-up chose the high-density skin.
    bool IsHighDensity() const { return m_highDensity; }
    // The application as the program-file manager's host.
    TQ::IPresetManagerHost& GetPresetManagerHost();

protected:
    // A cursor made from an image, released by its deleter.
    using ImageCursor = std::unique_ptr<void, void (*)(void*)>;

    // The engine start-up makes (the program's).
    virtual TQ::RCPtr<TQ::LPresetEditorAppEngine> CreateEngine();
    // The communication the MIDI manager talks through: over the service
    // table's ports, else the process's ALSA back end.
    virtual TQ::RCPtr<TQ::LMidiCommInterface> CreateMidiComm();
    // A cursor of pixels (0xAARRGGBB rows, width words each) with its hot
    // spot; an empty one when the toolkit cannot make it.
    virtual ImageCursor MakeImageCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                                        int32_t hotY) const;

private:
    class PresetManagerHost;

    // The cursor of the embedded image, made once; null when it cannot be
    // had (a missing or broken image is said once).
    TQ::CursorHandle GetImageCursor(const wchar_t* image) const;
    // The first of the program's skins (the skin editor's own left out)
    // drawn for the screen's density: a skin's main window at least half as
    // wide again as the narrowest one's is a dense screen's. When the sizes
    // tell no two densities apart, with exactly two skins the first is for a
    // dense screen, the second for others; otherwise nothing is chosen.
    void ChooseSkinForDensity();

    std::shared_ptr<Platform::MidiPortService> m_midiPorts;
    const TQ::MidiManagerTiming m_midiTiming;
    std::unique_ptr<PresetManagerHost> m_presetManagerHost;
    TQ::RCPtr<TQ::LPresetEditorAppEngine> m_engine;
    mutable TQ::IniFileHandle m_settingsFiles[2] = {nullptr, nullptr};
    TQ::RCPtr<TQ::LMidiManager> m_midiManager;
    bool m_highDensity = false;
    mutable std::map<std::wstring, ImageCursor> m_imageCursors;
    mutable std::set<std::wstring> m_missingCursorImages;
};
