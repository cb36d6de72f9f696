/*
 * Checks how captured MIDI messages keep their data, return to their pool and travel from
 * QueueCapturedData to the registered clients. The delivery tests share the LoopbackCommTest
 * fixture, whose comm calls handlers on a worker thread and whose recorder registered before the
 * clients a test adds. Later clients are called first, so once the recorder has counted a message,
 * the added clients have been through it too. That is why the tests wait on the recorder before
 * they look at anything else.
 */
#include "Panel/Engine/PresetEditorCommon/IMidiFilter.h"
#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiPortTestSupport.h"
#include "TQFramework/Notification/NotificationCenter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace TQ;
using namespace TQ::PortTesting;

namespace {

// Accepts the messages whose status byte passes a test.
class StatusFilter : public LIMidiFilter {
public:
    explicit StatusFilter(std::function<bool(uint8_t)> accept) : m_accept(std::move(accept)) {}
    // The count is tested first, so an empty message is refused without reading bytes[0].
    bool Accept(const uint8_t* bytes, uint32_t count) override { return count > 0 && m_accept(bytes[0]); }

private:
    std::function<bool(uint8_t)> m_accept;
};

// Has no port tag, as the delivery tests look only at bytes, time stamps and routing.
RCPtr<LMidiCaptureNotificationData> Message(const Bytes& bytes, uint32_t timeStamp = 0) {
    return LMidiCaptureNotificationData::Create(nullptr, bytes, timeStamp);
}

using MidiCaptureDelivery = LoopbackCommTest;

} // namespace

TEST(MidiCaptureData, HoldsItsBytesTimeStampAndPortTag) {
    const RCPtr<LMidiPortTag> tag = LMidiPortTag::Create(WString(L"Corda One"));
    const RCPtr<LMidiCaptureNotificationData> shortMessage =
        LMidiCaptureNotificationData::Create(tag, Bytes{0x90, 0x3C, 0x64}, 1234);
    EXPECT_EQ(Bytes(shortMessage->GetBytes().begin(), shortMessage->GetBytes().end()),
              (Bytes{0x90, 0x3C, 0x64}));
    EXPECT_EQ(shortMessage->GetCount(), 3u);
    EXPECT_EQ(shortMessage->GetTimeStamp(), 1234u);
    EXPECT_EQ(shortMessage->GetPortName().ToStdWString(), L"Corda One");
    EXPECT_TRUE(shortMessage->IsFromPort(tag.Get()));
    // A null tag doesn't match a message that carries one.
    EXPECT_FALSE(shortMessage->IsFromPort(nullptr));

    // A long message beside the three-byte one above, this time without a tag: its port name is
    // empty and it belongs to no named port.
    const Bytes dump = WholeSysEx(2902);
    const RCPtr<LMidiCaptureNotificationData> longMessage =
        LMidiCaptureNotificationData::Create(nullptr, dump, 0);
    EXPECT_EQ(Bytes(longMessage->GetBytes().begin(), longMessage->GetBytes().end()), dump);
    EXPECT_TRUE(longMessage->GetPortName().IsEmpty());
    EXPECT_FALSE(longMessage->IsFromPort(tag.Get()));
}

TEST(MidiCaptureData, AReleasedMessageGoesBackToItsPool) {
    auto& pool = LMidiCaptureNotificationData::GetPool();
    RCPtr<LMidiCaptureNotificationData> message = Message(Bytes{0xFE});
    // Kept only to compare addresses; the message is not reached through it after the release.
    const void* cell = message.Get();
    // Read while the message is still held, so the release must add one and the next Create take
    // it away again: 4 free cells would become 5, then 4.
    const uint32_t freeBefore = pool.GetFreeCount();
    message = nullptr;
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1);
    message = Message(Bytes{0xF8});
    EXPECT_EQ(static_cast<const void*>(message.Get()), cell);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore);
}

TEST_F(MidiCaptureDelivery, TheLaterClientIsCalledFirstOnTheWorker) {
    std::mutex lock;
    std::vector<std::string> order;
    // Builds a handler that appends its client's name. It refers to lock and order, which must
    // outlive the registrations; order is written on the worker and read here, hence the lock.
    auto note = [&](const char* who) {
        return [&lock, &order, who](const Capture&) {
            std::lock_guard<std::mutex> hold(lock);
            order.push_back(who);
        };
    };
    const RCPtr<CaptureRecorder> first(new CaptureRecorder(note("first")));
    const RCPtr<CaptureRecorder> second(new CaptureRecorder(note("second")));
    first->RegisterNotification(comm.Get(), L"NID_MIDI_DATA_CAPTURED");
    second->RegisterNotification(comm.Get(), L"NID_MIDI_DATA_CAPTURED");

    comm->QueueCapturedData(Message(Bytes{0xF8}));
    ASSERT_TRUE(recorder->WaitFor(1));
    {
        std::lock_guard<std::mutex> hold(lock);
        // The fixture's recorder registered before both.
        EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    }
    const Capture capture = second->Captures().at(0);
    // Handlers run away from the queueing thread, and both clients are called on the same one.
    EXPECT_NE(capture.thread, std::this_thread::get_id());
    EXPECT_EQ(capture.thread, recorder->Captures().at(0).thread);
    EXPECT_EQ(capture.sender, static_cast<const LNotificationDistributor*>(comm.Get()));
    first->UnregisterAll();
    second->UnregisterAll();
}

TEST_F(MidiCaptureDelivery, AFilterChoosesWhatItsClientReceives) {
    const RCPtr<CaptureRecorder> filtered(new CaptureRecorder());
    filtered->RegisterNotification(comm.Get(), L"NID_MIDI_DATA_CAPTURED");
    const RCPtr<LIMidiFilter> sysExOnly(new StatusFilter([](uint8_t status) { return status == 0xF0; }));
    // The mask removes the channel, so 0x90 to 0x9F pass. The SysEx start 0xF0 and the clock 0xF8
    // both give 0xF0 and are refused.
    const RCPtr<LIMidiFilter> notesOnly(
        new StatusFilter([](uint8_t status) { return (status & 0xF0) == 0x90; }));
    const Bytes note = {0x90, 0x3C, 0x64};
    const Bytes sysEx = WholeSysEx(10);
    const Bytes clock = {0xF8};

    // The steps run in order on one client, so each also checks that its filter takes the place of
    // the one before.
    struct Step {
        RCPtr<LIMidiFilter> filter;
        std::vector<Bytes> received; // of note, SysEx and clock
    };
    const Step steps[] = {
        {nullptr, {note, sysEx, clock}},
        {sysExOnly, {sysEx}},
        {notesOnly, {note}},             // replaces the filter
        {nullptr, {note, sysEx, clock}}, // removes it
    };
    size_t delivered = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Safe to change here because the previous step waited until its three messages had been
        // delivered; none can still meet the new filter.
        EXPECT_EQ(comm->SetMidiFilter(filtered.Get(), steps[i].filter), S_OK) << "step " << i;
        EXPECT_EQ(comm->GetMidiFilter(filtered.Get()), steps[i].filter) << "step " << i;
        // The recorder keeps the captures of earlier steps, so this step's begin at this index: 0,
        // 3, 4 and 5 for the four steps.
        const size_t before = filtered->Count();
        for (const Bytes& bytes : {note, sysEx, clock})
            comm->QueueCapturedData(Message(bytes));
        // The fixture's recorder has no filter and gains three messages a step, 12 by the end.
        delivered += 3;
        // The unfiltered recorder is called after the filtered one.
        ASSERT_TRUE(recorder->WaitFor(delivered)) << "step " << i;
        const std::vector<Bytes> all = filtered->Messages();
        EXPECT_EQ(std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  steps[i].received)
            << "step " << i;
    }
    // Other clients are not affected by a client's filter.
    EXPECT_FALSE(comm->GetMidiFilter(recorder.Get()));
    EXPECT_EQ(recorder->Count(), delivered);
    filtered->UnregisterAll();
}

TEST_F(MidiCaptureDelivery, MessagesQueuedDuringAHandlerFollowInArrivalOrder) {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    // Blocks the worker on the one SysEx message and lets the others through. This client
    // registered after the fixture's recorder, so it holds the message before the recorder sees
    // it.
    const RCPtr<CaptureRecorder> slow(new CaptureRecorder([&](const Capture& capture) {
        if (capture.bytes != Bytes{0xF0, 0x01, 0xF7})
            return;
        std::unique_lock<std::mutex> hold(lock);
        entered = true;
        changed.notify_all();
        // Waiting lets go of the lock, so the test can take it to set released.
        changed.wait(hold, [&] { return released; });
    }));
    slow->RegisterNotification(comm.Get(), L"NID_MIDI_DATA_CAPTURED");

    comm->QueueCapturedData(Message(Bytes{0xF0, 0x01, 0xF7}));
    {
        std::unique_lock<std::mutex> hold(lock);
        // Nothing more is queued until the worker is known to be inside the handler; otherwise the
        // messages might not arrive during it.
        ASSERT_TRUE(changed.wait_for(hold, kPatience, [&] { return entered; }));
    }
    std::vector<Bytes> queued;
    for (int i = 0; i < 100; ++i) {
        // The last byte numbers the messages from 0 to 99, so a swapped, lost or repeated one
        // shows in the comparison.
        queued.push_back(Bytes{0xB0, 0x07, static_cast<uint8_t>(i)});
        comm->QueueCapturedData(Message(queued.back()));
    }
    EXPECT_EQ(recorder->Count(), 0u); // the first message is still in the slow handler
    {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
    }
    changed.notify_all();
    // The hundred queued messages and the SysEx that held them up, 101 in all.
    ASSERT_TRUE(recorder->WaitFor(queued.size() + 1));
    std::vector<Bytes> expected = {Bytes{0xF0, 0x01, 0xF7}};
    expected.insert(expected.end(), queued.begin(), queued.end());
    EXPECT_EQ(recorder->Messages(), expected);
    EXPECT_EQ(slow->Messages(), expected);
    // The handler refers to this test's locals, so it must not be called once they are gone.
    slow->UnregisterAll();
}

TEST_F(MidiCaptureDelivery, TheTargetCentreGetsEachMessagePosted) {
    const RCPtr<LNotificationCenter> centre = LNotificationCenter::Create(WString(L"midi test"));
    const RCPtr<CaptureRecorder> centreClient(new CaptureRecorder());
    centreClient->RegisterNotification(centre.Get(), L"NID_MIDI_DATA_CAPTURED");
    // The call returns the target it replaces: none here, and centre when the target is cleared
    // below.
    EXPECT_FALSE(comm->SetNotificationTarget(centre));
    EXPECT_EQ(comm->GetNotificationTarget(), centre);

    comm->QueueCapturedData(Message(Bytes{0xC0, 0x05}, 77));
    // Posting comes before delivery, so the post is in the queue by now.
    ASSERT_TRUE(recorder->WaitFor(1));
    // A posted message stays in the centre's queue until DispatchQueued runs, and the client is
    // then called on the dispatching thread, here the test's own.
    EXPECT_EQ(centreClient->Count(), 0u);
    centre->DispatchQueued(false);
    ASSERT_EQ(centreClient->Count(), 1u);
    const Capture posted = centreClient->Captures()[0];
    EXPECT_EQ(posted.bytes, (Bytes{0xC0, 0x05}));
    EXPECT_EQ(posted.timeStamp, 77u);
    EXPECT_EQ(posted.thread, std::this_thread::get_id());
    EXPECT_EQ(posted.data, recorder->Captures()[0].data);

    // Without a target the next message still reaches the recorder, but the dispatch finds nothing
    // new and the centre's client stays at one.
    EXPECT_EQ(comm->SetNotificationTarget(nullptr), centre);
    comm->QueueCapturedData(Message(Bytes{0xF8}));
    ASSERT_TRUE(recorder->WaitFor(2));
    centre->DispatchQueued(false);
    EXPECT_EQ(centreClient->Count(), 1u);
    centreClient->UnregisterAll();
}

TEST_F(MidiCaptureDelivery, WithNobodyToTellAMessageIsDropped) {
    recorder->UnregisterAll();
    // The test keeps its own reference, so the count can still be read after the worker has let
    // go.
    const RCPtr<LMidiCaptureNotificationData> message = Message(Bytes{0xFE});
    comm->QueueCapturedData(message);
    // A null message must be tolerated as well and reach nobody.
    comm->QueueCapturedData(nullptr);
    // The job lets go of the message once it is done with it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // With no client left to signal the end, the reference count is polled: 1 means that only the
    // test holds the message. The deadline keeps a leaked reference from hanging the test, and the
    // check below then fails.
    while (message->GetRefCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(message->GetRefCount(), 1);
    EXPECT_EQ(recorder->Count(), 0u);
}
