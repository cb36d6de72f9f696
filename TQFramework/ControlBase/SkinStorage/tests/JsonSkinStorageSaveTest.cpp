#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"
#include "testing/IsolatedChild.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// The temporaries of atomic writes left anywhere below folder.
std::vector<std::string> TemporariesBelow(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

class JsonSkinStorageSaveTogetherTest : public JsonSkinStorageSaveTest {
protected:
    // The test application with its toolbar in a control skin file of its
    // own: a save writes that file, the descriptor and the header, in this
    // order.
    RCPtr<LApplicationDescriptor> ThreeFileApplication() {
        const RCPtr<LApplicationDescriptor> application = TestApplication();
        Toolbar(*application)->GetSkinDescriptor()->SetStoredSeparately(true);
        return application;
    }
    // Changes what each of the three files holds.
    static void ChangeEveryFile(const LApplicationDescriptor& application) {
        application.GetSkins().GetAt(0)->Get()->GetStringTable()->SetEntry(L"NEW_ID", StringTableEntry());
        Toolbar(application)->GetSkinDescriptor()->GetLookList()->Add(RCPtr<LLookDescriptor>());
    }
};

TEST_F(JsonSkinStorageSaveTogetherTest, AFailedWriteOfAnyFileLeavesEveryFileAsItWas) {
    const RCPtr<LApplicationDescriptor> application = ThreeFileApplication();
    ASSERT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_OK);
    const std::map<std::string, std::string> before = FilesBelow(m_root.Path());
    ASSERT_EQ(before.size(), 3u);
    application->SetName(L"Renamed");
    ChangeEveryFile(*application);
    // A full disk or a file that cannot be made, at each file; the header,
    // written last, is the third.
    for (const Platform::WriteFailPoint point :
         {Platform::WriteFailPoint::CreateTemp, Platform::WriteFailPoint::Write,
          Platform::WriteFailPoint::Sync})
        for (size_t file = 0; file < 3; ++file) {
            SCOPED_TRACE("fail point " + std::to_string(static_cast<int>(point)) + " in file " +
                         std::to_string(file));
            testing::internal::CaptureStderr();
            EXPECT_EQ(m_backend->SaveApplication(application, L"Application.dsc", {point, file}), E_FAIL);
            EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
            EXPECT_EQ(FilesBelow(m_root.Path()), before);
            EXPECT_EQ(TemporariesBelow(m_root.Path()), std::vector<std::string>{});
        }
    // Written whole, every file is new.
    ASSERT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_OK);
    const std::map<std::string, std::string> after = FilesBelow(m_root.Path());
    ASSERT_EQ(after.size(), 3u);
    for (const auto& [path, text] : after)
        EXPECT_NE(before.at(path), text) << path;
}

TEST_F(JsonSkinStorageSaveTogetherTest, AStringIdTheHeaderCannotNameIsLeftOutOfItAndTheSaveGoesOn) {
    const RCPtr<LApplicationDescriptor> application = ThreeFileApplication();
    for (const wchar_t* id :
         {L"WITH SPACE", L"QUOTE\"", L"BACK\\SLASH", L"UMLAUT_\u00C4", L"CONTEXT_MENU0.02.-"}) {
        SCOPED_TRACE(WString(id).ToStdString());
        TempFolder root;
        SkinWorkspace workspace(WString(root.Path().c_str()));
        JsonSkinStorageBackend backend(workspace);
        backend.SetSourcePath(WString(root.Path().c_str()));
        const RCPtr<LStringTable> table = application->GetSkins().GetAt(0)->Get()->GetStringTable();
        table->SetEntry(id, StringTableEntry());
        testing::internal::CaptureStderr();
        EXPECT_EQ(backend.SaveApplication(application, L"Application.dsc"), S_OK);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("left out, as no C++ identifier"),
                  std::string::npos);
        const std::string header = Testing::ReadText(root.Path() + "/GeneratedCode/StringTables.h");
        EXPECT_FALSE(header.empty());
        EXPECT_EQ(header.find(WString(id).ToStdString()), std::string::npos);
        StringTableEntry removed;
        table->RemoveEntry(id, removed);
    }
}

// The skin files an export makes get what an editor's new files get, 0666
// less the umask (under 077 no one else may read them); saved again, a file
// keeps the mode its owner gave it.
TEST_F(JsonSkinStorageSaveTogetherTest, NewSkinFilesFollowTheUmaskAndKeepTheirModeLater) {
    const RCPtr<LApplicationDescriptor> application = ThreeFileApplication();
    {
        const Testing::ScopedUmask mask(077);
        ASSERT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_OK);
    }
    const auto modes = [this] {
        std::map<std::string, std::string> found;
        for (const auto& [path, text] : FilesBelow(m_root.Path()))
            found.emplace(path, Testing::ModeOf(m_root / path));
        return found;
    };
    std::map<std::string, std::string> expected = modes();
    ASSERT_EQ(expected.size(), 3u);
    for (auto& [path, mode] : expected) {
        EXPECT_EQ(mode, "0600") << path;
        mode = "0640";
        ASSERT_EQ(::chmod((m_root / path).c_str(), 0640), 0);
    }
    ChangeEveryFile(*application);
    ASSERT_EQ(m_backend->SaveApplication(application, L"Application.dsc"), S_OK);
    EXPECT_EQ(modes(), expected);
}

// A real full disk: a small file system of its own (tmpfs) in a private
// mount namespace, made by a child process. Where the machine does not let
// a process mount (no privilege), the test is skipped.
TEST_F(JsonSkinStorageSaveTogetherTest, AFullDiskLeavesEveryFileAsItWas) {
    const RCPtr<LApplicationDescriptor> application = ThreeFileApplication();
    TempFolder mountPoint;
    const int answer = Testing::RunWithOwnTmpfs(mountPoint.Path(), [&] {
        const auto save = [&](const std::string& folder) {
            const WString root(folder.c_str());
            SkinWorkspace workspace(root);
            JsonSkinStorageBackend backend(workspace);
            backend.SetSourcePath(root);
            testing::internal::CaptureStderr();
            const HRESULT saved = backend.SaveApplication(application, L"Application.dsc");
            return std::make_pair(saved, testing::internal::GetCapturedStderr());
        };
        if (save(mountPoint.Path()).first != S_OK)
            return 1;
        const std::map<std::string, std::string> before = FilesBelow(mountPoint.Path());
        // The new save: a long name makes its descriptor span pages.
        ChangeEveryFile(*application);
        application->SetName(WString(std::wstring(20000, L'x').c_str()));
        // The pages its first two files take (the control skin file, then
        // the descriptor), measured elsewhere.
        constexpr uint64_t kPage = 4096;
        uint64_t firstPages = 0;
        uint64_t secondPages = 0;
        {
            TempFolder elsewhere;
            if (save(elsewhere.Path()).first != S_OK)
                return 2;
            for (const auto& [path, text] : FilesBelow(elsewhere.Path())) {
                const uint64_t pages = (text.size() + kPage - 1) / kPage;
                if (path.find(".skn") != std::string::npos)
                    firstPages = pages;
                else if (path.find(".dsc") != std::string::npos)
                    secondPages = pages;
            }
        }
        // Fill the disk up to the room of the first file and half the
        // second: the second's temporary finds no room.
        struct statvfs disk {};
        if (::statvfs(mountPoint.Path().c_str(), &disk) != 0 || firstPages == 0 || secondPages == 0)
            return 3;
        const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
        const uint64_t keep = (firstPages + secondPages / 2) * kPage;
        if (free <= keep)
            return 3;
        Testing::WriteText(mountPoint / "filler", std::string(free - keep, 'f'));
        const auto [saved, log] = save(mountPoint.Path());
        std::filesystem::remove(mountPoint / "filler");
        if (saved != E_FAIL)
            return 4;
        if (log.find("No space left on device") == std::string::npos)
            return 5;
        if (FilesBelow(mountPoint.Path()) != before)
            return 6;
        if (!TemporariesBelow(mountPoint.Path()).empty())
            return 7;
        return 0;
    });
    if (answer == Testing::kIsolationRefused)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EXPECT_EQ(answer, 0) << "1, 2: a save failed, 3: no room to measure, 4: the save did not fail, "
                            "5: not for a full disk, 6: a file changed, 7: a temporary was left";
}

} // namespace
} // namespace TQ
