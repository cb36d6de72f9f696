// The real editor telling its user what a key or a click will do: a name box
// holds the name without the blanks that pad it, the window shows the busy
// pointer while a transfer keeps it from taking input (and what was clicked
// meanwhile is not done later), and Enter in the About box runs its CLOSE.
// No window manager runs; every session has a screen of its own.
#include "Panel/Main/tests/gui/EditorSession.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace EndToEnd {
namespace {

using TQ::Testing::VirtualController;

const Density kFeedbackDensity{"standard", "", 1, 1280, 1024};

// The names the cursor theme gives its busy pointer.
bool IsBusyCursor(const std::string& name) {
    return name == "wait" || name == "watch";
}

class EndToEndFeedbackGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }

    // File, Send Program, Ram: the program the controller's working memory
    // then holds (the write number writes of the session).
    static std::vector<uint8_t> SendToRam(EditorSession& session, size_t writes) {
        session.ChooseMenu(kSendProgramToRam);
        session.AnswerBox("Send Program Success");
        EXPECT_TRUE(session.Controller().WaitForReceived(TQ::Testing::ControllerMessageKind::ProgramDumpWrite,
                                                         writes, std::chrono::seconds(10)))
            << session.Failure("the program arrives in the working memory");
        return session.Controller().GetProgramData(0);
    }
};

// The device pads the knobs' names with blanks: End puts the caret after the
// name one sees, Backspace takes its last letter, and what is typed fits;
// the name goes back padded as it came (the program name with zeros).
TEST_F(EndToEndFeedbackGuiTest, ANameBoxEditsTheNameWithoutItsPadding) {
    EditorSession session(kFeedbackDensity, "feedback-names");
    ASSERT_NO_FATAL_FAILURE(session.Start());
    const struct {
        const char* box;
        int32_t id;
        const char* name;
        uint8_t padding;
    } cases[] = {
        {"knobBank1/knob2/textBox", 160, "KNOB 9X", ' '}, // knob 2's name
        {"presetName/textBox", 0, "EDITO9X", 0},
    };
    std::vector<uint8_t> expected = VirtualController::DefaultProgramData();
    for (const auto& test : cases) {
        session.ClickControl(test.box);
        session.PressKeys(session.MainWindow(), "End");
        session.PressKeys(session.MainWindow(), "BackSpace");
        session.TypeText(session.MainWindow(), "9X");
        session.PressKeys(session.MainWindow(), "Tab");
        std::vector<uint8_t> field(16, test.padding);
        std::copy(test.name, test.name + std::strlen(test.name), field.begin());
        std::copy(field.begin(), field.end(),
                  expected.begin() + static_cast<ptrdiff_t>(VirtualController::ParamDataOffset(test.id)));
    }
    session.Shot("names-edited");
    const std::vector<uint8_t> sent = SendToRam(session, 1);
    for (const auto& test : cases) {
        const size_t at = VirtualController::ParamDataOffset(test.id);
        EXPECT_EQ(std::string(sent.begin() + at, sent.begin() + at + 16),
                  std::string(expected.begin() + at, expected.begin() + at + 16))
            << test.box;
    }
    EXPECT_TRUE(sent == expected) << "the names not edited keep their bytes";
}

// While a Get waits for the controller (an answer that comes late, or none)
// the window takes no input, and its pointer says so; a click meanwhile is
// not done later either.
TEST_F(EndToEndFeedbackGuiTest, AGetShowsTheBusyPointerAndWhatIsClickedMeanwhileIsNotDone) {
    EditorSession session(kFeedbackDensity, "feedback-busy");
    // The theme's busy pointer turns, and a frame of it has no name: held
    // still, it keeps the name it is read by.
    session.SetEnvironment("XCURSOR_ANIM", "false");
    ASSERT_NO_FATAL_FAILURE(session.Start());
    const struct {
        const char* name;
        TQ::Testing::ReplyFault fault;
        const char* box;
    } cases[] = {
        {"late", {.delayMs = 1200}, "Retrieve Program"},
        {"silent", {.silent = true}, "Retrieve Program Error"},
    };
    void* display = session.Program().Display();
    size_t writes = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        session.Controller().SetFault(TQ::Testing::ControllerRequest::ProgramDump, test.fault);
        session.ChooseMenu(kGetProgram3);
        std::string shown;
        ASSERT_TRUE(WaitUntil([&] { return IsBusyCursor(shown = TQTest::ShownCursorName(display)); }, 2000))
            << session.Failure("the busy pointer shows during the Get (the pointer shows \"" + shown + "\")");
        session.ClickControl("arpeggiator/arpOnOff/onoff");
        EXPECT_TRUE(IsBusyCursor(TQTest::ShownCursorName(display))) << "still busy as the click lands";
        session.AnswerBox(test.box);
        EXPECT_TRUE(WaitUntil([&] { return !IsBusyCursor(TQTest::ShownCursorName(display)); }))
            << session.Failure("the pointer is no longer busy once the Get is over");
        session.Controller().ClearFaults();
        const std::vector<uint8_t> sent = SendToRam(session, ++writes);
        EXPECT_TRUE(sent == VirtualController::DefaultProgramData()) << "the click during the Get was done";
    }
}

// About opens with CLOSE, the accent-filled button, as the one Enter runs,
// not the support button before it; a support page that cannot be opened
// (no opener on the PATH) says so in a box.
TEST_F(EndToEndFeedbackGuiTest, EnterClosesAboutAndASupportPageThatCannotOpenSaysSo) {
    EditorSession session(kFeedbackDensity, "feedback-about");
    session.SetEnvironment("PATH", session.Files().Path());
    ASSERT_NO_FATAL_FAILURE(session.Start());
    unsigned long dialog = session.OpenDialog(kAbout);
    ASSERT_NE(dialog, 0u);
    session.PressKeys(dialog, "Return");
    ASSERT_TRUE(session.AwaitGone(dialog, "Enter right after the About dialog opened closes it", 5000));
    EXPECT_TRUE(session.ShownBoxTitles().empty()) << "no support page was asked for";

    dialog = session.OpenDialog(kAbout);
    ASSERT_NE(dialog, 0u);
    session.ClickControl("about/buttonSupport", "", dialog, "dialogAbout");
    session.AnswerBox("Open Support Website Failed");
    EXPECT_TRUE(TQTest::IsWindowShown(dialog, session.Program().Display())) << "the dialog stays open";
    session.PressKeys(dialog, "Escape");
    EXPECT_TRUE(session.AwaitGone(dialog, "Escape closes the About dialog", 5000));
}

} // namespace
} // namespace EndToEnd
