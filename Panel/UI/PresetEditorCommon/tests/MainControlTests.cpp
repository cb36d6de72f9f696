// The main control between the real engine and the fixture panels: the echo
// of the parameter being shown is dropped and every other edit reaches the
// engine; both forms of the engine's change report reach exactly the panels
// of the changed ids, in order (a program opened or fetched as one report);
// malformed lists, pseudo ids, stray ids and empty values change nothing;
// showing values never writes them back; a missing device view is said once.
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Panel/UI/DriverCommon/IPresetManagerHost.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Panel/UI/PresetEditorCommon/tests/EditorPanelsTestSupport.h"
#include "Platform/MidiLoopbackBackend.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "testing/NotificationRecorder.h"
#include "testing/TempFolder.h"
#include "testing/VirtualController.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace EditorPanelsTesting {
namespace {

using ParamChange = LRootModuleEngine::ParamChange;
using ParamChangeList = LRootModuleEngine::ParamChangeList;

// An arpeggiator panel that runs a test's step while it shows a value.
class EchoingArpeggiator : public ArpeggiatorPanel {
public:
    using ArpeggiatorPanel::ArpeggiatorPanel;

    // The base shows the value first and the hook runs after it, still inside the call that
    // delivers the value. An edit raised from the hook therefore arrives while the main control is
    // busy with this id.
    int32_t SetParamValueLocal(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                               bool local) override {
        const int32_t result = ArpeggiatorPanel::SetParamValueLocal(descriptor, value, local);
        if (whileShowing)
            whileShowing(descriptor.id);
        return result;
    }

    // Empty unless a test sets it, and then nothing extra runs. A test's lambda may refer to its
    // locals, so it has to be taken out again before they go.
    std::function<void(int32_t id)> whileShowing;
};

// The state changes the application centre hands out, as the main control sees them.
class StateChangeRecorder {
public:
    // Recording starts with construction. Tests build the recorder after their setup changes have
    // been pumped, so that only the reports under test are counted.
    StateChangeRecorder() : m_recorder(TQTest::NotificationRecorder::Create()) {
        m_recorder->RegisterNotification(TQ::GetApplicationNotificationCenter().Get(),
                                         LRootModuleEngine::kParamModuleStateChange);
    }
    // The application centre is shared with the tests that follow, so the registration ends with
    // the recorder.
    ~StateChangeRecorder() { m_recorder->UnregisterAll(); }

    // "pair" or "list" for each change report, in order.
    std::vector<std::string> Forms() const {
        std::vector<std::string> forms;
        // The form is told by the class of the object the notification carries. Anything else, a
        // null included, becomes "other", so it shows up in the comparison instead of being
        // skipped.
        for (const auto& entry : m_recorder->Named(LRootModuleEngine::kParamModuleStateChange)) {
            if (dynamic_cast<const ParamChange*>(entry.param.Get()))
                forms.push_back("pair");
            else if (dynamic_cast<const ParamChangeList*>(entry.param.Get()))
                forms.push_back("list");
            else
                forms.push_back("other");
        }
        return forms;
    }
    void Clear() { m_recorder->Clear(); }

private:
    TQ::RCPtr<TQTest::NotificationRecorder> m_recorder;
};

// Opens the fixture tree with the echoing arpeggiator in the arpeggiator's place and lets four
// panels write into one log. A single vector then gives the order in which ids were shown across
// panels, which separate logs could not.
class MainControlTest : public EditorPanelsTest {
protected:
    void SetUp() override {
        // The class has to be registered before the tree is opened, because the tree names it by
        // this string.
        harness.Register<EchoingArpeggiator>(L"Test.EchoingArpeggiator");
        Open(FixtureTree("Test.EchoingArpeggiator"));
        arpeggiator = At<EchoingArpeggiator>(L"arpeggiator");
        ASSERT_TRUE(arpeggiator);
        for (const wchar_t* path : {L"presetName", L"arpeggiator", L"keyboard", L"knobBank1/knob1"})
            ShareLog(path);
    }
    // The panels share no common type for setting a log, so each kind is tried in turn. A path
    // that finds nothing gives a null pointer, fails every cast and ends in the reported failure.
    void ShareLog(const std::wstring& path) {
        const RCPtr<TQ::LControl> panel = At<TQ::LControl>(path);
        if (auto* arp = dynamic_cast<ArpeggiatorPanel*>(panel.Get()))
            arp->SetSharedLog(&shown);
        else if (auto* name = dynamic_cast<TQTest::FixtureModulePanel<IProgramName>*>(panel.Get()))
            name->SetSharedLog(&shown);
        else if (auto* keybed = dynamic_cast<TQTest::FixtureModulePanel<IKeybed>*>(panel.Get()))
            keybed->SetSharedLog(&shown);
        else if (auto* knob = dynamic_cast<TQTest::FixtureModulePanel<IHardwareKnob>*>(panel.Get()))
            knob->SetSharedLog(&shown);
        else
            ADD_FAILURE() << "no fixture panel at " << WString(path).ToStdString();
    }
    // Hands a change report to the main control as the application centre does.
    void Deliver(const RCPtr<TQ::LRefCountedObject>& param) {
        // The callers look at the shown ids straight after this call without pumping: the report
        // is handled before Distribute returns.
        TQ::GetApplicationNotificationCenter()->Distribute(
            TQ::LNotification::Create(LRootModuleEngine::kParamModuleStateChange, param));
    }
    void DeliverPair(int32_t id, const TQ::Variant& value) {
        Deliver(RCPtr<TQ::LRefCountedObject>(new ParamChange(TQ::ParamDescriptor(id), value)));
    }
    // Takes the list as it is, so a test can deliver one whose records the engine itself would not
    // have produced.
    void DeliverList(const TQ::ParamValues& values) {
        Deliver(RCPtr<TQ::LRefCountedObject>(new ParamChangeList(values)));
    }

    // The same object that stands in the tree, held by its own class so that tests can reach
    // whileShowing.
    RCPtr<EchoingArpeggiator> arpeggiator;
    // The ids the fixture's panels showed, in order across them.
    std::vector<int32_t> shown;
};

// Each row raises one edit with the byte 2, either from inside the showing of parameter 7 or from
// outside, and then compares the answer, the engine's record and the engine's value. Only an edit
// of the very id being shown counts as an echo; an edit of 8 in the same moment is a real one.
TEST_F(MainControlTest, TheEchoOfTheParameterShownIsDroppedAndEveryOtherEditReachesTheEngine) {
    const struct {
        const char* what;
        bool duringShow; // raised while parameter 7 is shown, else outside any dispatch
        int32_t edited;
        bool reaches;
    } cases[] = {
        {"an edit of 7 while 7 is shown", true, kArpOnOffID, false},
        {"an edit of 8 while 7 is shown", true, kArpModeID, true},
        {"the same edit of 7 outside a dispatch", false, kArpOnOffID, true},
    };
    // Flipped before each showing, so that the model really changes: 1 in the first row, 0 in the
    // second. Setting a value the model already holds gives no report, and the hook would not run.
    uint8_t shownByte = 0;
    for (const auto& row : cases) {
        // A starting value other than 0, so a row that has to reach the engine fails if its edit
        // was never raised.
        int32_t answer = -100;
        const Bytes edit = {2};
        arpeggiator->whileShowing = [&](int32_t id) {
            // The hook is called for every id this panel shows; only the showing of parameter 7
            // may raise the edit.
            if (id == kArpOnOffID && row.duringShow)
                answer = mainControl->NotifyParamChanged(TQ::ParamDescriptor(row.edited), Value(edit), 0);
        };
        if (row.duringShow) {
            shownByte ^= 1;
            // The new value is reported and shown by the time the pump returns, and the hook has
            // run within it.
            SetModel(kArpOnOffID, {shownByte});
            harness.Pump();
        } else {
            answer = mainControl->NotifyParamChanged(TQ::ParamDescriptor(row.edited), Value(edit), 0);
        }
        // The lambda refers to answer, edit and row, which end with this pass of the loop. The
        // pump below can show values again, so the hook has to be gone before it.
        arpeggiator->whileShowing = nullptr;

        const std::vector<TQTest::RecordingEngine::Write> writes = harness.Engine().GetEdits();
        if (row.reaches) {
            EXPECT_EQ(answer, 0) << row.what;
            ASSERT_EQ(writes.size(), 1u) << row.what;
            EXPECT_EQ(writes[0].id, row.edited) << row.what;
            EXPECT_EQ(writes[0].bytes, edit) << row.what;
            EXPECT_EQ(harness.Engine().GetBytes(row.edited), edit) << row.what;
        } else {
            EXPECT_NE(answer, 0) << row.what;
            EXPECT_TRUE(writes.empty()) << row.what;
            // A dropped edit leaves the value that was being shown: in the first row the engine
            // still holds 1, not the 2 of the edit.
            EXPECT_EQ(harness.Engine().GetBytes(row.edited), Bytes{shownByte}) << row.what;
        }
        // The change made by the edit is shown first and the record emptied after it, so nothing
        // from this row is counted in the next one.
        harness.Pump();
        harness.Engine().ClearWrites();
        // An id of -1 means that no value is being shown. If the id stayed set after a dispatch,
        // the next genuine edit of that parameter would be taken for an echo.
        EXPECT_EQ(mainControl->GetCurrentDescriptor().id, -1) << row.what;
    }
}

TEST_F(MainControlTest, BothFormsUpdateExactlyThePanelsOfTheChangedIdsInRecordOrder) {
    // Built after SetUp has opened the tree, so the reports of opening are not among the forms.
    StateChangeRecorder changes;
    // Two changed values: one pair each.
    SetModelList({{kTempoID, {1, 0}}, {kTransposeID, {13}}, {kOctaveID, {4}} /* unchanged */});
    harness.Pump();
    EXPECT_EQ(changes.Forms(), (std::vector<std::string>{"pair", "pair"}));
    // The octave is set to the value it already has, so it has neither a pair nor an entry here.
    EXPECT_EQ(shown, (std::vector<int32_t>{kTempoID, kTransposeID}));
    // The tempo's two bytes carry seven bits each, the high one first: {1, 0} is 1 * 128 + 0 =
    // 128, and {1, 10} further down is 138.
    EXPECT_EQ(FieldValue(L"arpeggiator/tempo"), 128);
    EXPECT_EQ(ListIndex(L"keyboard/transpose"), 13);

    // Three or more: one list, shown in its order across the panels.
    changes.Clear();
    // The log is never emptied by the panels, so the ids of the first part have to go before the
    // order of the second is compared.
    shown.clear();
    // The ids are deliberately out of ascending order. A dispatch that sorted them or went panel
    // by panel would give another sequence than the one expected below.
    SetModelList({{kKnobCcID, {99}},
                  {kTempoID, {1, 10}},
                  {kProgramNameID, NameField("LIST")},
                  {kTransposeID, {3}},
                  {kArpModeID, {2}}});
    harness.Pump();
    EXPECT_EQ(changes.Forms(), (std::vector<std::string>{"list"}));
    EXPECT_EQ(shown, (std::vector<int32_t>{kKnobCcID, kTempoID, kProgramNameID, kTransposeID, kArpModeID}));
    EXPECT_EQ(FieldValue(L"knobBank1/knob1/ccValuePanel"), 99);
    EXPECT_EQ(FieldValue(L"arpeggiator/tempo"), 138);
    EXPECT_EQ(NameText(L"presetName/editPanel"), "LIST");
    EXPECT_EQ(ListIndex(L"keyboard/transpose"), 3);
    EXPECT_EQ(ListIndex(L"arpeggiator/arpMode"), 2);
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

// A program that differs from the defaults in the parameter of every
// fixture editor, and what each editor then shows.
const std::vector<std::pair<int32_t, Bytes>>& OtherProgram() {
    // The entries have to stay in ascending order of id, because ExpectOtherProgramShown compares
    // its sorted log with this order. Each value has to differ from the default, or its parameter
    // would not be reported as changed.
    static const std::vector<std::pair<int32_t, Bytes>> values = {
        {kProgramNameID, NameField("OPENED")},
        {kOctaveID, {6}},
        {kTransposeID, {20}},
        {kArpOnOffID, {1}},
        {kArpModeID, {3}},
        {kSwingID, {20}},
        {kTempoTapsID, {4}},
        {kTempoID, {1, 44}},
        {kGateID, {50}},
        {kKnobCcID, {42}},
        {kKnobNameID, NameField("FILTER")},
    };
    return values;
}

// Two ways of getting a whole program into the engine, from a file and from a controller, are held
// to the same result: one list report, and every fixture editor showing the program.
class WholeProgramTest : public MainControlTest {
protected:
    void ExpectOtherProgramShown() {
        std::vector<int32_t> expectedIDs;
        for (const auto& [id, bytes] : OtherProgram())
            expectedIDs.push_back(id);
        // A sorted copy is compared, so the order within the program does not matter here. An id
        // shown twice or not at all still fails.
        std::vector<int32_t> shownIDs = shown;
        std::sort(shownIDs.begin(), shownIDs.end());
        EXPECT_EQ(shownIDs, expectedIDs);
        EXPECT_EQ(NameText(L"presetName/editPanel"), "OPENED");
        EXPECT_EQ(ListIndex(L"keyboard/octave"), 6);
        EXPECT_EQ(ListIndex(L"keyboard/transpose"), 20);
        EXPECT_EQ(FieldValue(L"arpeggiator/arpOnOff"), 1);
        EXPECT_EQ(ListIndex(L"arpeggiator/arpMode"), 3);
        // The swing byte counts from 50, so 20 shows as 70.
        EXPECT_EQ(FieldValue(L"arpeggiator/swing"), 70);
        // The list of tempo taps starts at 2, so the byte 4 is the item at index 2.
        EXPECT_EQ(ListIndex(L"arpeggiator/tempoTaps"), 2);
        // {1, 44} is 1 * 128 + 44 = 172.
        EXPECT_EQ(FieldValue(L"arpeggiator/tempo"), 172);
        EXPECT_EQ(FieldValue(L"arpeggiator/gate"), 50);
        EXPECT_EQ(FieldValue(L"knobBank1/knob1/ccValuePanel"), 42);
        EXPECT_EQ(NameText(L"knobBank1/knob1/knobName"), "FILTER");
        // Showing wrote nothing back.
        EXPECT_TRUE(harness.Engine().GetEdits().empty());
    }
    // The fixture's parameters back at their defaults, shown, and nothing recorded.
    void BackToDefaults() {
        // The defaults are taken from the device's parameter table for just the ids of the other
        // program. Without this step the program would already be in the engine and loading it
        // would change nothing.
        std::vector<std::pair<int32_t, Bytes>> defaults;
        for (const auto& [id, bytes] : OtherProgram())
            defaults.emplace_back(id, BytesOf(TQ::DeviceParamTable::GetDefault(id)));
        SetModelList(defaults);
        harness.Pump();
        // Cleared after the pump, since showing the defaults fills the log too.
        shown.clear();
        harness.Engine().ClearWrites();
    }
};

// The program-file manager's host over the test application.
class PresetHost : public TQ::IPresetManagerHost {
public:
    // Only a reference is kept, so the application has to outlive the host. In these tests it
    // belongs to the fixture's harness, which does.
    explicit PresetHost(TQTest::EngineTestApp& app) : m_app(app) {}
    RCPtr<LRootModuleEngine> GetEngine() override { return m_app.GetEngine(); }
    TQ::IIniFileManager* GetSettingsManager() override { return m_app.GetIniFileManager(); }
    TQ::IniFileHandle GetSettingsFile(int32_t index) override { return m_app.GetSettingsFile(index); }
    WString GetStringTableText(const WString&) override { return WString(); }
    // No user is there to answer, so any message box counts as a failure of the test. Its text
    // goes into the failure, and the returned answer lets the caller go on.
    int32_t ShowMessageBox(const WString&, const WString& text, uint32_t) override {
        ADD_FAILURE() << "message box: " << text.ToStdString();
        return 1;
    }

private:
    TQTest::EngineTestApp& m_app;
};

TEST_F(WholeProgramTest, OpeningAProgramFileRefreshesEveryPanelWithOneReport) {
    PresetHost host(harness.EngineApp());
    const RCPtr<TQ::LPresetManager> files = TQ::LPresetManager::Create(host);
    TQ::Testing::TempFolder folder("tq-main-control");
    const std::string path = folder / "other.cordaone";
    // The file is written by the manager itself from the engine's values, so the test depends on
    // no stored sample file. The engine then goes back to the defaults, so that loading has to
    // change all eleven parameters.
    SetModelList(OtherProgram());
    ASSERT_EQ(files->SaveProgramFile(WString(path)), 0);
    BackToDefaults();

    // Starts after BackToDefaults, whose own change reports would otherwise be counted.
    StateChangeRecorder changes;
    ASSERT_EQ(files->LoadProgramFile(WString(path)), TQ::kProgramFileOK);
    harness.Pump();
    // Exactly one entry: neither a pair for each parameter nor a second list may follow.
    EXPECT_EQ(changes.Forms(), (std::vector<std::string>{"list"}));
    ExpectOtherProgramShown();
}

TEST_F(WholeProgramTest, GettingAProgramFromTheControllerRefreshesEveryPanelWithOneReport) {
    const auto ports = std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
    const std::shared_ptr<TQ::Testing::VirtualController> controller =
        TQ::Testing::VirtualController::PlugInto(*ports);
    // The values go straight into the controller's program 2, past the engine, so the engine can
    // only learn them by fetching that program.
    for (const auto& [id, bytes] : OtherProgram())
        controller->SetParamBytes(2, id, bytes);
    TQ::MidiManagerTiming timing;
    timing.pollPeriodMs = 20;
    // The factory holds its own share of the ports, so they stay alive for as long as the manager
    // may call it. The virtual controller is plugged into the same ports and answers there.
    const RCPtr<TQ::LMidiManager> midi = TQ::LMidiManager::Create(&harness.EngineApp(), timing, [ports] {
        return RCPtr<TQ::LMidiCommInterface>(new TQ::LWinmmMidiComm(ports));
    });
    BackToDefaults();

    StateChangeRecorder changes;
    ASSERT_EQ(midi->GetPresetFromMidiDevice(2), 0);
    harness.Pump();
    EXPECT_EQ(changes.Forms(), (std::vector<std::string>{"list"}));
    ExpectOtherProgramShown();
}

// A list whose data is bytes, as any sender could make it.
TQ::ParamValues CraftedList(const Bytes& data) {
    // The length word counts the header as well as the data. The header is the three words written
    // below: length, version and type tag.
    const uint32_t length = TQ::Variant::kRecordHeaderSize + static_cast<uint32_t>(data.size());
    Bytes record;
    // Each word goes out lowest byte first, so a length of 300 (0x12C) becomes 2C 01 00 00.
    for (const uint32_t word :
         {length, TQ::Variant::kRecordVersion, static_cast<uint32_t>(TQ::Variant::TagArray)})
        for (uint32_t i = 0; i < 4; ++i)
            record.push_back(static_cast<uint8_t>(word >> (8 * i)));
    record.insert(record.end(), data.begin(), data.end());
    TQ::Variant list;
    // The outer record is well formed and has to be accepted. Any fault lies in the data inside,
    // which is left for the dispatch to meet.
    EXPECT_EQ(list.Deserialize(record.data(), length), S_OK);
    return TQ::ParamValues(list);
}

// The records of a list of three entries (ids 7, 8, 13), with the length
// word of record `record` replaced by `length` (none for record -1).
TQ::ParamValues CraftedList(int32_t record, uint32_t length) {
    // A proper list is built first and only one length word is patched afterwards, so each crafted
    // list differs from a valid one in exactly that place.
    const TQ::ParamValue entries[] = {
        {kArpOnOffID, Value({1})}, {kArpModeID, Value({4})}, {kTempoTapsID, Value({3})}};
    TQ::ParamValues list;
    list.SetValues(entries, 3);
    uint32_t size = 0;
    const uint8_t* data = list.GetDataConst(size);
    // The bytes are copied, so patching them leaves the list, whose records are being walked
    // below, as it was.
    Bytes bytes(data, data + size);
    int32_t index = 0;
    for (const TQ::PackedRecord& entry : list.GetRecords()) {
        // The index never equals -1, so that call changes nothing and sends an intact list down
        // the same path as the broken ones.
        if (index++ == record) {
            for (uint32_t i = 0; i < 4; ++i)
                bytes[entry.offset + i] = static_cast<uint8_t>(length >> (8 * i));
        }
    }
    return CraftedList(bytes);
}

// The lists are delivered directly to the main control. Records are shown until the first one
// whose length cannot be right; nothing after it is shown, because the start of the next record
// follows from that length.
TEST_F(MainControlTest, MalformedListsDispatchOnlyTheWholeRecordsBeforeTheFault) {
    // The size of one whole record, measured on a list of one entry. Adding 100 to it makes the
    // last record claim more bytes than are left.
    const auto recordLength = [] {
        TQ::ParamValues one;
        const TQ::ParamValue entry{kArpOnOffID, Value({1})};
        one.SetValues(&entry, 1);
        return one.GetDataSize();
    }();
    // With length 0 in the second record, parameter 7 is shown but 13 is not, although the third
    // record itself is intact. The four-byte list ends inside what would be its first record's
    // header.
    const struct {
        const char* what;
        TQ::ParamValues list;
        std::vector<int32_t> dispatched;
    } cases[] = {
        {"a whole list", CraftedList(-1, 0), {kArpOnOffID, kArpModeID, kTempoTapsID}},
        {"a second record of length 0", CraftedList(1, 0), {kArpOnOffID}},
        {"a last record past the data", CraftedList(2, recordLength + 100), {kArpOnOffID, kArpModeID}},
        {"a first record past the data", CraftedList(0, 10000), {}},
        {"a list of 4 bytes", CraftedList(Bytes{12, 0, 0, 0}), {}},
        {"bytes instead of a list",
         TQ::ParamValues(Value({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})),
         {}},
    };
    for (const auto& row : cases) {
        shown.clear();
        DeliverList(row.list);
        EXPECT_EQ(shown, row.dispatched) << row.what;
        // Stopping at a fault must also leave no id marked as being shown, or later edits of it
        // would be dropped.
        EXPECT_EQ(mainControl->GetCurrentDescriptor().id, -1) << row.what;
    }
    // The echoes of what was shown were all dropped.
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

TEST_F(MainControlTest, PseudoIdsStrayIdsAndEmptyValuesChangeNothing) {
    const uint8_t before = static_cast<uint8_t>(ListIndex(L"arpeggiator/arpMode"));
    // The last row has a valid id and fails only by its empty value; the others carry a usable
    // value under an id that no fixture panel shows.
    const struct {
        int32_t id;
        TQ::Variant value;
    } cases[] = {
        {-2, Value({1})},   {-4, Value({1})}, {-8, Value({1})},
        {1733, Value({1})}, {-5, Value({1})}, {kArpModeID, TQ::Variant()},
    };
    for (const auto& row : cases) {
        DeliverPair(row.id, row.value);
        // Checked for each row and not once at the end, so the failure names the id that got
        // through.
        EXPECT_TRUE(shown.empty()) << "id " << row.id;
        EXPECT_EQ(mainControl->GetCurrentDescriptor().id, -1) << "id " << row.id;
    }
    EXPECT_EQ(ListIndex(L"arpeggiator/arpMode"), before);
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

TEST_F(MainControlTest, ShowingModelValuesNeverWritesThemBack) {
    // A refresh of every id of the program, then a value the swing field
    // clamps when it shows it (a program file may hold 30; the field's
    // range ends at 75).
    ASSERT_EQ(harness.Engine().RefreshAllParams(), 0);
    harness.Pump();
    // The byte 30 means a swing of 80, which the field cuts to 75. Writing that back would put 25
    // into the engine, so the 30 still held there shows that the clamped value stayed in the view.
    SetModel(kSwingID, {30});
    harness.Pump();
    EXPECT_EQ(FieldValue(L"arpeggiator/swing"), 75);
    EXPECT_EQ(harness.Engine().GetBytes(kSwingID), Bytes{30});
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

// Uses the harness alone, because the fixture's SetUp insists on panels that this tree does not
// have.
TEST(MainControlWithoutDeviceView, SaysSoOnceAndStillPassesEditsToTheEngine) {
    TQTest::EditorHarness harness;
    // Only the opening is captured. Counting the line ends then shows that the message came once
    // and that nothing else was said.
    testing::internal::CaptureStderr();
    const RCPtr<TQ::LMainControl> mainControl = harness.OpenMainControl(Descriptor(MainControl({})));
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(mainControl);
    EXPECT_NE(log.find("viewDevice"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_FALSE(mainControl->GetDevice());
    EXPECT_FALSE(mainControl->GetParamModule(kArpModeID));
    harness.Pump();
    // The edit needs no panel: it is answered with 0 and the engine holds the 5, although no
    // module owns the id here.
    EXPECT_EQ(mainControl->NotifyParamChanged(TQ::ParamDescriptor(kArpModeID), Value({5}), 0), 0);
    EXPECT_EQ(harness.Engine().GetBytes(kArpModeID), Bytes{5});
    // Delivers the report of that edit while there is no panel to show it.
    harness.Pump();
}

} // namespace
} // namespace EditorPanelsTesting
