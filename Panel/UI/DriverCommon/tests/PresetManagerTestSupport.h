// Test support for the program-file manager: an application engine that
// counts the manager's calls, a host with a string table, a recording message
// box and a real settings file in a temporary folder, and a fixture that
// makes and removes that folder. Test thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/System/IniFileManager.h"
#include "testing/NotificationRecorder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace TQTest {

// Both overrides count the call first and then pass it to the real engine, so a test sees how
// often the engine was used while the model behaves as usual. The counters run from creation; a
// test that measures one step sets them to 0 beforehand.
class CountingEngine : public TQ::LPresetEditorAppEngine {
public:
    static TQ::RCPtr<CountingEngine> Create() {
        TQ::RCPtr<CountingEngine> engine(new CountingEngine());
        engine->Initialize(0);
        return engine;
    }

    std::atomic<int32_t> writes{0};
    std::atomic<int32_t> rangeReads{0};

    int32_t SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) override {
        // Counted before the model judges the value, so a refused write counts too: a count of 0
        // means that no write was even tried.
        ++writes;
        return LPresetEditorAppEngine::SetParamValue(descriptor, value);
    }
    int32_t GetParamValues(const TQ::ParamRange& range, TQ::Array<TQ::ParamValue>& out,
                           int32_t start) override {
        ++rangeReads;
        const int32_t result = LPresetEditorAppEngine::GetParamValues(range, out, start);
        // A value the model would never take, as a faulty engine might give it.
        for (TQ::ParamValue& value : out) {
            // Only the answer to the caller changes here; the model keeps its own value. With
            // wrongWidthId 7, the entry for id 7 leaves as the two bytes 1 and 2.
            if (value.id == wrongWidthId.load()) {
                const uint8_t two[] = {1, 2};
                value.value = TQ::Variant::FromBytes(two, 2);
            }
        }
        // The base's result is passed on as it was, so a wrong value put in above comes without
        // any sign of failure.
        return result;
    }

    // Parameter ids start at 0, so -1 matches none and range reads stay unaltered until a test
    // sets a real id.
    std::atomic<int32_t> wrongWidthId{-1};

    TQ::Variant Value(int32_t id) {
        TQ::Variant value;
        GetParamValue(TQ::ParamDescriptor(id), value);
        return value;
    }
    std::vector<TQ::Variant> AllValues() {
        std::vector<TQ::Variant> values;
        for (int32_t id = 0; id < kParamCount; ++id)
            values.push_back(Value(id));
        return values;
    }

private:
    CountingEngine() : LPresetEditorAppEngine(Platform::Clock::System()) {}
};

class FakeHost : public TQ::IPresetManagerHost {
public:
    struct MessageBox {
        TQ::WString caption;
        TQ::WString text;
        uint32_t flags;
    };

    explicit FakeHost(const std::filesystem::path& folder) {
        // The string table's texts, as the application's descriptor holds them.
        strings[TQ::LPresetManager::kMessageCaptionKey] = L"Program File Load";
        for (const auto& message : TQ::LPresetManager::kLoadMessages)
            strings[message.key] = L"Program file is not compatible with this vesion of the program editor";
        settings->OpenFile(TQ::WString((folder / "UserSettings.ini").wstring()), L"1_0_0",
                           L"Corda One Program Editor", userFile);
    }

    TQ::RCPtr<LRootModuleEngine> GetEngine() override { return TQ::RCPtr<LRootModuleEngine>(engine.Get()); }
    TQ::IIniFileManager* GetSettingsManager() override { return settings.Get(); }
    // The user's settings file answers to index 1 alone; other indexes get null.
    TQ::IniFileHandle GetSettingsFile(int32_t index) override { return index == 1 ? userFile : nullptr; }
    TQ::WString GetStringTableText(const TQ::WString& key) override {
        const auto found = strings.find(std::wstring(key.View()));
        return found == strings.end() ? TQ::WString() : TQ::WString(found->second);
    }
    // Returns at once, so no test waits for a user. The 1 is the answer that tests expect the
    // manager to pass on.
    int32_t ShowMessageBox(const TQ::WString& caption, const TQ::WString& text, uint32_t flags) override {
        boxes.push_back({caption, text, flags});
        return 1;
    }

    TQ::WString LastFolderSetting() {
        TQ::WString value;
        // A missing key reads as the empty default, so an empty result means that no folder was
        // stored.
        settings->GetString(userFile, TQ::LPresetManager::kLastFolderKey, L"", value);
        return value;
    }

    TQ::RCPtr<CountingEngine> engine = CountingEngine::Create();
    TQ::RCPtr<TQ::LIniFileManager> settings = TQ::LIniFileManager::Create();
    TQ::IniFileHandle userFile = nullptr;
    std::map<std::wstring, std::wstring> strings;
    std::vector<MessageBox> boxes;
};

class FakeFileDialog : public TQ::IFileDialog {
public:
    explicit FakeFileDialog(TQ::WString folder) : m_folder(std::move(folder)) {}
    TQ::WString GetFolder() const override { return m_folder; }

private:
    TQ::WString m_folder;
};

class PresetManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps two runs of the same test at the same time in separate folders.
        folder = std::filesystem::temp_directory_path() / (std::string("PresetManager-") + test->name() +
                                                           "-" + std::to_string(std::random_device()()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        host = std::make_unique<FakeHost>(folder);
        // The manager is made with a reference to the host, so the host must exist first and
        // outlive it.
        manager = TQ::LPresetManager::Create(*host);
    }
    void TearDown() override {
        // Order matters: the manager goes before the host it was made with, and the notification
        // centre goes after the manager, which is registered there. The folder is last, once the
        // fixture has let go of the host and its settings file.
        manager = nullptr;
        host.reset();
        TQ::LNotificationCenterManager::ReleaseInstance();
        std::filesystem::remove_all(folder);
    }

    TQ::WString PathOf(const std::string& name) const { return TQ::WString((folder / name).wstring()); }
    static std::vector<uint8_t> ReadBytes(const TQ::WString& path) {
        // A file that cannot be opened gives an empty vector, not an error.
        std::ifstream in(std::filesystem::path(std::wstring(path.View())), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const TQ::WString& path, const std::vector<uint8_t>& bytes) {
        // Truncation matters where a path is used again: a shorter image leaves no tail of the
        // longer one before it.
        std::ofstream out(std::filesystem::path(std::wstring(path.View())),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The names of the entries of the folder.
    std::vector<std::string> FolderEntries() const {
        // The order of a directory listing is unspecified, so compare the result directly only
        // where a single entry is expected.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path folder;
    std::unique_ptr<FakeHost> host;
    TQ::RCPtr<TQ::LPresetManager> manager;
};

} // namespace TQTest
