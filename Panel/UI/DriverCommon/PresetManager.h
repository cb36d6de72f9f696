// Saves the program held by the application engine to a ".cordaone" program
// file and opens such a file back into the engine, announcing each load to
// its own clients; shows the load failure messages and remembers the folder
// of the last saved file. Created once by the device view and held by it
// through RCPtr; user-interface thread only.
#pragma once

#include "Panel/UI/DriverCommon/IPresetManagerHost.h"
#include "Panel/UI/DriverCommon/ProgramFile.h"
#include "Platform/FileSystem.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/IFileDialog.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

// The parameter of "NID_PRESETFILE_POST_LOAD": the load's result code.
class LPresetFileLoadNotificationData : public virtual LRefCountedObject {
public:
    explicit LPresetFileLoadNotificationData(int32_t loadResult) : result(loadResult) {}

    int32_t result;
};

class LPresetManager : public LNotificationClient, public LNotificationDistributor {
public:
    static constexpr const wchar_t* kPreLoad = L"NID_PRESETFILE_PRE_LOAD";
    static constexpr const wchar_t* kPostLoad = L"NID_PRESETFILE_POST_LOAD";
    static constexpr const wchar_t* kGlobalLoadRequest = L"NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS";
    // The user setting that holds the folder of the last saved program file.
    static constexpr const wchar_t* kLastFolderKey = L"PresetLastFolderPath";
    static constexpr const wchar_t* kMessageCaptionKey = L"SETTINGS_FILE_LOAD_CAPTION";
    // Message box flags of the load messages: error icon, one OK button.
    static constexpr uint32_t kMessageFlags = 0x10;
    // Files larger than this are not program files (a full program is about 45 KB).
    static constexpr int64_t kMaxFileSize = 16 * 1024 * 1024;

    // The string-table key of the message of each load failure.
    struct LoadMessage {
        int32_t result;
        const wchar_t* key;
    };
    static constexpr LoadMessage kLoadMessages[] = {
        {kProgramFileOlder, L"SETTINGS_FILE_LOAD_OLDER_MESSAGE"},
        {kProgramFileNewer, L"SETTINGS_FILE_LOAD_NEWER_MESSAGE"},
        {kProgramFileCorrupt, L"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE"},
        {kProgramFileWrongDevice, L"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE"},
        {kProgramFileTranslationFailure, L"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE"},
    };

    // A manager for the host's engine, registered for
    // "NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS" at the application centre.
    // Throws the failed-result exception when that registration fails, and a
    // logic error when the host has no engine. The host must outlive the manager.
    static RCPtr<LPresetManager> Create(IPresetManagerHost& host);
    ~LPresetManager() override;

    // Loads path into the engine with the load range (0, 1,733). A load
    // result code (kProgramFileOK ... kProgramFileWrongDevice).
    int32_t LoadProgramFile(const WString& path);
    // Announces the load to this manager's clients ("NID_PRESETFILE_PRE_LOAD"),
    // reads path applying only the values whose ids lie in ranges, then
    // announces the result ("NID_PRESETFILE_POST_LOAD"). The result code.
    int32_t LoadProgramFileWithRanges(const WString& path, const Array<ParamRange>& ranges);
    // Reads and checks the whole file; only when all of it is sound are its
    // values inside the load ranges passed to the engine, in file order. A
    // file that fails in any way changes nothing, and GetLastFailure says
    // why. The result code.
    int32_t ReadProgramFile(const WString& path);
    // Writes the engine's values of the save ranges to path through a
    // temporary file in the same folder that then replaces path. 0, or E_FAIL
    // when the folder does not exist (the engine is not asked), when a value
    // is not in the device's form, or when writing failed; path is then as
    // it was, and GetLastFailure says why.
    // The file and its folder reach the disk before the call returns unless
    // sync is Unsynced (which a benchmark uses to time the save's own work).
    // destination, when given, is where path led when the user chose it: a
    // path that leads elsewhere by now (a link put under its name, or a
    // folder on its way replaced, meanwhile) is not written.
    int32_t SaveProgramFile(const WString& path, Platform::WriteSync sync = Platform::WriteSync::Synced,
                            const std::optional<Platform::FileDestination>& destination = std::nullopt);
    // The file image of the engine's values of the save ranges, built in one
    // buffer of its final size: 0, or E_FAIL (bytes empty) without an engine
    // or when a value is not in the device's form. SaveProgramFile writes it.
    int32_t BuildProgramImage(std::vector<uint8_t>& bytes);
    // SaveProgramFile of the path the user just chose in dialog, which writes
    // the file it led to when the dialog recorded it (as it asked whether to
    // replace it, or as the user chose it; else now) and no other, then
    // StoreLastPresetFolder when it succeeded. The save result.
    int32_t SaveProgramFileAndStoreFolder(const WString& path, const IFileDialog& dialog);

    // Handler of "NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS": a parameter that
    // wraps a path loads it as LoadProgramFile does, without a message. 1.
    HRESULT OnGlobalLoadControlPanelSettings(const RCPtr<LNotificationDistributor>& sender,
                                             const RCPtr<LNotification>& notification);

    // One record of a program file, appended to buffer.
    static void WriteProgramFileRecord(int32_t id, const Variant& value, std::vector<uint8_t>& buffer);
    // One record from the size bytes at record: false when it is not whole and well formed.
    static bool ParseProgramFileRecord(const uint8_t* record, size_t size, int32_t& id, Variant& value);

    // The file and why the last load or save failed, for a message's second
    // line: "\"<path>\": <reason>" (the reason a few lower-case words: "no
    // such file", "no space left on the device", "too short for a program
    // file (3 bytes)"...). Empty after a load or save that succeeded.
    const WString& GetLastFailure() const { return m_lastFailure; }

    // Shows the string-table texts of the two keys in the host's message
    // box, with detail as a second line of the text when it is not empty.
    // The button pressed.
    int32_t ShowProgramFileMessage(const WString& captionKey, const WString& messageKey, uint32_t flags,
                                   const WString& detail = WString());
    int32_t ShowProgramFileOlderMessage();
    int32_t ShowProgramFileNewerMessage();
    int32_t ShowProgramFileCorruptMessage();
    int32_t ShowProgramFileWrongDeviceMessage();
    int32_t ShowProgramFileTranslationFailureMessage();
    // Shows the message of a load result from kLoadMessages, with detail
    // (GetLastFailure of that load) as its second line; nothing (0) for a
    // result without one (0 and above among them).
    int32_t ShowLoadResultMessage(int32_t result, const WString& detail = WString());

    // Writes the dialog's folder under "PresetLastFolderPath" into the user
    // settings file. The settings result (kIniNotOpen without the file).
    int32_t StoreLastPresetFolder(const IFileDialog& dialog);

    const Array<ParamRange>& GetSaveRanges() const { return m_saveRanges; }
    const Array<ParamRange>& GetLoadRanges() const { return m_loadRanges; }

    // Makes later saves fail at the given step, so tests can prove that the old file survives.
    void SetSaveFailPointForTesting(Platform::WriteFailPoint failAt) { m_saveFailPoint = failAt; }
    // Runs before each later save writes, after its checks: tests change the
    // file under the chosen name there.
    void SetBeforeWriteForTesting(std::function<void()> step) { m_beforeWrite = std::move(step); }

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override;
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override;
    // Leaves the application centre and lets this manager's own clients go.
    HRESULT ReleaseReferences() override;

private:
    explicit LPresetManager(IPresetManagerHost& host);

    // The whole file at path, or false with the reason when it cannot be
    // opened or read, is no regular file, or is too large.
    static bool ReadWholeFile(const WString& path, std::vector<uint8_t>& bytes, std::string& reason);
    // Keeps path and reason as the last failure; answers result.
    int32_t Failed(const WString& path, const std::string& reason, int32_t result);
    bool IsInLoadRanges(int32_t id) const;

    IPresetManagerHost& m_host;
    RCPtr<LNotificationHandler<LPresetManager>> m_handlers;
    std::atomic<bool> m_handlersEnabled{false};
    Array<ParamRange> m_saveRanges;
    Array<ParamRange> m_loadRanges;
    Platform::WriteFailPoint m_saveFailPoint = Platform::WriteFailPoint::None;
    std::function<void()> m_beforeWrite;
    std::vector<ProgramFileRecord> m_records; // of the last load, reused by the next
    Array<ParamValue> m_saveValues;           // of the last save, reused by the next
    WString m_lastFailure;                    // of the last load or save; only they write it
};

} // namespace TQ
