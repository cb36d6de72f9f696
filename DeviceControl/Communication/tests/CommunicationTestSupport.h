// What the device-communication tests share: the stand-in client library
// (loaded by path, with its call log and settings), raw packed records, a
// receiver that records what it is given, and a temporary settings folder.
// Test threads only, except the receiver, which the drain thread calls.
#pragma once

#include "DeviceControl/Communication/DeviceCommunicationReceiver.h"
#include "Platform/DynamicLibrary.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace CommunicationTest {

inline const std::string kFakeLibraryPath = TQ_FAKE_TAVRIX_PATH;

// The bytes of a value's record, as the library sees them.
inline std::vector<uint8_t> RecordOf(const TQ::Variant& value) {
    std::vector<uint8_t> bytes;
    value.Serialize(bytes);
    return bytes;
}

// Hex of a value's record, as the stand-in library logs it.
inline std::string Hex(const TQ::Variant& value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : RecordOf(value)) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// One raw record: length (header included), version, type code, payload;
// lengthOverride replaces the length field.
inline std::vector<uint8_t> RawRecord(uint32_t version, uint32_t code, const std::vector<uint8_t>& payload,
                                      std::optional<uint32_t> lengthOverride = std::nullopt) {
    const uint32_t length = lengthOverride ? *lengthOverride : static_cast<uint32_t>(12 + payload.size());
    std::vector<uint8_t> bytes;
    for (uint32_t field : {length, version, code})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(field >> shift));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A list value whose data is the given bytes.
inline TQ::Variant ListOfBytes(const std::vector<uint8_t>& data) {
    const std::vector<uint8_t> record = RawRecord(1, TQ::Variant::TagArray, data);
    TQ::Variant list;
    list.Deserialize(record.data(), static_cast<uint32_t>(record.size()));
    return list;
}

// A batch of one parameter value.
inline TQ::ParamValues Batch(int32_t id, const TQ::Variant& value) {
    TQ::ParamValues batch;
    batch.SetValue(TQ::ParamDescriptor(id), value);
    return batch;
}

// The stand-in library, loaded by this object too (so its state lives as long
// as the object), with its test exports.
class FakeLibrary {
public:
    FakeLibrary() {
        if (!m_library.Load(kFakeLibraryPath))
            ADD_FAILURE() << "stand-in library not loaded: " << m_library.LastError();
        Bind(m_log, "FakeTavrix_Log");
        Bind(m_clearLog, "FakeTavrix_ClearLog");
        Bind(m_reset, "FakeTavrix_Reset");
        Bind(m_setResult, "FakeTavrix_SetResult");
        Bind(m_setOut, "FakeTavrix_SetOut");
        Bind(m_deliver, "FakeTavrix_Deliver");
        Bind(m_observe, "FakeTavrix_Observe");
        if (m_reset)
            m_reset();
    }

    std::string Log() const { return m_log ? m_log() : ""; }
    void ClearLog() { m_clearLog(); }
    void SetResult(const char* exportName, int32_t result) { m_setResult(exportName, result); }
    void SetOut(const char* exportName, const std::vector<uint8_t>& bytes) {
        m_setOut(exportName, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    void SetOutValue(const char* exportName, const TQ::Variant& value) {
        SetOut(exportName, RecordOf(value));
    }
    int32_t Deliver(const std::vector<uint8_t>& record) {
        return m_deliver(0, record.data(), static_cast<uint32_t>(record.size()));
    }
    void Observe(char* events, uint32_t capacity) { m_observe(events, capacity); }
    // Lets go of this object's load of the library.
    void Unload() { m_library.Unload(); }

private:
    template <class F>
    void Bind(F& function, const char* name) {
        function = reinterpret_cast<F>(m_library.Symbol(name));
        if (!function)
            ADD_FAILURE() << "stand-in library lacks " << name;
    }

    Platform::DynamicLibrary m_library;
    const char* (*m_log)() = nullptr;
    void (*m_clearLog)() = nullptr;
    void (*m_reset)() = nullptr;
    void (*m_setResult)(const char*, int32_t) = nullptr;
    void (*m_setOut)(const char*, const uint8_t*, uint32_t) = nullptr;
    int32_t (*m_deliver)(int32_t, const uint8_t*, uint32_t) = nullptr;
    void (*m_observe)(char*, uint32_t) = nullptr;
};

// Records every batch it receives; tests wait for a number of them.
class RecordingReceiver : public DeviceCommunicationReceiver {
public:
    void ReceiveDeviceValues(const TQ::ParamValues& values) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_batches.push_back(values);
        m_changed.notify_all();
    }
    HRESULT ReceiveDeviceExtra(int32_t, const TQ::Variant&, int32_t) override { return E_FAIL; }

    std::vector<TQ::ParamValues> Batches() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_batches;
    }
    // True once count batches have arrived (gives up after a generous while,
    // so a broken receive path fails instead of hanging).
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(30), [&] { return m_batches.size() >= count; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<TQ::ParamValues> m_batches;
};

// The id and value of the single entry of a batch.
inline std::pair<int32_t, TQ::Variant> SingleEntry(const TQ::ParamValues& batch) {
    EXPECT_EQ(batch.GetCount(), 1u);
    TQ::ParamValue entry;
    batch.GetAt(0, entry);
    return {entry.id, entry.value};
}

// A temporary folder with XDG_CONFIG_HOME, XDG_DATA_HOME and HOME inside it
// for the length of a test.
class TempSettingsFolder {
public:
    TempSettingsFolder() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const auto candidate = base / ("tq-communication-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                m_path = candidate.string();
        }
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) {
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_path + "/data").c_str(), 1);
        setenv("HOME", (m_path + "/home").c_str(), 1);
    }
    ~TempSettingsFolder() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempSettingsFolder(const TempSettingsFolder&) = delete;
    TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace CommunicationTest
