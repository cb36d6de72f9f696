// The real editor driven end to end as its user drives it: the executable on
// an X display, pointer and keys through XTest, menus and GTK's own boxes and
// choosers, the virtual controller at the other end of its MIDI, and what
// leaves the program checked: the controller's slots and messages, the files
// on disk, the window's pixels and the exit code. One session carries a
// user's work from one scenario to the next (each a test of the suite, run in
// order); the first scenarios run again at high density. Every session has
// a screen of its own.
#include "Panel/Main/tests/gui/EditorSession.h"
#include "Panel/UI/DriverCommon/ProgramFile.h"
#include "testing/ControllerLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace EndToEnd {
namespace {

using TQ::Testing::ControllerMessageKind;
using TQ::Testing::VirtualController;
using Bytes = std::vector<uint8_t>;

// Each session on a screen of its own, so the suites run beside the other tests.
const Density kStandardDensity{"standard", "", 1, 1280, 1024};
const Density kHighDensity{"high", "144", 2, 2560, 1800};

// Colours of the skin the probes look for.
constexpr uint32_t kAccent = 0x38B6C6;
constexpr uint32_t kDerivedValue = 0x8FDCE6;
constexpr uint32_t kTextColour = 0xE8EBEF;

// Parameters the scenarios set or edit, by their ids in the program.
constexpr int32_t kNameID = 0;
constexpr int32_t kTempoID = 14;      // two bytes, the high seven bits first
constexpr int32_t kPad10TypeID = 105; // pads from 39, seven parameters each; the fourth is the type
constexpr int32_t kKnob5ControllerID = 171;
constexpr int32_t kKnob5ModeID = 174;
constexpr int32_t kKnob5NameID = 175;
constexpr int32_t kFirstKeyNoteID = 197;  // eight note slots a step: pitch, velocity, length
constexpr int32_t kFirstDrumStepID = 709; // a step's sixteen pads after another's

void Put(Bytes& data, int32_t id, const Bytes& bytes) {
    ASSERT_EQ(bytes.size(), TQ::Testing::ControllerLayout::GetWidth(id)) << id;
    std::copy(bytes.begin(), bytes.end(),
              data.begin() + static_cast<ptrdiff_t>(VirtualController::ParamDataOffset(id)));
}

// A name field: text, then padding (the device pads the knobs' names with
// blanks, the program name with zeros).
Bytes Text16(const std::string& text, uint8_t padding = 0) {
    Bytes bytes(16, padding);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

// The program the controller's slot 3 holds: a name, a tempo, pad 10 sending
// program changes, one drum step and one key-sequencer note of two steps.
Bytes ProgramP() {
    Bytes data = VirtualController::DefaultProgramData();
    Put(data, kNameID, Text16("KICK"));
    Put(data, kTempoID, {200 >> 7, 200 & 0x7F});
    Put(data, kPad10TypeID, {1});
    Put(data, kFirstDrumStepID + 16 * 4 + 2, {100});
    Put(data, kFirstKeyNoteID, {60, 100, 2});
    Put(data, kFirstKeyNoteID + 8, {60, 100, 127});
    return data;
}

// The file the program manager writes for a program: the header, then every
// parameter's record with its bytes.
Bytes ProgramFileOf(const Bytes& data) {
    Bytes file;
    TQ::ProgramFile::AppendHeader(file);
    for (int32_t id = 0; id < VirtualController::kParamCount; ++id)
        TQ::ProgramFile::AppendRecord(
            id,
            TQ::Variant::FromBytes(data.data() + VirtualController::ParamDataOffset(id),
                                   TQ::Testing::ControllerLayout::GetWidth(id)),
            file);
    return file;
}

Bytes ReadBytes(const std::string& path) {
    const std::string text = TQ::Testing::ReadText(path);
    return Bytes(text.begin(), text.end());
}

// The first parameter whose bytes differ, for a readable failure.
std::string FirstDifference(const Bytes& actual, const Bytes& expected) {
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.size());
    for (int32_t id = 0; id < VirtualController::kParamCount; ++id) {
        const size_t at = VirtualController::ParamDataOffset(id);
        const size_t width = TQ::Testing::ControllerLayout::GetWidth(id);
        if (!std::equal(actual.begin() + at, actual.begin() + at + width, expected.begin() + at)) {
            std::string text = "parameter " + std::to_string(id) + " differs first:";
            for (size_t k = 0; k < width; ++k)
                text += " " + std::to_string(actual[at + k]) + "/" + std::to_string(expected[at + k]);
            return text + " (actual/expected)";
        }
    }
    return "equal";
}

// Pixels of window shot close to colour inside rect (design pixels).
int CountColour(const TQTest::Screenshot& shot, const SkinGen::Rect& rect, int32_t scale, uint32_t colour,
                int32_t tolerance) {
    int count = 0;
    for (int32_t y = rect.y * scale; y < (rect.y + rect.h) * scale && y < shot.height; ++y)
        for (int32_t x = rect.x * scale; x < (rect.x + rect.w) * scale && x < shot.width; ++x)
            count += TQTest::IsCloseColor(shot.At(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Where pad 10's note name shows beside its number (bank B's second pad):
// only the note field has it, the program field ends at its number.
SkinGen::Rect Pad10NoteNameArea() {
    const SkinGen::Rect field = EditorSession::ControlRect("padBank2/pad2/note");
    return {field.x + 86, field.y + 2, 34, field.h - 4};
}

// Whether the tab tabId shows its accent bar along its bottom: the tab of the
// page shown.
bool TabAccentShows(const TQTest::Screenshot& shot, const std::string& tabId, int32_t scale) {
    const SkinGen::Rect tab = EditorSession::ControlRect(tabId);
    return CountColour(shot, {tab.x + 12, tab.y + tab.h - 4, tab.w - 24, 4}, scale, kAccent, 24) >
           (tab.w - 24) * scale;
}

// Shows a page by a press on its tab, and returns once the tab's accent bar
// shows, so that the next press lands on that page. One press does it, also
// right after a box was answered: a press that goes missing is a fault.
void ShowPage(EditorSession& session, const std::string& page) {
    const std::string tabId = "tab." + page;
    TQTest::Screenshot shot;
    const auto shown = [&] {
        return session.Program().Screenshot(session.MainWindow(), shot) &&
               TabAccentShows(shot, tabId, session.GetDensity().scale);
    };
    session.ClickControl(tabId);
    EXPECT_TRUE(WaitUntil(shown)) << session.Failure("the " + page +
                                                     " page shows after one press on its tab");
}

// The whole session of a user at one density, shared by the suite's scenarios.
struct SharedSession {
    std::unique_ptr<EditorSession> session;
    Bytes lastSent;
    size_t writes = 0;
};

class EndToEndSessionBase : public ::testing::Test {
protected:
    static void StartShared(SharedSession& shared, const Density& density) {
        shared.session = std::make_unique<EditorSession>(density, "session");
        shared.session->Controller().SetProgramData(3, ProgramP());
        shared.session->Start();
        if (::testing::Test::HasFatalFailure())
            shared.session.reset();
    }

    // Sends the program to the working memory from the favourites page:
    // slot 0's bytes once they arrived.
    static Bytes SendToRam(SharedSession& shared) {
        EditorSession& session = *shared.session;
        ShowPage(session, "favorites");
        session.ClickControl("sendToRamButton", "favorites");
        session.AnswerBox("Send Program Success");
        const bool arrived = session.Controller().WaitForReceived(
            ControllerMessageKind::ProgramDumpWrite, shared.writes + 1, std::chrono::seconds(10));
        EXPECT_TRUE(arrived) << session.Failure("the program arrives in slot 0");
        if (arrived)
            ++shared.writes;
        ShowPage(session, "controls");
        shared.lastSent = session.Controller().GetProgramData(0);
        return shared.lastSent;
    }

    // Replaces the text of a field of the main window: clicked, all of it
    // selected, typed over, left with Tab.
    static void TypeIntoField(EditorSession& session, const std::string& id, const std::string& text) {
        session.ClickControl(id);
        session.PressKeys(session.MainWindow(), "ctrl+a");
        session.TypeText(session.MainWindow(), text);
        session.PressKeys(session.MainWindow(), "Tab");
    }

    // Scenario 2: File, Get Program, Program 3, then the program sent to RAM.
    static void GetProgramThree(SharedSession& shared) {
        EditorSession& session = *shared.session;
        const int32_t scale = session.GetDensity().scale;
        const TQTest::Screenshot before = session.Shot("before-get");
        EXPECT_GT(CountColour(before, Pad10NoteNameArea(), scale, kDerivedValue, 40), 0)
            << "pad 10 shows its note's name before the Get";
        session.ChooseMenu(kGetProgram3);
        session.AnswerBox("Retrieve Program");
        // The window repaints after the box is gone: on a busy machine later.
        TQTest::Screenshot after;
        EXPECT_TRUE(WaitUntil(
            [&] {
                return session.Program().Screenshot(session.MainWindow(), after) &&
                       CountColour(after, Pad10NoteNameArea(), scale, kDerivedValue, 40) == 0;
            },
            10000))
            << "pad 10 shows its program field where its note field was";
        session.Shot("after-get");
        // All that the answer set off has been handled and painted: no box came after it.
        session.SettledShot();
        EXPECT_TRUE(session.ShownBoxTitles().empty()) << "one box only";
        EXPECT_EQ(session.Controller().CountReceived(ControllerMessageKind::ProgramDumpRequest), 1u);
        const Bytes sent = SendToRam(shared);
        EXPECT_TRUE(sent == ProgramP()) << FirstDifference(sent, ProgramP());
    }

    // Scenario 3: knob 5's controller number and name typed in, its mode
    // chosen from its list.
    static void EditKnobFive(SharedSession& shared) {
        EditorSession& session = *shared.session;
        const Bytes before = shared.lastSent;
        TypeIntoField(session, "knobBank2/knob1/ccValuePanel/number", "74");
        TypeIntoField(session, "knobBank2/knob1/textBox", "CUTOFF");
        session.ChooseListItem("knobBank2/knob1/knobMode/combo", 1, 2);
        session.Shot("knob5-edited");
        Bytes expected = before;
        Put(expected, kKnob5ControllerID, {74});
        Put(expected, kKnob5ModeID, {1});
        Put(expected, kKnob5NameID, Text16("CUTOFF", ' '));
        const Bytes sent = SendToRam(shared);
        EXPECT_TRUE(sent == expected) << FirstDifference(sent, expected);
    }

    // Scenario 4: Ctrl+S into the test's folder; the file's bytes, its values
    // read back, the folder remembered; a folder that cannot be written.
    static void SaveAndCompare(SharedSession& shared) {
        EditorSession& session = *shared.session;
        const std::string path = session.Files() / "a.cordaone";
        session.PressKeys(session.MainWindow(), "ctrl+s");
        session.ChooseFile("Select Save Location", path);
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); }))
            << session.Failure("the program file is written");
        const Bytes file = ReadBytes(path);
        const Bytes expected = ProgramFileOf(shared.lastSent);
        EXPECT_EQ(file.size(), expected.size());
        EXPECT_TRUE(file == expected) << "the file's bytes are those of slot 0's program";
        std::vector<TQ::ProgramFileRecord> records;
        ASSERT_EQ(TQ::ProgramFile::Read(file.data(), file.size(), 0, records), TQ::kProgramFileOK);
        ASSERT_EQ(records.size(), static_cast<size_t>(VirtualController::kParamCount));
        for (TQ::ProgramFileRecord& record : records) {
            uint32_t size = 0;
            const uint8_t* bytes = record.value.GetData(size);
            const size_t at = VirtualController::ParamDataOffset(record.id);
            EXPECT_TRUE(size == TQ::Testing::ControllerLayout::GetWidth(record.id) &&
                        std::equal(bytes, bytes + size, shared.lastSent.begin() + static_cast<ptrdiff_t>(at)))
                << "parameter " << record.id;
        }
        // A folder the program cannot write to (for root, who may write
        // anywhere else, a folder of the kernel's).
        std::string folder = session.Files() / "locked";
        const bool root = geteuid() == 0;
        if (root) {
            folder = "/proc/sys";
        } else {
            std::filesystem::create_directory(folder);
            TQ::Testing::WriteText(folder + "/a.cordaone", "the old file");
            chmod(folder.c_str(), 0500);
        }
        session.PressKeys(session.MainWindow(), "ctrl+s");
        session.ChooseFile("Select Save Location", folder + "/a.cordaone");
        session.AnswerBox("Program File Save");
        if (!root) {
            EXPECT_EQ(TQ::Testing::ReadText(folder + "/a.cordaone"), "the old file");
            chmod(folder.c_str(), 0700);
        }
        EXPECT_TRUE(ReadBytes(path) == file) << "the saved file stays";
    }
};

// The standard density's session: scenarios 2 to 10 in order.
class EndToEndGuiTest : public EndToEndSessionBase {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() { s_shared.session.reset(); }
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        if (!s_started) {
            s_started = true;
            StartShared(s_shared, kStandardDensity);
        }
        if (!s_shared.session)
            GTEST_FAIL() << "the session did not start";
    }
    EditorSession& Session() { return *s_shared.session; }

    static SharedSession s_shared;
    static bool s_started;
};
SharedSession EndToEndGuiTest::s_shared;
bool EndToEndGuiTest::s_started = false;

TEST_F(EndToEndGuiTest, GetProgramThreeThenSendToRam) {
    GetProgramThree(s_shared);
}

TEST_F(EndToEndGuiTest, EditKnobFiveWithMouseAndKeyboard) {
    EditKnobFive(s_shared);
}

TEST_F(EndToEndGuiTest, SaveAndCompareTheBytes) {
    SaveAndCompare(s_shared);
}

TEST_F(EndToEndGuiTest, OpenTheSavedFileAndACancelledOpenChangesNothing) {
    EditorSession& session = Session();
    const std::string path = session.Files() / "a.cordaone";
    const Bytes saved = s_shared.lastSent;
    TypeIntoField(session, "arpeggiator/tempo/number", "99");
    session.PressKeys(session.MainWindow(), "ctrl+o");
    session.ChooseFile("Select Program File", path);
    Bytes sent = SendToRam(s_shared);
    EXPECT_TRUE(sent == saved) << "the file's program again: " << FirstDifference(sent, saved);

    TypeIntoField(session, "arpeggiator/tempo/number", "99");
    Bytes edited = saved;
    Put(edited, kTempoID, {0, 99});
    session.PressKeys(session.MainWindow(), "ctrl+o");
    session.AnswerBox("Select Program File", "Escape");
    sent = SendToRam(s_shared);
    EXPECT_TRUE(sent == edited) << "a cancelled open changes nothing: " << FirstDifference(sent, edited);
}

TEST_F(EndToEndGuiTest, ACorruptFileIsRefusedWithOneBoxAndChangesNothing) {
    EditorSession& session = Session();
    const Bytes whole = ReadBytes(session.Files() / "a.cordaone");
    ASSERT_GT(whole.size(), 1000u);
    // Cut in the middle of a record.
    const size_t cut = TQ::ProgramFile::kHeaderSize + 700 * TQ::ProgramFile::kRecordFixedSize + 13;
    const std::string path = session.Files() / "cut.cordaone";
    TQ::Testing::WriteText(path, std::string(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
    const Bytes before = s_shared.lastSent;
    session.PressKeys(session.MainWindow(), "ctrl+o");
    session.ChooseFile("Select Program File", path);
    session.AnswerBox("Program File Load");
    // All that the answer set off has been handled and painted: no box came after it.
    session.SettledShot();
    EXPECT_TRUE(session.ShownBoxTitles().empty()) << "one box only";
    const Bytes sent = SendToRam(s_shared);
    EXPECT_TRUE(sent == before) << FirstDifference(sent, before);
}

// How the controller fails a transfer, the transfer asked for and the box it shows.
struct TransferFault {
    const char* name;
    std::function<void(TQ::Testing::VirtualControllerServer&)> fail;
    std::function<void(TQ::Testing::VirtualControllerServer&)> mend;
    bool send; // a Send to RAM, else a Get of program 3
    const char* box;
    int timeoutMs;
};

TEST_F(EndToEndGuiTest, TransferFaultsShowTheirBoxesAndTheNextGetWorks) {
    EditorSession& session = Session();
    const TransferFault faults[] = {
        {"silent",
         [](auto& server) {
             server.Controller().SetFault(TQ::Testing::ControllerRequest::ProgramDump, {.silent = true});
         },
         [](auto& server) { server.Controller().ClearFaults(); }, false, "Retrieve Program Error", 30000},
        {"unplugged", [](auto& server) { server.PullCable(); },
         [](auto& server) {
             // The program connects again by itself once the socket answers.
             const size_t connections = server.CountConnections();
             server.PutCableBack();
             EXPECT_TRUE(server.WaitForConnections(connections + 1, std::chrono::seconds(20)))
                 << "the program connects again";
         },
         true, "Send Program Error", 20000},
        {"firmware 1.0", [](auto& server) { server.Controller().SetFirmwareDigits(0, 1, 0, 0); },
         [](auto& server) { server.Controller().SetFirmwareDigits(0, 1, 1, 0); }, false,
         "Retrieve Program Error", 20000},
    };
    for (const TransferFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.fail(session.Server());
        if (fault.send) {
            ShowPage(session, "favorites");
            session.ClickControl("sendToRamButton", "favorites");
            session.AnswerBox(fault.box, "Return", fault.timeoutMs);
            ShowPage(session, "controls");
        } else {
            session.ChooseMenu(kGetProgram3);
            session.AnswerBox(fault.box, "Return", fault.timeoutMs);
        }
        // The controller answers again (the program has connected again
        // where the cable was out); the Get is chosen right after the box's
        // answer, as a user would.
        fault.mend(session.Server());
        session.ChooseMenu(kGetProgram3);
        session.AnswerBox("Retrieve Program");
    }
    session.Shot("after-faults");
}

TEST_F(EndToEndGuiTest, ExitEndsWithZeroWritesTheSettingsAndHangsUpOnTheController) {
    EditorSession& session = Session();
    const size_t hangUps = session.Server().CountHangUps();
    session.ChooseMenu(kExit);
    EXPECT_EQ(session.Program().Wait(60000), 0) << session.Failure("the program ends");
    // The folder of the last save is remembered.
    const std::string settings = TQ::Testing::ReadText(session.FindInHome("UserSettings.ini"));
    const size_t key = settings.find("PresetLastFolderPath");
    ASSERT_NE(key, std::string::npos) << settings;
    EXPECT_NE(settings.find(session.Files().Path(), key), std::string::npos) << settings;
    const std::string registry = session.FindInHome("registry.json");
    EXPECT_NE(TQ::Testing::ReadText(registry).find("\"WP\""), std::string::npos) << "the placement stored";
    EXPECT_TRUE(session.Server().WaitForHangUps(hangUps + 1, std::chrono::seconds(10)))
        << "the relay's socket sees the program hang up";
}

// Scenario 1: the window as it opens, Alt+F4, and a start again (without a
// controller, as on a machine without MIDI) where the window was left.
void StartAndClose(const Density& density) {
    EditorSession session(density, "start");
    ASSERT_NO_FATAL_FAILURE(session.Start());
    TQTest::ProgramUnderTest& program = session.Program();
    const std::optional<TQTest::ProgramUnderTest::Rect> rect = program.WindowRect(session.MainWindow());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width, 1166 * density.scale);
    EXPECT_EQ(rect->height, 799 * density.scale);
    EXPECT_EQ(TQTest::WindowTitleOf(session.MainWindow(), program.Display()), "Corda One Program Editor");
    EXPECT_TRUE(session.ShownBoxTitles().empty()) << "no start-up error box beside the main window";
    const TQTest::Screenshot shot = session.Shot("opened");
    EXPECT_TRUE(TabAccentShows(shot, "tab.controls", density.scale)) << "the CONTROLS tab's accent bar";

    // Left somewhere else, as a window manager moves it.
    const int32_t leftX = 40 * density.scale;
    const int32_t leftY = 30 * density.scale;
    TQTest::MoveWindow(session.MainWindow(), leftX, leftY, program.Display());
    ASSERT_TRUE(WaitUntil([&] {
        const auto now = program.WindowRect(session.MainWindow());
        return now && now->x == leftX && now->y == leftY;
    }));
    // The keys go once the program has handled the move (FocusOn's round
    // trip). No round trip follows them: the program may end before it
    // answers one, and its exit is what the test waits for.
    ASSERT_TRUE(session.FocusOn(session.MainWindow()));
    program.PressKeys("alt+F4");
    EXPECT_EQ(program.Wait(10000), 0) << session.Failure("Alt+F4 ends the program with 0");
    EXPECT_NE(TQ::Testing::ReadText(session.FindInHome("registry.json")).find("\"WP\""), std::string::npos)
        << "the placement stored";

    ASSERT_NO_FATAL_FAILURE(session.Start(false));
    const std::optional<TQTest::ProgramUnderTest::Rect> again = program.WindowRect(session.MainWindow());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, leftX) << "opens where it was left";
    EXPECT_EQ(again->y, leftY) << "opens where it was left";
    EXPECT_EQ(program.Close(session.MainWindow()), 0) << session.Failure("the close box ends the program");
}

class EndToEndStartGuiTest : public ::testing::TestWithParam<const Density*> {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

TEST_P(EndToEndStartGuiTest, OpensAsDesignedClosesWithAltF4AndReopensWhereItWasLeft) {
    StartAndClose(*GetParam());
}

INSTANTIATE_TEST_SUITE_P(Standard, EndToEndStartGuiTest, ::testing::Values(&kStandardDensity));
INSTANTIATE_TEST_SUITE_P(High, EndToEndStartGuiTest, ::testing::Values(&kHighDensity));

// The high density's session: scenarios 2 to 4 on a screen of its own.
class EndToEndHighDensityGuiTest : public EndToEndSessionBase {
protected:
    static void TearDownTestSuite() { s_shared.session.reset(); }
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        if (!s_started) {
            s_started = true;
            StartShared(s_shared, kHighDensity);
        }
        if (!s_shared.session)
            GTEST_FAIL() << "the session did not start";
    }

    static SharedSession s_shared;
    static bool s_started;
};
SharedSession EndToEndHighDensityGuiTest::s_shared;
bool EndToEndHighDensityGuiTest::s_started = false;

TEST_F(EndToEndHighDensityGuiTest, GetProgramThreeThenSendToRam) {
    GetProgramThree(s_shared);
}

TEST_F(EndToEndHighDensityGuiTest, EditKnobFiveWithMouseAndKeyboard) {
    EditKnobFive(s_shared);
}

TEST_F(EndToEndHighDensityGuiTest, SaveAndCompareTheBytes) {
    SaveAndCompare(s_shared);
}

// Waits for a dialog to close.
void ExpectDialogCloses(bool closed, const std::string& what) {
    EXPECT_TRUE(closed) << what << " does not close the dialog";
}

// The editor's own dialogs, each from a fresh start.
class EndToEndDialogGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

TEST_F(EndToEndDialogGuiTest, TheKeyCurveIsStoredAndSentAndEscapeClosesTheDialog) {
    EditorSession session(kStandardDensity, "keycurve");
    ASSERT_NO_FATAL_FAILURE(session.Start());
    const unsigned long dialog = session.OpenDialog(kEditKeybedCurve);
    ASSERT_NE(dialog, 0u);
    const auto typeInto = [&](const char* id, const char* text) {
        session.ClickControl(id, "", dialog, "dialogEditKeyCurve");
        session.PressKeys(dialog, "ctrl+a");
        session.TypeText(dialog, text);
        session.PressKeys(dialog, "Tab");
    };
    typeInto("kc/numericUpDownV2", "30.0");
    typeInto("kc/numericUpDownV4", "2.9");
    std::string settings;
    EXPECT_TRUE(WaitUntil([&] {
        settings = TQ::Testing::ReadText(session.FindInHome("UserSettings.ini"));
        return settings.find("300") != std::string::npos && settings.find("29") != std::string::npos;
    })) << settings;
    session.ClickControl("kc/buttonSend", "", dialog, "dialogEditKeyCurve");
    session.AnswerBox("Send Curve Settings Success");
    const std::vector<TQ::Testing::KeyCurveSettings> curves = session.Controller().GetKeyCurves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].v2Tenfold, 300u);
    EXPECT_EQ(curves[0].v4Tenfold, 29u);
    session.PressKeys(dialog, "Escape");
    ExpectDialogCloses(
        WaitUntil([&] { return !TQTest::IsWindowShown(dialog, session.Program().Display()); }, 5000),
        "Escape in the key-curve dialog");
}

TEST_F(EndToEndDialogGuiTest, AboutShowsAndClosesAndAMissingGuideSaysSo) {
    EditorSession session(kStandardDensity, "about");
    ASSERT_NO_FATAL_FAILURE(session.Start());
    session.ChooseMenu(kOpenUserguide);
    session.AnswerBox("Open User Guide Failed");

    const unsigned long dialog = session.OpenDialog(kAbout);
    ASSERT_NE(dialog, 0u);
    // Until its first paint the window shows what was below it.
    const SkinGen::Rect close = EditorSession::ControlRect("about/buttonClose", "", "dialogAbout");
    TQTest::Screenshot shot;
    const bool closeShown = WaitUntil(
        [&] {
            return session.Program().Screenshot(dialog, shot) &&
                   CountColour(shot, close, 1, kAccent, 24) > close.w * close.h / 2;
        },
        5000);
    shot.Keep("EndToEnd-about-standard-dialog");
    EXPECT_TRUE(closeShown) << "the CLOSE button";
    EXPECT_GT(CountColour(shot, EditorSession::ControlRect("about/titleLabel", "", "dialogAbout"), 1,
                          kTextColour, 40),
              20)
        << "the dialog's title";
    session.ClickControl("about/buttonClose", "", dialog, "dialogAbout");
    ExpectDialogCloses(
        WaitUntil([&] { return !TQTest::IsWindowShown(dialog, session.Program().Display()); }, 5000),
        "CLOSE in the About dialog");
}

} // namespace
} // namespace EndToEnd
