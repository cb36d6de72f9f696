#include "JsonSkinReaderTestSupport.h"
#include "TQFramework/ControlBase/AppSkin.h"
#include "TQFramework/ControlBase/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Colorizer.h"
#include "TQFramework/ControlBase/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinWorkspace.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Json = JsonSkinReader::Json;
using Testing::TempFolder;

// Saving through the storage into a workspace and loading it back from there.
class JsonSkinStorageSaveTest : public JsonSkinTest::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        m_workspace = std::make_unique<SkinWorkspace>(WString(m_root.Path().c_str()));
        m_backend = std::make_unique<JsonSkinStorageBackend>(*m_workspace);
        m_backend->SetSourcePath(WString(m_root.Path().c_str()));
    }
    void TearDown() override {
        m_backend.reset();
        ReaderTest::TearDown();
    }

    // The test descriptor, read from this executable.
    RCPtr<LApplicationDescriptor> TestApplication() {
        JsonSkinReader reader = MakeReader();
        return reader.ReadApplication(JsonSkinTest::TestDescriptor());
    }
    // The root control "toolbar" of the first skin.
    static RCPtr<LControlDescriptor> Toolbar(const LApplicationDescriptor& application) {
        const LAppSkin& skin = **application.GetSkins().GetAt(0);
        const int32_t index = skin.FindChildIndex(L"toolbar");
        return index >= 0 ? *skin.GetControls().GetAt(static_cast<uint32_t>(index)) : nullptr;
    }
    std::string DescriptorPath() const { return m_root / "AppSkins/Application.dsc"; }
    std::string HeaderPath() const { return m_root / "GeneratedCode/StringTables.h"; }

    TempFolder m_root;
    std::unique_ptr<SkinWorkspace> m_workspace;
    std::unique_ptr<JsonSkinStorageBackend> m_backend;
};

TEST_F(JsonSkinStorageSaveTest, ASavedApplicationLoadsBackFromTheWorkspace) {
    std::string controlSkin;
    {
        const RCPtr<LApplicationDescriptor> application = TestApplication();
        // One control skin goes to a file of its own.
        const RCPtr<LControlDescriptor> toolbar = Toolbar(*application);
        ASSERT_TRUE(toolbar);
        toolbar->GetSkinDescriptor()->SetStoredSeparately(true);
        controlSkin = (WString(L"AppSkins/") + toolbar->GetClassName() + WString(L"/") +
                       toolbar->GetSkinName() + WString(L".skn"))
                          .ToStdString();
        ASSERT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_OK);
    }
    const std::string text = Testing::ReadText(DescriptorPath());
    EXPECT_TRUE(std::filesystem::is_regular_file(m_root / controlSkin));
    EXPECT_NE(Testing::ReadText(HeaderPath()).find("StringID SID_APP_VERSION"), std::string::npos);

    // The parts name their images by file name; the workspace has them. The
    // model saved is gone: what loads is made from the files alone.
    std::filesystem::create_directories(m_root / "Images");
    for (const char* image : {"Button_Face.png", "Button_Mask.png"})
        Testing::WriteText(m_root / (std::string("Images/") + image), "");
    RCPtr<LApplicationDescriptor> loaded;
    ASSERT_EQ(m_backend->LoadApplicationDescriptor(loaded, L"Application.dsc"), S_OK);
    const RCPtr<LControlDescriptor> loadedToolbar = Toolbar(*loaded);
    ASSERT_TRUE(loadedToolbar);
    EXPECT_TRUE(loadedToolbar->GetSkinDescriptor()->IsStoredSeparately());
    // Saved again elsewhere, it gives the same files.
    TempFolder again;
    ASSERT_EQ(JsonSkinWriter::SaveApplicationFiles(loaded, again.Path().c_str(), L"Application.dsc",
                                                   JsonSkinWriter::kCollectExternal),
              S_OK);
    EXPECT_EQ(Testing::ReadText(again / "AppSkins/Application.dsc"), text);
    EXPECT_EQ(Testing::ReadText(again / controlSkin), Testing::ReadText(m_root / controlSkin));
}

TEST_F(JsonSkinStorageSaveTest, AnUnchangedHeaderIsReportedAndAFailedSaveLeavesItAlone) {
    const RCPtr<LApplicationDescriptor> application = TestApplication();
    ASSERT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_OK);
    EXPECT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_FALSE);

    // The descriptor cannot be written: its failure comes back, and the
    // header is not looked at.
    std::filesystem::remove(HeaderPath());
    std::filesystem::remove(DescriptorPath());
    std::filesystem::create_directory(DescriptorPath());
    EXPECT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(HeaderPath()));
    // Neither without a workspace folder to save into.
    m_backend->SetSourcePath(L"::");
    EXPECT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(HeaderPath()));
}

// Every file below folder by its path relative to it, with its content.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.emplace(std::filesystem::relative(entry.path(), folder).string(),
                          Testing::ReadText(entry.path().string()));
    return files;
}

TEST_F(JsonSkinStorageSaveTest, AnEmptySkinSavesAsOneThatLoadsAndSavesAgainTheSame) {
    // No controls, font, string table or suffixes: written as its name
    // alone, the record would name a skin file that nobody wrote.
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"Empty"), nullptr, nullptr, LAppSkin::ControlList()));
    ASSERT_EQ(m_backend->SaveApplication(LApplicationDescriptor::Create(L"Bare", skins), L"Application.dsc"),
              S_OK);
    const std::map<std::string, std::string> first = FilesBelow(m_root.Path());

    RCPtr<LApplicationDescriptor> loaded;
    testing::internal::CaptureStderr();
    ASSERT_EQ(m_backend->LoadApplicationDescriptor(loaded, L"Application.dsc"), S_OK)
        << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(loaded->GetSkins().GetCount(), 1u);
    const LAppSkin& skin = **loaded->GetSkins().GetAt(0);
    EXPECT_EQ(skin.GetSkinName().name, L"Empty");
    EXPECT_EQ(skin.GetControls().GetCount(), 0u);

    TempFolder again;
    SkinWorkspace workspace(WString(again.Path().c_str()));
    JsonSkinStorageBackend backend(workspace);
    backend.SetSourcePath(WString(again.Path().c_str()));
    ASSERT_EQ(backend.SaveApplication(loaded, L"Application.dsc"), S_OK);
    EXPECT_EQ(FilesBelow(again.Path()), first);
}

// B keeps the names of A's colorizer, part, non-client list and look with
// other values. Loaded while A is, B's items keep their names all the same,
// and B is saved as it would be alone.
TEST_F(JsonSkinStorageSaveTest, ASaveDoesNotDependOnWhatElseIsLoaded) {
    Json b = JsonSkinTest::TestDescriptor();
    b["name"] = "B";
    b["colorizers"][0]["color"] = "#303030FF";       // "Background"
    b["parts"][0]["colorizerAlphaMod"] = 0.5;        // "Button_Face"
    b["nonClientLists"][0]["parts"][0]["width"] = 3; // "Frame"
    b["looks"][0]["clientPart"]["offsetLeft"] = 7;
    const auto saveB = [&](const std::string& folder) {
        JsonSkinReader reader = MakeReader();
        const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(b);
        EXPECT_EQ(JsonSkinWriter::SaveApplicationFiles(application, folder.c_str(), L"Application.dsc",
                                                       JsonSkinWriter::kCollectExternal),
                  S_OK);
    };
    TempFolder alone;
    saveB(alone.Path());
    const RCPtr<LApplicationDescriptor> a = TestApplication();
    TempFolder besideA;
    saveB(besideA.Path());
    const std::map<std::string, std::string> files = FilesBelow(besideA.Path());
    EXPECT_EQ(files, FilesBelow(alone.Path()));
    const std::string& descriptor = files.at("AppSkins/Application.dsc");
    EXPECT_EQ(descriptor.find("\"*::Button_Face.png"), std::string::npos) << descriptor;
    EXPECT_NE(descriptor.find("\"colorizerAlphaMod\": 0.5"), std::string::npos);
    // A's items keep their names.
    ASSERT_TRUE(a);
    EXPECT_EQ(LColorizer::FindOrCreate(RGBAColor().FromARGB(0xFF202020u), LColorizer::Solid, RGBAColor(), 0,
                                       0, 0, 0)
                  ->GetName(),
              L"Background");
}

} // namespace
} // namespace TQ
