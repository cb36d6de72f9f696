// The device view's program transfers with the real application over the
// MIDI loopback: what a get and a send show for each state of the virtual
// controller, which program slot each favourite's button reaches, the
// menu's get announcing the sequencers again, and a get whose request the
// MIDI manager cannot take back.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/tests/DeviceViewTestSupport.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace DeviceViewTesting {
namespace {

[[maybe_unused]] const bool kTransfersGraphics = TQTest::InstallGraphicsEnvironment();

using TQ::Testing::ControllerMessageKind;
using TQ::Testing::ControllerRequest;
using TQ::Testing::ReplyFault;
using TQ::Testing::VirtualController;
using Bytes = std::vector<uint8_t>;

// What SendProgramToDevice returns when the send succeeds. A successful get returns 0 instead, so
// the two results cannot be tested alike.
constexpr int32_t kDumpWriteSize = 2902;

class DeviceViewTransfersTest : public DeviceViewCommandTest {
protected:
    // A fresh loopback with one controller, which setUp may change, and the
    // application started over it.
    void Restart(const std::function<void()>& setUp) {
        // The references to the old view go before Drop, and the old ports are replaced after it.
        // setUp runs once controller and faults exist but before Open, so the program meets the
        // changed state from its first contact on; a fault set after Open would come too late for
        // anything exchanged at start.
        view = nullptr;
        mainControl = nullptr;
        windows.clear();
        Drop();
        ports = std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
        controller = VirtualController::PlugInto(*ports);
        faults = std::make_shared<CommFaults>();
        if (setUp)
            setUp();
        ASSERT_TRUE(Open(FixtureSpec()));
    }
    // The program numbers of the dump requests and writes the controller got.
    std::vector<int32_t> Programs(ControllerMessageKind kind) const {
        std::vector<int32_t> programs;
        for (const TQ::Testing::ControllerMessage& message : controller->GetReceivedMessages())
            if (message.kind == kind)
                programs.push_back(message.program);
        return programs;
    }
    // The whole-program reports the engine posted, as the ids of each.
    std::vector<std::set<int32_t>> ReportedLists(const TQTest::NotificationRecorder& recorder) const {
        std::vector<std::set<int32_t>> lists;
        for (const TQTest::NotificationRecorder::Entry& entry :
             recorder.Named(L"NID_PARAM_MODULE_STATE_CHANGE")) {
            // Notifications of this name that carry another kind of parameter are passed over. A
            // list without whole entries still adds an empty set, so an empty result means that no
            // change list was posted at all.
            const auto* list = dynamic_cast<const LRootModuleEngine::ParamChangeList*>(entry.param.Get());
            if (list == nullptr)
                continue;
            std::set<int32_t> ids;
            TQ::Variant value;
            TQ::ParamDescriptor descriptor;
            for (const TQ::PackedRecord& record : list->GetValue().GetRecords())
                if (record.IsWhole() &&
                    TQ::ParamValues::ReadEntry(record, value, descriptor.id, descriptor.subAddress) == 0)
                    ids.insert(descriptor.id);
            lists.push_back(std::move(ids));
        }
        return lists;
    }
    // A click on control, shown on its page.
    void Click(const std::wstring& path) {
        // The control's page has to be selected beforehand, because the click goes through the
        // window. Pump then lets whatever the click set off run before the caller looks at the
        // results.
        const RCPtr<TQ::LControl> button = At(path);
        ASSERT_TRUE(button) << WString(path).ToStdString();
        MainWindow().Click(*button);
        Pump();
    }
    std::string Box(const std::string& caption, const std::string& text) { return caption + ": " + text; }
};

TEST_F(DeviceViewTransfersTest, EachStateOfTheControllerShowsItsOwnMessages) {
    const std::string getOk = Box(kGetCaption, kGetText);
    const std::string getMidi = Box(kGetFailedCaption, kGetMidiErrorText);
    const std::string getFirmware = Box(kGetFailedCaption, kFirmwareText);
    const std::string getAmbiguous = Box(kGetFailedCaption, kAmbiguousText);
    const std::string sendOk = Box(kSendCaption, kSendText);
    const std::string sendMidi = Box(kSendFailedCaption, kSendMidiErrorText);
    const std::string sendFirmware = Box(kSendFailedCaption, kFirmwareText);
    const std::string sendAmbiguous = Box(kSendFailedCaption, kAmbiguousText);
    // Get and send are judged apart, as a state can break one and leave the other working. Without
    // a dump reply the get ends in kReplyTimedOut, yet the send still returns kDumpWriteSize; a
    // port that refuses dump writes gives the reverse.
    const struct {
        const char* state;
        std::function<void(VirtualController&, Platform::MidiLoopbackBackend&, CommFaults&)> setUp;
        int32_t getResult;
        std::string getBox;
        int32_t sendResult;
        std::string sendBox;
    } states[] = {
        {"answering", nullptr, 0, getOk, kDumpWriteSize, sendOk},
        {"no dump reply",
         [](auto& controller, auto& ports, auto& faults) {
             controller.SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
         },
         TQ::LMidiManager::kReplyTimedOut, getMidi, kDumpWriteSize, sendOk},
        {"silent",
         [](auto& controller, auto& ports, auto& faults) {
             controller.SetFault(ControllerRequest::Identity, ReplyFault{.silent = true});
             controller.SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
         },
         TQ::LMidiManager::kDeviceNotUsable, getFirmware, TQ::LMidiManager::kDeviceNotUsable, sendFirmware},
        {"firmware 1.0",
         [](auto& controller, auto& ports, auto& faults) { controller.SetFirmwareDigits(0, 1, 0, 0); },
         TQ::LMidiManager::kDeviceNotUsable, getFirmware, TQ::LMidiManager::kDeviceNotUsable, sendFirmware},
        {"unplugged", [](auto& controller, auto& ports, auto& faults) { controller.Unplug(); },
         TQ::LMidiManager::kMidiError, getMidi, TQ::LMidiManager::kMidiError, sendMidi},
        {"send refused by the port",
         [](auto& controller, auto& ports, auto& faults) { faults.refuseDumpWrites = true; }, 0, getOk,
         TQ::LMidiManager::kMidiError, sendMidi},
        {"two controllers of one name",
         [](auto& controller, auto& ports, auto& faults) { VirtualController::PlugInto(ports); },
         TQ::LMidiManager::kMidiError, getAmbiguous, TQ::LMidiManager::kMidiError, sendAmbiguous},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.state);
        // The lambda follows controller, ports and faults when Restart calls it, after Restart has
        // replaced them. Dereferencing them before the call would hand setUp the previous state's
        // objects. The first state has no setUp, hence the test for an empty function.
        Restart([&] {
            if (state.setUp)
                state.setUp(*controller, *ports, *faults);
        });
        EXPECT_EQ(view->GetProgramFromDevice(3), state.getResult);
        EXPECT_EQ(Boxes(), std::vector<std::string>{state.getBox});
        ForgetBoxes();
        const int32_t sent = view->SendProgramToDevice(5);
        // For a failing send any negative result passes; a successful one must equal
        // kDumpWriteSize.
        if (state.sendResult < 0)
            EXPECT_LT(sent, 0) << sent;
        else
            EXPECT_EQ(sent, state.sendResult);
        EXPECT_EQ(Boxes(), std::vector<std::string>{state.sendBox});
        for (const TQTest::FakeMessageBoxes::Shown& shown : desktop.messageBoxes.shown)
            EXPECT_EQ(shown.style, LDeviceView::kTransferBoxFlags);
        ForgetBoxes();
    }
}

TEST_F(DeviceViewTransfersTest, TheMenuAndTheFavoritesReachTheirProgramSlots) {
    // The menu: slot 0 has no entry of its own, yet its notification works.
    SendFromWindow(LDeviceView::GetMenuGetNotification(0));
    SendFromWindow(LDeviceView::GetMenuGetNotification(6));
    SendFromWindow(LDeviceView::GetMenuSendNotification(0));
    SendFromWindow(LDeviceView::GetMenuSendNotification(8));
    EXPECT_EQ(Programs(ControllerMessageKind::ProgramDumpRequest), (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(Programs(ControllerMessageKind::ProgramDumpWrite), (std::vector<int32_t>{0, 8}));

    // The favourites, on their page.
    controller->ClearRecords();
    ASSERT_EQ(view->GetTabControl()->SelectTab(WString(LDeviceView::kFavoritesPage)), S_OK);
    const std::wstring bank = L"tabControl/pageHolder/favorites/favoriteBankPanel/";
    // The number in a favourite's name is the program slot its buttons use: fav3 sends to slot 3
    // and fav8 gets from slot 8. The sendToRamButton sends to slot 0.
    Click(bank + L"sendToRamButton");
    Click(bank + L"fav3/sendButton");
    Click(bank + L"fav8/recButton");
    Click(bank + L"fav1/recButton");
    EXPECT_EQ(Programs(ControllerMessageKind::ProgramDumpWrite), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(Programs(ControllerMessageKind::ProgramDumpRequest), (std::vector<int32_t>{8, 1}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kGetCaption, kGetText), Box(kGetCaption, kGetText),
                                                 Box(kSendCaption, kSendText), Box(kSendCaption, kSendText),
                                                 Box(kSendCaption, kSendText), Box(kSendCaption, kSendText),
                                                 Box(kGetCaption, kGetText), Box(kGetCaption, kGetText)}));

    // A click from anything else gets or sends nothing.
    controller->ClearRecords();
    const RCPtr<TQ::LControl> page = At(L"tabControl/pageHolder/favorites");
    // The handlers are called directly with a sender that is not one of the favourites' buttons,
    // once the page and once a tab button. They must tell this from the sender and do nothing,
    // since no program slot can be derived from it.
    view->OnSendButtonClicked(RCPtr<TQ::LNotificationDistributor>(page.Get()), nullptr);
    view->OnRecButtonClicked(
        RCPtr<TQ::LNotificationDistributor>(At(L"tabControl/buttonHolder/controls").Get()), nullptr);
    EXPECT_TRUE(controller->GetReceivedMessages().empty());
}

TEST_F(DeviceViewTransfersTest, OnlyTheMenusGetAnnouncesTheSequencersAgainEvenAfterAFailure) {
    Restart([this] { controller->Unplug(); });
    const RCPtr<TQTest::NotificationRecorder> recorder = TQTest::NotificationRecorder::Create();
    // The recorder registers after Restart, so what start-up posts is not in it, and the report
    // found below belongs to the menu's get.
    ASSERT_NE(recorder->RegisterNotification(TQ::GetApplicationNotificationCenter().Get(),
                                             L"NID_PARAM_MODULE_STATE_CHANGE"),
              nullptr);
    SendFromWindow(LDeviceView::GetMenuGetNotification(2));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kGetFailedCaption, kGetMidiErrorText)}));
    std::set<int32_t> sequencers;
    for (int32_t id = LDeviceView::kRefreshFirstID;
         id < LDeviceView::kRefreshFirstID + LDeviceView::kRefreshCount; ++id)
        sequencers.insert(id);
    // The range is half open, so its last id is kRefreshFirstID + kRefreshCount - 1, which must
    // come to 1732. Pinning the number catches a change to either constant that would shift the
    // end of the range.
    EXPECT_EQ(*sequencers.rbegin(), 1732);
    EXPECT_EQ(ReportedLists(*recorder), (std::vector<std::set<int32_t>>{sequencers}));

    ForgetBoxes();
    recorder->ReleaseReferences();
    const RCPtr<TQTest::NotificationRecorder> after = TQTest::NotificationRecorder::Create();
    ASSERT_NE(after->RegisterNotification(TQ::GetApplicationNotificationCenter().Get(),
                                          L"NID_PARAM_MODULE_STATE_CHANGE"),
              nullptr);
    ASSERT_EQ(view->GetTabControl()->SelectTab(WString(LDeviceView::kFavoritesPage)), S_OK);
    Click(L"tabControl/pageHolder/favorites/favoriteBankPanel/fav2/recButton");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kGetFailedCaption, kGetMidiErrorText)}));
    EXPECT_TRUE(ReportedLists(*after).empty());
    after->ReleaseReferences();
}

TEST_F(DeviceViewTransfersTest, AGetWhoseRequestCannotBeTakenBackEndsInTheErrorBox) {
    // The fault works once: the flag is set here and must be found cleared at the end, after the
    // request has passed. The get has to report kMidiError in this case, not kReplyTimedOut.
    faults->dropSubscriptionsOnRequest = true;
    EXPECT_EQ(view->GetProgramFromDevice(2), TQ::LMidiManager::kMidiError);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kGetFailedCaption, kGetMidiErrorText)}));
    EXPECT_FALSE(faults->dropSubscriptionsOnRequest) << "the request went out";
}

TEST_F(DeviceViewTransfersTest, AnEmptyTextShowsNoBox) {
    DeviceViewSpec spec = FixtureSpec();
    // A text left out of the descriptor reads as empty. The missing box must not change the get
    // itself, which still returns 0, and the send keeps its box because its own text is there.
    spec.stringsLeftOut = {"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT"};
    ASSERT_TRUE(Open(spec));
    EXPECT_EQ(view->GetProgramFromDevice(1), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(view->SendProgramToDevice(1), kDumpWriteSize);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(kSendCaption, kSendText)}));
}

// One key sequencer slot of a program: step, slot in the step, and its
// three bytes (a length byte of 127 marks a continuation).
struct KeySlot {
    // Step and slot both count from 0. A step has eight slots, so slot must stay below 8; a larger
    // value would land in the following step.
    int32_t step;
    int32_t slot;
    uint8_t pitch;
    uint8_t velocity;
    uint8_t length;
};

// The controller's program data with the key sequencer's length and slots set.
Bytes WithKeySequence(Bytes data, uint8_t sequenceLength, std::initializer_list<KeySlot> slots) {
    // data is a copy, so the caller's program is untouched, and slots not listed keep the bytes
    // they had. at() throws for an offset past the end instead of writing there.
    data.at(TQ::DeviceParamTable::GetDataOffset(191)) = sequenceLength;
    for (const KeySlot& entry : slots) {
        // Ids run step by step from 197, eight to a step: step 6 slot 0 is 197 + 48 + 0 = 245, and
        // step 12 slot 1 is 197 + 96 + 1 = 294. The offset found is that of the pitch byte, with
        // velocity and length right behind it.
        const size_t at = TQ::DeviceParamTable::GetDataOffset(197 + entry.step * 8 + entry.slot);
        data.at(at) = entry.pitch;
        data.at(at + 1) = entry.velocity;
        data.at(at + 2) = entry.length;
    }
    return data;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole view, the sequencer page's grids included.
class DeviceViewProgramTest : public DeviceViewTest {
protected:
    void Choose(const std::string& path) { desktop.fileChooser.answers.push_back({path}); }
    // The engine's program as the controller stores it, through a Send to slot.
    Bytes Model(int32_t slot) {
        // Sending overwrites the slot in the controller, so the test passes slots other than 1 and
        // 2, where its two starting programs lie.
        EXPECT_EQ(view->SendProgramToDevice(slot), kDumpWriteSize);
        return controller->GetProgramData(static_cast<uint32_t>(slot));
    }
};

TEST_F(DeviceViewProgramTest, AProgramOpenedOrFetchedOverAnotherStaysAsItCame) {
    const Bytes& base = VirtualController::DefaultProgramData();
    // All 64 steps played, notes at steps 6 and 10.
    const Bytes before =
        WithKeySequence(base, 64, {{6, 0, 50, 100, 2}, {7, 0, 50, 100, 127}, {10, 0, 52, 100, 1}});
    // Twelve steps played, notes at steps 5, 6, 10 and 12; the last two run
    // past the end, as the controller may store them.
    const Bytes after = WithKeySequence(base, 12,
                                        {{5, 0, 62, 100, 1},
                                         {6, 0, 64, 90, 3},
                                         {7, 0, 64, 90, 127},
                                         {8, 0, 64, 90, 127},
                                         {10, 0, 65, 80, 4},
                                         {11, 0, 65, 80, 127},
                                         {12, 0, 65, 80, 127},
                                         {13, 0, 65, 80, 127},
                                         {12, 1, 67, 70, 2},
                                         {13, 1, 67, 70, 127}});
    // Steps count from 0, so twelve steps end at 11. The note of pitch 65 has length 4 from step
    // 10 and reaches step 13, and the one of pitch 67 starts at 12, beyond the end. Trimming them
    // to the sequence length would change bytes that the comparisons below cover.
    ASSERT_NE(before, after);
    controller->SetProgramData(1, before);
    controller->SetProgramData(2, after);

    // Fetched over the program before.
    ASSERT_EQ(view->GetProgramFromDevice(1), 0);
    Pump();
    ASSERT_EQ(view->GetProgramFromDevice(2), 0);
    Pump();
    EXPECT_EQ(view->GetKeySequencerEditView()->GetSequenceLength(), 12);
    EXPECT_EQ(Model(3), after) << "the program fetched is the controller's, value for value";

    // Saved, then opened over the program before.
    const std::string saved = home / "after.cordaone";
    Choose(saved);
    ASSERT_EQ(view->SaveProgramToFile(), 0);
    ASSERT_EQ(view->GetProgramFromDevice(1), 0);
    Pump();
    // Shows that the engine is back on the first program, so the match after loading must come
    // from the file and not from what was fetched earlier.
    ASSERT_EQ(Model(4), before);
    Choose(saved);
    ASSERT_EQ(view->LoadProgramFromFile(), 0);
    Pump();
    EXPECT_EQ(Model(5), after) << "the program opened is the file's, value for value";
    const std::string again = home / "again.cordaone";
    Choose(again);
    ASSERT_EQ(view->SaveProgramToFile(), 0);
    EXPECT_EQ(ReadFile(again), ReadFile(saved)) << "saved again, the same bytes";
}

} // namespace
} // namespace DeviceViewTesting
