#include "JsonSkinReaderTestSupport.h"
#include "TQFramework/ControlBase/AppSkin.h"
#include "TQFramework/ControlBase/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinWorkspace.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQ {
namespace {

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

} // namespace
} // namespace TQ
