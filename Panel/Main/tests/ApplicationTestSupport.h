// What the application's tests share: a version block given by the test, an
// engine and a MIDI communication that record when they go, the application
// with test cursors, and a fixture that puts the user's folders into a
// temporary home, installs the fake desktop, reads a descriptor given as text
// into a control factory and makes the application over the MIDI loopback
// with the virtual controller plugged in. Test thread.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Panel/Main/Application.h"
#include "Panel/Main/tests/TestDescriptor.h"
#include "Platform/MidiLoopbackBackend.h"
#include "TQFramework/Application/VersionInfo.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"
#include "testing/FakeClock.h"
#include "testing/TempFolder.h"
#include "testing/VirtualController.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/TestImages.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AppTesting {

// A version block like the program's, with texts a test may change, and the
// step at which reading it fails.
class TestVersionInfo : public TQ::IVersionInfoReader {
public:
    TestVersionInfo() { SetTexts(L"Kestro Vuvazorezezo", L"Corda One Program Editor"); }

    void SetTexts(const std::wstring& company, const std::wstring& product) {
        const TQ::VersionBlock::Translation english{0x0409, 1200};
        block.translations = {english};
        block.texts = {{english, L"CompanyName", company},
                       {english, L"ProductName", product},
                       {english, L"ProductVersion", L"1.0.0"}};
    }

    bool GetModulePath(std::string& path) override {
        path = "/opt/corda/CordaOneEditor";
        return true;
    }
    bool HasVersionInfo(const std::string&) override { return hasInfo; }
    bool ReadVersionInfo(const std::string&, TQ::VersionBlock& out) override {
        out = block;
        return true;
    }

    bool hasInfo = true;
    TQ::VersionBlock block;
};

// Who went when, in order.
using ReleaseLog = std::vector<std::string>;

// The program's engine, whose initialisation can be made to fail and which
// notes in a log when it goes.
class TestEngine : public TQ::LPresetEditorAppEngine {
public:
    static TQ::RCPtr<TestEngine> Create(int32_t initializeResult, ReleaseLog* log) {
        return TQ::RCPtr<TestEngine>(new TestEngine(initializeResult, log));
    }
    ~TestEngine() override {
        if (m_log)
            m_log->push_back("engine");
    }
    int32_t Initialize(int32_t firstParamID) override {
        if (m_initializeResult < 0)
            return m_initializeResult;
        return TQ::LPresetEditorAppEngine::Initialize(firstParamID);
    }

private:
    TestEngine(int32_t initializeResult, ReleaseLog* log)
        : TQ::LPresetEditorAppEngine(Platform::Clock::System()), m_initializeResult(initializeResult),
          m_log(log) {}

    int32_t m_initializeResult;
    ReleaseLog* m_log;
};

// The program's MIDI communication, noting in a log when it goes (with the
// MIDI manager that holds it).
class RecordingComm : public TQ::LWinmmMidiComm {
public:
    RecordingComm(std::shared_ptr<Platform::MidiPortService> service, ReleaseLog* log)
        : TQ::LWinmmMidiComm(std::move(service)), m_log(log) {}
    ~RecordingComm() override {
        if (m_log)
            m_log->push_back("midi");
    }

private:
    ReleaseLog* m_log;
};

// The application with stand-ins where the toolkit would answer: system
// cursors are handles holding their Windows number, image cursors handles
// of their own that are recorded; and with the engine, the communication and
// the exit permission a test chooses.
class TestApplication : public LApplication {
public:
    using LApplication::LApplication;

    TQ::CursorHandle GetSystemCursor(int32_t systemCursor) const override {
        return TQTest::FakeFrameworkApp::FakeSystemCursor(systemCursor);
    }
    bool IsExitAllowed() const override { return exitAllowed; }

    // Made image cursors: their size and hot spot, in order.
    struct MadeCursor {
        int32_t width;
        int32_t height;
        int32_t hotX;
        int32_t hotY;
        uint32_t firstPixel;
    };
    mutable std::vector<MadeCursor> madeCursors;
    bool exitAllowed = true;
    int32_t engineInitializeResult = 0;
    ReleaseLog* releaseLog = nullptr;
    // Set: the MIDI manager's communication runs over this service.
    std::shared_ptr<Platform::MidiPortService> recordedPorts;

protected:
    ImageCursor MakeImageCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                                int32_t hotY) const override {
        madeCursors.push_back({width, height, hotX, hotY, pixels[0]});
        // A handle of its own, never dereferenced: the entry in the list.
        return ImageCursor(reinterpret_cast<void*>(static_cast<uintptr_t>(0x10000 + madeCursors.size())),
                           [](void*) {});
    }
    TQ::RCPtr<TQ::LPresetEditorAppEngine> CreateEngine() override {
        return TQ::RCPtr<TQ::LPresetEditorAppEngine>(
            TestEngine::Create(engineInitializeResult, releaseLog).Get());
    }
    TQ::RCPtr<TQ::LMidiCommInterface> CreateMidiComm() override {
        if (!recordedPorts)
            return LApplication::CreateMidiComm();
        return TQ::RCPtr<TQ::LMidiCommInterface>(new RecordingComm(recordedPorts, releaseLog));
    }
};

// A "name" / text pair of a string table.
using StringEntry = std::pair<std::string, std::string>;

// A skin of the given name: its string table holds entries (in lcid 9);
// without entries it has no string table at all.
inline std::string SkinJson(const std::string& name, const std::vector<StringEntry>& entries) {
    std::string json = R"({"name": ")" + name + R"(", "font": {})";
    if (!entries.empty()) {
        json += R"(, "stringTable": [)";
        for (size_t i = 0; i < entries.size(); ++i) {
            json += (i ? ", " : "") + std::string(R"({"id": ")") + entries[i].first +
                    R"(", "strings": [{"lcid": 9, "text": ")" + entries[i].second + R"("}]})";
        }
        json += "]";
    }
    return json + "}";
}

// An application descriptor of the skins (SkinJson texts) and no controls.
inline std::string DescriptorJson(const std::vector<std::string>& skins) {
    std::string json = R"({"name": "Application test", "controls": [], "skins": [)";
    for (size_t i = 0; i < skins.size(); ++i)
        json += (i ? ", " : "") + skins[i];
    return json + "]}";
}

// The program's two skins, the dense one first, with one entry each.
inline std::string TwoSkinDescriptor() {
    return DescriptorJson(
        {SkinJson("Dense", {{"TITLE", "Dense"}}), SkinJson("Standard", {{"TITLE", "Standard"}})});
}

// The user's folders in a temporary home, no density override.
class TemporaryHome {
public:
    TemporaryHome() : folder("tq-app") {
        environment.Set("HOME", folder.Path());
        environment.Set("XDG_CONFIG_HOME", folder / "config");
        environment.Set("XDG_DATA_HOME", folder / "data");
        environment.Set("CORDA_DPI", "");
    }

    std::string operator/(const std::string& name) const { return folder / name; }

    TQ::Testing::TempFolder folder;
    TQ::Testing::ScopedEnvironment environment;
};

// The bytes of a PNG of one colour.
inline std::string OneColourPng(int32_t width, int32_t height, uint32_t pixel) {
    TQ::Testing::TempFolder folder;
    const std::string path = folder / "image.png";
    EXPECT_TRUE(TQTest::WriteTestPng(path, width, height, [pixel](int32_t, int32_t) { return pixel; }));
    return TQ::Testing::ReadText(path);
}

// A PNG of one colour embedded under a resource name ("CURSOR_DROP_MOVE_PNG")
// for a scope.
class EmbeddedImage : public EmbeddedResource {
public:
    EmbeddedImage(const std::string& resourceName, int32_t width, int32_t height, uint32_t pixel)
        : EmbeddedResource("GDIPLUS", resourceName, OneColourPng(width, height, pixel)) {}
};

// A control factory named name holding descriptor (skin 0 current), with no
// skin workspace.
inline TQ::RCPtr<TQ::LControlFactory>
MakeDescriptorFactory(const wchar_t* name, const TQ::RCPtr<TQ::LApplicationDescriptor>& descriptor) {
    static const TQ::SkinWorkspace noWorkspace{TQ::WString()};
    const TQ::RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(name, noWorkspace);
    factory->SetApplicationDescriptor(descriptor);
    factory->SetCurrentSkinIndex(0);
    return factory;
}

// The same holding the application descriptor read from json; null, with
// the reader's error in error, when the text does not read.
inline TQ::RCPtr<TQ::LControlFactory> MakeDescriptorFactory(const wchar_t* name, const std::string& json,
                                                            TQTest::MemorySkinLoader& loader,
                                                            std::string& error) {
    const TQ::RCPtr<TQ::LApplicationDescriptor> descriptor = TQTest::ReadDescriptorText(json, loader, &error);
    return descriptor ? MakeDescriptorFactory(name, descriptor) : nullptr;
}

// What the application's tests run it with: the MIDI loopback ports, the
// clock, the version block, and polls close together, so a test sees them
// without waiting long.
inline LApplication::Services TestServices(const std::shared_ptr<Platform::MidiLoopbackBackend>& ports,
                                           Platform::Clock& clock, TQ::IVersionInfoReader& versionInfo) {
    LApplication::Services services;
    services.midiPorts = ports;
    services.clock = &clock;
    services.versionInfo = &versionInfo;
    services.midiTiming.pollPeriodMs = 20;
    return services;
}

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : ports(std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {})) {}

    void TearDown() override { Drop(); }

    // The factory with the descriptor read from json (skin 0 current) and the
    // application over the loopback (the controller plugged in), the clock
    // starting at startMs. Not started.
    void Make(const std::string& json, uint64_t startMs = 1000) {
        Drop();
        std::string error;
        const TQ::RCPtr<TQ::LApplicationDescriptor> descriptor =
            TQTest::ReadDescriptorText(json, loader, &error);
        ASSERT_TRUE(descriptor) << error;
        MakeFrom(descriptor, startMs);
    }
    // The same over a descriptor the test has read (with loader).
    void MakeFrom(const TQ::RCPtr<TQ::LApplicationDescriptor>& descriptor, uint64_t startMs = 1000) {
        Drop();
        clock.Set(startMs);
        factory = MakeDescriptorFactory(L"Application test", descriptor);
        if (!controller)
            controller = TQ::Testing::VirtualController::PlugInto(*ports);
        app = MakeApplication(TestServices(ports, clock, versionInfo));
        app->SetControlFactory(factory);
    }
    // The application Make makes over services; a fixture may make one of
    // its own (other stand-ins, other times).
    virtual std::unique_ptr<TestApplication> MakeApplication(const LApplication::Services& services) {
        return std::make_unique<TestApplication>(services);
    }
    // Make, then the application's start-up, which must succeed.
    void Start(const std::string& json = TwoSkinDescriptor()) {
        Make(json);
        ASSERT_EQ(app->RunApplicationStartup(), S_OK);
    }
    void StartFrom(const TQ::RCPtr<TQ::LApplicationDescriptor>& descriptor) {
        MakeFrom(descriptor);
        ASSERT_EQ(app->RunApplicationStartup(), S_OK);
    }
    void Drop() {
        app.reset();
        factory = nullptr;
    }

    TemporaryHome home;
    TQTest::FakeDesktop desktop;
    TQTest::FakeClock clock;
    TestVersionInfo versionInfo;
    std::shared_ptr<Platform::MidiLoopbackBackend> ports;
    std::shared_ptr<TQ::Testing::VirtualController> controller;
    TQTest::MemorySkinLoader loader;
    TQ::RCPtr<TQ::LControlFactory> factory;
    std::unique_ptr<TestApplication> app;
};

} // namespace AppTesting
