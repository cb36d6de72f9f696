#include "Panel/UI/DriverCommon/PresetManager.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/File.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

namespace TQ {
namespace {

// The folder part of a path, or empty when the path names no folder.
WString FolderOfPath(const WString& path) {
    const std::wstring_view text = path.View();
    for (size_t k = text.size(); k > 0; --k) {
        if (IsPathSeparator(text[k - 1]))
            return WString(std::wstring(text.substr(0, k - 1)));
    }
    return WString();
}

// Why path could not be read or written, in words for a message: the
// system's reason, or, for a link whose target is missing, where it leads.
std::string FailureReason(const WString& path, int32_t error, bool saving) {
    const std::string reason = Platform::FileSystem::ErrorReason(error);
    if (error != ENOENT)
        return reason;
    const std::string given = ToSystemPath(path);
    const std::optional<std::string> target = Platform::FileSystem::FollowLinks(given);
    if (!target || *target == given)
        return reason;
    // Shown as text: bytes that are not UTF-8 show as a stand-in.
    return "its link leads to \"" + FromSystemPath(*target).ToStdString() + "\", " +
           (saving ? "whose folder does not exist" : "which does not exist");
}

} // namespace

LPresetManager::LPresetManager(IPresetManagerHost& host)
    : m_host(host), m_handlers(new LNotificationHandler<LPresetManager>(this)) {}

LPresetManager::~LPresetManager() = default;

RCPtr<LPresetManager> LPresetManager::Create(IPresetManagerHost& host) {
    const RCPtr<LRootModuleEngine> engine = host.GetEngine();
    if (!engine)
        TQ_THROW_LOGIC("the application has no engine");
    RCPtr<LPresetManager> manager(new LPresetManager(host));
    const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    const HRESULT result = manager->m_handlers->Register(&LPresetManager::OnGlobalLoadControlPanelSettings,
                                                         center.Get(), kGlobalLoadRequest, 0);
    if (FAILED(result))
        TQ_THROW_FAILED_RESULT(result);
    manager->m_saveRanges.Add(ParamRange{engine->GetFirstParamID(), LRootModuleEngine::kParamCount});
    manager->m_handlersEnabled = true;
    return manager;
}

void LPresetManager::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>& notification) {
    if (m_handlers && m_handlersEnabled)
        m_handlers->Dispatch(sender, notification);
}

HRESULT LPresetManager::UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) {
    if (m_handlers)
        return m_handlers->Unregister(distributor, id);
    return LNotificationClient::UnregisterNotification(distributor, id);
}

HRESULT LPresetManager::ReleaseReferences() {
    UnregisterAll();
    ShutDownDistribution();
    return BaseReleaseReferencesResult();
}

int32_t LPresetManager::LoadProgramFile(const WString& path) {
    Array<ParamRange> ranges;
    ranges.Add(ParamRange{0, LRootModuleEngine::kParamCount});
    return LoadProgramFileWithRanges(path, ranges);
}

int32_t LPresetManager::LoadProgramFileWithRanges(const WString& path, const Array<ParamRange>& ranges) {
    if (&ranges != &m_loadRanges)
        m_loadRanges = ranges;
    Distribute(LNotification::Create(kPreLoad));
    const int32_t result = ReadProgramFile(path);
    Distribute(LNotification::Create(kPostLoad,
                                     RCPtr<LRefCountedObject>(new LPresetFileLoadNotificationData(result))));
    return result;
}

bool LPresetManager::ReadWholeFile(const WString& path, std::vector<uint8_t>& bytes, std::string& reason) {
    bytes.clear();
    if (path.GetLength() == 0) {
        reason = "no file name";
        return false;
    }
    // Never waits on a FIFO or a device: only a regular file is read.
    int32_t error = 0;
    std::optional<std::vector<uint8_t>> read =
        Platform::FileSystem::ReadFile(ToSystemPath(path), &error, static_cast<uint64_t>(kMaxFileSize));
    if (!read) {
        reason = FailureReason(path, error, false);
        return false;
    }
    bytes = std::move(*read);
    return true;
}

int32_t LPresetManager::Failed(const WString& path, const std::string& reason, int32_t result) {
    m_lastFailure = WString(L"\"") + path + WString(L"\": ") + WString(reason);
    return result;
}

bool LPresetManager::IsInLoadRanges(int32_t id) const {
    for (const ParamRange& range : m_loadRanges) {
        if (int64_t(range.first) <= id && id < int64_t(range.first) + range.count)
            return true;
    }
    return false;
}

int32_t LPresetManager::ReadProgramFile(const WString& path) {
    m_lastFailure = WString();
    const RCPtr<LRootModuleEngine> engine = m_host.GetEngine();
    if (!engine)
        return Failed(path, "the program editor has no program to load it into", kProgramFileCorrupt);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, reason))
        return Failed(path, reason, kProgramFileCorrupt);
    // The records of the last load are read into again: their buffers are reused.
    std::vector<ProgramFileRecord>& records = m_records;
    const int32_t result =
        ProgramFile::Read(bytes.data(), bytes.size(), engine->GetFirstParamID(), records, &reason);
    if (result != kProgramFileOK)
        return Failed(path, reason, result);
    // The whole file checked out: now apply what lies in the load ranges, in
    // file order, as one change report. The engine's refusal of a value does
    // not stop the load.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const ProgramFileRecord& record) { return !IsInLoadRanges(record.id); }),
                  records.end());
    engine->SetParamValueList(records);
    return kProgramFileOK;
}

int32_t LPresetManager::SaveProgramFile(const WString& path, Platform::WriteSync sync,
                                        const std::optional<Platform::FileDestination>& destination) {
    m_lastFailure = WString();
    if (path.GetLength() == 0)
        return Failed(path, "no file name", E_FAIL);
    if (FolderExists(path))
        return Failed(path, "a folder, not a file", E_FAIL);
    const WString folder = FolderOfPath(path);
    if (folder.GetLength() != 0 && !FolderExists(folder))
        return Failed(path, "its folder does not exist", E_FAIL);
    std::vector<uint8_t> bytes;
    if (BuildProgramImage(bytes) != S_OK)
        return Failed(path, "the program holds a value the controller does not take", E_FAIL);
    if (m_beforeWrite)
        m_beforeWrite();
    std::string step;
    int32_t error = 0;
    if (!Platform::FileSystem::WriteFileAtomic(ToSystemPath(path), bytes, &step, m_saveFailPoint, sync,
                                               &error, destination)) {
        DebugLog("Program file: " + step);
        return Failed(path, FailureReason(path, error, true), E_FAIL);
    }
    return S_OK;
}

int32_t LPresetManager::BuildProgramImage(std::vector<uint8_t>& bytes) {
    bytes.clear();
    const RCPtr<LRootModuleEngine> engine = m_host.GetEngine();
    if (!engine)
        return E_FAIL;

    // Each range is read straight into its place behind the ones before it,
    // into the values of the last save (their buffers are reused).
    Array<ParamValue>& values = m_saveValues;
    int32_t at = 0;
    for (const ParamRange& range : m_saveRanges) {
        engine->GetParamValues(range, values, at);
        at += std::max(range.count, 0);
    }
    values.SetCount(static_cast<uint32_t>(at));

    // A value the reader would refuse is not written: the file could never be opened again.
    const int32_t firstParamID = engine->GetFirstParamID();
    size_t imageSize = ProgramFile::kHeaderSize;
    // Walked as the plain vector underneath (the array's own iterators are virtual).
    const std::vector<ParamValue>& items = values.Items();
    for (const ParamValue& value : items) {
        if (!DeviceParamTable::IsDeviceValue(value.id - firstParamID, value.value))
            return E_FAIL;
        imageSize += ProgramFile::GetRecordSize(value.value);
    }
    // The image is built in one buffer of its final size.
    bytes.reserve(imageSize);
    ProgramFile::AppendHeader(bytes);
    for (const ParamValue& value : items)
        ProgramFile::AppendRecord(value.id, value.value, bytes);
    return S_OK;
}

int32_t LPresetManager::SaveProgramFileAndStoreFolder(const WString& path, const IFileDialog& dialog) {
    // Where the chosen name led when the dialog asked whether to replace the
    // file (or, with no question, when the user chose it): the save writes
    // that file, and refuses when a link was put under the name, turned
    // elsewhere, or a folder on its way replaced since. A dialog that
    // recorded nothing is taken at its word now. A name that leads nowhere
    // is left to the write to report.
    std::optional<Platform::FileDestination> destination = dialog.GetDestination();
    if (!destination)
        destination = Platform::FileSystem::RecordDestination(ToSystemPath(path));
    const int32_t result = SaveProgramFile(path, Platform::WriteSync::Synced, destination);
    if (result == S_OK)
        StoreLastPresetFolder(dialog);
    return result;
}

HRESULT LPresetManager::OnGlobalLoadControlPanelSettings(const RCPtr<LNotificationDistributor>& sender,
                                                         const RCPtr<LNotification>& notification) {
    if (!notification)
        return 1;
    const auto* path = dynamic_cast<const LWrapperStringable<WString>*>(notification->GetParam().Get());
    if (path)
        LoadProgramFile(path->GetValue());
    return 1;
}

void LPresetManager::WriteProgramFileRecord(int32_t id, const Variant& value, std::vector<uint8_t>& buffer) {
    ProgramFile::AppendRecord(id, value, buffer);
}

bool LPresetManager::ParseProgramFileRecord(const uint8_t* record, size_t size, int32_t& id, Variant& value) {
    uint32_t length = 0;
    return ProgramFile::ParseRecord(record, size, length, id, value);
}

int32_t LPresetManager::ShowProgramFileMessage(const WString& captionKey, const WString& messageKey,
                                               uint32_t flags, const WString& detail) {
    const WString caption = m_host.GetStringTableText(captionKey);
    WString text = m_host.GetStringTableText(messageKey);
    // The program's own text stays as it is; which file and why come below it.
    if (!detail.IsEmpty())
        text = text + WString(L"\n") + detail;
    return m_host.ShowMessageBox(caption, text, flags);
}

int32_t LPresetManager::ShowProgramFileOlderMessage() {
    return ShowLoadResultMessage(kProgramFileOlder);
}

int32_t LPresetManager::ShowProgramFileNewerMessage() {
    return ShowLoadResultMessage(kProgramFileNewer);
}

int32_t LPresetManager::ShowProgramFileCorruptMessage() {
    return ShowLoadResultMessage(kProgramFileCorrupt);
}

int32_t LPresetManager::ShowProgramFileWrongDeviceMessage() {
    return ShowLoadResultMessage(kProgramFileWrongDevice);
}

int32_t LPresetManager::ShowProgramFileTranslationFailureMessage() {
    return ShowLoadResultMessage(kProgramFileTranslationFailure);
}

int32_t LPresetManager::ShowLoadResultMessage(int32_t result, const WString& detail) {
    for (const LoadMessage& message : kLoadMessages) {
        if (message.result == result)
            return ShowProgramFileMessage(kMessageCaptionKey, message.key, kMessageFlags, detail);
    }
    return 0;
}

int32_t LPresetManager::StoreLastPresetFolder(const IFileDialog& dialog) {
    IIniFileManager* settings = m_host.GetSettingsManager();
    const IniFileHandle file = m_host.GetSettingsFile(IPresetManagerHost::kUserSettingsFile);
    if (!settings || !file)
        return kIniNotOpen;
    return settings->SetString(file, kLastFolderKey, dialog.GetFolder());
}

} // namespace TQ
