/*
 * Checks how the communication queues received batches and hands them to a receiver, and what it
 * answers itself while no library is bound. Data enters through OnDeviceData or straight through
 * EnqueueDeviceValues, and leaves through a drain that runs on the communication's own thread or
 * is called by the test. SetConnected opens and closes that drain, so a test controls delivery by
 * choosing when to connect. The receivers are locals that go before the communication does, so a
 * test that sets one takes it back with SetReceiver(nullptr) at its end.
 */
#include "DeviceControl/Communication/DeviceCommunicationInterface.h"
#include "DeviceControl/Communication/tests/CommunicationTestSupport.h"
#include "testing/ThreadGate.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace CommunicationTest;
using Communication = LDeviceCommunicationInterfaceT<1>;
using TQ::ParamDescriptor;
using TQ::Variant;

namespace {

std::vector<int32_t> ValuesOf(const std::vector<TQ::ParamValues>& batches) {
    std::vector<int32_t> values;
    for (const TQ::ParamValues& batch : batches)
        values.push_back(SingleEntry(batch).second.GetInt32());
    return values;
}

// The values 0 to n - 1, so Count(3) is {0, 1, 2}, to compare with the output of ValuesOf.
std::vector<int32_t> Count(int32_t n) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < n; ++i)
        values.push_back(i);
    return values;
}

TQ::RCPtr<TQ::LIBuffer> BufferOf(uint32_t size) {
    return TQ::LByteBuffer::Create(size);
}

// Packs the size into the upper 32 bits and the handle into the lower: handle 1 with size 256
// gives 0x10000000001. The size is widened first, as shifting a 32-bit value by 32 is undefined.
int64_t HandOver(uint32_t handle, uint32_t size) {
    return static_cast<int64_t>(static_cast<uint64_t>(size) << 32 | handle);
}

// Blocks inside the receiver until released, so that a drain can be caught
// while it runs.
class BlockingReceiver : public RecordingReceiver {
public:
    void ReceiveDeviceValues(const TQ::ParamValues& values) override {
        m_gate.EnterAndWait();
        RecordingReceiver::ReceiveDeviceValues(values);
    }
    bool WaitEntered() { return m_gate.WaitEntered(std::chrono::seconds(30)); }
    void Release() { m_gate.Open(); }

private:
    TQTest::ThreadGate m_gate;
};

} // namespace

// With no library bound, ids -2, -9 and -10 still succeed with fixed values, while -8 answers -1
// and ids such as 5 answer E_FAIL, each leaving the value empty.
TEST(DeviceCommunication, UnboundCommunicationAnswersPseudoParametersItself) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    EXPECT_EQ(communication->GetInterfaceVersion(), 1);
    struct Row {
        int32_t id;
        int32_t result;
        Variant value;
    } rows[] = {
        {-2, 0, Variant::FromBool(true)},
        {-8, -1, Variant()},
        {-9, 0, Variant::FromString("Kestro Vuvazorezezo")},
        {-10, 0, Variant::FromString("Corda One Program Editor")},
        {5, E_FAIL, Variant()},
        {-3, E_FAIL, Variant()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Variant value;
        EXPECT_EQ(communication->GetParamValue(ParamDescriptor(row.id), value), row.result);
        EXPECT_TRUE(value == row.value);
    }
    Variant maker;
    communication->GetParamValue(ParamDescriptor(-9), maker);
    EXPECT_EQ(maker.GetTag(), Variant::TagString);
    // The byte count includes the terminating zero, as sizeof of the literal does: 19 characters
    // give 20.
    EXPECT_EQ(maker.GetByteCount(), sizeof("Kestro Vuvazorezezo"));

    EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-8), Variant::FromInt32(1)), -1);
    EXPECT_EQ(communication->SetParamValue(ParamDescriptor(5), Variant::FromInt32(1)), E_FAIL);

    Variant untouched = Variant::FromInt32(77);
    EXPECT_EQ(communication->GetConnectedDevice(untouched), -1);
    EXPECT_TRUE(untouched == Variant::FromInt32(77));
    EXPECT_EQ(communication->Initialize(), 0); // nothing beside the test program: bound, unloaded
}

// A hand-over by id -4 names a buffer by handle, and the communication must look it up and check
// the size before telling the receiver. The test expects 0 for a delivery, 1 for a refused handle
// or size, and E_FAIL when no receiver is set.
TEST(DeviceCommunication, DeviceBufferHandOverDeliversOnlyRegisteredBuffers) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    RecordingReceiver receiver;
    const TQ::RCPtr<TQ::LIBuffer> buffer = BufferOf(300);
    const uint32_t handle = communication->RegisterDeviceBuffer(buffer);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(communication->FindDeviceBuffer(handle).Get(), buffer.Get());

    // Without a receiver nothing can be handed over.
    EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-4), Variant::FromInt64(HandOver(handle, 256))),
              E_FAIL);
    EXPECT_FALSE(communication->DeliverDeviceBuffer(handle, 256));

    communication->SetReceiver(&receiver);
    // The rows run in order against one receiver, so the delivered count is cumulative: it reaches
    // 2 and must stay there through the three refusals.
    struct Row {
        const char* name;
        int64_t value;
        int32_t result;
        size_t delivered; // batches received so far
    } rows[] = {
        {"a registered buffer", HandOver(handle, 256), 0, 1},
        {"its whole size", HandOver(handle, 300), 0, 2},
        {"more bytes than it holds", HandOver(handle, 301), 1, 2},
        {"an unknown handle", HandOver(handle + 1, 16), 1, 2},
        {"an address-like value", static_cast<int64_t>(reinterpret_cast<uintptr_t>(&receiver)), 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-4), Variant::FromInt64(row.value)),
                  row.result);
        EXPECT_EQ(receiver.Batches().size(), row.delivered);
    }

    const auto [id, value] = SingleEntry(receiver.Batches().at(0));
    EXPECT_EQ(id, -4);
    const Variant items[2] = {Variant::FromInt64(HandOver(handle, 256)), Variant::FromBool(true)};
    Variant expected;
    expected.SetArray(items, 2);
    EXPECT_TRUE(value == expected);

    EXPECT_TRUE(communication->UnregisterDeviceBuffer(handle));
    EXPECT_FALSE(communication->UnregisterDeviceBuffer(handle));
    EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-4), Variant::FromInt64(HandOver(handle, 1))), 1);
    // Registering the same buffer again must give a new handle, so that an old hand-over value
    // does not start working again.
    EXPECT_NE(communication->RegisterDeviceBuffer(buffer), handle);
    communication->SetReceiver(nullptr);
}

// Draining while disconnected must neither deliver nor lose anything. After connecting, the checks
// follow DrainDeviceValues with no WaitFor, so they rely on the queue being delivered in full by
// the time that call returns.
TEST(DeviceCommunication, DrainWhileDisconnectedLeavesTheQueue) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    RecordingReceiver receiver;
    communication->SetReceiver(&receiver);
    for (int32_t i = 0; i < 3; ++i)
        communication->EnqueueDeviceValues(Batch(i, Variant::FromInt32(i)));
    communication->DrainDeviceValues();
    EXPECT_EQ(communication->GetQueuedCount(), 3u);
    EXPECT_TRUE(receiver.Batches().empty());

    communication->SetConnected(true);
    communication->DrainDeviceValues();
    EXPECT_EQ(communication->GetQueuedCount(), 0u);
    EXPECT_EQ(ValuesOf(receiver.Batches()), Count(3));
    communication->SetConnected(false);
    communication->SetReceiver(nullptr);
}

// Order must hold across both phases: values 0 to 99 pile up before the connection, then 100 comes
// in while connected.
TEST(DeviceCommunication, HundredReceivedBatchesArriveInOrder) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    RecordingReceiver receiver;
    communication->SetReceiver(&receiver);
    // The library's thread delivers while the communication is not yet connected.
    std::thread library([&] {
        for (int32_t i = 0; i < 100; ++i) {
            const std::vector<uint8_t> record = RecordOf(Batch(i, Variant::FromInt32(i)));
            Communication::OnDeviceData(communication.Get(), 0, record.data(),
                                        static_cast<uint32_t>(record.size()));
        }
    });
    // Joining first makes the count of 100 exact; nothing is drained yet because the communication
    // is not connected.
    library.join();
    EXPECT_EQ(communication->GetQueuedCount(), 100u);

    communication->SetConnected(true);
    const std::vector<uint8_t> last = RecordOf(Batch(100, Variant::FromInt32(100)));
    Communication::OnDeviceData(communication.Get(), 0, last.data(), static_cast<uint32_t>(last.size()));
    // The test calls no drain here, so delivery happens on another thread and has to be waited
    // for.
    ASSERT_TRUE(receiver.WaitFor(101));
    EXPECT_EQ(ValuesOf(receiver.Batches()), Count(101));
    communication->SetConnected(false);
    communication->SetReceiver(nullptr);
}

// The communication never connects, so anything accepted would stay in the queue and show in the
// final count.
TEST(DeviceCommunication, DataThatIsNotAValueListIsDropped) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    // In turn: a whole record of the wrong kind, a list record that claims 200 bytes but has 15
    // (12 of header and 3 of payload), and data shorter than a header.
    const std::vector<uint8_t> rows[] = {
        RecordOf(Variant::FromInt32(5)),
        RawRecord(1, Variant::TagArray, {1, 2, 3}, 200u),
        {1, 2, 3},
    };
    for (const auto& record : rows)
        Communication::OnDeviceData(communication.Get(), 0, record.data(),
                                    static_cast<uint32_t>(record.size()));
    Communication::OnDeviceData(communication.Get(), 0, nullptr, 12);
    Communication::OnDeviceData(nullptr, 0, rows[0].data(), static_cast<uint32_t>(rows[0].size()));
    EXPECT_EQ(communication->GetQueuedCount(), 0u);
}

// Being connected without a receiver discards batches, whereas being disconnected keeps them.
TEST(DeviceCommunication, BatchesTakenWithoutAReceiverAreDropped) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    communication->EnqueueDeviceValues(Batch(1, Variant::FromInt32(1)));
    communication->SetConnected(true);
    communication->DrainDeviceValues();
    EXPECT_EQ(communication->GetQueuedCount(), 0u);
    communication->SetConnected(false);
}

// Called from another thread, SetConnected(false) must not return while a batch is inside the
// receiver, so that its caller can rely on no delivery running afterwards.
TEST(DeviceCommunication, SwitchingOffWaitsForTheRunningDrain) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    BlockingReceiver receiver;
    communication->SetReceiver(&receiver);
    communication->SetConnected(true);
    communication->EnqueueDeviceValues(Batch(1, Variant::FromInt32(1)));
    communication->EnqueueDeviceValues(Batch(2, Variant::FromInt32(2)));
    ASSERT_TRUE(receiver.WaitEntered());

    std::atomic<bool> switchedOff{false};
    std::thread engine([&] {
        communication->SetConnected(false);
        switchedOff = true;
    });
    // The drain is held inside the receiver: switching off cannot have
    // returned (a short look, which can only miss a fault, never invent one).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(switchedOff.load());
    // The gate must open before the join: the engine thread waits for the drain, and the drain
    // waits at the gate.
    receiver.Release();
    engine.join();
    EXPECT_TRUE(switchedOff.load());
    // The batch being delivered arrived; the next one waits for a connection.
    EXPECT_EQ(ValuesOf(receiver.Batches()), std::vector<int32_t>{1});
    EXPECT_EQ(communication->GetQueuedCount(), 1u);
    communication->SetReceiver(nullptr);
}

// Here SetConnected(false) is called from within the drain, so it must not wait for that drain to
// finish, or it would wait for itself forever. Batch 1 is delivered and batch 2 stays queued,
// whichever thread drains first.
TEST(DeviceCommunication, AReceiverMaySwitchTheDeliveryOffFromInsideIt) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    struct SwitchingOff : RecordingReceiver {
        Communication* communication = nullptr;
        void ReceiveDeviceValues(const TQ::ParamValues& values) override {
            RecordingReceiver::ReceiveDeviceValues(values);
            communication->SetConnected(false);
        }
    } receiver;
    receiver.communication = communication.Get();
    communication->SetReceiver(&receiver);
    communication->EnqueueDeviceValues(Batch(1, Variant::FromInt32(1)));
    communication->EnqueueDeviceValues(Batch(2, Variant::FromInt32(2)));
    communication->SetConnected(true);
    communication->DrainDeviceValues();
    EXPECT_EQ(ValuesOf(receiver.Batches()), std::vector<int32_t>{1});
    EXPECT_EQ(communication->GetQueuedCount(), 1u);
    communication->SetReceiver(nullptr);
}

// An exception from the receiver must cost no more than the call that threw it: batch 1 is
// recorded and then throws, and batch 2 still arrives.
TEST(DeviceCommunication, AFailingReceiverDoesNotStopTheDrain) {
    const TQ::RCPtr<Communication> communication(new Communication(1));
    struct Throwing : RecordingReceiver {
        void ReceiveDeviceValues(const TQ::ParamValues& values) override {
            RecordingReceiver::ReceiveDeviceValues(values);
            if (Batches().size() == 1)
                TQ_THROW_RUNTIME("receiver fault");
        }
    } receiver;
    communication->SetReceiver(&receiver);
    communication->EnqueueDeviceValues(Batch(1, Variant::FromInt32(1)));
    communication->EnqueueDeviceValues(Batch(2, Variant::FromInt32(2)));
    communication->SetConnected(true);
    communication->DrainDeviceValues();
    EXPECT_EQ(ValuesOf(receiver.Batches()), (std::vector<int32_t>{1, 2}));
    communication->SetConnected(false);
    communication->SetReceiver(nullptr);
}

// The communication holds one reference to itself, so the count is 3 with two pointers outside.
// Dropping the second pointer leaves just that one, which must then lead to destruction.
TEST(DeviceCommunication, ReleasingTheLastReferenceStopsTheThreadAndDestroysIt) {
    bool destroyed = false;
    struct Watched : Communication {
        explicit Watched(bool& flag) : destroyed(flag) {}
        ~Watched() override { destroyed = true; }
        bool& destroyed;
    };
    TQ::RCPtr<Communication> communication(new Watched(destroyed));
    TQ::RCPtr<Communication> second = communication;
    EXPECT_EQ(communication->GetSelfHeldCount(), 1);
    EXPECT_EQ(communication->GetRefCount(), 3);
    communication = nullptr;
    EXPECT_FALSE(destroyed);
    second = nullptr;
    // Read without waiting, so the destructor must have run before the assignment above returns.
    EXPECT_TRUE(destroyed);
}
