/*
 * Checks the wrapper around the client library and the communication object that owns such a
 * wrapper, mostly against a fake library that logs calls and hands back results and values chosen
 * by the test. A test binds the communication to a path or lets Initialize take it from the
 * registry, connects a device, which becomes the current one, and then compares answers and log
 * lines. Searches additionally decode the returned list into an array. The lifetime tests let the
 * fake write events into a buffer owned by the test, since the last events come after the
 * FakeLibrary object is gone.
 */
#include "DeviceControl/Communication/DeviceCommunicationInterface.h"
#include "DeviceControl/Communication/TavrixInterface.h"
#include "DeviceControl/Communication/tests/CommunicationTestSupport.h"
#include "Platform/DynamicLibrary.h"
#include "Platform/Folders.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/System/RegistryKey.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace CommunicationTest;
using Communication = LDeviceCommunicationInterfaceT<1>;
using TQ::ParamDescriptor;
using TQ::Variant;

namespace {

// Absolute and without "..", so it has an acceptable form and fails just because no file is there.
const std::string kMissingLibrary = "/nonexistent-folder/libTavrix.so";

// The other fields stay zero; the fake's log shows data1 as eight hex digits, so 0x11 appears as
// 00000011.
TQ::Guid Kind(uint32_t data1) {
    TQ::Guid kind{};
    kind.data1 = data1;
    return kind;
}

// The lines of a call log.
std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    // getline gives no extra entry after a final newline: "a\nb\n" makes two lines and an empty
    // log makes none. The size checks on logs count calls on that basis.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Variant DeviceNamed(const char* name) {
    return Variant::FromString(name);
}

TQ::ParamRanges RangesOf(int32_t first, int32_t count) {
    const TQ::ParamRange range{first, count};
    TQ::ParamRanges ranges;
    ranges.SetRanges(&range, 1);
    return ranges;
}

TQ::ParamDescriptors DescriptorsOf(std::vector<ParamDescriptor> descriptors) {
    TQ::ParamDescriptors list;
    list.SetDescriptors(descriptors.data(), static_cast<uint32_t>(descriptors.size()));
    return list;
}

// Builds the decoded form that callers of the searches receive. Inserting at the current count
// appends, so the values keep the order given.
TQ::Array<Variant> ArrayOf(std::vector<Variant> values) {
    TQ::Array<Variant> array;
    for (const Variant& value : values)
        array.InsertAt(array.GetCount(), value);
    return array;
}

// Builds the single list value that the library hands back from a search; FindDevices is expected
// to turn ListOf(x) into ArrayOf(x).
Variant ListOf(std::vector<Variant> values) {
    Variant list;
    list.SetArray(values.data(), static_cast<uint32_t>(values.size()));
    return list;
}

// A communication whose pauses between searches are counted, not waited.
class CountingPauses : public Communication {
public:
    int32_t pauses = 0;

protected:
    // Returns at once, so the search loop has to add up the intervals it asks for instead of
    // reading a clock. The number of searches then depends on the time-out alone, not on the speed
    // of the machine.
    void PauseBetweenSearches(int32_t milliseconds) override {
        EXPECT_EQ(milliseconds, kRemoteSearchIntervalMs);
        ++pauses;
    }
};

} // namespace

// A failed load does not prevent construction: the wrapper keeps the error text and stays
// callable. IsDeviceConnected has a yes or no answer, so it reports false where the others give
// -1.
TEST(TavrixBinding, WithoutTheLibraryEveryCallAnswersMinusOne) {
    TQ::TavrixInterface library(kMissingLibrary);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_FALSE(library.GetLoadError().empty());
    const Variant device = DeviceNamed("pad");
    Variant out;
    TQ::DeviceInfoBlock info{};
    const ParamDescriptor descriptor(5);
    EXPECT_EQ(library.FindDevices({}, out), -1);
    EXPECT_EQ(library.FindRemoteDevices({}, out, 1, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(library.ConnectDevice(device, nullptr, nullptr), -1);
    EXPECT_EQ(library.RequestParamRanges(device, RangesOf(0, 1733)), -1);
    EXPECT_EQ(library.RequestParamValues(device, DescriptorsOf({descriptor})), -1);
    EXPECT_EQ(library.RequestParamValuesForIDs(device, &descriptor), -1);
    EXPECT_EQ(library.GetParamRanges(device, Variant(), out), -1);
    EXPECT_EQ(library.GetParamValues(device, Variant(), out), -1);
    EXPECT_EQ(library.GetParamValue(device, descriptor, out), -1);
    EXPECT_EQ(library.SetParamValue(device, descriptor, out), -1);
    EXPECT_EQ(library.SetParamValues(device, Variant()), -1);
    EXPECT_FALSE(library.IsDeviceConnected(device, 1, 500));
    EXPECT_EQ(library.DisconnectDevice(device), -1);
    EXPECT_EQ(library.GetDeviceInfo(device, info), -1);
}

TEST(TavrixBinding, ALibraryWithoutTheExportsAnswersMinusOne) {
    // Any loadable library that is not the client library: every export is missing.
    Platform::DynamicLibrary libm;
    // Fatal, because the rest needs a real loaded library; on a system without this name the test
    // ends here with the loader's message.
    ASSERT_TRUE(libm.Load("libm.so.6")) << libm.LastError();
    // Passes on the path of the library just loaded instead of the bare name, which
    // BindClientLibrary refuses.
    TQ::TavrixInterface library(libm.LoadedPath());
    // Being loaded says nothing about the exports, so each call has to cope with a missing one by
    // itself.
    ASSERT_TRUE(library.IsLoaded());
    Variant out;
    TQ::DeviceInfoBlock info{};
    EXPECT_EQ(library.FindDevices({}, out), -1);
    EXPECT_EQ(library.ConnectDevice(DeviceNamed("pad"), nullptr, nullptr), -1);
    EXPECT_EQ(library.RequestParamValuesForIDs(Variant(), nullptr), -1);
    EXPECT_EQ(library.GetDeviceInfo(Variant(), info), -1);
    EXPECT_FALSE(library.IsDeviceConnected(Variant(), 1, 500));
}

// The library runs code in this process: only an absolute path without ".."
// to a regular file is loaded. Anything else is refused with one logged line
// and leaves the communication unbound, every call answering -1.
TEST(TavrixBinding, OnlyAnAbsolutePathToARegularFileIsLoaded) {
    const TempSettingsFolder folder;
    const std::filesystem::path fake(kFakeLibraryPath);
    // The folder must exist, so that its row is refused for being a folder and not for being
    // absent.
    std::filesystem::create_directory(folder.Path() + "/sub");
    // Goes up one level and down again: for /a/b/lib.so this gives /a/b/../b/lib.so, which is the
    // same file.
    const std::string viaParent = fake.parent_path().string() + "/../" +
                                  fake.parent_path().filename().string() + "/" + fake.filename().string();
    // Proves that the detour resolves to a real file, leaving the ".." as the reason for the
    // refusal.
    ASSERT_TRUE(std::filesystem::is_regular_file(viaParent));
    const std::string rows[] = {
        fake.filename().string(), // the system's search path would complete it
        "./" + fake.filename().string(),
        "libm.so.6",
        viaParent,
        folder.Path() + "/sub", // a folder
        "/dev/null",            // not a regular file
        kMissingLibrary,
        "",
    };
    for (const std::string& path : rows) {
        FakeLibrary probe;
        const TQ::RCPtr<Communication> communication(new Communication(1));
        ::testing::internal::CaptureStderr();
        // 0 means that a wrapper is now held, not that a library was loaded. The refusal shows in
        // the single logged line and in the -1 from ConnectDevice.
        EXPECT_EQ(communication->BindClientLibrary(path), 0) << path;
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(log).size(), 1u) << path << ": " << log;
        EXPECT_EQ(communication->ConnectDevice(DeviceNamed("pad")), -1) << path;
        // An empty log shows that the call never reached the fake, which matters for the rows that
        // name the fake by a relative or indirect path.
        EXPECT_EQ(probe.Log(), "") << path;
    }
    // The counterpart to the rows: the same steps with the plain absolute path succeed, so the
    // refusals above come from the form of the path and not from the setup.
    const TQ::RCPtr<Communication> communication(new Communication(1));
    EXPECT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 0);
    FakeLibrary probe;
    EXPECT_EQ(communication->ConnectDevice(DeviceNamed("pad")), 0);
}

TEST(TavrixBinding, UnboundCommunicationAnswersMinusOneAndBindsOnlyOnce) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    // The wrapper is kept although its library did not load. That uses up the one binding: the
    // good path and Initialize both answer 1 below, and the calls after them still give -1.
    EXPECT_EQ(communication->BindClientLibrary(kMissingLibrary), 0);
    EXPECT_TRUE(communication->HasClientLibrary());
    EXPECT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 1);
    EXPECT_EQ(communication->Initialize(), 1);

    // One element to start with, so that the count of 0 after the failed search proves the list
    // was emptied.
    TQ::Array<Variant> devices = ArrayOf({Variant::FromInt32(1)});
    Variant out;
    TQ::DeviceInfoBlock info{};
    // The searches turn the wrapper's -1 into a failure.
    EXPECT_EQ(communication->FindDevices({}, devices), E_FAIL);
    EXPECT_EQ(devices.GetCount(), 0u);
    EXPECT_EQ(communication->WaitForRemoteDevices({}, devices, 0, 0, 1, 1, 0, 0), E_FAIL);
    // Unlike the two searches above, this one passes the library's number through, so -1 arrives
    // as -1 and not as E_FAIL.
    EXPECT_EQ(communication->FindRemoteDevices({}, devices), -1);
    // A wrapper is held, so the device becomes the current one before the call fails.
    EXPECT_EQ(communication->ConnectDevice(DeviceNamed("pad")), -1);
    EXPECT_TRUE(communication->GetCurrentDevice() == DeviceNamed("pad"));
    EXPECT_EQ(communication->RequestParamRanges(RangesOf(0, 1733)), -1);
    EXPECT_EQ(communication->RequestParamValues(DescriptorsOf({ParamDescriptor(5)})), -1);
    EXPECT_EQ(communication->RequestParamValuesForIDs(ParamDescriptor(-8)), -1);
    EXPECT_EQ(communication->GetParamRanges(Variant(), out), -1);
    EXPECT_EQ(communication->GetParamValues(Variant(), out), -1);
    EXPECT_EQ(communication->SetParamValues(Variant()), -1);
    EXPECT_FALSE(communication->IsDeviceConnected(1, 500));
    EXPECT_EQ(communication->DisconnectDevice(), -1);
    EXPECT_EQ(communication->GetDeviceInfo(Variant(), info), -1);
    EXPECT_EQ(communication->GetDeviceStatusValue(out), -1);
    EXPECT_EQ(communication->SetDeviceStatusValue(out), -1);
}

// Every operation of the communication reaches the export of its name with
// the current device and the caller's arguments, and answers its result.
TEST(TavrixBinding, EveryOperationCallsItsExportWithTheRightArguments) {
    FakeLibrary fake;
    const TQ::RCPtr<Communication> communication(new Communication(1));
    ASSERT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 0);
    const Variant device = DeviceNamed("Corda One #1");
    // A second device, never connected, for the one operation in the table that takes its device
    // as an argument.
    const Variant other = DeviceNamed("Corda One #2");
    ASSERT_EQ(communication->ConnectDevice(device), 0);
    // The caller gives just the device; the communication adds its own callback and context, and
    // the log shows both as set.
    EXPECT_EQ(Lines(fake.Log()).at(0),
              "VDCI_ConnectDevice device=" + Hex(device) + " callback=set context=set");
    EXPECT_TRUE(communication->GetCurrentDevice() == device);

    const Variant sub = Variant::FromInt32(3);
    const Variant value = Variant::FromBytes("\x01\x02", 2);
    const Variant answer = Variant::FromUInt8(42);
    // This part of the expected line names the connected device, which the rows using it do not
    // pass; the communication has to fill it in.
    const std::string d = " device=" + Hex(device);
    // One row per call form, not per export. RequestParamValues and RequestParamValuesForIDs share
    // an export, the second wrapping its single descriptor in a list of one, and the status value
    // calls go through the plain parameter exports.
    struct Row {
        const char* exportName;
        // Has to return 17 on success. Operations that do not hand on the library's result
        // translate their own success to 17 and anything else to -100.
        std::function<int32_t()> call;
        std::string line;
    } rows[] = {
        {"VDCI_RequestParamRanges", [&] { return communication->RequestParamRanges(RangesOf(0, 1733)); },
         "VDCI_RequestParamRanges" + d + " ranges=" + Hex(RangesOf(0, 1733))},
        {"VDCI_RequestParamValues",
         [&] {
             return communication->RequestParamValues(
                 DescriptorsOf({ParamDescriptor(5), ParamDescriptor(6, sub)}));
         },
         "VDCI_RequestParamValues" + d +
             " descriptors=" + Hex(DescriptorsOf({ParamDescriptor(5), ParamDescriptor(6, sub)}))},
        {"VDCI_RequestParamValues",
         [&] { return communication->RequestParamValuesForIDs(ParamDescriptor(-8)); },
         "VDCI_RequestParamValues" + d + " descriptors=" + Hex(DescriptorsOf({ParamDescriptor(-8)}))},
        {"VDCI_GetParamRanges",
         [&] {
             Variant out;
             return communication->GetParamRanges(value, out);
         },
         "VDCI_GetParamRanges" + d + " request=" + Hex(value)},
        {"VDCI_GetParamValues",
         [&] {
             Variant out;
             return communication->GetParamValues(value, out);
         },
         "VDCI_GetParamValues" + d + " request=" + Hex(value)},
        {"VDCI_GetParamValue",
         [&] {
             Variant out;
             return communication->GetParamValue(ParamDescriptor(5, sub), out);
         },
         "VDCI_GetParamValue" + d + " id=5 sub=" + Hex(sub)},
        {"VDCI_GetParamValue",
         [&] {
             // A descriptor made from an id alone still passes a sub value to the export, namely
             // an empty one.
             Variant out;
             return communication->GetParamValue(ParamDescriptor(-9), out);
         },
         "VDCI_GetParamValue" + d + " id=-9 sub=" + Hex(Variant())},
        {"VDCI_GetParamValue",
         [&] {
             // The device status is read as an ordinary parameter with id -8 and an empty sub
             // value; SetDeviceStatusValue writes to the same id.
             Variant out;
             return communication->GetDeviceStatusValue(out);
         },
         "VDCI_GetParamValue" + d + " id=-8 sub=" + Hex(Variant())},
        {"VDCI_SetParamValue", [&] { return communication->SetParamValue(ParamDescriptor(7), value); },
         "VDCI_SetParamValue" + d + " id=7 sub=" + Hex(Variant()) + " value=" + Hex(value)},
        {"VDCI_SetParamValue", [&] { return communication->SetDeviceStatusValue(answer); },
         "VDCI_SetParamValue" + d + " id=-8 sub=" + Hex(Variant()) + " value=" + Hex(answer)},
        {"VDCI_SetParamValues", [&] { return communication->SetParamValues(value); },
         "VDCI_SetParamValues" + d + " values=" + Hex(value)},
        {"VDCI_DisconnectDevice", [&] { return communication->DisconnectDevice(); },
         "VDCI_DisconnectDevice" + d},
        {"VDCI_GetDeviceInfo",
         [&] {
             // The device in the argument must win over the current one. This row and the searches
             // after it do not need a current device, so they can follow the disconnect.
             TQ::DeviceInfoBlock info{};
             return communication->GetDeviceInfo(other, info);
         },
         "VDCI_GetDeviceInfo device=" + Hex(other) + " reserved=0"},
        {"VDCI_FindDevices",
         [&] {
             TQ::Array<Variant> devices;
             TQ::Array<TQ::Guid> kinds;
             // Two kinds check the count, the order and the full width of data1 in the logged
             // line.
             kinds.InsertAt(0, Kind(0x11));
             kinds.InsertAt(1, Kind(0xabcdef01));
             // A search that did not fail answers 0, whatever the library said.
             return communication->FindDevices(kinds, devices) == 0 ? 17 : -100;
         },
         "VDCI_FindDevices kinds=2:00000011,abcdef01"},
        {"VDCI_FindRemoteDevices",
         [&] {
             // The caller gives no options, so the logged 0,1,1,0,0 are the communication's
             // defaults for a one-shot search.
             TQ::Array<Variant> devices;
             return communication->FindRemoteDevices({}, devices);
         },
         "VDCI_FindRemoteDevices kinds=0 oneShot=1 options=0,1,1,0,0"},
        {"VDCI_FindRemoteDevices",
         [&] {
             TQ::Array<Variant> devices;
             // The first number is the time-out. With 0 the loop ends after one search, hence a
             // single log line, and since the list is still empty the answer is 1 for no change.
             // The five different options would reveal a swapped pair.
             return communication->WaitForRemoteDevices({}, devices, 0, 5, 6, 7, 8, 9) == 1 ? 17 : -100;
         },
         "VDCI_FindRemoteDevices kinds=0 oneShot=0 options=5,6,7,8,9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Drops the lines of the connect and of earlier rows, so that the comparison below covers
        // this call alone.
        fake.ClearLog();
        // A result other than 0 tells an answer passed on from the library apart from a constant
        // success.
        fake.SetResult(row.exportName, 17);
        EXPECT_EQ(row.call(), 17);
        // Compares the whole log, so a second, unexpected call to the library fails the row as
        // well as a wrong argument.
        EXPECT_EQ(Lines(fake.Log()), std::vector<std::string>{row.line});
        // Back to success, so that the forced 17 does not outlive its row; several rows share an
        // export.
        fake.SetResult(row.exportName, 0);
    }
}

TEST(TavrixBinding, ValuesTheLibraryHandsBackReachTheCaller) {
    FakeLibrary fake;
    const TQ::RCPtr<Communication> communication(new Communication(1));
    ASSERT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 0);
    ASSERT_EQ(communication->ConnectDevice(DeviceNamed("pad")), 0);

    fake.SetOutValue("VDCI_GetParamValue", Variant::FromUInt8(42));
    Variant value;
    EXPECT_EQ(communication->GetParamValue(ParamDescriptor(5), value), 0);
    EXPECT_TRUE(value == Variant::FromUInt8(42));

    const Variant devices = ListOf({DeviceNamed("a"), Variant::FromInt32(2)});
    fake.SetOutValue("VDCI_FindDevices", devices);
    TQ::Array<Variant> found;
    EXPECT_EQ(communication->FindDevices({}, found), 0);
    EXPECT_TRUE(found == ArrayOf({DeviceNamed("a"), Variant::FromInt32(2)}));

    // A device list the library got wrong is refused, not half read.
    fake.SetOutValue("VDCI_FindDevices", ListOfBytes(RawRecord(1, Variant::TagInt32, {1, 0, 0, 0}, 99u)));
    // The record claims 99 bytes, more than it has, so the decode fails although the library
    // itself reported success.
    EXPECT_EQ(communication->FindDevices({}, found), E_FAIL);
    // The two devices from the search before must be gone; a caller never sees an old list next to
    // a failure of FindDevices.
    EXPECT_EQ(found.GetCount(), 0u);

    // A value that is not a list is no devices.
    fake.SetOutValue("VDCI_FindDevices", Variant::FromInt32(5));
    // Filled again, because the failed search emptied it and a count of 0 would otherwise prove
    // nothing.
    found = ArrayOf({Variant::FromInt32(1)});
    EXPECT_EQ(communication->FindDevices({}, found), 0);
    EXPECT_EQ(found.GetCount(), 0u);

    TQ::DeviceInfoBlock block{};
    // One byte that is not zero tells a block copied from the library apart from the zeroed one
    // the caller passes in.
    block[VDCI_DEVICE_INFO_WATCH_FLAG] = 1;
    fake.SetOut("VDCI_GetDeviceInfo", std::vector<uint8_t>(block.begin(), block.end()));
    TQ::DeviceInfoBlock info{};
    EXPECT_EQ(communication->GetDeviceInfo(DeviceNamed("b"), info), 0);
    EXPECT_EQ(info[VDCI_DEVICE_INFO_WATCH_FLAG], 1);

    // The export answers 0 for a connected device. With 3 instead, IsDeviceConnected turns false
    // and GetConnectedDevice returns the number negated, -3.
    fake.SetResult("VDCI_IsDeviceConnected", 0);
    Variant current;
    EXPECT_EQ(communication->GetConnectedDevice(current), 0);
    EXPECT_TRUE(current == DeviceNamed("pad"));
    fake.SetResult("VDCI_IsDeviceConnected", 3);
    EXPECT_FALSE(communication->IsDeviceConnected(1, 500));
    EXPECT_EQ(communication->GetConnectedDevice(current), -3);
    EXPECT_TRUE(current == DeviceNamed("pad"));
}

// The searches treat a library failure of -5 differently. FindDevices answers E_FAIL and empties
// the list, FindRemoteDevices answers -5 and keeps it, and WaitForRemoteDevices answers E_FAIL and
// keeps it. A caller that shows the list must know which search it used.
TEST(TavrixBinding, FailingSearchesAnswerFailAndKeepTheList) {
    FakeLibrary fake;
    const TQ::RCPtr<Communication> communication(new Communication(1));
    ASSERT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 0);
    const TQ::Array<Variant> before = ArrayOf({DeviceNamed("kept")});

    fake.SetResult("VDCI_FindDevices", -5);
    TQ::Array<Variant> devices = before;
    EXPECT_EQ(communication->FindDevices({}, devices), E_FAIL);
    EXPECT_EQ(devices.GetCount(), 0u);

    fake.SetResult("VDCI_FindRemoteDevices", -5);
    // Restored, since the FindDevices call above emptied it.
    devices = before;
    EXPECT_EQ(communication->FindRemoteDevices({}, devices), -5);
    EXPECT_TRUE(devices == before);
    EXPECT_EQ(communication->WaitForRemoteDevices({}, devices, 1000, 0, 1, 1, 0, 0), E_FAIL);
    EXPECT_TRUE(devices == before);
}

TEST(TavrixBinding, WaitingForRemoteDevicesSearchesEveryIntervalUntilTheTimeOut) {
    FakeLibrary fake;
    // Held by its own type, not as Communication, so that the pause count can be read.
    const TQ::RCPtr<CountingPauses> communication(new CountingPauses());
    ASSERT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 0);
    const TQ::Array<Variant> before = ArrayOf({DeviceNamed("a")});
    // The library keeps reporting the list the caller already has. That is no change, so the wait
    // runs to its time-out and answers 1.
    fake.SetOutValue("VDCI_FindRemoteDevices", ListOf({DeviceNamed("a")}));

    TQ::Array<Variant> devices = before;
    EXPECT_EQ(communication->WaitForRemoteDevices({}, devices, 600, 0, 1, 1, 0, 0), 1);
    // Searches after 0, 250, 500 and 750 ms of waiting.
    EXPECT_EQ(Lines(fake.Log()).size(), 4u);
    // Pauses lie between searches, one fewer than the searches. With a time-out of 600 the loop
    // goes on after 0, 250 and 500 ms and stops after the search at 750, the first total not below
    // 600.
    EXPECT_EQ(communication->pauses, 3);

    fake.ClearLog();
    fake.SetOutValue("VDCI_FindRemoteDevices", ListOf({DeviceNamed("a"), DeviceNamed("b")}));
    // The extra device makes the list differ at the first search, so the wait ends there with 0
    // and the caller's list is replaced.
    EXPECT_EQ(communication->WaitForRemoteDevices({}, devices, 600, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(Lines(fake.Log()).size(), 1u);
    EXPECT_TRUE(devices == ArrayOf({DeviceNamed("a"), DeviceNamed("b")}));
}

TEST(TavrixBinding, LastWrapperReleasesTheLibraryOnceThenUnloadsIt) {
    // Lives in the test and not in the fake, because the library writes to it while it is being
    // unloaded, after the FakeLibrary object has gone out of scope.
    char events[16] = {};
    std::unique_ptr<TQ::TavrixInterface> first, second;
    {
        FakeLibrary fake;
        fake.Observe(events, sizeof events);
        // Both wrappers must exist before fake.Unload(): from then on they alone keep the library
        // loaded, and with it the registered buffer.
        first = std::make_unique<TQ::TavrixInterface>(kFakeLibraryPath);
        second = std::make_unique<TQ::TavrixInterface>(kFakeLibraryPath);
        ASSERT_TRUE(first->IsLoaded());
        ASSERT_TRUE(second->IsLoaded());
        fake.Unload();
    }
    // The count covers the whole process, so the test compares differences and does not assume
    // that no other wrapper is alive.
    const int32_t live = TQ::TavrixInterface::GetLiveCount();
    first.reset();
    // With the second wrapper still alive, the first one may neither release nor unload the
    // library.
    EXPECT_STREQ(events, "");
    EXPECT_EQ(TQ::TavrixInterface::GetLiveCount(), live - 1);
    second.reset();
    // One R followed by one U: the library is released while its code is still loaded, and exactly
    // once for both wrappers.
    EXPECT_STREQ(events, "RU");
    EXPECT_EQ(TQ::TavrixInterface::GetLiveCount(), live - 2);
}

TEST(TavrixBinding, AWrapperThatDidNotLoadNeverReleasesTheLibrary) {
    char events[16] = {};
    // Loaded before the fake lets go, for otherwise the unload would come too early and the buffer
    // would stay unused.
    auto loaded = std::make_unique<TQ::TavrixInterface>(kFakeLibraryPath);
    {
        FakeLibrary fake;
        fake.Observe(events, sizeof events);
        fake.Unload();
    }
    // Created while the loaded wrapper is still alive, so that it outlives it. It must not count
    // as a user of the library, or the release below would be put off.
    auto unloaded = std::make_unique<TQ::TavrixInterface>(kMissingLibrary);
    loaded.reset();
    EXPECT_STREQ(events, "RU");
    unloaded.reset();
    // Destroying the wrapper without a library adds no second R or U.
    EXPECT_STREQ(events, "RU");
}

TEST(TavrixBinding, ReleasingTheCommunicationDisconnectsReleasesAndUnloads) {
    char events[16] = {};
    bool destroyed = false;
    // Reports its destruction through a reference to a flag outside, because the object no longer
    // exists when the test looks. The flag therefore has to outlive the communication.
    struct Watched : Communication {
        explicit Watched(bool& flag) : destroyed(flag) {}
        ~Watched() override { destroyed = true; }
        bool& destroyed;
    };
    {
        // The sole reference, so the end of this scope destroys the communication and with it the
        // wrapper.
        TQ::RCPtr<Communication> communication(new Watched(destroyed));
        {
            FakeLibrary fake;
            fake.Observe(events, sizeof events);
            ASSERT_EQ(communication->BindClientLibrary(kFakeLibraryPath), 0);
            ASSERT_EQ(communication->ConnectDevice(DeviceNamed("pad")), 0);
            fake.Unload();
        }
        // The fake has let go, but the communication still holds the library, so nothing has been
        // released yet.
        EXPECT_STREQ(events, "");
    }
    EXPECT_TRUE(destroyed);
    EXPECT_STREQ(events, "RU");
}

TEST(TavrixBinding, TheRegistryNamesTheLibraryElseItLiesBesideTheProgram) {
    const TempSettingsFolder folder;
    // A store of the test's own, kept in the temporary folder and handed to the key below, so the
    // first lookup finds no values.
    auto store = std::make_shared<Platform::RegistryStore>(folder.Path() + "/registry.json");
    const std::wstring drivers = Communication::kRegistryPath;
    const std::wstring key = drivers + L"\\" + Communication::kRegistrySubKey;
    const std::filesystem::path fake(kFakeLibraryPath);

    // The key is that of the drivers; the lookup goes down to the sub key itself. It is made
    // before the values exist and reused after each write, so the lookup has to read the store
    // anew each time.
    TQ::LRegistryKey driversKey(Platform::kRegistryLocalMachine, TQ::WString(drivers), 0, store);
    const std::string besideProgram = *Platform::Folders::ExecutableFolder() + "/libTavrix.so";
    EXPECT_EQ(Communication::FindClientLibraryPath(driversKey), besideProgram);

    ASSERT_TRUE(store->SetString(Platform::kRegistryLocalMachine, key, Communication::kFolderValueName,
                                 fake.parent_path().wstring()));
    // Only the folder: still beside the program.
    EXPECT_EQ(Communication::FindClientLibraryPath(driversKey), besideProgram);
    // With both values present the path is folder plus file name. Either one missing or unusable
    // brings back the path beside the program.
    ASSERT_TRUE(store->SetString(Platform::kRegistryLocalMachine, key, Communication::kFileValueName,
                                 fake.filename().wstring()));
    EXPECT_EQ(Communication::FindClientLibraryPath(driversKey), fake.string());

    // A number where the file name should be is not a path.
    ASSERT_TRUE(store->SetDWord(Platform::kRegistryLocalMachine, key, Communication::kFileValueName, 7));
    // The folder value is still valid here, but it is not combined with the default file name; the
    // fallback replaces the whole path.
    EXPECT_EQ(Communication::FindClientLibraryPath(driversKey), besideProgram);
}

TEST(TavrixBinding, InitializeBindsTheLibraryTheProgramsRegistryNames) {
    const TempSettingsFolder folder;
    // Initialize takes no store, so the values have to be in the default one, where it looks.
    const auto store = TQ::LRegistryKey::DefaultStore();
    const std::wstring key =
        std::wstring(Communication::kRegistryPath) + L"\\" + Communication::kRegistrySubKey;
    const std::filesystem::path fake(kFakeLibraryPath);
    ASSERT_TRUE(store->SetString(Platform::kRegistryLocalMachine, key, Communication::kFolderValueName,
                                 fake.parent_path().wstring()));
    ASSERT_TRUE(store->SetString(Platform::kRegistryLocalMachine, key, Communication::kFileValueName,
                                 fake.filename().wstring()));

    FakeLibrary probe;
    const TQ::RCPtr<Communication> communication(new Communication(1));
    EXPECT_EQ(communication->Initialize(), 0);
    // Initialize also answers 0 when the library could not be loaded, so this call and its one
    // line in the fake's log are what prove that the right library was bound.
    EXPECT_EQ(communication->ConnectDevice(DeviceNamed("pad")), 0);
    EXPECT_EQ(Lines(probe.Log()).size(), 1u);
    // A second Initialize finds the wrapper in place and answers 1, as a second BindClientLibrary
    // does.
    EXPECT_EQ(communication->Initialize(), 1);
}
