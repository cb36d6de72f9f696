/*
 * Checks the virtual controller without a socket: where parameters lie in the program data, what
 * the nine slots hold and refuse, and how messages are recorded, answered and spoiled by faults.
 * The earlier tests hand a message straight to OnMessageFromHost and read the records as soon as
 * it returns. The tests on VirtualControllerLoopback send through a MidiLoopbackBackend instead,
 * where replies are collected by the input's callback and have to be waited for.
 */
#include "testing/VirtualController.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Platform/MidiLoopbackBackend.h"
#include "testing/tests/ControllerTestMessages.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace TQ::Testing;

namespace {

using namespace TQ::Testing::ControllerTest;

// The universal MIDI identity request. The 0x7F at index 2 addresses any device; a test below puts
// 0x10 there to make a request that is not answered.
const Bytes kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// Copies count bytes starting at from. The caller sees to it that from + count is at most
// bytes.size().
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

} // namespace

TEST(VirtualControllerLayout, ValuesLieWhereTheWireFormatPutsThem) {
    // Wire offsets count from the F0; the program data starts at offset 8.
    struct Row {
        int32_t id;
        size_t wireOffset;
        size_t width;
    };
    // Neighbouring rows check each other: id 13 takes 1 byte at 36, id 14 takes 2 at 37, and id 15
    // follows at 39. Id 1732, 1 byte at 2900, is the end of the data, right before the F7 at 2901.
    const Row rows[] = {
        {0, 8, 16},     {1, 24, 1},    {13, 36, 1},    {14, 37, 2},    {15, 39, 1},     {154, 178, 1},
        {155, 179, 16}, {156, 195, 1}, {159, 198, 1},  {160, 199, 16}, {190, 319, 16},  {191, 335, 1},
        {196, 340, 1},  {197, 341, 3}, {708, 1874, 3}, {709, 1877, 1}, {1732, 2900, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        // ParamDataOffset counts from the start of the program data, so the 8 bytes before it are
        // added: id 14 is at 29 in the data and at 37 on the wire.
        EXPECT_EQ(VirtualController::ParamDataOffset(row.id) + 8, row.wireOffset);
        EXPECT_EQ(VirtualController().GetParamBytes(0, row.id).size(), row.width);
    }
    EXPECT_EQ(VirtualController::DefaultProgramData().size(), 2893u);
}

// The slots are compared whole with DefaultProgramData, and five parameters also with the table in
// DeviceParamTable, a source outside the controller. The five ids cover widths of 1, 2, 3 and 16
// bytes.
TEST(VirtualControllerSlots, EverySlotStartsWithTheModelDefaults) {
    VirtualController controller;
    for (uint32_t slot = 0; slot < VirtualController::kSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(controller.GetProgramData(slot), VirtualController::DefaultProgramData());
        for (int32_t id : {0, 14, 155, 197, 1732}) {
            const std::span<const uint8_t> expected = TQ::DeviceParamTable::GetDefaultBytes(id);
            EXPECT_EQ(controller.GetParamBytes(slot, id), Bytes(expected.begin(), expected.end()))
                << "id " << id;
        }
    }
    // A value written out here, so that the check does not rest on the table alone.
    EXPECT_EQ(controller.GetParamBytes(0, 14), (Bytes{0x00, 0x78}));
}

// Tries values just past the edge: slot 9 after 0 to 8, 2892 bytes for 2893, id 1733 after 1732,
// id -1, and one byte for the two of id 14. A bad slot or id throws out_of_range, a bad size
// invalid_argument, and slot 0 keeps its defaults because a refused write stores nothing.
TEST(VirtualControllerSlots, BadSlotsIdsAndSizesAreRefused) {
    VirtualController controller;
    EXPECT_THROW(controller.GetProgramData(9), std::out_of_range);
    EXPECT_THROW(controller.SetProgramData(0, Bytes(2892)), std::invalid_argument);
    EXPECT_THROW(controller.GetParamBytes(0, 1733), std::out_of_range);
    EXPECT_THROW(controller.GetParamBytes(0, -1), std::out_of_range);
    EXPECT_THROW(controller.SetParamBytes(0, 14, Bytes{0x01}), std::invalid_argument);
    EXPECT_EQ(controller.GetProgramData(0), VirtualController::DefaultProgramData());
}

TEST(VirtualControllerAnswers, IdentityReplyCarriesTheFirmwareDigits) {
    VirtualController controller;
    controller.SetFirmwareDigits(0x00, 0x02, 0x03, 0x04);
    controller.OnMessageFromHost(kIdentityRequest);

    // The four digits set above are bytes 9 to 12. Zeros then fill the message up to 34 bytes, and
    // the F7 makes it 35.
    Bytes expected = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x47, 0x54, 0x00, 0x19, 0x00, 0x02, 0x03, 0x04};
    expected.resize(34, 0x00);
    expected.push_back(0xF7);
    ASSERT_EQ(controller.GetSentReplies().size(), 1u);
    EXPECT_EQ(controller.GetSentReplies()[0], expected);
    EXPECT_EQ(controller.MakeIdentityReply(), expected);
}

TEST(VirtualControllerAnswers, DumpRequestIsAnsweredFromItsSlot) {
    VirtualController controller;
    const Bytes data = PatternData(3);
    controller.SetProgramData(3, data);
    controller.OnMessageFromHost(DumpRequest(3));

    ASSERT_EQ(controller.GetSentReplies().size(), 1u);
    const Bytes reply = controller.GetSentReplies()[0];
    // 8 bytes of header, 2893 of data and the F7 make 2902.
    ASSERT_EQ(reply.size(), 2902u);
    // 0x16 0x4E is the length in two 7-bit halves, high first: 22 x 128 + 78 = 2894, the program
    // byte and the 2893 bytes of data.
    EXPECT_EQ(Slice(reply, 0, 8), (Bytes{0xF0, 0x47, 0x7F, 0x54, 0x67, 0x16, 0x4E, 0x03}));
    EXPECT_EQ(Slice(reply, 8, 2893), data);
    EXPECT_EQ(reply[2901], 0xF7);

    // MakeProgramDumpReply takes the device byte at index 2 from this setting; the reply above
    // carried 0x7F there.
    controller.SetDumpReplyDeviceId(0x00);
    EXPECT_EQ(controller.MakeProgramDumpReply(3)[2], 0x00);
}

// Writes to slot 8, the last one, and looks at slot 0 to see that no other place was hit. The
// protocol has no confirmation for a write, so a program learns of its success only by asking for
// the slot, as the end of the test does.
TEST(VirtualControllerAnswers, DumpWriteIsStoredInItsSlotWithoutAnswer) {
    VirtualController controller;
    const Bytes data = PatternData(5);
    controller.OnMessageFromHost(DumpWrite(8, data));

    EXPECT_EQ(controller.GetProgramData(8), data);
    EXPECT_EQ(controller.GetProgramData(0), VirtualController::DefaultProgramData());
    EXPECT_TRUE(controller.GetSentReplies().empty());
    const std::vector<ControllerMessage> messages = controller.GetReceivedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, ControllerMessageKind::ProgramDumpWrite);
    EXPECT_EQ(messages[0].program, 8);
    EXPECT_TRUE(messages[0].handled);

    controller.OnMessageFromHost(DumpRequest(8));
    ASSERT_EQ(controller.GetSentReplies().size(), 1u);
    EXPECT_EQ(Slice(controller.GetSentReplies()[0], 8, 2893), data);
}

// A message of the wrong form is recorded as Unrecognised. A well-formed one for program 9 keeps
// its kind, but as there is no such slot it is marked as not handled. Either way there is no
// answer and no slot changes.
TEST(VirtualControllerAnswers, MessagesOutsideTheProtocolAreRecordedButChangeNothing) {
    struct Row {
        const char* name;
        Bytes message;
        ControllerMessageKind kind;
    };
    Bytes shortWrite = DumpWrite(1, PatternData(1));
    // Takes out one data byte but leaves the length field as it was, so the field and the real
    // size of 2901 disagree.
    shortWrite.erase(shortWrite.begin() + 100);
    Bytes wrongLengthField = DumpWrite(1, PatternData(1));
    // The opposite case: the message has its full size, but the field now says 2893 instead of
    // 2894.
    wrongLengthField[6] = 0x4D;
    Bytes requestToDevice0 = DumpRequest(1);
    requestToDevice0[2] = 0x00;
    Bytes identityWithDeviceId = kIdentityRequest;
    identityWithDeviceId[2] = 0x10;
    const Row rows[] = {
        {"write one byte short", shortWrite, ControllerMessageKind::Unrecognised},
        {"write with a wrong length field", wrongLengthField, ControllerMessageKind::Unrecognised},
        {"write to program 9", DumpWrite(9, PatternData(1)), ControllerMessageKind::ProgramDumpWrite},
        {"request for program 9", DumpRequest(9), ControllerMessageKind::ProgramDumpRequest},
        {"request to device 0", requestToDevice0, ControllerMessageKind::Unrecognised},
        {"identity request to device 0x10", identityWithDeviceId, ControllerMessageKind::Unrecognised},
        {"note on", Bytes{0x90, 0x3C, 0x40}, ControllerMessageKind::Unrecognised},
        {"key curve one byte short",
         Bytes{0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x07, 0x40, 0x01, 0x48, 0x00, 0x50, 0x00, 0x19, 0xF7},
         ControllerMessageKind::Unrecognised},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new controller for each row, so the single record and the untouched slots speak of
        // that message alone.
        VirtualController controller;
        controller.OnMessageFromHost(row.message);
        const std::vector<ControllerMessage> messages = controller.GetReceivedMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, row.kind);
        EXPECT_EQ(messages[0].bytes, row.message);
        EXPECT_FALSE(messages[0].handled);
        EXPECT_TRUE(controller.GetSentReplies().empty());
        EXPECT_TRUE(controller.GetKeyCurves().empty());
        for (uint32_t slot = 0; slot < VirtualController::kSlotCount; ++slot)
            EXPECT_EQ(controller.GetProgramData(slot), VirtualController::DefaultProgramData());
    }
}

TEST(VirtualControllerAnswers, KeyCurveMessagesAreRecordedAsTheirValues) {
    struct Row {
        Bytes message;
        KeyCurveSettings expected;
    };
    // The first four values are two 7-bit halves each, high first, and the fifth is a single byte.
    // In the first row 0x07 0x40 is 7 x 128 + 64 = 960, 0x01 0x48 is 200, 0x00 0x50 is 80, 0x00
    // 0x19 is 25 and 0x0A is 10. In the second, 0x13 0x76 is 19 x 128 + 118 = 2550.
    const Row rows[] = {
        {{0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x07, 0x40, 0x01, 0x48, 0x00, 0x50, 0x00, 0x19, 0x0A, 0xF7},
         {960, 200, 80, 25, 10}},
        {{0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x13, 0x76, 0x01, 0x48, 0x00, 0x50, 0x00, 0x1C, 0x14, 0xF7},
         {2550, 200, 80, 28, 20}},
    };
    // One controller takes both messages, which shows that the curves are kept in order of arrival
    // and a later one does not replace the earlier.
    VirtualController controller;
    for (const Row& row : rows)
        controller.OnMessageFromHost(row.message);
    ASSERT_EQ(controller.GetKeyCurves().size(), 2u);
    EXPECT_EQ(controller.GetKeyCurves()[0], rows[0].expected);
    EXPECT_EQ(controller.GetKeyCurves()[1], rows[1].expected);
    EXPECT_EQ(controller.CountReceived(ControllerMessageKind::KeyCurve), 2u);
    EXPECT_TRUE(controller.GetSentReplies().empty());
}

TEST(VirtualControllerFaults, FaultsShapeTheAnswers) {
    struct Row {
        const char* name;
        ControllerRequest request;
        ReplyFault fault;
        std::vector<size_t> replyLengths; // of the answers sent
    };
    // Without a fault an identity reply has 35 bytes and a dump 2902; lengthChange is added to
    // that. The first and last byte are checked below to stay F0 and F7, so a spoiled reply is
    // still a complete SysEx message and only its length gives it away.
    const Row rows[] = {
        {"silent identity", ControllerRequest::Identity, ReplyFault{.silent = true}, {}},
        {"identity one short", ControllerRequest::Identity, ReplyFault{.lengthChange = -1}, {34}},
        {"identity one long", ControllerRequest::Identity, ReplyFault{.lengthChange = 1}, {36}},
        {"silent dump", ControllerRequest::ProgramDump, ReplyFault{.silent = true}, {}},
        {"dump one short", ControllerRequest::ProgramDump, ReplyFault{.lengthChange = -1}, {2901}},
        {"dump one long", ControllerRequest::ProgramDump, ReplyFault{.lengthChange = 1}, {2903}},
        {"dump twice", ControllerRequest::ProgramDump, ReplyFault{.copies = 2}, {2902, 2902}},
        {"late dump", ControllerRequest::ProgramDump, ReplyFault{.delayMs = 10}, {2902}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VirtualController controller;
        controller.SetFault(row.request, row.fault);
        controller.OnMessageFromHost(row.request == ControllerRequest::Identity ? kIdentityRequest
                                                                                : DumpRequest(2));
        std::vector<size_t> lengths;
        for (const Bytes& reply : controller.GetSentReplies()) {
            lengths.push_back(reply.size());
            EXPECT_EQ(reply.front(), 0xF0);
            EXPECT_EQ(reply.back(), 0xF7);
        }
        EXPECT_EQ(lengths, row.replyLengths);
        // The other request is answered normally.
        controller.ClearRecords();
        controller.OnMessageFromHost(row.request == ControllerRequest::Identity ? DumpRequest(2)
                                                                                : kIdentityRequest);
        ASSERT_EQ(controller.GetSentReplies().size(), 1u);
        EXPECT_EQ(controller.GetSentReplies()[0].size(),
                  row.request == ControllerRequest::Identity ? 2902u : 35u);
    }
}

TEST(VirtualControllerFaults, ALimitedFaultWearsOffAndClearingEndsAny) {
    VirtualController controller;
    // The fault uses up its two times on the first two of the three requests, and the third is
    // answered.
    controller.SetFault(ControllerRequest::Identity, ReplyFault{.silent = true, .times = 2});
    for (int i = 0; i < 3; ++i)
        controller.OnMessageFromHost(kIdentityRequest);
    EXPECT_EQ(controller.GetSentReplies().size(), 1u);

    controller.SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
    controller.OnMessageFromHost(DumpRequest(1));
    controller.ClearFaults();
    controller.OnMessageFromHost(DumpRequest(1));
    // The identity reply from above and the one dump sent after ClearFaults. The silenced dump
    // request is missing here but counted below, where requests are counted whether answered or
    // not.
    EXPECT_EQ(controller.GetSentReplies().size(), 2u);
    EXPECT_EQ(controller.CountReceived(ControllerMessageKind::ProgramDumpRequest), 2u);
}

namespace {

// A program's side of the loopback: the controller plugged in, an input that
// collects whole messages and an output to send requests.
class VirtualControllerLoopback : public ::testing::Test {
protected:
    // The controller is plugged in first, as the lists are empty without it. The checks are EXPECT
    // because GoogleTest's ASSERT returns from the function, which a constructor cannot do; at()
    // then throws on an empty list instead of reading past its end.
    VirtualControllerLoopback() : backend([](const std::string&) {}) {
        controller = VirtualController::PlugInto(backend);
        const std::vector<Platform::MidiDeviceInfo> inputs = backend.ListInputs();
        const std::vector<Platform::MidiDeviceInfo> outputs = backend.ListOutputs();
        EXPECT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs.at(0).name, "Corda One");
        EXPECT_EQ(backend.OpenInput(
                      inputs.at(0), [this](const Platform::MidiInputMessage& m) { Add(m.bytes); }, input),
                  Platform::kMidiOk);
        EXPECT_EQ(backend.OpenOutput(outputs.at(0), output), Platform::kMidiOk);
        EXPECT_EQ(input->Start(), Platform::kMidiOk);
    }

    // Called by the input for each message. The span is copied, since the test looks at the bytes
    // after the callback has returned.
    void Add(std::span<const uint8_t> bytes) { m_received.Add(Bytes(bytes.begin(), bytes.end())); }
    bool WaitForReceived(size_t count) { return m_received.WaitFor(count); }
    std::vector<Bytes> Received() { return m_received.All(); }
    int32_t Send(const Bytes& message) { return output->SendSysEx(message, Platform::kMidiSendTimeoutMs); }

    Platform::MidiLoopbackBackend backend;
    std::shared_ptr<VirtualController> controller;
    std::unique_ptr<Platform::MidiInputPort> input;
    std::unique_ptr<Platform::MidiOutputPort> output;

private:
    Collected<Bytes> m_received;
};

} // namespace

TEST_F(VirtualControllerLoopback, RequestsAreAnsweredThroughTheLoopback) {
    // Send gives the number of bytes sent: 6 for the identity request and 9 for the dump request
    // below.
    ASSERT_EQ(Send(kIdentityRequest), 6);
    ASSERT_TRUE(WaitForReceived(1));
    EXPECT_EQ(Received()[0], controller->MakeIdentityReply());

    ASSERT_EQ(Send(DumpRequest(0)), 9);
    ASSERT_TRUE(WaitForReceived(2));
    EXPECT_EQ(Received()[1], controller->MakeProgramDumpReply(0));
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::IdentityRequest), 1u);
}

// In pieces of 100 bytes, a dump of 2902 takes 30 of them, the last with 2 bytes. The input's
// callback must still see two whole messages and no pieces, which is why waiting for a count of 2
// is enough.
TEST_F(VirtualControllerLoopback, AChunkedLateDuplicateReplyArrivesWholeTwice) {
    controller->SetFault(ControllerRequest::ProgramDump,
                         ReplyFault{.delayMs = 20, .copies = 2, .chunkSize = 100, .chunkGapMs = 1});
    ASSERT_EQ(Send(DumpRequest(4)), 9);
    ASSERT_TRUE(WaitForReceived(2));
    const std::vector<Bytes> received = Received();
    EXPECT_EQ(received[0], controller->MakeProgramDumpReply(4));
    EXPECT_EQ(received[1], controller->MakeProgramDumpReply(4));
}

TEST_F(VirtualControllerLoopback, TheUnplugFaultPullsTheCable) {
    controller->SetFault(ControllerRequest::Identity, ReplyFault{.unplug = true});
    // The result is not checked, because the cable goes while this very request is being dealt
    // with.
    Send(kIdentityRequest);
    EXPECT_TRUE(controller->WaitForReceived(ControllerMessageKind::IdentityRequest, 1, kPatience));
    EXPECT_FALSE(controller->IsPlugged());
    EXPECT_FALSE(output->IsPresent());
    EXPECT_TRUE(backend.ListOutputs().empty());
    // Anything but 6 means that the request did not go out whole.
    EXPECT_NE(Send(kIdentityRequest), 6);

    controller->Replug();
    EXPECT_TRUE(controller->IsPlugged());
    EXPECT_EQ(backend.ListOutputs().size(), 1u);
    // Replugging brings the device back, but not the answer that was lost with the cable.
    EXPECT_TRUE(Received().empty());
}

TEST_F(VirtualControllerLoopback, AWriteSentThroughTheLoopbackIsStored) {
    const Bytes data = PatternData(9);
    ASSERT_EQ(Send(DumpWrite(2, data)), 2902);
    // Read without a wait, so the check relies on the loopback handing the message to the
    // controller before Send returns. Over a socket the same check has to wait for the record of
    // the write first.
    EXPECT_EQ(controller->GetProgramData(2), data);
    EXPECT_EQ(controller->SendToHost(Bytes{0x90, 0x3C, 0x40}), Platform::kMidiOk);
    // A write has no answer, so the note on that the controller sends unasked is the first message
    // to arrive.
    ASSERT_TRUE(WaitForReceived(1));
    EXPECT_EQ(Received()[0], (Bytes{0x90, 0x3C, 0x40}));
}
