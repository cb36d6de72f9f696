/*
 * Tests the program-file manager against a real engine model and real files in a folder made for
 * the test. Images are built with FileHeader and AppendRecord, or written by the manager's own
 * save, and then loaded; the outcome is judged by the result code, the engine's write count and
 * values, the notifications and the entries left on disk. Write counts include a test's own edits,
 * so the counter is reset close to the step it measures. Cases that need other rights or a disk of
 * their own run in a child process that reports back a number.
 */
#include "Panel/UI/DriverCommon/tests/PresetManagerTestSupport.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "testing/IsolatedChild.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace TQTest {
namespace {

using TQ::LPresetManager;
using TQ::ParamDescriptor;
using TQ::ProgramFile;
using TQ::RCPtr;
using TQ::Variant;
using Bytes = std::vector<uint8_t>;

// The width of the value is the number of bytes listed, so {9, 9} gives a two-byte value, which
// the tests use as a wrong width for a one-byte parameter.
Variant ByteValue(std::initializer_list<uint8_t> bytes) {
    const Bytes data(bytes);
    return Variant::FromBytes(data.data(), static_cast<uint32_t>(data.size()));
}

// Twelve bytes: the version and two device ids, each a 32-bit word. The defaults are what the
// manager accepts, so a test changes just the word it wants refused.
Bytes FileHeader(uint32_t version = 4, uint32_t a = 0, uint32_t b = 0) {
    Bytes out;
    // Low byte first, whatever the machine's own byte order: version 4 becomes 4, 0, 0, 0.
    for (uint32_t word : {version, a, b})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(word >> shift));
    return out;
}

// Uses the production writer, so the record layout is not repeated here; tests that need a damaged
// record change the bytes afterwards.
void AppendRecord(Bytes& image, int32_t id, const Variant& value) {
    ProgramFile::AppendRecord(id, value, image);
}

// A program that differs from the defaults in every parameter that allows it.
void EditEveryValue(CountingEngine& engine) {
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id) {
        Variant value = TQ::DeviceParamTable::GetDefault(id);
        uint32_t size = 0;
        uint8_t* bytes = value.GetData(size);
        // The mask keeps the byte at 0x7F or below, since the model refuses larger ones. Adding
        // the id makes neighbours differ: a last byte of 0 becomes 6 for id 5 and 201 & 0x7F = 73
        // for id 200. The value must have at least one byte.
        bytes[size - 1] = static_cast<uint8_t>((bytes[size - 1] + 1 + id) & 0x7F);
        // The result is not checked: a value the model refuses leaves the old one in place.
        // Callers therefore compare with what the engine holds afterwards, not with what was set
        // here.
        engine.SetParamValue(ParamDescriptor(id), value);
    }
}

class PresetManagerTest : public PresetManagerFixture {
protected:
    // What GetLastFailure holds for the file name below the test's folder and reason.
    TQ::WString Why(const std::string& name, const std::string& reason) const {
        // The text is compared whole, so quotes, colon and space must match the manager's:
        // "<folder>/a.cordaone": too large.
        return TQ::WString(L"\"") + PathOf(name) + TQ::WString(L"\": ") + TQ::WString(reason);
    }
};

TEST_F(PresetManagerTest, SavedProgramOpensWithTheSameValues) {
    EditEveryValue(*host->engine);
    const std::vector<Variant> saved = host->engine->AllValues();
    const TQ::WString path = PathOf("program.cordaone");
    ASSERT_EQ(manager->SaveProgramFile(path), S_OK);
    // A 12-byte header, then for each of the 1733 parameters 24 bytes besides the value, and all
    // the values together: 12 + 41592 + kDataSize. A changed record layout or a left-out parameter
    // shows here.
    EXPECT_EQ(ReadBytes(path).size(), 12u + 1733u * 24u + TQ::DeviceParamTable::kDataSize);

    // Back to the defaults, then open.
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id)
        host->engine->SetParamValue(ParamDescriptor(id), TQ::DeviceParamTable::GetDefault(id));
    // The edits and the way back to the defaults have already counted two writes per parameter,
    // 3466 in all.
    host->engine->writes = 0;
    EXPECT_EQ(manager->LoadProgramFile(path), TQ::kProgramFileOK);
    EXPECT_EQ(host->engine->writes, LRootModuleEngine::kParamCount); // each record once
    EXPECT_EQ(host->engine->AllValues(), saved);
}

TEST_F(PresetManagerTest, FailedLoadsChangeNothing) {
    // Nine sound records come before the damaged one, so a load that applied records while still
    // reading would be caught with nine writes.
    Bytes tenthCorrupt = FileHeader();
    for (int32_t id = 1; id <= 9; ++id)
        AppendRecord(tenthCorrupt, id, ByteValue({9}));
    // Taken before the append, so this is the offset at which the tenth record starts.
    const size_t tenth = tenthCorrupt.size();
    AppendRecord(tenthCorrupt, 10, ByteValue({9}));
    // Offset 4 is the low byte of the record's second word, which makes that word 1 instead of 0.
    // The sound record behind it shows that the reader does not skip the bad one and go on.
    tenthCorrupt[tenth + 4] = 1; // reserved word
    AppendRecord(tenthCorrupt, 11, ByteValue({9}));

    Bytes oversized = FileHeader();
    AppendRecord(oversized, 5, ByteValue({9}));
    // The first word is the length, 0x7FFFFFF8 or 2147483640, in a file of a few dozen bytes. It
    // lies so close to the signed 32-bit limit that adding 24 passes it, so a bounds check that
    // adds in 32 bits would wrap. Then come the reserved word 0 and id 6.
    Bytes huge = {0xF8, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 6, 0, 0, 0};
    oversized.insert(oversized.end(), huge.begin(), huge.end());

    Bytes truncated = FileHeader();
    AppendRecord(truncated, 5, ByteValue({9}));
    AppendRecord(truncated, 6, ByteValue({9}));
    // One byte short: record 5 is whole and record 6 lacks the last byte, yet record 5 must not be
    // applied either.
    truncated.pop_back();

    Bytes badValue = FileHeader();
    AppendRecord(badValue, 5, ByteValue({9}));
    AppendRecord(badValue, 6, ByteValue({9, 9}));

    Bytes older = FileHeader(3);
    AppendRecord(older, 5, ByteValue({9}));
    Bytes newer = FileHeader(5);
    AppendRecord(newer, 5, ByteValue({9}));

    struct Case {
        const char* name;
        Bytes image;
        int32_t expected;
    };
    // A file with no records is valid and writes nothing. The image with both a foreign device id
    // and version 5 fixes the order of the checks: the device is judged before the version. The
    // short header has 7 of the 12 bytes.
    const Case cases[] = {
        {"header only", FileHeader(), TQ::kProgramFileOK},
        {"version 3", older, TQ::kProgramFileOlder},
        {"version 5", newer, TQ::kProgramFileNewer},
        {"device ids (1, 0)", FileHeader(4, 1, 0), TQ::kProgramFileWrongDevice},
        {"device ids (1, 0), version 5", FileHeader(5, 1, 0), TQ::kProgramFileWrongDevice},
        {"short header", Bytes(7, 0), TQ::kProgramFileCorrupt},
        {"corrupt tenth record", tenthCorrupt, TQ::kProgramFileCorrupt},
        {"length larger than the file", oversized, TQ::kProgramFileCorrupt},
        {"truncated last record", truncated, TQ::kProgramFileCorrupt},
        {"value of the wrong width", badValue, TQ::kProgramFileCorrupt},
    };
    // One snapshot serves the whole table, so a change made by any case shows in the comparison
    // after the loop.
    const std::vector<Variant> before = host->engine->AllValues();
    for (const Case& c : cases) {
        const TQ::WString path = PathOf("case.cordaone");
        WriteBytes(path, c.image);
        host->engine->writes = 0;
        EXPECT_EQ(manager->LoadProgramFile(path), c.expected) << c.name;
        // Equal values alone would not prove this: a load could write a value that the engine
        // already holds.
        EXPECT_EQ(host->engine->writes, 0) << c.name;
    }
    EXPECT_EQ(host->engine->AllValues(), before);
}

// A program whose name was typed with characters the controller does not
// have opens like any other, with '?' in their places.
TEST_F(PresetManagerTest, AFileWithANonAsciiNameOpens) {
    // Parameter 0 takes 16 bytes: six characters and ten zeros. 0xE4 is above 0x7F and so outside
    // ASCII.
    const Bytes stored = {'N', 0xE4, 'c', 'h', 't', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes image = FileHeader();
    AppendRecord(image, 0, Variant::FromBytes(stored.data(), static_cast<uint32_t>(stored.size())));
    // Expected to load as 0x7F: the number is limited, not masked, as 0x85 & 0x7F would give 5.
    AppendRecord(image, 10, ByteValue({0x85}));
    const TQ::WString path = PathOf("name.cordaone");
    WriteBytes(path, image);
    // Registered before the load, because the notification is delivered during the call and a
    // later recorder would miss it.
    auto recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(manager.Get(), LPresetManager::kPostLoad);

    EXPECT_EQ(manager->LoadProgramFile(path), TQ::kProgramFileOK);
    const Bytes loaded = {'N', '?', 'c', 'h', 't', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(host->engine->Value(0),
              Variant::FromBytes(loaded.data(), static_cast<uint32_t>(loaded.size())));
    EXPECT_EQ(host->engine->Value(10), ByteValue({0x7F}));
    // An assertion rather than an expectation, because the next statement takes element 0.
    ASSERT_EQ(recorder->Named(LPresetManager::kPostLoad).size(), 1u);
    const auto* data = dynamic_cast<const TQ::LPresetFileLoadNotificationData*>(
        recorder->Named(LPresetManager::kPostLoad)[0].param.Get());
    ASSERT_NE(data, nullptr);
    // Replaced characters are no failure: listeners are told OK, just as the caller is.
    EXPECT_EQ(data->result, TQ::kProgramFileOK);
    // Saved again, the program opens as it now is.
    const TQ::WString again = PathOf("again.cordaone");
    ASSERT_EQ(manager->SaveProgramFile(again), S_OK);
    EXPECT_EQ(manager->LoadProgramFile(again), TQ::kProgramFileOK);
    EXPECT_EQ(host->engine->Value(0),
              Variant::FromBytes(loaded.data(), static_cast<uint32_t>(loaded.size())));
    recorder->UnregisterAll();
}

// An edit the model refuses leaves a program that still saves and opens.
TEST_F(PresetManagerTest, AnEditOfTheWrongWidthDoesNotStopSaving) {
    // Five bytes, where parameter 0 takes 16.
    const uint8_t fiveLetters[] = {'S', 'H', 'O', 'R', 'T'};
    EXPECT_EQ(host->engine->SetParamValue(ParamDescriptor(0), Variant::FromBytes(fiveLetters, 5)),
              E_INVALIDARG);
    // 0x80 is the first value above the device's range. A direct edit with it is refused, while a
    // load brings such a byte down to 0x7F.
    EXPECT_EQ(host->engine->SetParamValue(ParamDescriptor(12), ByteValue({0x80})), E_INVALIDARG);
    // Taken after the refused edits, so the comparison at the end shows that the file holds the
    // program just as the model kept it.
    const std::vector<Variant> before = host->engine->AllValues();
    const TQ::WString path = PathOf("after-refusal.cordaone");
    ASSERT_EQ(manager->SaveProgramFile(path), S_OK);
    EXPECT_EQ(manager->LoadProgramFile(path), TQ::kProgramFileOK);
    EXPECT_EQ(host->engine->AllValues(), before);
}

TEST_F(PresetManagerTest, EveryLoadIsAnnouncedWithItsResult) {
    auto recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(manager.Get(), LPresetManager::kPreLoad);
    recorder->RegisterNotification(manager.Get(), LPresetManager::kPostLoad);
    const TQ::WString good = PathOf("good.cordaone");
    // A header alone is the smallest file that loads with OK.
    WriteBytes(good, FileHeader());
    // In the order of the results below: no such file, a sound one, no path at all, and the test's
    // folder itself, as an empty name appended to it still names the folder. Failures before any
    // byte is read must be announced too.
    const TQ::WString paths[] = {PathOf("missing.cordaone"), good, TQ::WString(), PathOf("")};
    const int32_t results[] = {TQ::kProgramFileCorrupt, TQ::kProgramFileOK, TQ::kProgramFileCorrupt,
                               TQ::kProgramFileCorrupt};
    for (size_t k = 0; k < std::size(paths); ++k) {
        // Without this the entries of earlier loads would add up and the count of 2 would hold for
        // the first path alone.
        recorder->Clear();
        EXPECT_EQ(manager->LoadProgramFile(paths[k]), results[k]) << k;
        const auto entries = recorder->Entries();
        ASSERT_EQ(entries.size(), 2u) << k; // delivered at once, no pump
        EXPECT_EQ(entries[0].id, TQ::InternNotificationID(LPresetManager::kPreLoad));
        // The result is not known before the load, so the first notification carries no data.
        EXPECT_FALSE(entries[0].param);
        EXPECT_EQ(entries[1].id, TQ::InternNotificationID(LPresetManager::kPostLoad));
        const auto* data = dynamic_cast<const TQ::LPresetFileLoadNotificationData*>(entries[1].param.Get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->result, results[k]) << k;
    }
    recorder->UnregisterAll();
}

TEST_F(PresetManagerTest, OnlyIdsInsideTheLoadRangesAreApplied) {
    Bytes image = FileHeader();
    // 1732 is the last parameter id, as there are 1733 counted from 0. The next record lies one
    // past the end: it is skipped and does not make the file corrupt.
    AppendRecord(image, 1732, ByteValue({0x33}));
    AppendRecord(image, 1733, ByteValue({0x34}));
    AppendRecord(image, 150, ByteValue({0x35}));
    AppendRecord(image, 100, ByteValue({0x36}));
    const TQ::WString path = PathOf("ranges.cordaone");
    WriteBytes(path, image);

    EXPECT_EQ(manager->LoadProgramFile(path), TQ::kProgramFileOK);
    // Four records less the one for 1733. The counter was not reset, so this relies on a new
    // engine starting with no counted writes.
    EXPECT_EQ(host->engine->writes, 3);
    EXPECT_EQ(host->engine->Value(1732), ByteValue({0x33}));

    TQ::Array<TQ::ParamRange> ranges;
    // A first id and a count: 140 to 150, so record 150 is the last one inside and 100 is outside.
    ranges.Add({140, 11});
    host->engine->writes = 0;
    // Gives parameter 100 a value other than the file's 0x36, so that applying that record would
    // show.
    host->engine->SetParamValue(ParamDescriptor(100), ByteValue({1}));
    EXPECT_EQ(manager->LoadProgramFileWithRanges(path, ranges), TQ::kProgramFileOK);
    // One write is the test's own edit of 100, the other is record 150.
    EXPECT_EQ(host->engine->writes, 2);
    EXPECT_EQ(host->engine->Value(100), ByteValue({1}));
    // The ranges given for this load stay as the manager's load ranges and take the place of the
    // earlier ones.
    EXPECT_EQ(manager->GetLoadRanges().GetCount(), 1u);
    EXPECT_EQ(manager->GetLoadRanges().GetAt(0)->first, 140);
}

TEST_F(PresetManagerTest, SavingIntoAMissingFolderAsksNothingOfTheEngine) {
    host->engine->rangeReads = 0;
    EXPECT_EQ(manager->SaveProgramFile(PathOf("no/such/folder/p.cordaone")), E_FAIL);
    EXPECT_EQ(manager->SaveProgramFile(TQ::WString(folder.wstring())), E_FAIL); // a folder
    EXPECT_EQ(manager->SaveProgramFile(TQ::WString()), E_FAIL);
    // The path is found unusable before any parameter is read, so a hopeless save costs the engine
    // nothing.
    EXPECT_EQ(host->engine->rangeReads, 0);
}

TEST_F(PresetManagerTest, AFailedSaveLeavesTheOldFileAsItWas) {
    const TQ::WString path = PathOf("keep.cordaone");
    ASSERT_EQ(manager->SaveProgramFile(path), S_OK);
    const Bytes old = ReadBytes(path);
    // An edit after the reference bytes were read, so that a save that went through could show as
    // a changed file.
    host->engine->SetParamValue(ParamDescriptor(7), ByteValue({1}));

    // The steps of a save in their order. The old file must survive a failure at each of them, up
    // to the rename that would replace it.
    const Platform::WriteFailPoint points[] = {
        Platform::WriteFailPoint::CreateTemp, Platform::WriteFailPoint::Write, Platform::WriteFailPoint::Sync,
        Platform::WriteFailPoint::Rename};
    for (Platform::WriteFailPoint point : points) {
        manager->SetSaveFailPointForTesting(point);
        EXPECT_EQ(manager->SaveProgramFile(path), E_FAIL) << int(point);
        EXPECT_EQ(ReadBytes(path), old) << int(point);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"keep.cordaone"}) << int(point); // no temporary
    }
    // The fail point stays set until changed. Left at Rename, it would make the next save fail for
    // the wrong reason.
    manager->SetSaveFailPointForTesting(Platform::WriteFailPoint::None);

    // A value the reader would refuse is not saved either.
    host->engine->wrongWidthId = 7;
    EXPECT_EQ(manager->SaveProgramFile(path), E_FAIL);
    EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(PresetManagerTest, TheFolderIsRememberedOnlyAfterASuccessfulSave) {
    const FakeFileDialog dialog(TQ::WString(folder.wstring()));
    // The failing save comes first: after a successful one the setting would hold the folder and
    // the empty check would prove nothing.
    EXPECT_EQ(manager->SaveProgramFileAndStoreFolder(PathOf("missing/p.cordaone"), dialog), E_FAIL);
    EXPECT_EQ(host->LastFolderSetting(), TQ::WString());
    EXPECT_EQ(manager->SaveProgramFileAndStoreFolder(PathOf("p.cordaone"), dialog), S_OK);
    EXPECT_EQ(host->LastFolderSetting(), TQ::WString(folder.wstring()));

    const FakeFileDialog other(L"/elsewhere");
    // Called directly, it stores the dialog's folder without a save, even one this test never
    // made.
    EXPECT_EQ(manager->StoreLastPresetFolder(other), TQ::kIniOK);
    EXPECT_EQ(host->LastFolderSetting(), TQ::WString(L"/elsewhere"));
}

TEST_F(PresetManagerTest, EachFailureShowsItsMessage) {
    struct Case {
        int32_t result;
        const wchar_t* key;
    };
    const Case cases[] = {
        {TQ::kProgramFileOlder, L"SETTINGS_FILE_LOAD_OLDER_MESSAGE"},
        {TQ::kProgramFileNewer, L"SETTINGS_FILE_LOAD_NEWER_MESSAGE"},
        {TQ::kProgramFileCorrupt, L"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE"},
        {TQ::kProgramFileWrongDevice, L"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE"},
        {TQ::kProgramFileTranslationFailure, L"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE"},
    };
    for (const Case& c : cases) {
        host->boxes.clear();
        // The host starts with the same text under each message key. A text of its own per key
        // shows whether the right one was looked up.
        host->strings[c.key] = std::wstring(L"text of ") + c.key;
        // 1 is the fake message box's answer, handed back to the caller.
        EXPECT_EQ(manager->ShowLoadResultMessage(c.result), 1) << c.result;
        ASSERT_EQ(host->boxes.size(), 1u) << c.result;
        EXPECT_EQ(host->boxes[0].caption, TQ::WString(L"Program File Load"));
        EXPECT_EQ(host->boxes[0].text, TQ::WString(std::wstring(L"text of ") + c.key));
        EXPECT_EQ(host->boxes[0].flags, 0x10u);
    }
    host->boxes.clear();
    // Results without a message of their own open no box and give 0.
    EXPECT_EQ(manager->ShowLoadResultMessage(0), 0);
    EXPECT_EQ(manager->ShowLoadResultMessage(1), 0);
    EXPECT_TRUE(host->boxes.empty());

    // A key the string table lacks shows an empty text.
    host->strings.erase(L"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE");
    // The box still opens. The list was emptied above, so the last entry is the one from this
    // call.
    manager->ShowProgramFileCorruptMessage();
    EXPECT_EQ(host->boxes.back().text, TQ::WString());
}

TEST_F(PresetManagerTest, AGlobalLoadRequestLoadsTheWrappedPath) {
    Bytes image = FileHeader();
    AppendRecord(image, 10, ByteValue({0x44}));
    const TQ::WString path = PathOf("global.cordaone");
    WriteBytes(path, image);
    auto center = TQ::GetApplicationNotificationCenter();
    // Three requests that must load nothing: a path to no file, a parameter of another type, and
    // no parameter at all.
    center->Post(
        TQ::LNotification::Create(LPresetManager::kGlobalLoadRequest,
                                  RCPtr<TQ::LRefCountedObject>(new TQ::LWrapperStringable<TQ::WString>(
                                      TQ::WString(PathOf("missing.cordaone"))))));
    center->Post(TQ::LNotification::Create(LPresetManager::kGlobalLoadRequest,
                                           RCPtr<TQ::LRefCountedObject>(new TQ::LHolder<int32_t>(3))));
    center->Post(TQ::LNotification::Create(LPresetManager::kGlobalLoadRequest));
    // Post queues the requests, so the manager acts on them here; without this call the check
    // below would pass for nothing.
    center->DispatchQueued(false);
    EXPECT_EQ(host->engine->writes, 0);
    center->Post(TQ::LNotification::Create(
        LPresetManager::kGlobalLoadRequest,
        RCPtr<TQ::LRefCountedObject>(new TQ::LWrapperStringable<TQ::WString>(path))));
    center->DispatchQueued(false);
    EXPECT_EQ(host->engine->Value(10), ByteValue({0x44}));
    // Requests from the centre stay silent: even the missing file opened no box.
    EXPECT_TRUE(host->boxes.empty());
}

TEST_F(PresetManagerTest, ReleasedManagerLeavesTheApplicationCentre) {
    auto center = TQ::GetApplicationNotificationCenter();
    EXPECT_TRUE(center->HasClient(manager.Get()));
    // Read while the manager is still alive; other registrations may be in the count, so the
    // difference is compared and not the total.
    const int32_t registrations = center->GetRegistrationCount();
    // Drops the fixture's reference, which has to be the last one for the registration to go.
    manager = nullptr;
    EXPECT_EQ(center->GetRegistrationCount(), registrations - 1);
}

// A path that is no regular file (a FIFO, whose open must never wait for a
// writer, or a folder) or a file over the size cap fails as an unreadable
// file, and changes nothing.
TEST_F(PresetManagerTest, OnlyRegularFilesWithinTheCapAreLoaded) {
    ASSERT_TRUE(TQ::Testing::MakeFifo((folder / "fifo.cordaone").string()));
    std::filesystem::create_directory(folder / "folder.cordaone");
    WriteBytes(PathOf("large.cordaone"), FileHeader());
    // One byte over the cap, behind a sound header, so the size is the only ground for refusal.
    // Growing the file this way spares the test from writing it out.
    std::filesystem::resize_file(folder / "large.cordaone", TQ::LPresetManager::kMaxFileSize + 1);
    const std::vector<Variant> before = host->engine->AllValues();
    const struct {
        const char* name;
        const char* reason;
    } files[] = {
        {"fifo.cordaone", "not a regular file"},
        {"folder.cordaone", "a folder, not a file"},
        {"large.cordaone", "too large"},
    };
    for (const auto& file : files) {
        host->engine->writes = 0;
        // The three files share one result code; the text of the last failure is what tells them
        // apart.
        EXPECT_EQ(manager->LoadProgramFile(PathOf(file.name)), TQ::kProgramFileCorrupt) << file.name;
        EXPECT_EQ(host->engine->writes, 0) << file.name;
        EXPECT_EQ(manager->GetLastFailure(), Why(file.name, file.reason));
    }
    EXPECT_EQ(host->engine->AllValues(), before);
    // A load that works leaves no failure behind.
    WriteBytes(PathOf("sound.cordaone"), FileHeader());
    EXPECT_EQ(manager->LoadProgramFile(PathOf("sound.cordaone")), TQ::kProgramFileOK);
    // The failure of large.cordaone was still held before this load, so success has to clear it.
    EXPECT_EQ(manager->GetLastFailure(), TQ::WString());
}

// Files and folders the user may not read or write: the root user may read
// anything, so a child process that is no longer root tries them. The
// failure names the file and says "permission denied"; a file the user may
// write but whose group the user is not in (in a folder anyone may write)
// is left as it was, and the failure says why.
TEST_F(PresetManagerTest, AFileThatMayNotBeReadOrWrittenSaysSo) {
    WriteBytes(PathOf("locked.cordaone"), FileHeader());
    // No permission bits at all, so not even the file's owner may open it once root is given up.
    std::filesystem::permissions(folder / "locked.cordaone", std::filesystem::perms::none);
    std::filesystem::create_directory(folder / "readonly");
    // Read and search without write, for owner and others alike: the child can reach the folder
    // but can make no file in it.
    std::filesystem::permissions(
        folder / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    std::filesystem::create_directory(folder / "shared");
    // Open to all, so the folder cannot be what stops the save of the file below.
    std::filesystem::permissions(folder / "shared", std::filesystem::perms::all);
    WriteBytes(PathOf("shared/group.cordaone"), FileHeader());
    // Changing owner and group normally takes root. If either call fails, otherGroup is false and
    // the rows that depend on it are left out rather than failed.
    const bool otherGroup = ::chown((folder / "shared/group.cordaone").c_str(), 65534, 2000) == 0 &&
                            ::chmod((folder / "shared/group.cordaone").c_str(), 0664) == 0;
    // An expectation that failed in the child process would not reach this one's test result, so
    // each step returns a number of its own and 0 means that all went well.
    const int answer = TQ::Testing::RunWithoutRoot([&] {
        if (manager->LoadProgramFile(PathOf("locked.cordaone")) != TQ::kProgramFileCorrupt)
            return 1;
        if (manager->GetLastFailure() != Why("locked.cordaone", "permission denied"))
            return 2;
        if (manager->SaveProgramFile(PathOf("readonly/new.cordaone")) != E_FAIL)
            return 3;
        if (manager->GetLastFailure() != Why("readonly/new.cordaone", "permission denied"))
            return 4;
        // A refused save must not leave an empty file behind either.
        if (std::filesystem::exists(folder / "readonly/new.cordaone"))
            return 5;
        // otherGroup is tested first, so no save is tried when the file could not be prepared.
        if (otherGroup && manager->SaveProgramFile(PathOf("shared/group.cordaone")) != E_FAIL)
            return 6;
        if (otherGroup && manager->GetLastFailure() != Why("shared/group.cordaone",
                                                           "its owner and group cannot be kept, so it "
                                                           "was left as it was"))
            return 7;
        return 0;
    });
    // The skip returns from the test, so a refused isolation is never compared with 0 below.
    if (answer == TQ::Testing::kIsolationRefused)
        GTEST_SKIP() << "this machine does not let the test give up root";
    EXPECT_EQ(answer, 0) << "1, 2: the load did not fail or said otherwise, 3, 4: the save did not fail or "
                            "said otherwise, 5: a file was made, 6, 7: the save of a file of another group "
                            "did not fail or said otherwise";
    if (otherGroup) {
        EXPECT_EQ(ReadBytes(PathOf("shared/group.cordaone")), FileHeader()) << "left as it was";
        struct stat info {};
        ASSERT_EQ(::stat((folder / "shared/group.cordaone").c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, 2000u);
        // The mask drops the file-type bits of st_mode and leaves the permission, set-id and
        // sticky bits.
        EXPECT_EQ(info.st_mode & 07777, 0664u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "shared"),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary is left";
    } else {
        std::cout << "[ NOTE     ] no file of another group can be made here: that row is left out\n";
    }
}

// A real full disk, then the same disk read-only: a small file system of its
// own (tmpfs) in a private mount namespace, made by a child process. Each
// failed save says why and leaves the old file as it was.
TEST_F(PresetManagerTest, ASaveToAFullOrReadOnlyDiskSaysWhyAndKeepsTheOldFile) {
    TQ::Testing::TempFolder mountPoint;
    // The small file system exists in the child's own mount namespace, so saves, filler and checks
    // all belong in this function; the parent gets only the number.
    const int answer = TQ::Testing::RunWithOwnTmpfs(mountPoint.Path(), [&] {
        const TQ::WString path(std::filesystem::path(mountPoint / "program.cordaone").wstring());
        // The slash binds tighter than the plus, so the path is joined first and then put in
        // quotes.
        const std::string why = "\"" + mountPoint / "program.cordaone" + "\": ";
        if (manager->SaveProgramFile(path) != S_OK)
            return 1;
        const Bytes old = ReadBytes(path);
        // Makes the program in memory differ from the file, so a save that got through would
        // change the bytes.
        EditEveryValue(*host->engine);
        struct statvfs disk {};
        if (::statvfs(mountPoint.Path().c_str(), &disk) != 0)
            return 2;
        // f_bavail counts blocks of f_frsize bytes: 100 free blocks of 4096 would give a filler of
        // 409600 bytes. The cast comes first so that the product is computed as size_t.
        TQ::Testing::WriteText(mountPoint / "filler",
                               std::string(static_cast<size_t>(disk.f_bavail) * disk.f_frsize, 'f'));
        if (manager->SaveProgramFile(path) != E_FAIL)
            return 3;
        if (manager->GetLastFailure().ToStdString() != why + "no space left on the device")
            return 4;
        // Two entries are the program and the filler; a third would be a temporary of the failed
        // save.
        if (ReadBytes(path) != old || TQ::Testing::FolderEntries(mountPoint.Path()).size() != 2)
            return 5;
        // Removed before the remount, as a read-only disk would not allow it, and so that lack of
        // space cannot be the reason for the next failure.
        std::filesystem::remove(mountPoint / "filler");
        if (!TQ::Testing::RemountReadOnly(mountPoint.Path()))
            return 6;
        if (manager->SaveProgramFile(path) != E_FAIL)
            return 7;
        if (manager->GetLastFailure().ToStdString() != why + "read-only file system")
            return 8;
        return ReadBytes(path) == old ? 0 : 9;
    });
    if (answer == TQ::Testing::kIsolationRefused)
        GTEST_SKIP() << "this machine does not let the test mount a small file system";
    EXPECT_EQ(answer, 0)
        << "1: the first save failed, 2: no disk size, 3, 4: the save to a full disk did "
           "not fail or said otherwise, 5: the old file changed or a temporary was left, "
           "6: no read-only disk, 7, 8: the save to it did not fail or said otherwise, 9: the "
           "old file changed";
}

// A save through the user's symbolic link replaces the file it leads to and
// keeps the link; the leftovers of saves killed half way are cleaned up.
TEST_F(PresetManagerTest, SavingThroughALinkKeepsTheLinkAndCleansLeftovers) {
    std::filesystem::create_directory(folder / "real");
    ASSERT_EQ(manager->SaveProgramFile(PathOf("real/program.cordaone")), S_OK);
    const Bytes saved = ReadBytes(PathOf("real/program.cordaone"));
    // A relative target is resolved from the link's own folder, so this leads to
    // real/program.cordaone in the test's folder.
    std::filesystem::create_symlink("real/program.cordaone", folder / "link.cordaone");
    // A save through the link killed after writing its temporary.
    manager->SetSaveFailPointForTesting(Platform::WriteFailPoint::Killed);
    ASSERT_NE(manager->SaveProgramFile(PathOf("link.cordaone")), S_OK);
    // The next save has to run to its end, or nothing would clean up the leftover.
    manager->SetSaveFailPointForTesting(Platform::WriteFailPoint::None);
    // The program and the abandoned temporary. It lies beside the real file, not beside the link.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder / "real"), {}), 2);
    // Other contents, so that finding the saved bytes again proves that the file was replaced
    // through the link and not just left alone.
    WriteBytes(PathOf("real/program.cordaone"), Bytes{1, 2, 3});
    ASSERT_EQ(manager->SaveProgramFile(PathOf("link.cordaone")), S_OK);
    // A rename onto the link's own path would have put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.cordaone"));
    EXPECT_EQ(ReadBytes(PathOf("real/program.cordaone")), saved);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "real"))
        entries.push_back(entry.path().filename().string());
    // The temporary of the killed save is gone, and the new save left none of its own.
    EXPECT_EQ(entries, std::vector<std::string>{"program.cordaone"});
    // Loading follows the link too: what has to be a regular file is the target.
    EXPECT_EQ(manager->LoadProgramFile(PathOf("link.cordaone")), TQ::kProgramFileOK);
}

} // namespace
} // namespace TQTest
