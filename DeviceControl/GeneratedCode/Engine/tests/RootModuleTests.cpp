/*
 * Checks a root module wired to a parameter cache and a device communication: writes and reads
 * that go in through the root, and values that come back from the device. The fixture builds the
 * three objects in Start and passes itself as the context of Record, which the root calls with
 * each batch of reported changes. Tests then compare the cache, the recorded changes and, where
 * the communication is a recording one, the list of calls it received. A test that needs another
 * communication or first id releases m_root and calls Start again.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

using Communication = LDeviceCommunicationInterfaceT<1>;
using TQ::ParamDescriptor;
using TQ::Variant;

namespace {

struct Change {
    int32_t id;
    Variant subAddress;
    Variant value;
    int32_t flag;
};

// A root that counts the tree notices it starts.
class CountingRoot : public TQ::LRootModule {
public:
    // The device tree is created only after a counted pointer holds the root. The private
    // constructor makes this the one way to get an instance, so a test cannot forget the second
    // step.
    static TQ::RCPtr<CountingRoot> Create() {
        TQ::RCPtr<CountingRoot> root(new CountingRoot());
        root->CreateDevice();
        return root;
    }
    // Counts first, then forwards, so the tree still gets the notice and the test sees normal
    // behaviour.
    void BroadcastTreeA() override {
        ++broadcasts;
        LRootModule::BroadcastTreeA();
    }
    int broadcasts = 0;

private:
    CountingRoot() : LRootModule(true) {}
};

// A device communication whose library calls are recorded and answered
// without a library: it connects when told to.
class RecordingCommunication : public Communication {
public:
    // Negative means the connection failed, so a test must set this before it can get a connected
    // root.
    int32_t connectResult = -1;
    std::vector<std::string> calls;

    int32_t ConnectDevice(const Variant&) override {
        calls.push_back("ConnectDevice");
        return connectResult;
    }
    int32_t DisconnectDevice() override {
        calls.push_back("DisconnectDevice");
        return 0;
    }
    // Logs the number of ranges, then the start and length of the first range only. One range over
    // the whole program reads "RequestParamRanges 1 0 1733".
    int32_t RequestParamRanges(const TQ::ParamRanges& ranges) override {
        TQ::ParamRange range;
        ranges.GetAt(0, range);
        calls.push_back("RequestParamRanges " + std::to_string(ranges.GetCount()) + " " +
                        std::to_string(range.first) + " " + std::to_string(range.count));
        return 0;
    }
    int32_t RequestParamValuesForIDs(const ParamDescriptor& descriptor) override {
        calls.push_back("RequestParamValuesForIDs " + std::to_string(descriptor.id));
        return 0;
    }
    int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value) override {
        // Writes to the buffer id keep their real handling. Other ids are logged and answered with
        // 7, a value a test can recognise when the root passes the result back.
        if (descriptor.id == kDeviceBufferID)
            return Communication::SetParamValue(descriptor, value);
        calls.push_back("SetParamValue " + std::to_string(descriptor.id));
        return 7;
    }
};

// Reports can arrive on a thread other than the test's, so m_changes is touched only under m_lock,
// by way of the helpers below.
class RootModuleTest : public ::testing::Test {
protected:
    void SetUp() override { Start(TQ::RCPtr<Communication>(new Communication(1))); }

    // ASSERT_EQ leaves only this function when it fails; a test body that called Start would carry
    // on after it.
    void Start(const TQ::RCPtr<Communication>& communication, int32_t firstParamID = 0) {
        m_communication = communication;
        m_cache = TQ::RCPtr<LParamCache>(new LParamCache());
        m_root = CountingRoot::Create();
        ASSERT_EQ(m_root->Initialize(&RootModuleTest::Record, this, m_cache,
                                     TQ::RCPtr<LDeviceCommunicationBase>(m_communication.Get()),
                                     firstParamID),
                  0);
    }

    // Static so that it can be passed as a plain function, with the fixture travelling as self.
    // The entries are copied because the test looks at them after the call has ended, and the
    // waiter is woken once per batch, not once per entry.
    static int32_t Record(void* self, const TQ::IArray<TQ::ParamValue>& changes, int32_t flag) {
        auto* test = static_cast<RootModuleTest*>(self);
        std::lock_guard<std::mutex> hold(test->m_lock);
        for (uint32_t i = 0; i < changes.GetCount(); ++i) {
            const TQ::ParamValue& change = *changes.GetAt(i);
            test->m_changes.push_back({change.id, change.subAddress, change.value, flag});
        }
        test->m_changed.notify_all();
        return 0;
    }

    // Returns a copy, so a test can index the result without holding the lock. Two calls in a row
    // may see different lists if a report arrives between them.
    std::vector<Change> Changes() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_changes;
    }
    void ForgetChanges() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_changes.clear();
    }
    // The predicate covers changes that arrived before the wait began as well as spurious
    // wake-ups. The result is false if 30 seconds pass with fewer than count changes.
    bool WaitForChanges(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(30), [&] { return m_changes.size() >= count; });
    }
    // Takes a cache slot, not a parameter id. The two agree only while the first id is 0; with a
    // first id of 100, id 116 is in slot 16.
    Variant Cached(int32_t slot) {
        Variant value;
        m_cache->GetValue(ParamDescriptor(slot), value);
        return value;
    }
    static Variant Byte(uint8_t value) { return Variant::FromBytes(&value, 1); }
    static TQ::ParamValues Batch(int32_t id, const Variant& value) {
        TQ::ParamValues batch;
        batch.SetValue(ParamDescriptor(id), value);
        return batch;
    }

    TQ::RCPtr<Communication> m_communication;
    TQ::RCPtr<LParamCache> m_cache;
    TQ::RCPtr<CountingRoot> m_root;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Change> m_changes;
};

} // namespace

TEST_F(RootModuleTest, AfterInitializeEverySlotHoldsItsDefaultAndNothingWasReported) {
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
        ASSERT_TRUE(Cached(id) == TQ::DeviceParamTable::GetDefault(id)) << "id " << id;
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(m_communication->GetReceiver(), static_cast<DeviceCommunicationReceiver*>(m_root.Get()));
    EXPECT_TRUE(m_communication->IsConnected());
    EXPECT_TRUE(m_root->IsCacheOnly());
    EXPECT_EQ(m_root->GetParamCache().Get(), m_cache.Get());
    EXPECT_EQ(m_root->GetDeviceCommunication().Get(), m_communication.Get());
    EXPECT_EQ(m_root->GetDevice()->GetProgramName()->GetFirstParamID(), 0);
}

TEST_F(RootModuleTest, AnEqualOrEmptyWriteReportsNothing) {
    const Variant initial = TQ::DeviceParamTable::GetDefault(5);
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(5), initial), 0);
    // An empty value counts as nothing to write: the call succeeds and the slot keeps its default.
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(5), Variant()), 0);
    EXPECT_TRUE(Changes().empty());
    EXPECT_TRUE(Cached(5) == initial);

    const Variant changed = Byte(0x33);
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(5), changed), 0);
    // The second write finds the cache already equal, so two successful calls leave one reported
    // change.
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(5), changed), 0);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].id, 5);
    EXPECT_TRUE(Changes()[0].value == changed);
    EXPECT_EQ(Changes()[0].flag, 0);
    Variant read;
    EXPECT_EQ(m_root->GetParamValues(ParamDescriptor(5), read), 0);
    EXPECT_TRUE(read == changed);
}

TEST_F(RootModuleTest, AReceivedValueUpdatesTheCacheAndIsReportedOnce) {
    const Variant changed = Byte(0x21);
    m_root->ReceiveDeviceValues(Batch(5, changed));
    EXPECT_TRUE(Cached(5) == changed);
    // The same value again matches the cache and adds no second report.
    m_root->ReceiveDeviceValues(Batch(5, changed));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].id, 5);
    EXPECT_TRUE(Changes()[0].value == changed);
    EXPECT_TRUE(m_root->IsCacheOnly());
}

// None of these ids has a slot in the cache, yet each must still reach the callback exactly once
// with its id and value intact. Only id -2 with the value true also starts a tree notice.
TEST_F(RootModuleTest, PseudoAndForeignIdsAreReportedWithoutBeingCached) {
    struct Row {
        const char* name;
        int32_t id;
        Variant value;
        int broadcasts;
    } rows[] = {
        {"availability on passes the notice down the tree", -2, Variant::FromBool(true), 1},
        {"availability off is only reported", -2, Variant::FromBool(false), 0},
        {"an id outside the model", -300, Variant::FromInt32(1), 0},
        {"a module-level id", -200, Variant::FromInt32(2), 0},
        {"an id past the program", 1733, Byte(1), 0},
        {"the status value", -8, Variant::FromInt32(3), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty list and a zero count, so the checks below concern that
        // row alone.
        ForgetChanges();
        m_root->broadcasts = 0;
        m_root->ReceiveDeviceValues(Batch(row.id, row.value));
        EXPECT_EQ(m_root->broadcasts, row.broadcasts);
        ASSERT_EQ(Changes().size(), 1u);
        EXPECT_EQ(Changes()[0].id, row.id);
        EXPECT_TRUE(Changes()[0].value == row.value);
        EXPECT_TRUE(Changes()[0].subAddress.IsEmpty());
    }
    // After all the rows, every slot must still hold its default, which shows that no foreign id
    // was mapped onto a slot.
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
        ASSERT_TRUE(Cached(id) == TQ::DeviceParamTable::GetDefault(id)) << "id " << id;
}

TEST_F(RootModuleTest, AnEntryThatDoesNotReadIsReportedAndTheRestStillArrive) {
    TQ::ParamValue good(6, Byte(0x44));
    const Variant badEntry = Variant::FromInt32(1);
    const Variant goodEntry = TQ::ParamValues::MakeEntry(good.value, good.id, Variant());
    // Three entries give two reports: the first updates id 6, the malformed one arrives as id -1
    // with an empty value, and the third repeats what the cache now holds and is silent. The bad
    // entry comes second to show that it does not end the batch.
    const Variant items[] = {goodEntry, badEntry, goodEntry};
    TQ::ParamValues batch;
    // The cast reaches the array setter of the underlying Variant, which allows an entry that
    // MakeEntry did not build.
    static_cast<Variant&>(batch).SetArray(items, 3);
    m_root->ReceiveDeviceValues(batch);
    ASSERT_EQ(Changes().size(), 2u);
    EXPECT_EQ(Changes()[0].id, 6);
    EXPECT_EQ(Changes()[1].id, -1);
    EXPECT_TRUE(Changes()[1].value.IsEmpty());
    EXPECT_TRUE(Cached(6) == good.value);
}

// The same kind of id fails with -1 while the root is cache-only and with E_FAIL when writes go
// through the modules. Neither mode reports a change.
TEST_F(RootModuleTest, WritesOutsideTheProgramFailByMode) {
    struct Row {
        int32_t id;
        bool cacheOnly;
        int32_t result;
    } rows[] = {
        {1733, true, -1},      {-8, true, -1},      {-300, true, -1},
        {1733, false, E_FAIL}, {-8, false, E_FAIL}, {-200, false, E_FAIL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + (row.cacheOnly ? " cache-only" : " through modules"));
        m_root->SetCacheOnly(row.cacheOnly);
        EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(row.id), Byte(1)), row.result);
    }
    EXPECT_TRUE(Changes().empty());
}

TEST_F(RootModuleTest, NegativeReadsAreAnsweredByTheDeviceCommunication) {
    Variant value;
    // Negative ids differ in their answers: -9 yields a string, -8 has no value yet and returns
    // -1, and -300 is unknown and returns E_FAIL.
    EXPECT_EQ(m_root->GetParamValues(ParamDescriptor(-9), value), 0);
    EXPECT_TRUE(value == Variant::FromString("Kestro Vuvazorezezo"));
    EXPECT_EQ(m_root->GetParamValues(ParamDescriptor(-8), value), -1);
    EXPECT_EQ(m_root->GetParamValues(ParamDescriptor(-300), value), E_FAIL);
    m_root->SetCacheOnly(false);
    EXPECT_EQ(m_root->GetParamValues(ParamDescriptor(16), value), 0);
    EXPECT_TRUE(value == TQ::DeviceParamTable::GetDefault(16));
    // The variable still holds the answer for id 16 here, so the check after this call shows that
    // a failed read clears its output.
    EXPECT_EQ(m_root->GetParamValues(ParamDescriptor(1733), value), E_FAIL);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(RootModuleTest, ConnectingWithoutTheClientLibraryStaysCacheOnly) {
    // Cache-only is switched off first, so that finding it on at the end proves the failed
    // connection set it.
    m_root->SetCacheOnly(false);
    EXPECT_EQ(m_root->ConnectDevice(Variant::FromString("pad")), -1);
    EXPECT_TRUE(m_root->IsCacheOnly());
}

TEST_F(RootModuleTest, AConnectedDeviceIsAskedForEverythingAndWritesGoOnToIt) {
    TQ::RCPtr<RecordingCommunication> communication(new RecordingCommunication());
    // The root made by SetUp is released first, because destroying a root detaches it from its
    // communication.
    m_root = nullptr;
    Start(TQ::RCPtr<Communication>(communication.Get()));

    communication->connectResult = 2;
    EXPECT_EQ(m_root->ConnectDevice(Variant::FromString("pad")), 2);
    EXPECT_FALSE(m_root->IsCacheOnly());
    // The order matters: any old connection is closed before the new one is opened, and values are
    // requested only after that. The single range covers ids 0 to 1732, and the status value -8 is
    // asked for separately.
    EXPECT_EQ(communication->calls,
              (std::vector<std::string>{"DisconnectDevice", "ConnectDevice", "RequestParamRanges 1 0 1733",
                                        "RequestParamValuesForIDs -8"}));

    // Through the owning module: cached, reported and sent; the device's answer comes back.
    communication->calls.clear();
    // The 7 is the recorder's answer, so the result of the device write travels back through the
    // root to the caller.
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(16), Byte(9)), 7);
    EXPECT_TRUE(Cached(16) == Byte(9));
    EXPECT_EQ(Changes().size(), 1u);
    // A module-level write goes to the device from a module.
    EXPECT_EQ(
        m_root->GetDevice()->GetArpeggiator()->SetParamValueLocal(ParamDescriptor(-200), Byte(1), false), 1);
    EXPECT_EQ(communication->calls, (std::vector<std::string>{"SetParamValue 16", "SetParamValue -200"}));

    // A failed reconnection must also take a root that was connected back to cache-only.
    communication->connectResult = -5;
    EXPECT_EQ(m_root->ConnectDevice(Variant::FromString("pad")), -5);
    EXPECT_TRUE(m_root->IsCacheOnly());
}

TEST_F(RootModuleTest, DeviceBufferWriteLoopsBackOnTheSameThreadWithoutDeadlock) {
    const TQ::RCPtr<TQ::LIBuffer> buffer = TQ::LByteBuffer::Create(64);
    const uint32_t handle = m_communication->RegisterDeviceBuffer(buffer);
    // The upper 32 bits carry the size and the lower 32 the handle: size 64 with handle 1 would be
    // 64 * 2^32 + 1 = 274877906945. The size is widened to 64 bits before the shift, since
    // shifting a 32-bit value by 32 is undefined.
    const int64_t handOver = static_cast<int64_t>(uint64_t{64} << 32 | handle);
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(-4), Variant::FromInt64(handOver)), 0);
    // No wait is needed: the report has been recorded by the time the write returns. Its value is
    // an array of the number handed over and a success flag.
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].id, -4);
    Variant first, second;
    Changes()[0].value.GetArrayItem(0, first);
    Changes()[0].value.GetArrayItem(1, second);
    EXPECT_TRUE(first == Variant::FromInt64(handOver));
    EXPECT_TRUE(second == Variant::FromBool(true));

    // A handle nobody registered is refused and nothing is reported.
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(-4), Variant::FromInt64(handOver + 1)), 1);
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(RootModuleTest, ValuesReceivedByTheLibraryReachTheCacheThroughTheDrainThread) {
    const Variant changed = Byte(0x55);
    std::vector<uint8_t> record;
    Batch(20, changed).Serialize(record);
    // Enters through the static callback, with the communication as its context and the batch in
    // serialized form.
    Communication::OnDeviceData(m_communication.Get(), 0, record.data(),
                                static_cast<uint32_t>(record.size()));
    // The values are handed on by another thread, so the list may still be empty at this point.
    // The cache is read straight after the report, which relies on the cache being updated before
    // the change is reported.
    ASSERT_TRUE(WaitForChanges(1));
    EXPECT_EQ(Changes()[0].id, 20);
    EXPECT_TRUE(Cached(20) == changed);
}

TEST_F(RootModuleTest, StoppingOrDestroyingTheRootDetachesItFromTheCommunication) {
    EXPECT_EQ(m_root->StopDeviceValues(), 0);
    EXPECT_FALSE(m_communication->IsConnected());
    // The fixture holds its own counted pointer to the communication, so it can still be asked for
    // its receiver after the root is gone.
    m_root = nullptr;
    EXPECT_EQ(m_communication->GetReceiver(), nullptr);
}

TEST_F(RootModuleTest, TheRootNumbersTheTreeFromItsFirstId) {
    m_root = nullptr;
    Start(TQ::RCPtr<Communication>(new Communication(1)), 100);
    EXPECT_EQ(m_root->GetParamModule(99).Get(), nullptr);
    EXPECT_EQ(m_root->GetParamModule(100).Get(), m_root->GetDevice()->GetProgramName().Get());
    // With a first id of 100 and 1733 parameters, the last valid id is 100 + 1733 - 1 = 1832. Ids
    // 99 and 1833 are the nearest ones outside.
    EXPECT_NE(m_root->GetParamModule(1832).Get(), nullptr);
    EXPECT_EQ(m_root->GetParamModule(1833).Get(), nullptr);
    // Slot i holds the default of id first + i.
    EXPECT_TRUE(Cached(16) == TQ::DeviceParamTable::GetDefault(16));
    // Id 116 lands in slot 116 - 100 = 16, while id 99 lies below the first id and is refused.
    const Variant changed = Byte(0x12);
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(116), changed), 0);
    EXPECT_TRUE(Cached(16) == changed);
    EXPECT_EQ(m_root->SetParamValues(ParamDescriptor(99), changed), -1);
    EXPECT_EQ(m_root->ReceiveDeviceExtra(0, Variant(), 0), E_FAIL);
}
