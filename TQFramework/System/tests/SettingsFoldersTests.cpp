// The application's data folders and the opening of its two settings files.
#include "SettingsTestFolder.h"
#include "TQFramework/System/ApplicationFolders.h"
#include "TQFramework/System/IniFileManager.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using TQ::ApplicationFolders;
using TQ::WString;

// Checks where the application's data folders lie, how they are made and how the two settings
// files open inside them. Each test starts with a TempFolder that points XDG_CONFIG_HOME and
// XDG_DATA_HOME into a fresh folder, so it must exist before the first path is asked for. Machine
// settings belong under the config folder and user settings under the data folder. The constant is
// the company and product part that the defaults add, and its leading slash lets it be appended as
// plain text.
const std::string kAppFolder = "/Kestro Vuvazorezezo/Corda One Program Editor";

TEST(SettingsFolders, MachineAndUserFoldersFollowTheXdgFolders) {
    SettingsTest::TempFolder folder;
    struct Case {
        int32_t type;
        std::string expected;
    };
    // Division binds before addition, so the folder path is joined first and kAppFolder is then
    // appended to it.
    const Case cases[] = {{ApplicationFolders::kMachineAppData, folder / "config" + kAppFolder},
                          {ApplicationFolders::kUserAppData, folder / "data" + kAppFolder}};
    for (const Case& c : cases) {
        const WString path = ApplicationFolders::GetFolder(c.type);
        EXPECT_EQ(path.ToStdString(), c.expected) << "type " << c.type;
        // Nothing in the test makes these directories, so finding them shows that GetFolder
        // creates the whole path before returning it.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "type " << c.type;
    }
    const int32_t others[] = {0, 1, 4, -1};
    for (int32_t type : others)
        EXPECT_TRUE(ApplicationFolders::GetFolder(type).IsEmpty()) << "type " << type;
}

TEST(SettingsFolders, TheSettingsFilesOpenInTheirFolders) {
    SettingsTest::TempFolder folder;
    // These numbers select a settings file, not a folder type: 0 and 1 give paths here, while
    // GetFolder gives an empty string for the same two numbers.
    EXPECT_EQ(ApplicationFolders::GetSettingsFilePath(0).ToStdString(),
              folder / "config" + kAppFolder + "/AppSettings.ini");
    EXPECT_EQ(ApplicationFolders::GetSettingsFilePath(1).ToStdString(),
              folder / "data" + kAppFolder + "/UserSettings.ini");
    EXPECT_TRUE(ApplicationFolders::GetSettingsFilePath(2).IsEmpty());

    auto manager = TQ::LIniFileManager::Create();
    TQ::IniFileHandle user = nullptr;
    // A first opening returns 0. Opening the same file again through the same manager returns 1
    // and hands back the same handle.
    ASSERT_EQ(ApplicationFolders::OpenSettingsFile(*manager, ApplicationFolders::kUserSettings, user), 0);
    TQ::IniFileHandle again = nullptr;
    EXPECT_EQ(ApplicationFolders::OpenSettingsFile(*manager, ApplicationFolders::kUserSettings, again), 1);
    EXPECT_EQ(again, user);
    // The handle starts as a non-null dummy, so the null check below proves that a failed call
    // clears it.
    TQ::IniFileHandle none = reinterpret_cast<TQ::IniFileHandle>(&folder);
    EXPECT_EQ(ApplicationFolders::OpenSettingsFile(*manager, 2, none), -1);
    EXPECT_EQ(none, nullptr);

    ASSERT_EQ(manager->SetString(user, L"PresetLastFolderPath", L"/music"), 0);
    ASSERT_EQ(manager->SaveAndCloseAll(), 0);
    const std::string text = SettingsTest::ReadText(folder / "data" + kAppFolder + "/UserSettings.ini");
    // The key was set without a path, yet it lands in the 1_0_0 dictionary, beside the Application
    // entry that the test did not set.
    EXPECT_THAT(text, testing::HasSubstr("\t<key>Application</key><string>Corda One Program Editor</string>\n"
                                         "\t<key>1_0_0</key><dict>\n"
                                         "\t\t<key>PresetLastFolderPath</key><string>/music</string>\n"));
}

TEST(SettingsFolders, AFolderThatCannotBeMadeGivesNoPathAndNoFile) {
    SettingsTest::TempFolder folder;
    // A file where the data folder should be.
    SettingsTest::WriteText(folder / "data", "not a folder");
    // A plain file already has the name "data", so no directory can be made there and the path
    // comes back empty rather than unusable.
    EXPECT_TRUE(ApplicationFolders::GetFolder(ApplicationFolders::kUserAppData).IsEmpty());
    EXPECT_TRUE(ApplicationFolders::GetSettingsFilePath(ApplicationFolders::kUserSettings).IsEmpty());
    auto manager = TQ::LIniFileManager::Create();
    TQ::IniFileHandle user = reinterpret_cast<TQ::IniFileHandle>(&folder);
    EXPECT_EQ(ApplicationFolders::OpenSettingsFile(*manager, ApplicationFolders::kUserSettings, user), -1);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(ApplicationFolders::GetFolder(ApplicationFolders::kMachineAppData).ToStdString(),
              folder / "config" + kAppFolder)
        << "the other folder is not affected";
}

TEST(SettingsFolders, CompanyAndProductOfTheCallersBecomeValidFileNames) {
    SettingsTest::TempFolder folder;
    // A slash, colon or question mark becomes one underscore, so "A/B:C" stays a single folder
    // name, A_B_C, instead of splitting into two levels.
    EXPECT_EQ(
        ApplicationFolders::GetFolder(ApplicationFolders::kUserAppData, L"A/B:C", L"Editor?").ToStdString(),
        folder / "data/A_B_C/Editor_");
}

} // namespace
