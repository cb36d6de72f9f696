/*
 * Exercises opening, sending, capturing, closing and reopening of MIDI ports by name, with
 * loopback devices standing in for hardware. Each test adds its devices first, then opens ports
 * through the shared comm object. Outgoing bytes pass from the comm to a device's peer or a
 * virtual controller and are checked straight after the send. Incoming bytes go from the device
 * through an open capture port to the recorder, which has to be waited on before its captures are
 * read. The ports live only as long as the tests hold references to them, so dropping an RCPtr is
 * itself a step under test.
 */
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"

#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiCapturePort.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiRenderPort.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiPortTestSupport.h"
#include "TQFramework/Utilities/Storage/SharedBuffer.h"
#include "testing/VirtualController.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace TQ;
using namespace TQ::PortTesting;
using TQ::Testing::ControllerMessageKind;
using TQ::Testing::ControllerRequest;
using TQ::Testing::ReplyFault;
using TQ::Testing::VirtualController;

namespace {

// Turns the framework's array into standard strings in the same order, so that one EXPECT_EQ
// compares both the names and their sequence.
std::vector<std::wstring> PortTexts(const StringArray& names) {
    std::vector<std::wstring> texts;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        texts.push_back(names.GetAt(i)->ToStdWString());
    return texts;
}

// Yields null for an empty reference or any other kind of object, and callers dereference the
// result unchecked, so pass only a capture port that did open. The pointer takes no reference: it
// is good only while some RCPtr holds the port.
LWinmmMidiCapturePort* AsCapture(const RCPtr<LRefCountedObject>& port) {
    return dynamic_cast<LWinmmMidiCapturePort*>(port.Get());
}

// Builds the request body, then frames it as SysEx in place. The checks are EXPECT because gtest's
// ASSERT macros need a function returning void, so after a failure the caller still gets whatever
// bytes were built.
Bytes DumpRequest(uint8_t program) {
    Bytes request;
    EXPECT_EQ(BuildProgramDumpRequest(program, request), S_OK);
    EXPECT_EQ(FrameSysEx(request), S_OK);
    return request;
}

using MidiPortsOverLoopback = LoopbackCommTest;

} // namespace

TEST_F(MidiPortsOverLoopback, ListedPortNamesNumberIdenticalDevices) {
    // The twins are added on either side of "B", yet the expected list puts them together. Numbers
    // go only to names that occur more than once, so "B" stays bare.
    AddDevice("A");
    AddDevice("B");
    AddDevice("A");
    StringArray inputs;
    StringArray outputs;
    ASSERT_EQ(comm->GetCaptureDeviceNames(inputs), S_OK);
    ASSERT_EQ(comm->GetRenderDeviceNames(outputs), S_OK);
    const std::vector<std::wstring> expected = {L"A (1)", L"A (2)", L"B"};
    EXPECT_EQ(PortTexts(inputs), expected);
    EXPECT_EQ(PortTexts(outputs), expected);
}

TEST_F(MidiPortsOverLoopback, TwoIdenticalDevicesRefuseTheBareNameAndOpenByNumber) {
    auto firstPeer = std::make_shared<RecordingPeer>();
    auto secondPeer = std::make_shared<RecordingPeer>();
    AddDevice("Corda One", firstPeer);
    const auto second = AddDevice("Corda One", secondPeer);

    // The output starts out holding an object, so the EXPECT_FALSE checks prove that a refused
    // open clears it. An initially empty reference would pass even if the call never touched it.
    RCPtr<LRefCountedObject> port(new LRefCountedObject());
    EXPECT_EQ(comm->OpenCapturePorts(WString(L"Corda One"), port), E_INVALIDARG);
    EXPECT_FALSE(port);
    EXPECT_EQ(comm->OpenRenderPorts(WString(L"Corda One"), port), E_INVALIDARG);
    EXPECT_FALSE(port);
    // An ambiguous name must not leave a half-made port registered in either direction.
    EXPECT_EQ(comm->GetCapturePortCount() + comm->GetRenderPortCount(), 0u);

    const RCPtr<LRefCountedObject> render = OpenRender(L"Corda One (2)");
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One (2)");
    ASSERT_TRUE(render && capture);
    EXPECT_EQ(comm->SendBytes(render, Bytes{0x90, 0x3C, 0x64}), 3);
    // The silent first peer matters as much as the second one's message: together they show that
    // "(2)" picked exactly one of the twins.
    EXPECT_TRUE(firstPeer->Received().empty());
    EXPECT_EQ(secondPeer->Received(), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));

    ASSERT_EQ(second->SendToHost(Bytes{0xC0, 0x05}), Platform::kMidiOk);
    ASSERT_TRUE(recorder->WaitFor(1));
    const Capture capture0 = recorder->Captures()[0];
    EXPECT_EQ(capture0.bytes, (Bytes{0xC0, 0x05}));
    // A capture carries the device's own name, without the "(2)" used to open it. Twins therefore
    // can't be told apart by name, and the port tag has to do it.
    EXPECT_EQ(capture0.data->GetPortName().ToStdWString(), L"Corda One");
    EXPECT_TRUE(capture0.data->IsFromPort(AsCapture(capture)->GetPortTag().Get()));
}

// Both devices end with "Corda One", so matching by ending alone would find two candidates. The
// exact match has to win before endings are considered.
TEST_F(MidiPortsOverLoopback, AnExactNameOpensThatDeviceAndAnEndingOpensTheOnlyOne) {
    auto studioPeer = std::make_shared<RecordingPeer>();
    auto cordaPeer = std::make_shared<RecordingPeer>();
    AddDevice("Studio Corda One", studioPeer);
    AddDevice("Corda One", cordaPeer);

    // "Corda One" is listed as it is: that device, though the first one listed
    // ends with the same name.
    const RCPtr<LRefCountedObject> corda = OpenRender(L"Corda One");
    ASSERT_TRUE(corda);
    EXPECT_EQ(comm->SendBytes(corda, Bytes{0xF8}), 1);
    EXPECT_EQ(cordaPeer->Received(), (std::vector<Bytes>{{0xF8}}));
    EXPECT_TRUE(studioPeer->Received().empty());

    // Only one listed name ends with "dio Corda One".
    const RCPtr<LRefCountedObject> byEnding = OpenRender(L"dio corda one");
    // The requested text is in lower case while the device is "Studio Corda One", so matching by
    // ending ignores case as well.
    ASSERT_TRUE(byEnding);
    EXPECT_EQ(comm->SendBytes(byEnding, Bytes{0xFE}), 1);
    EXPECT_EQ(studioPeer->Received(), (std::vector<Bytes>{{0xFE}}));
}

TEST_F(MidiPortsOverLoopback, NamesThatSelectNoDeviceOpenNothing) {
    AddDevice("Studio Corda One");
    struct Row {
        const wchar_t* name;
        HRESULT result;
    };
    // A name that matches nothing gives E_FAIL, unlike the E_INVALIDARG of an ambiguous one.
    // "Corda One (2)" fails because a lone device is listed without a number, so no listed name
    // ends that way.
    const Row rows[] = {
        {L"Nothing Here", E_FAIL},
        {L"Studio Corda", E_FAIL}, // inside the device's name, not at its end
        {L"Corda One (2)", E_FAIL},
        {L"", E_FAIL},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Fresh objects for every row, so each failed open has something to clear and no row can
        // pass on the result of the one before.
        RCPtr<LRefCountedObject> capture(new LRefCountedObject());
        RCPtr<LRefCountedObject> render(new LRefCountedObject());
        EXPECT_EQ(comm->OpenCapturePorts(WString(rows[i].name), capture), rows[i].result) << "row " << i;
        EXPECT_EQ(comm->OpenRenderPorts(WString(rows[i].name), render), rows[i].result) << "row " << i;
        EXPECT_FALSE(capture) << "row " << i;
        EXPECT_FALSE(render) << "row " << i;
    }
    EXPECT_EQ(comm->GetCapturePortCount() + comm->GetRenderPortCount(), 0u);
}

TEST_F(MidiPortsOverLoopback, OpeningANameAgainGivesTheSamePort) {
    AddDevice("Corda One");
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    const RCPtr<LRefCountedObject> render = OpenRender(L"Corda One");
    ASSERT_TRUE(capture && render);
    // The tag stands for one opening of the device. Comparing it again after the repeated opens
    // shows that the device was not closed and reopened behind the same port object.
    const RCPtr<LMidiPortTag> tag = AsCapture(capture)->GetPortTag();

    EXPECT_EQ(OpenCapture(L"Corda One"), capture);
    // The lookup of ports already open must ignore case just as the device lookup does; otherwise
    // this spelling would make a second port and raise the count to 2.
    EXPECT_EQ(OpenCapture(L"CORDA ONE"), capture);
    EXPECT_EQ(OpenRender(L"corda one"), render);
    EXPECT_EQ(comm->GetCapturePortCount(), 1u);
    EXPECT_EQ(comm->GetRenderPortCount(), 1u);
    // Still the same opening of the device.
    EXPECT_EQ(AsCapture(capture)->GetPortTag(), tag);
}

TEST_F(MidiPortsOverLoopback, ReleasingThePortClosesItAndLeavesTheList) {
    const auto device = AddDevice("Corda One");
    RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    RCPtr<LRefCountedObject> render = OpenRender(L"Corda One");
    // Holding a reference keeps the old tag alive after its port is gone, so the tag of the later
    // opening can't reuse its address and compare equal by accident.
    const RCPtr<LMidiPortTag> firstTag = AsCapture(capture)->GetPortTag();
    ASSERT_EQ(comm->GetCapturePortCount(), 1u);

    // These are the last references. The counts drop at once, which shows that the comm lists its
    // ports without keeping them alive.
    capture = nullptr;
    render = nullptr;
    EXPECT_EQ(comm->GetCapturePortCount(), 0u);
    EXPECT_EQ(comm->GetRenderPortCount(), 0u);

    // A new open makes a new port with a new opening of the device.
    capture = OpenCapture(L"Corda One");
    ASSERT_TRUE(capture);
    EXPECT_NE(AsCapture(capture)->GetPortTag(), firstTag);
    ASSERT_EQ(device->SendToHost(Bytes{0xFE}), Platform::kMidiOk);
    ASSERT_TRUE(recorder->WaitFor(1));
    // Checks both tags, because a message matching the old one would mean that the new opening had
    // inherited the identity of the closed port.
    EXPECT_FALSE(recorder->Captures()[0].data->IsFromPort(firstTag.Get()));
    EXPECT_TRUE(recorder->Captures()[0].data->IsFromPort(AsCapture(capture)->GetPortTag().Get()));
}

// SendBytes returns either a byte count or an HRESULT in the same signed value. Failure codes are
// negative there, so they can't be mistaken for a count.
TEST_F(MidiPortsOverLoopback, SendResultsFollowTheMessage) {
    auto peer = std::make_shared<RecordingPeer>();
    AddDevice("Corda One", peer);
    const RCPtr<LRefCountedObject> render = OpenRender(L"Corda One");
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    ASSERT_TRUE(render && capture);

    struct Row {
        Bytes bytes;
        int32_t result;
        Bytes sent; // what reaches the device (nothing when empty)
    };
    // As long as the program dump reply used further down, so a long message is covered as well as
    // the short ones.
    const Bytes dump = WholeSysEx(2902);
    // The result counts the bytes of the message that goes out, not those passed in: {0x90, 0x3C}
    // returns 3 after padding, and {0xC0, 0x05, 0x06, 0x07} returns 2 after trimming. In the last
    // row 0x80 stands where a data byte belongs, and data bytes must be below 0x80.
    const Row rows[] = {
        {{0xC0, 0x05}, 2, {0xC0, 0x05}},
        {{0x90, 0x3C, 0x64}, 3, {0x90, 0x3C, 0x64}},
        {{0xF8}, 1, {0xF8}},
        {{0xFE}, 1, {0xFE}},
        {{0xE0, 0x00, 0x40}, 3, {0xE0, 0x00, 0x40}},
        {{0xD0, 0x10}, 2, {0xD0, 0x10}},
        {{0xF1, 0x12}, 2, {0xF1, 0x12}},
        {{0xF2, 0x01, 0x02}, 3, {0xF2, 0x01, 0x02}},
        {{0xF3, 0x05}, 2, {0xF3, 0x05}},
        {{0xF6}, 1, {0xF6}},
        // Missing data bytes go out as 0; extra ones are not sent.
        {{0x90, 0x3C}, 3, {0x90, 0x3C, 0x00}},
        {{0xC0, 0x05, 0x06, 0x07}, 2, {0xC0, 0x05}},
        {WholeSysEx(6), 6, WholeSysEx(6)},
        {dump, 2902, dump},
        {{}, E_INVALIDARG, {}},
        // Not one message: loose data bytes, an unterminated or broken SysEx.
        {{0x3C, 0x64}, E_INVALIDARG, {}},
        {{0xF0, 0x01, 0x02}, E_INVALIDARG, {}},
        {{0xF7}, E_INVALIDARG, {}},
        {{0xF0, 0x01, 0x90, 0xF7}, E_INVALIDARG, {}},
        {{0x90, 0x80, 0x10}, E_INVALIDARG, {}},
    };
    // Running total of messages the peer should hold. Rows with an empty "sent" must leave it
    // unchanged, so a refused message that leaked out would show. Fourteen of the twenty rows send
    // something, so it ends at 14.
    size_t sentCount = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(comm->SendBytes(render, rows[i].bytes), rows[i].result) << "row " << i;
        // Read without waiting: the test relies on the loopback handing the message to the peer
        // before SendBytes returns.
        const std::vector<Bytes> received = peer->Received();
        if (!rows[i].sent.empty()) {
            ++sentCount;
            // Has to be an ASSERT, since calling back() on an empty vector in the next check would
            // be undefined.
            ASSERT_EQ(received.size(), sentCount) << "row " << i;
            EXPECT_EQ(received.back(), rows[i].sent) << "row " << i;
        } else {
            EXPECT_EQ(received.size(), sentCount) << "row " << i;
        }
    }

    // Not a render port.
    EXPECT_EQ(comm->SendBytes(capture, Bytes{0xF8}), E_INVALIDARG);
    // Neither an empty reference nor an object of an unrelated class may be taken for a port; both
    // must be refused by result code rather than by a crash.
    EXPECT_EQ(comm->SendBytes(RCPtr<LRefCountedObject>(), Bytes{0xF8}), E_INVALIDARG);
    EXPECT_EQ(comm->SendBytes(RCPtr<LRefCountedObject>(new LRefCountedObject()), Bytes{0xF8}), E_INVALIDARG);

    // The framework's byte arrays and buffers send the same way.
    Array<int8_t> programChange;
    // 0xC0 is 192, beyond the range of int8_t, and is stored as -64 with the same bits. The send
    // must read it back as an unsigned status byte.
    programChange.Add(static_cast<int8_t>(0xC0));
    programChange.Add(5);
    EXPECT_EQ(comm->SendBytes(render, programChange), 2);
    EXPECT_EQ(comm->SendBytes(render, Array<int8_t>()), E_INVALIDARG);
    const RCPtr<LIBuffer> buffer = LBufferT<1, 0, 8, char*>::Create(static_cast<uint32_t>(dump.size()));
    std::copy(dump.begin(), dump.end(), static_cast<uint8_t*>(buffer->GetRawData()));
    EXPECT_EQ(comm->SendBuffer(render, *buffer), 2902);
    // Two more than the table sent: the program change and the buffer. The empty array in between
    // was refused and adds nothing.
    EXPECT_EQ(peer->Received().size(), sentCount + 2);
    EXPECT_EQ(peer->Received().back(), dump);
}

TEST_F(MidiPortsOverLoopback, CapturedShortMessagesKeepTheirLengths) {
    const auto device = AddDevice("Corda One");
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    ASSERT_TRUE(capture);
    // Mixes one-, two- and three-byte messages, so a capture of fixed length would fail. {0x80,
    // 0x3C, 0x00} ends in a real zero, so the length has to follow from the status byte and not
    // from trimming zeros.
    const std::vector<Bytes> messages = {
        {0x90, 0x3C, 0x64},
        {0x80, 0x3C, 0x00},
        {0xB0, 0x07, 0x7F},
        {0xE0, 0x00, 0x40},
        {0xC0, 0x05},
        {0xD0, 0x10},
        {0xFE},
        {0xF8},
        {0xF1, 0x12},
        {0xF2, 0x01, 0x02},
        {0xF3, 0x05},
        {0xF6},
    };
    for (const Bytes& message : messages)
        ASSERT_EQ(device->SendToHost(message), Platform::kMidiOk);
    ASSERT_TRUE(recorder->WaitFor(messages.size()));
    const std::vector<Capture> captures = recorder->Captures();
    ASSERT_EQ(captures.size(), messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(captures[i].bytes, messages[i]) << "message " << i;
        // The cast compares both addresses as pointers to the same base class, which is what
        // identifies the comm as the sender of the notification.
        EXPECT_EQ(captures[i].sender, static_cast<const LNotificationDistributor*>(comm.Get()))
            << "message " << i;
    }
    // Running status is expanded into whole messages.
    ASSERT_EQ(device->SendToHost(Bytes{0x90, 0x40, 0x10, 0x41, 0x11}), Platform::kMidiOk);
    // Five bytes make two messages: the second pair, 0x41 0x11, has no status byte of its own and
    // takes over 0x90. Hence the wait for two more.
    ASSERT_TRUE(recorder->WaitFor(messages.size() + 2));
    const std::vector<Bytes> all = recorder->Messages();
    EXPECT_EQ(all[messages.size()], (Bytes{0x90, 0x40, 0x10}));
    EXPECT_EQ(all[messages.size() + 1], (Bytes{0x90, 0x41, 0x11}));
}

TEST_F(MidiPortsOverLoopback, AChunkedDumpReplyArrivesOnceAndWhole) {
    const auto controller = VirtualController::PlugInto(*backend);
    const RCPtr<LRefCountedObject> render = OpenRender(L"Corda One");
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    ASSERT_TRUE(render && capture);
    // Must be set before the request goes out, since the request triggers the reply. At 256 bytes
    // a chunk, 2902 bytes arrive as eleven full chunks and a last one of 86, which the port has to
    // join.
    controller->SetFault(ControllerRequest::ProgramDump, ReplyFault{.chunkSize = 256, .chunkGapMs = 1});

    EXPECT_EQ(comm->SendBytes(render, DumpRequest(3)), 9);
    ASSERT_TRUE(recorder->WaitFor(1));
    // A message sent after the reply marks the end of what the reply brought.
    ASSERT_EQ(controller->SendToHost(Bytes{0xFE}), Platform::kMidiOk);
    ASSERT_TRUE(recorder->WaitFor(2));
    const std::vector<Capture> captures = recorder->Captures();
    // One dump and one marker. A reply delivered chunk by chunk, or twice, would put further
    // captures ahead of the marker.
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0].bytes.size(), 2902u);
    EXPECT_EQ(captures[0].bytes, controller->MakeProgramDumpReply(3));
    EXPECT_TRUE(IsProgramDumpReply(captures[0].bytes));
    EXPECT_EQ(captures[0].timeStamp, 0u);
    EXPECT_EQ(captures[1].bytes, (Bytes{0xFE}));
}

TEST_F(MidiPortsOverLoopback, AnUnterminatedSysExIsCappedAndDropped) {
    const auto device = AddDevice("Corda One");
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    ASSERT_TRUE(capture);
    // Longer than the 64 KiB limit and never ended by an F7: cut short by
    // the next status byte.
    Bytes endless(Platform::kMidiSysExLimit + 4000, 0x01);
    // Only the first byte is a status byte; the 0x01 filler is plain data, so nothing inside the
    // message can end it early.
    endless.front() = 0xF0;
    ASSERT_EQ(device->SendToHost(endless, Platform::MidiLoopbackSendOptions{.chunkSize = 256}),
              Platform::kMidiOk);
    // This status byte does two jobs: it ends the oversized message and starts one that must
    // itself arrive whole, so the port has to recover without losing it.
    ASSERT_EQ(device->SendToHost(Bytes{0x90, 0x3C, 0x64}), Platform::kMidiOk);
    // One within the limit still arrives.
    const Bytes fits = WholeSysEx(Platform::kMidiSysExLimit);
    ASSERT_EQ(device->SendToHost(fits, Platform::MidiLoopbackSendOptions{.chunkSize = 256}),
              Platform::kMidiOk);
    ASSERT_TRUE(recorder->WaitFor(2));
    const std::vector<Bytes> messages = recorder->Messages();
    // Exactly two, so no shortened piece of the oversized message was delivered. The message of
    // exactly kMidiSysExLimit bytes did arrive, which makes the limit inclusive.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (Bytes{0x90, 0x3C, 0x64}));
    EXPECT_EQ(messages[1], fits);
    // Many chunks arrive after the limit is passed, yet one line is expected: the drop is reported
    // once per message, not per chunk. The search depends on the words "longer than" in the log
    // text.
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.find("longer than") != std::string::npos; }),
        1);
}

TEST_F(MidiPortsOverLoopback, NothingOfAClosedPortIsDeliveredAfterItsClose) {
    const auto closing = AddDevice("Closing");
    const auto staying = AddDevice("Staying");
    RCPtr<LRefCountedObject> closingPort = OpenCapture(L"Closing");
    const RCPtr<LRefCountedObject> stayingPort = OpenCapture(L"Staying");
    ASSERT_TRUE(closingPort && stayingPort);
    // Taken while the port is open, because the counting below still needs it after the port
    // object has been released.
    const RCPtr<LMidiPortTag> closingTag = AsCapture(closingPort)->GetPortTag();

    // A stream still arriving while the port closes.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(closing->SendToHost(Bytes{0xB0, 0x01, static_cast<uint8_t>(i & 0x7F)}), Platform::kMidiOk);
    // Closes the device while the reference is still held, so a closed port object exists for a
    // while before its final release further down.
    AsCapture(closingPort)->Close();
    EXPECT_FALSE(AsCapture(closingPort)->IsOpen());
    EXPECT_FALSE(AsCapture(closingPort)->IsDevicePresent());
    // Messages are delivered in the order queued: once this one is through,
    // everything the port queued before its close is through too.
    comm->QueueCapturedData(LMidiCaptureNotificationData::Create(nullptr, Bytes{0xFA}, 0));
    // Any one of the 200 stream messages can satisfy this wait, so it shows only that delivery has
    // begun. The marker wait below is what proves the queue has drained.
    ASSERT_TRUE(recorder->WaitFor(1));
    // Counts by tag, since bytes alone don't tell which port a message came through.
    auto countFromClosing = [&] {
        const std::vector<Capture> captures = recorder->Captures();
        return std::count_if(captures.begin(), captures.end(),
                             [&](const Capture& c) { return c.data->IsFromPort(closingTag.Get()); });
    };
    // Waits until the marker is the newest message. With 150 recorded and another message last, it
    // waits for 151 and looks again; it gives up when that wait fails. It works only if nothing is
    // sent after the marker, as a later message would hide it.
    auto waitForMarker = [&](uint8_t marker) {
        for (;;) {
            const std::vector<Bytes> messages = recorder->Messages();
            if (!messages.empty() && messages.back() == Bytes{marker})
                return true;
            if (!recorder->WaitFor(messages.size() + 1))
                return false;
        }
    };
    ASSERT_TRUE(waitForMarker(0xFA));
    // The test compares against this count and doesn't demand all 200, so it sets no rule for how
    // much of the stream a close lets through.
    const auto before = countFromClosing();

    // Later bytes of the closed device, then of the open one, and the port's
    // last release: nothing more of the closed port arrives.
    ASSERT_EQ(closing->SendToHost(Bytes{0x90, 0x3C, 0x64}), Platform::kMidiOk);
    // Released between two sends, so the device speaks once to a closed port that still exists and
    // once after the reference is gone.
    closingPort = nullptr;
    ASSERT_EQ(closing->SendToHost(Bytes{0x90, 0x3D, 0x64}), Platform::kMidiOk);
    ASSERT_EQ(staying->SendToHost(Bytes{0xFC}), Platform::kMidiOk);
    ASSERT_TRUE(waitForMarker(0xFC));
    // The 0xFC from the open port was sent last and delivery keeps its order, so anything from the
    // closed port would have been recorded before it.
    EXPECT_EQ(countFromClosing(), before);
    EXPECT_EQ(comm->GetCapturePortCount(), 1u);
}

TEST_F(MidiPortsOverLoopback, CapturedMessagesOutliveTheirPort) {
    const auto device = AddDevice("Corda One");
    RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    ASSERT_TRUE(capture);
    ASSERT_EQ(device->SendToHost(Bytes{0xC0, 0x07}), Platform::kMidiOk);
    ASSERT_TRUE(recorder->WaitFor(1));
    // This reference keeps the notification alive on its own; the checks after the release show
    // that its name and bytes don't depend on the port.
    const RCPtr<LMidiCaptureNotificationData> data = recorder->Captures()[0].data;
    capture = nullptr; // the port is destroyed
    EXPECT_EQ(comm->GetCapturePortCount(), 0u);
    EXPECT_EQ(data->GetPortName().ToStdWString(), L"Corda One");
    EXPECT_EQ(Bytes(data->GetBytes().begin(), data->GetBytes().end()), (Bytes{0xC0, 0x07}));
}

TEST_F(MidiPortsOverLoopback, AnUnpluggedDeviceIsOpenedAgainWhenItReturns) {
    const auto controller = VirtualController::PlugInto(*backend);
    const RCPtr<LRefCountedObject> capture = OpenCapture(L"Corda One");
    const RCPtr<LRefCountedObject> render = OpenRender(L"Corda One");
    ASSERT_TRUE(capture && render);
    const Bytes identityRequest = BuildIdentityRequest();

    controller->Unplug();
    // The port object survives the unplugging and merely reports its device as missing, which lets
    // the same object be used again after the return.
    EXPECT_FALSE(AsCapture(capture)->IsDevicePresent());
    EXPECT_EQ(comm->SendBytes(render, identityRequest), E_FAIL);
    RCPtr<LRefCountedObject> again;
    // Opening must fail even though a port of that name is still held: handing back the existing
    // one would report success for a missing device.
    EXPECT_EQ(comm->OpenCapturePorts(WString(L"Corda One"), again), E_FAIL);
    EXPECT_EQ(comm->OpenRenderPorts(WString(L"Corda One"), again), E_FAIL);
    EXPECT_FALSE(again);

    controller->Replug();
    // Opening by name brings the existing ports back to life, so whoever still holds them needn't
    // swap references. The presence checks come after these opens and so don't show what the
    // replug does by itself.
    EXPECT_EQ(OpenCapture(L"Corda One"), capture);
    EXPECT_EQ(OpenRender(L"Corda One"), render);
    EXPECT_TRUE(AsCapture(capture)->IsDevicePresent());
    EXPECT_TRUE(dynamic_cast<LWinmmMidiRenderPort*>(render.Get())->IsDevicePresent());
    EXPECT_EQ(comm->SendBytes(render, identityRequest), 6);
    ASSERT_TRUE(recorder->WaitFor(1));
    EXPECT_EQ(recorder->Captures()[0].bytes, controller->MakeIdentityReply());
    EXPECT_TRUE(recorder->Captures()[0].data->IsFromPort(AsCapture(capture)->GetPortTag().Get()));
    // Two requests were sent but one arrived: the one refused while unplugged was dropped, not
    // kept and sent on the return.
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::IdentityRequest), 1u);
}
