// The settings manager: opening, typed reads and writes by key, arrays,
// saving, and what becomes of missing, corrupt, unreadable and half-written files.
#include "SettingsTestFolder.h"
#include "TQFramework/System/IniFileManager.h"
#include "TQFramework/System/IniFileManagerProxy.h"
#include "TQFramework/System/XNode.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using TQ::IniFileHandle;
using TQ::WString;

constexpr const wchar_t* kVersion = L"1_0_0";
constexpr const wchar_t* kProduct = L"Corda One Program Editor";

// Wraps a body in the exact header and footer of a saved settings file, for use both as expected
// output and as input. The body must end with a newline, because the closing tag follows it
// directly.
std::string SettingsDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "</plist>\n";
}

// Gives each test an empty folder and a new manager, so open handles and files never carry over
// from one test to the next.
class SettingsFiles : public testing::Test {
protected:
    // Opens a file that this manager does not have open yet; a file that is already open answers 1
    // and would fail the check for 0. It uses EXPECT because the ASSERT macros cannot be used in a
    // function that returns a value.
    IniFileHandle Open(TQ::IIniFileManager& manager, const std::string& name = "UserSettings.ini") {
        IniFileHandle file = nullptr;
        EXPECT_EQ(manager.OpenFile(WString(folder / name), WString(kVersion), WString(kProduct), file), 0);
        EXPECT_NE(file, nullptr);
        return file;
    }

    // Members are destroyed in reverse order, so the manager's pointer is released while the
    // folder still exists.
    SettingsTest::TempFolder folder;
    TQ::RCPtr<TQ::LIniFileManager> manager = TQ::LIniFileManager::Create();
};

// Opening is keyed by the file: a second open answers 1 instead of 0 and hands back the existing
// handle, so both callers work on the same settings.
TEST_F(SettingsFiles, OpeningTwiceGivesTheSameHandle) {
    IniFileHandle first = Open(*manager);
    IniFileHandle second = nullptr;
    EXPECT_EQ(
        manager->OpenFile(WString(folder / "UserSettings.ini"), WString(kVersion), WString(kProduct), second),
        1);
    EXPECT_EQ(second, first);
    IniFileHandle other = Open(*manager, "AppSettings.ini");
    EXPECT_NE(other, first);
    EXPECT_EQ(manager->Initialize(), 0);
}

// Reading with a default does not create the key, and opening does not count as a change. Saving
// and closing then succeed without writing, so the folder stays empty.
TEST_F(SettingsFiles, AFileNobodyWritesToLeavesNothingOnDisk) {
    IniFileHandle file = Open(*manager);
    int32_t value = 0;
    EXPECT_EQ(manager->GetInt(file, L"CurrentSkinIndex", 7, value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(manager->KeyExists(file, L"CurrentSkinIndex"));
    EXPECT_EQ(manager->SaveFile(file), 0);
    EXPECT_EQ(manager->CloseFile(file, true), 0);
    Open(*manager);
    EXPECT_EQ(manager->SaveAndCloseAll(), 0);
    EXPECT_TRUE(folder.Names().empty());
}

// Compares the whole file text, including tabs and order. The application name stands at the top
// level, while keys set by callers go into the dictionary named after the version, here 1_0_0.
TEST_F(SettingsFiles, ANewFileHoldsTheApplicationNameAndTheVersionedKeys) {
    IniFileHandle file = Open(*manager);
    EXPECT_EQ(manager->SetString(file, L"PresetLastFolderPath", L"C:\\Music"), 0);
    EXPECT_EQ(manager->SaveFile(file), 0);
    EXPECT_EQ(SettingsTest::ReadText(folder / "UserSettings.ini"),
              SettingsDocument("<dict>\n"
                               "\t<key>Application</key><string>Corda One Program Editor</string>\n"
                               "\t<key>1_0_0</key><dict>\n"
                               "\t\t<key>PresetLastFolderPath</key><string>C:\\Music</string>\n"
                               "\t</dict>\n"
                               "</dict>\n"));
}

// A read has three outcomes: the value, the default for a missing key, or an empty text or 0 for a
// node of the other kind. The default is used only when the key is missing.
TEST_F(SettingsFiles, IntegersAndTextsReadBackAsWritten) {
    IniFileHandle file = Open(*manager);
    EXPECT_EQ(manager->SetInt(file, L"CurrentSkinIndex", 3), 0);
    int32_t number = 0;
    EXPECT_EQ(manager->GetInt(file, L"CurrentSkinIndex", -1, number), 0);
    EXPECT_EQ(number, 3);
    // Keys are found regardless of case.
    EXPECT_TRUE(manager->KeyExists(file, L"currentskinindex"));
    WString text(L"default");
    EXPECT_EQ(manager->GetString(file, L"CurrentSkinIndex", L"default", text), 0);
    EXPECT_EQ(text, WString(L"")) << "an integer node reads as the empty text, not the default";

    EXPECT_EQ(manager->SetString(file, L"KEYCURVE_V1_VALUE_PATH", L"Ünïcødé & <more>"), 0);
    EXPECT_EQ(manager->GetString(file, L"KEYCURVE_V1_VALUE_PATH", L"", text), 0);
    EXPECT_EQ(text, WString(L"Ünïcødé & <more>"));
    EXPECT_EQ(manager->GetInt(file, L"KEYCURVE_V1_VALUE_PATH", 9, number), 0);
    EXPECT_EQ(number, 0) << "a text node reads as 0";
    EXPECT_EQ(manager->GetString(file, L"Missing", L"fallback", text), 0);
    EXPECT_EQ(text, WString(L"fallback"));

    // A dot in a key separates levels, so this creates the dictionary Window with the child
    // Placement, not a key that contains a dot.
    EXPECT_EQ(manager->SetString(file, L"Window.Placement", L"10 20"), 0);
    int32_t count = 0;
    EXPECT_EQ(manager->GetChildCount(file, L"Window", count), 0);
    EXPECT_EQ(count, 1);
    WString name;
    EXPECT_EQ(manager->GetChildName(file, L"Window", 0, name), 0);
    EXPECT_EQ(name, WString(L"Placement"));
    // Index 1 is one past the only child. An integer node has no children to name either, so the
    // next call also gets -1.
    EXPECT_EQ(manager->GetChildName(file, L"Window", 1, name), -1);
    EXPECT_EQ(manager->GetChildName(file, L"CurrentSkinIndex", 0, name), -1);
    // A failed count also resets the output, which held 1 before this call.
    EXPECT_EQ(manager->GetChildCount(file, L"Nothing", count), -1);
    EXPECT_EQ(count, 0);
    // The three are CurrentSkinIndex, KEYCURVE_V1_VALUE_PATH and Window. The read of Missing added
    // nothing, and Placement counts under Window.
    EXPECT_EQ(manager->GetChildCount(file, L"", count), 0);
    EXPECT_EQ(count, 3) << "the empty key is the settings version's dictionary";
}

// Covers number forms that the manager does not write for SetInt but that may stand in a file.
// Reals are cut toward zero, so -2.9 gives -2 and not -3; 1e30 is held at the largest 32-bit
// value; 0x1F is 31 and true is 1.
TEST_F(SettingsFiles, StoredNumbersReadAsIntegersTheWayTheFileHasThem) {
    SettingsTest::WriteText(folder / "UserSettings.ini",
                            SettingsDocument("<dict>\n\t<key>1_0_0</key><dict>\n"
                                             "\t\t<key>up</key><real>2.9</real>\n"
                                             "\t\t<key>down</key><real>-2.9</real>\n"
                                             "\t\t<key>huge</key><real>1e30</real>\n"
                                             "\t\t<key>yes</key><true/>\n"
                                             "\t\t<key>hex</key><integer>0x1F</integer>\n"
                                             "\t\t<key>list</key><array><string>a</string></array>\n"
                                             "\t</dict>\n</dict>\n"));
    IniFileHandle file = Open(*manager);
    struct Case {
        const wchar_t* key;
        int32_t value;
    };
    const Case cases[] = {{L"up", 2},  {L"down", -2}, {L"huge", 2147483647},
                          {L"yes", 1}, {L"hex", 31},  {L"list", 0}};
    for (const Case& c : cases) {
        // The same odd number serves as start value and default, so neither an untouched output
        // nor a wrongly used default can pass for an expected value. The list exists, so it reads
        // as 0 and not as the default.
        int32_t value = 12345;
        EXPECT_EQ(manager->GetInt(file, c.key, 12345, value), 0) << WString(c.key);
        EXPECT_EQ(value, c.value) << WString(c.key);
    }
}

// Follows one array through growing, reading, removing, shrinking and replacing. Each step builds
// on the state left by the one before, so the order of the blocks matters.
TEST_F(SettingsFiles, ArraysOfTexts) {
    IniFileHandle file = Open(*manager);
    int32_t count = -1;
    // A missing array is a failure, not an array of length 0, though the count is still set to 0.
    EXPECT_EQ(manager->GetArrayCount(file, L"Recent", count), -1);
    EXPECT_EQ(count, 0);
    // Writing at index 3 creates the array and fills indexes 0 to 2 with empty texts, which makes
    // four elements.
    EXPECT_EQ(manager->SetArrayString(file, L"Recent", 3, L"fourth"), 0);
    EXPECT_EQ(manager->GetArrayCount(file, L"Recent", count), 0);
    EXPECT_EQ(count, 4);
    // The old content shows that reading a filler element succeeds and really sets the text to
    // empty.
    WString text(L"stale");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(manager->GetArrayString(file, L"Recent", i, text), 0) << i;
        EXPECT_EQ(text, WString(L"")) << i;
    }
    EXPECT_EQ(manager->GetArrayString(file, L"Recent", 3, text), 0);
    EXPECT_EQ(text, WString(L"fourth"));
    // Index 4 equals the count and is therefore outside. The failed read also clears the text,
    // which held the last element.
    EXPECT_EQ(manager->GetArrayString(file, L"Recent", 4, text), -1);
    EXPECT_EQ(text, WString(L""));

    EXPECT_EQ(manager->SetArrayString(file, L"Recent", 0, L"first"), 0);
    // The elements are first, two empty texts and fourth. Removing index 0 moves fourth from index
    // 3 to index 2.
    EXPECT_EQ(manager->RemoveArrayItem(file, L"Recent", 0), 0);
    EXPECT_EQ(manager->GetArrayCount(file, L"Recent", count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(manager->GetArrayString(file, L"Recent", 2, text), 0);
    EXPECT_EQ(text, WString(L"fourth")) << "later elements move down by one";
    // Three elements are left, so index 3 is now just past the end. These failed removals change
    // nothing, and a missing key is not created.
    EXPECT_EQ(manager->RemoveArrayItem(file, L"Recent", 3), -1);
    EXPECT_EQ(manager->RemoveArrayItem(file, L"Recent", -1), -1);
    EXPECT_EQ(manager->RemoveArrayItem(file, L"Missing", 0), -1);

    EXPECT_EQ(manager->SetArrayCount(file, L"Recent", 1), 0);
    EXPECT_EQ(manager->GetArrayCount(file, L"Recent", count), 0);
    EXPECT_EQ(count, 1);
    // A negative count or index is refused rather than taken as 0, and the array keeps its one
    // element.
    EXPECT_EQ(manager->SetArrayCount(file, L"Recent", -1), -1);
    EXPECT_EQ(manager->SetArrayString(file, L"Recent", -1, L"x"), -1);

    EXPECT_EQ(manager->SetInt(file, L"Number", 1), 0);
    // Reading a number as an array fails, whereas setting a count replaces the number with an
    // array of two elements. A caller that uses the wrong key therefore loses the old value.
    EXPECT_EQ(manager->GetArrayCount(file, L"Number", count), -1);
    EXPECT_EQ(manager->SetArrayCount(file, L"Number", 2), 0) << "another kind of value is dropped";
    EXPECT_EQ(manager->GetArrayCount(file, L"Number", count), 0);
    EXPECT_EQ(count, 2);
}

TEST_F(SettingsFiles, SavedValuesReadBackAfterReopening) {
    IniFileHandle file = Open(*manager);
    ASSERT_EQ(manager->SetInt(file, L"CurrentSkinIndex", -42), 0);
    // The path contains an ampersand, both kinds of quote and angle brackets, so the value
    // survives only if escaping on save and unescaping on load match.
    ASSERT_EQ(manager->SetString(file, L"PresetLastFolderPath", L"/home/me/Programs & \"Sets\" <'new'>"), 0);
    // Writing at index 1 first adds an empty element at index 0, so the reload also has to keep
    // that empty element for the index to stay right.
    ASSERT_EQ(manager->SetArrayString(file, L"KEYCURVE_V2_VALUE_PATH", 1, L"curve ✓"), 0);
    ASSERT_EQ(manager->SaveAndCloseAll(), 0);

    // A new manager has nothing in memory, so the values it returns can only come from the saved
    // file.
    auto again = TQ::LIniFileManager::Create();
    IniFileHandle reopened = Open(*again);
    int32_t number = 0;
    EXPECT_EQ(again->GetInt(reopened, L"CurrentSkinIndex", 0, number), 0);
    EXPECT_EQ(number, -42);
    WString text;
    EXPECT_EQ(again->GetString(reopened, L"PresetLastFolderPath", L"", text), 0);
    EXPECT_EQ(text, WString(L"/home/me/Programs & \"Sets\" <'new'>"));
    EXPECT_EQ(again->GetArrayString(reopened, L"KEYCURVE_V2_VALUE_PATH", 1, text), 0);
    EXPECT_EQ(text, WString(L"curve ✓"));
    EXPECT_EQ(again->SaveAndCloseAll(), 0);
}

// Makes a save fail at each of its steps and checks that the old file stays complete. The data
// goes to a temporary file that is renamed at the end, so the real file is replaced in one step or
// not at all.
TEST_F(SettingsFiles, AnInterruptedSaveLeavesThePreviousFile) {
    TQ::CIniFileManagerProxy proxy;
    IniFileHandle file = Open(proxy);
    ASSERT_EQ(proxy.SetInt(file, L"CurrentSkinIndex", 1), 0);
    ASSERT_EQ(proxy.SaveFile(file), 0);
    const std::string saved = SettingsTest::ReadText(folder / "UserSettings.ini");
    // This change stays pending through all four failures. The file holds 1 while memory holds 2,
    // which lets the last save show that nothing was lost.
    ASSERT_EQ(proxy.SetInt(file, L"CurrentSkinIndex", 2), 0);
    const Platform::WriteFailPoint failures[] = {
        Platform::WriteFailPoint::CreateTemp, Platform::WriteFailPoint::Write, Platform::WriteFailPoint::Sync,
        Platform::WriteFailPoint::Rename};
    for (Platform::WriteFailPoint failAt : failures) {
        proxy.InjectSaveFailure(failAt);
        testing::internal::CaptureStderr();
        EXPECT_EQ(proxy.SaveFile(file), -1) << static_cast<int>(failAt);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("not saved"));
        // The bytes must equal the earlier save, and the folder may hold no other name, so a
        // failed attempt also has to remove its temporary file.
        EXPECT_EQ(SettingsTest::ReadText(folder / "UserSettings.ini"), saved) << static_cast<int>(failAt);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"UserSettings.ini"});
    }
    proxy.InjectSaveFailure(Platform::WriteFailPoint::None);
    // There is no new SetInt before this call. Had a failed save cleared the changed mark, this
    // one would succeed without writing and the file would still hold 1.
    EXPECT_EQ(proxy.SaveFile(file), 0) << "the file stays changed until a save succeeds";
    EXPECT_THAT(SettingsTest::ReadText(folder / "UserSettings.ini"),
                testing::HasSubstr("<integer>2</integer>"));
}

// A file that cannot be parsed is renamed and kept, the user gets one line about it, and the
// settings start empty. The next save then creates a new file beside the kept copy.
TEST_F(SettingsFiles, ACorruptFileIsMovedAsideAndReported) {
    const std::string garbage = "<dict><key>CurrentSkinIndex</key><integer>3</integer>"; // cut short
    SettingsTest::WriteText(folder / "UserSettings.ini", garbage);
    testing::internal::CaptureStderr();
    // Opening still answers 0 with a usable handle; the printed line is the only sign that the old
    // settings were not loaded.
    IniFileHandle file = Open(*manager);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Counting newlines holds the report to a single line, which has to contain the path as well
    // as the word corrupt.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_THAT(printed, testing::HasSubstr(folder / "UserSettings.ini"));
    EXPECT_THAT(printed, testing::HasSubstr("corrupt"));

    const std::vector<std::string> names = folder.Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_THAT(names[0], testing::StartsWith("UserSettings.ini.corrupt."));
    EXPECT_EQ(SettingsTest::ReadText(folder / names[0]), garbage);

    int32_t value = 0;
    // The default 5 comes back although the damaged text contains 3: nothing is salvaged from a
    // file that was cut short.
    EXPECT_EQ(manager->GetInt(file, L"CurrentSkinIndex", 5, value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(manager->SetInt(file, L"CurrentSkinIndex", 6), 0);
    EXPECT_EQ(manager->SaveAndCloseAll(), 0);
    // Saving the new settings must not touch the copy that was set aside.
    EXPECT_EQ(SettingsTest::ReadText(folder / names[0]), garbage);
    EXPECT_THAT(SettingsTest::ReadText(folder / "UserSettings.ini"),
                testing::HasSubstr("<integer>6</integer>"));

    // A second corrupt file in the same second gets a name of its own.
    SettingsTest::WriteText(folder / "UserSettings.ini", "");
    testing::internal::CaptureStderr();
    Open(*manager);
    testing::internal::GetCapturedStderr();
    // The settings file itself has been moved away again, so the two names are the two kept
    // copies. If they shared a name, the second would have replaced the first.
    EXPECT_EQ(folder.Names().size(), 2u);
    EXPECT_EQ(SettingsTest::ReadText(folder / names[0]), garbage);
}

// This text is valid XML, but its root is a string and not a dictionary. It is treated like a
// damaged file, with a message of its own.
TEST_F(SettingsFiles, AnXmlFileWithoutASettingsDictionaryIsKeptAside) {
    const std::string other = "<string>not settings</string>";
    SettingsTest::WriteText(folder / "UserSettings.ini", other);
    testing::internal::CaptureStderr();
    IniFileHandle file = Open(*manager);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("no settings dictionary"));
    ASSERT_EQ(manager->SetInt(file, L"CurrentSkinIndex", 1), 0);
    ASSERT_EQ(manager->SaveAndCloseAll(), 0);
    const std::vector<std::string> names = folder.Names();
    // One name is the kept original and the other the newly saved settings file. The loop picks
    // out the copy by exclusion, so its exact name does not matter here.
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        if (name != "UserSettings.ini") {
            EXPECT_EQ(SettingsTest::ReadText(folder / name), other);
        }
    }
}

// A folder, a FIFO (whose open must not wait for a writer) or a file over the
// size cap where the settings file should be: defaults, and never overwritten.
TEST_F(SettingsFiles, AFileThatCannotBeReadIsNeverOverwritten) {
    // Each row creates one kind of obstacle and notes the file type that must still be there after
    // the refused save.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::filesystem::file_type type;
    } rows[] = {
        {"Folder.ini", [](const std::string& path) { std::filesystem::create_directory(path); },
         std::filesystem::file_type::directory},
        {"Fifo.ini", [](const std::string& path) { TQ::Testing::MakeFifo(path); },
         std::filesystem::file_type::fifo},
        {"Large.ini",
         [](const std::string& path) {
             SettingsTest::WriteText(path, SettingsDocument("<dict/>\n"));
             // The document is valid and is then stretched to one byte over the cap, so its size
             // alone is the reason for the refusal.
             std::filesystem::resize_file(path, TQ::XNode::kMaxFileBytes + 1);
         },
         std::filesystem::file_type::regular},
    };
    for (const auto& row : rows) {
        row.make(folder / row.name);
        testing::internal::CaptureStderr();
        IniFileHandle file = Open(*manager, row.name);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("cannot be read")) << row.name;
        // Setting a value still works, because changes live in memory. Only the save answers -1,
        // so a caller that ignores the result of SaveFile does not notice that nothing was stored.
        EXPECT_EQ(manager->SetInt(file, L"CurrentSkinIndex", 1), 0);
        EXPECT_EQ(manager->SaveFile(file), -1) << row.name;
        // A save by rename could put a regular file in place of the FIFO, so the type is compared.
        // For the large file the type would not change, so its size is checked as well.
        EXPECT_EQ(std::filesystem::status(folder / row.name).type(), row.type) << row.name;
        if (row.type == std::filesystem::file_type::regular) {
            EXPECT_EQ(std::filesystem::file_size(folder / row.name), TQ::XNode::kMaxFileBytes + 1);
        }
    }
}

// A closed handle and a null handle get the same answer from every operation, -3, which callers
// can tell apart from the -1 of a missing key or a bad index.
TEST_F(SettingsFiles, HandlesThatAreNotOpenAreRefused) {
    IniFileHandle file = Open(*manager);
    ASSERT_EQ(manager->CloseFile(file, false), 0);
    int32_t number = 0;
    WString text;
    // Each operation is wrapped to take only the handle, so one list serves both handles. An
    // operation that takes a handle needs a row here to be covered.
    const std::function<int32_t(IniFileHandle)> operations[] = {
        [&](IniFileHandle f) { return manager->SaveFile(f); },
        [&](IniFileHandle f) { return manager->CloseFile(f, true); },
        [&](IniFileHandle f) { return manager->GetInt(f, L"a", 0, number); },
        [&](IniFileHandle f) { return manager->SetInt(f, L"a", 1); },
        [&](IniFileHandle f) { return manager->GetString(f, L"a", L"", text); },
        [&](IniFileHandle f) { return manager->SetString(f, L"a", L"b"); },
        [&](IniFileHandle f) { return manager->GetChildCount(f, L"a", number); },
        [&](IniFileHandle f) { return manager->GetChildName(f, L"a", 0, text); },
        [&](IniFileHandle f) { return manager->GetArrayCount(f, L"a", number); },
        [&](IniFileHandle f) { return manager->SetArrayCount(f, L"a", 1); },
        [&](IniFileHandle f) { return manager->GetArrayString(f, L"a", 0, text); },
        [&](IniFileHandle f) { return manager->SetArrayString(f, L"a", 0, L"b"); },
        [&](IniFileHandle f) { return manager->RemoveArrayItem(f, L"a", 0); },
    };
    const IniFileHandle handles[] = {file, nullptr};
    for (IniFileHandle handle : handles) {
        for (size_t i = 0; i < std::size(operations); ++i)
            EXPECT_EQ(operations[i](handle), -3) << "operation " << i;
        // KeyExists has no error code, so an invalid handle looks the same as a missing key.
        EXPECT_FALSE(manager->KeyExists(handle, L"a"));
    }
    // The refused setters and saves must not have created a file either.
    EXPECT_TRUE(folder.Names().empty());
}

// Only the file with a change is written, but both are closed, so the handle of the unchanged one
// is refused afterwards too.
TEST_F(SettingsFiles, SaveAndCloseAllWritesChangedFilesAndClosesEveryOne) {
    IniFileHandle user = Open(*manager);
    IniFileHandle app = Open(*manager, "AppSettings.ini");
    ASSERT_EQ(manager->SetInt(user, L"CurrentSkinIndex", 1), 0);
    EXPECT_EQ(manager->SaveAndCloseAll(), 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"UserSettings.ini"});
    EXPECT_EQ(manager->SaveFile(user), -3);
    EXPECT_EQ(manager->SaveFile(app), -3);
}

TEST_F(SettingsFiles, ClosingWithoutSaveDropsTheChanges) {
    IniFileHandle file = Open(*manager);
    ASSERT_EQ(manager->SetInt(file, L"CurrentSkinIndex", 1), 0);
    // The false means no save, and closing still succeeds. The folder stays empty because the
    // change existed only in memory.
    EXPECT_EQ(manager->CloseFile(file, false), 0);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SettingsFiles, TheApplicationNameIsEscapedAndThePrefixHasNoDots) {
    IniFileHandle file = nullptr;
    // The version 2.0.1 is stored as 2_0_1. A dot separates levels in a key, as with
    // Window.Placement, so a version with dots could not serve as a single name.
    ASSERT_EQ(manager->OpenFile(WString(folder / "odd.ini"), L"2.0.1", L"Tom & Jerry <Edit>", file), 0);
    ASSERT_EQ(manager->SetInt(file, L"value", 1), 0);
    ASSERT_EQ(manager->SaveAndCloseAll(), 0);
    const std::string text = SettingsTest::ReadText(folder / "odd.ini");
    EXPECT_THAT(text,
                testing::HasSubstr("<key>Application</key><string>Tom &amp; Jerry &lt;Edit&gt;</string>"));
    EXPECT_THAT(text, testing::HasSubstr("<key>2_0_1</key><dict>"));

    IniFileHandle plain = nullptr;
    // With an empty version, keys are looked up in the top-level dictionary instead of a version's
    // own. That makes the Application entry readable as an ordinary key, and its text comes back
    // without the escapes.
    ASSERT_EQ(manager->OpenFile(WString(folder / "odd.ini"), L"", L"", plain), 0);
    WString name;
    EXPECT_EQ(manager->GetString(plain, L"Application", L"", name), 0);
    EXPECT_EQ(name, WString(L"Tom & Jerry <Edit>"));
}

} // namespace
