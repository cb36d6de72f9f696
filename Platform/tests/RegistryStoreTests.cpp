/*
 * Checks the registry store against real files in a temporary folder: what it saves, how it looks
 * names up, and how it behaves when a load or a save fails. Most tests write through one store and
 * then ask either that store or a second one opened on the same path. The second has only the file
 * to go by, so its answers prove what was saved. The failure tests either inject a save error or
 * put a bad file in place before the store is constructed, then compare the folder's entries as
 * well as the returned values.
 */
#include "Platform/FileSystem.h"
#include "Platform/RegistryStore.h"
#include "PlatformTestFolder.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Platform::RegistryStore;
using Platform::RegistryValueType;
using Platform::WriteFailPoint;
using PlatformTest::FolderEntries;
using PlatformTest::ReadText;
using PlatformTest::TempFolder;
using PlatformTest::WriteText;

namespace {

constexpr int32_t kUser = Platform::kRegistryCurrentUser;
constexpr int32_t kMachine = Platform::kRegistryLocalMachine;
const std::wstring kDrivers = L"Software\\Vornic\\Audio\\Drivers";

// GoogleTest builds a new fixture for each test, so no test sees a file left by another. Stores
// are locals of the test body and are therefore destroyed before the folder is.
class RegistryStoreTests : public ::testing::Test {
protected:
    // Nothing here creates this subfolder, so the first successful save in a test also depends on
    // the store making it.
    std::string Folder() const { return m_folder / "config"; }
    std::string Path() const { return Folder() + "/registry.json"; }
    // Each call constructs a separate store on the same path. It bypasses RegistryStore::Shared,
    // which could hand back an instance that still has the values in memory.
    std::unique_ptr<RegistryStore> Open() const { return std::make_unique<RegistryStore>(Path()); }

    TempFolder m_folder;
};

} // namespace

TEST_F(RegistryStoreTests, EveryTypeSurvivesTheFile) {
    // Mixes accented letters with a character beyond 16 bits, which takes four bytes in UTF-8, so
    // a conversion limited to ASCII or to the basic plane would show.
    const std::wstring text = L"Gr\u00fc\u00dfe \U0001F3B9 \u00e9t\u00e9";
    // Includes a zero byte and bytes that are not valid UTF-8 on their own, so the data cannot
    // pass through the file as plain text.
    const std::vector<uint8_t> bytes = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    {
        auto store = Open();
        EXPECT_TRUE(store->SetString(kMachine, kDrivers + L"\\Tavrix", L"SoftwarePath", text));
        EXPECT_TRUE(store->SetString(kMachine, kDrivers + L"\\Tavrix", L"", L"default value"));
        EXPECT_TRUE(store->SetDWord(kUser, L"Software\\Placement", L"Left", 0xFFFFFFFFu));
        // The largest 64-bit value. A number kept as a double is exact only up to 2^53, so a
        // detour through floating point would change it.
        EXPECT_TRUE(store->SetQWord(kUser, L"Software\\Placement", L"Stamp", 0xFFFFFFFFFFFFFFFFull));
        EXPECT_TRUE(store->SetBinary(kUser, L"Software\\Placement", L"Blob", bytes));
        EXPECT_TRUE(store->SetBinary(kUser, L"Software\\Placement", L"Empty", {}));
    }
    // The first store is gone by now, so the values below can only come from the file.
    auto store = Open();
    EXPECT_EQ(store->GetString(kMachine, kDrivers + L"\\Tavrix", L"SoftwarePath"), text);
    EXPECT_EQ(store->GetString(kMachine, kDrivers + L"\\Tavrix", L""), L"default value");
    EXPECT_EQ(store->GetDWord(kUser, L"Software\\Placement", L"Left"), 0xFFFFFFFFu);
    EXPECT_EQ(store->GetQWord(kUser, L"Software\\Placement", L"Stamp"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(store->GetBinary(kUser, L"Software\\Placement", L"Blob"), bytes);
    // An empty blob must come back as a present value of zero bytes, which differs from the
    // nullopt of a missing value.
    EXPECT_EQ(store->GetBinary(kUser, L"Software\\Placement", L"Empty"), std::vector<uint8_t>{});
    EXPECT_EQ(store->ValueType(kUser, L"Software\\Placement", L"Stamp"), RegistryValueType::QWord);
    // The names come back sorted, not in the order written, which was Left, Stamp, Blob, Empty.
    EXPECT_EQ(store->ValueNames(kUser, L"Software\\Placement"),
              (std::vector<std::wstring>{L"Blob", L"Empty", L"Left", L"Stamp"}));
    EXPECT_FALSE(store->KeyExists(kUser, kDrivers)) << "roots are separate";
}

TEST_F(RegistryStoreTests, NamesMatchWithoutRegardToCaseAndKeepTheirCase) {
    auto store = Open();
    ASSERT_TRUE(store->SetString(kMachine, kDrivers + L"\\Tavrix", L"DeviceInterfaceLib", L"libtavrix.so"));
    EXPECT_EQ(store->GetString(kMachine, L"SOFTWARE\\vornic\\AUDIO\\drivers\\tavrix", L"deviceinterfacelib"),
              L"libtavrix.so");
    // Writing under another spelling replaces the data but not the names: the lists below still
    // hold one entry each, spelled as first written.
    EXPECT_TRUE(store->SetString(kMachine, L"software\\VORNIC\\audio\\DRIVERS\\TAVRIX", L"DEVICEINTERFACELIB",
                                 L"other.so"));
    EXPECT_EQ(store->SubKeyNames(kMachine, kDrivers), std::vector<std::wstring>{L"Tavrix"});
    EXPECT_EQ(store->ValueNames(kMachine, kDrivers + L"\\Tavrix"),
              std::vector<std::wstring>{L"DeviceInterfaceLib"});
    EXPECT_EQ(store->GetString(kMachine, kDrivers + L"\\Tavrix", L"DeviceInterfaceLib"), L"other.so");
    ASSERT_TRUE(store->CreateKey(kUser, L"\u00c4rger"));
    EXPECT_TRUE(store->KeyExists(kUser, L"\u00e4RGER")) << "letters beyond ASCII fold too";
    EXPECT_TRUE(store->KeyExists(kUser, L"\\\u00c4rger\\")) << "empty levels are ignored";
}

// The getters return optionals, so EXPECT_FALSE checks that there is no value, not that the value
// is zero or empty.
TEST_F(RegistryStoreTests, MissingKeysAndValuesFailCleanly) {
    auto store = Open();
    ASSERT_TRUE(store->SetString(kUser, L"Software\\App", L"Text", L"t"));
    ASSERT_TRUE(store->SetDWord(kUser, L"Software\\App", L"Number", 5));
    EXPECT_FALSE(store->GetString(kUser, L"Software\\Other", L"Text")) << "missing key";
    EXPECT_FALSE(store->GetString(kUser, L"Software\\App", L"Nothing")) << "missing value";
    EXPECT_FALSE(store->GetString(kUser, L"Software\\App", L"Number")) << "another type";
    EXPECT_FALSE(store->GetDWord(kUser, L"Software\\App", L"Text")) << "another type";
    // A stored dword of 5 is not widened to a qword: the type has to match exactly.
    EXPECT_FALSE(store->GetQWord(kUser, L"Software\\App", L"Number")) << "another type";
    EXPECT_FALSE(store->GetBinary(kUser, L"Software\\App", L"Text")) << "another type";
    EXPECT_FALSE(store->ValueType(kUser, L"Software\\App", L"Nothing"));
    EXPECT_FALSE(store->KeyExists(kUser, L"Software\\App\\Deeper"));
    EXPECT_FALSE(store->SubKeyNames(kUser, L"Software\\Other"));
    EXPECT_FALSE(store->ValueNames(kUser, L"Software\\Other"));
    EXPECT_FALSE(store->DeleteValue(kUser, L"Software\\App", L"Nothing"));
    EXPECT_FALSE(store->DeleteValue(kUser, L"Software\\Other", L"Text"));
    EXPECT_FALSE(store->DeleteKey(kUser, L"Software\\Other"));
    EXPECT_FALSE(store->DeleteKey(kUser, L"")) << "a root stays";
    for (int32_t badRoot : {-1, 4, 0x7FFFFFFF}) {
        EXPECT_FALSE(store->CreateKey(badRoot, L"Software")) << badRoot;
        EXPECT_FALSE(store->SetString(badRoot, L"Software", L"x", L"y")) << badRoot;
        EXPECT_FALSE(store->KeyExists(badRoot, L"")) << badRoot;
    }
    EXPECT_TRUE(store->KeyExists(kUser, L"")) << "a root with keys";
    // Nullopt means that the key does not exist; a key without children gives an empty list
    // instead. The user root exists only because the values above were written beneath it.
    EXPECT_EQ(store->SubKeyNames(kMachine, L""), std::nullopt) << "a root that was never written";
}

TEST_F(RegistryStoreTests, SubKeysAreListedInCaseBlindOrder) {
    auto store = Open();
    for (const wchar_t* name : {L"b", L"A", L"c", L"B2"})
        ASSERT_TRUE(store->CreateKey(kUser, std::wstring(L"Root\\") + name));
    // Plain character order would give A, B2, b, c, because capitals sort before small letters.
    // Folded, the names compare as a, b, b2, c.
    EXPECT_EQ(store->SubKeyNames(kUser, L"Root"), (std::vector<std::wstring>{L"A", L"b", L"B2", L"c"}));
    EXPECT_EQ(store->SubKeyNames(kUser, L"Root\\A"), std::vector<std::wstring>{});
}

TEST_F(RegistryStoreTests, DeletingAKeyTakesItsSubtree) {
    auto store = Open();
    ASSERT_TRUE(store->SetDWord(kUser, L"Top\\Mid\\Leaf", L"v", 1));
    ASSERT_TRUE(store->SetDWord(kUser, L"Top\\Other", L"v", 2));
    EXPECT_TRUE(store->DeleteKey(kUser, L"top\\MID"));
    EXPECT_FALSE(store->KeyExists(kUser, L"Top\\Mid\\Leaf"));
    EXPECT_EQ(store->SubKeyNames(kUser, L"Top"), std::vector<std::wstring>{L"Other"});
    EXPECT_TRUE(store->DeleteValue(kUser, L"Top\\Other", L"V"));
    // Removing the last value leaves its key behind, so the new store finds an empty list and not
    // nullopt.
    EXPECT_EQ(Open()->ValueNames(kUser, L"Top\\Other"), std::vector<std::wstring>{}) << "saved";
}

TEST_F(RegistryStoreTests, FailedSaveKeepsTheOldFileAndValue) {
    const WriteFailPoint points[] = {WriteFailPoint::CreateTemp, WriteFailPoint::Write, WriteFailPoint::Sync,
                                     WriteFailPoint::Rename};
    for (WriteFailPoint point : points) {
        // Removes the file of the previous round so that each fail point starts from nothing. The
        // first round has no file yet, so the result is ignored.
        Platform::FileSystem::DeleteFile(Path());
        auto store = Open();
        ASSERT_TRUE(store->SetString(kUser, L"App", L"Value", L"old"));
        std::string before = ReadText(Path());
        // The failure stays in force until it is set back to None, so both changes below run into
        // it.
        store->InjectSaveFailure(point);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store->SetString(kUser, L"App", L"Value", L"new")) << static_cast<int>(point);
        EXPECT_FALSE(store->CreateKey(kUser, L"App\\Child")) << static_cast<int>(point);
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(ReadText(Path()), before) << static_cast<int>(point);
        EXPECT_EQ(store->GetString(kUser, L"App", L"Value"), L"old") << "the change was undone";
        EXPECT_FALSE(store->KeyExists(kUser, L"App\\Child")) << "the change was undone";
        EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"registry.json"}) << "no temporary file";
        store->InjectSaveFailure(WriteFailPoint::None);
        // The same store must work again after the failures, without being reopened.
        EXPECT_TRUE(store->SetString(kUser, L"App", L"Value", L"new"));
        EXPECT_EQ(Open()->GetString(kUser, L"App", L"Value"), L"new");
    }
}

TEST_F(RegistryStoreTests, CorruptStoreIsMovedAsideAndReported) {
    struct Row {
        const char* what;
        std::string content;
    };
    // Each row breaks a different rule. For example, "abc" has three hex digits and so no whole
    // number of bytes, "a" and "A" would be one key in a case-blind lookup, and a backslash inside
    // a name would read as two levels of a path.
    const Row rows[] = {
        {"not JSON", "{\"version\": 1, \"roots\": {"},
        {"empty file", ""},
        {"invalid UTF-8", "{\"version\": 1, \"roots\": {\"HKEY_USERS\": {\"keys\": {\"\xff\": {}}}}}"},
        {"not an object", "[1, 2]"},
        {"newer version", "{\"version\": 2, \"roots\": {}}"},
        {"unknown root", "{\"version\": 1, \"roots\": {\"HKEY_NOWHERE\": {}}}"},
        {"negative dword", "{\"version\": 1, \"roots\": {\"HKEY_USERS\": {\"values\": {\"v\": {\"type\": "
                           "\"dword\", \"data\": -1}}}}}"},
        {"odd hex",
         "{\"version\": 1, \"roots\": {\"HKEY_USERS\": {\"values\": {\"v\": {\"type\": \"binary\", \"data\": "
         "\"abc\"}}}}}"},
        {"unknown type",
         "{\"version\": 1, \"roots\": {\"HKEY_USERS\": {\"values\": {\"v\": {\"type\": \"multi\", \"data\": "
         "\"\"}}}}}"},
        {"names equal but for case",
         "{\"version\": 1, \"roots\": {\"HKEY_USERS\": {\"keys\": {\"a\": {}, \"A\": {}}}}}"},
        {"separator in a name",
         "{\"version\": 1, \"roots\": {\"HKEY_USERS\": {\"keys\": {\"a\\\\b\": {}}}}}"},
    };
    for (const Row& row : rows) {
        // A folder for each row keeps the entry counts below exact: one after loading, two after
        // the first save.
        TempFolder folder;
        std::string path = folder / "registry.json";
        WriteText(path, row.content);
        ::testing::internal::CaptureStderr();
        // The constructor does the loading and reporting, so only it runs while stderr is
        // captured.
        RegistryStore store(path);
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << row.what << ": " << log;
        EXPECT_NE(log.find("corrupt"), std::string::npos) << row.what;
        std::vector<std::string> entries = FolderEntries(folder.Path());
        ASSERT_EQ(entries.size(), 1u) << row.what;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix and leaves the suffix open.
        EXPECT_EQ(entries[0].rfind("registry.json.corrupt.", 0), 0u) << row.what;
        EXPECT_EQ(ReadText(folder / entries[0]), row.content) << row.what << ": kept as it was";
        EXPECT_TRUE(store.IsWritable()) << row.what;
        // Nothing read before the error may remain: a root half filled from the bad file would
        // give a list here.
        EXPECT_EQ(store.SubKeyNames(Platform::kRegistryUsers, L""), std::nullopt) << row.what;
        EXPECT_TRUE(store.SetDWord(kUser, L"Fresh", L"v", 1)) << row.what;
        EXPECT_EQ(FolderEntries(folder.Path()).size(), 2u) << row.what << ": a new store beside the old";
    }
}

// A folder, a FIFO (whose open must not wait for a writer) or a file over the
// size cap where the store should be: read-only, and never overwritten.
TEST_F(RegistryStoreTests, UnreadableStoreIsNeverOverwritten) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        // The system's error text expected in the report, which shows that the store was refused
        // for the intended reason.
        const char* why;
    } rows[] = {
        {"folder", [](const std::string& path) { Platform::FileSystem::CreateFolders(path); },
         "Is a directory"},
        {"FIFO", [](const std::string& path) { PlatformTest::MakeFifo(path); }, "Invalid argument"},
        {"too large",
         [](const std::string& path) {
             WriteText(path, "{");
             // Grows the file to one byte over the cap without writing the contents. The file has
             // to exist first, hence the single brace.
             std::filesystem::resize_file(path, RegistryStore::kMaxFileBytes + 1);
         },
         "File too large"},
    };
    for (const auto& row : rows) {
        TempFolder place;
        const std::string path = place / "registry.json";
        row.make(path);
        ::testing::internal::CaptureStderr();
        RegistryStore store(path);
        EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr(row.why)) << row.what;
        EXPECT_FALSE(store.IsWritable()) << row.what;
        EXPECT_FALSE(store.SetDWord(kUser, L"Key", L"v", 1)) << row.what;
        // Unlike a corrupt store, this one is not moved aside either: the entry keeps its name and
        // nothing appears beside it.
        EXPECT_EQ(FolderEntries(place.Path()), std::vector<std::string>{"registry.json"}) << row.what;
    }
}

// Four threads make 20 changes each through one store, 80 values in all. A save that wrote an
// older state over a newer one would leave gaps in the file.
TEST_F(RegistryStoreTests, ConcurrentChangesAreAllKept) {
    auto store = Open();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. The store can go by reference since the threads are joined before it is destroyed.
        threads.emplace_back([&store, t] {
            for (uint32_t i = 0; i < 20; ++i)
                store->SetDWord(kUser, L"Threads\\T" + std::to_wstring(t), L"V" + std::to_wstring(i), i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Reads from the file after the joins, so a value that reached only the memory of the first
    // store counts as lost.
    auto reloaded = Open();
    for (int t = 0; t < 4; ++t) {
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(
                reloaded->GetDWord(kUser, L"Threads\\T" + std::to_wstring(t), L"V" + std::to_wstring(i)), i);
    }
}

TEST_F(RegistryStoreTests, OneSharedStorePerFileInTheConfigFolder) {
    EXPECT_EQ(RegistryStore::Shared(Path()), RegistryStore::Shared(Path()));
    // The path is the config folder, then the two names as nested folders, then the file name. The
    // variable has to be set, because building a std::string from a null pointer is undefined; the
    // environment of the test program sets it.
    EXPECT_EQ(RegistryStore::DefaultPath("Kestro Vuvazorezezo", "Corda One Program Editor"),
              std::string(getenv("XDG_CONFIG_HOME")) +
                  "/Kestro Vuvazorezezo/Corda One Program Editor/registry.json");
}
