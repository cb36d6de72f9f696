// The real editor driven as its user drives it, for the end-to-end tests:
// the executable started with a temporary home on a screen (the test's, or a
// screen of its own at high density), its MIDI relayed to a virtual
// controller served in the test, controls clicked at their places in the
// design data by name, menus opened and chosen by clicking, message boxes and
// file choosers (GTK's own) found by their titles and answered with keys.
// A step that times out fails with the step's name, the program's standard
// error and a screenshot kept as an artefact. Test thread.
#pragma once

#include "resources/generator/DesignData.h"
#include "testing/TempFolder.h"
#include "testing/VirtualControllerServer.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProgramUnderTest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DesignCheck {
class DesignRegions;
}

namespace EndToEnd {

// A density the editor runs at: the program's CORDA_DPI (empty for the
// display's own), its scale over the design data's pixels, and the screen.
struct Density {
    const char* name;
    const char* dpi;
    int32_t scale;
    int32_t screenWidth; // 0: the test's display
    int32_t screenHeight;
};

// A menu item as the user reaches it: its place in its menu (items and
// separators above it) and, for a sub-menu, the place of the item in that.
struct MenuPath {
    const char* entryId; // the bar's entry in the design data
    int32_t itemsAbove;
    int32_t separatorsAbove;
    std::optional<int32_t> subItemsAbove = std::nullopt;
};

// The File and Help menus' items.
const MenuPath kSendProgramToRam{"menu.File", 0, 0, 0};
const MenuPath kGetProgram3{"menu.File", 1, 0, 2};
const MenuPath kEditKeybedCurve{"menu.File", 4, 2};
const MenuPath kExit{"menu.File", 5, 3};
const MenuPath kOpenUserguide{"menu.Help", 0, 0};
const MenuPath kAbout{"menu.Help", 1, 1};

// The main window's X11 class and the class of the program's other root
// windows (menus, the editor's own dialogs).
inline constexpr const char* kMainWindowClass = "CordaOnePresetEditorMainWindowClass";
inline constexpr const char* kRootWindowClass = "TQFrameworkWindow";

class EditorSession {
public:
    // name: the scenario's, for the artefacts.
    EditorSession(const Density& density, std::string name);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Starts the editor (again once it ended: same home and screen) and waits
    // for its main window; withController: relayed to the virtual controller;
    // windowManager: openbox runs on its screen (of its own).
    // Fatal failures on the way: call through ASSERT_NO_FATAL_FAILURE.
    // painted: waits until the window shows painted too (a window larger
    // than the screen cannot be photographed).
    void Start(bool withController = true, bool windowManager = false, bool painted = true);
    // A variable of the program's environment from the next Start on (in
    // place of the session's default or an earlier value of that name).
    void SetEnvironment(const std::string& name, const std::string& value) {
        std::erase_if(m_environment, [&name](const auto& entry) { return entry.first == name; });
        m_environment.emplace_back(name, value);
    }
    TQTest::ProgramUnderTest& Program() { return m_program; }
    TQ::Testing::VirtualControllerServer& Server() { return *m_server; }
    TQ::Testing::VirtualController& Controller() { return m_server->Controller(); }
    unsigned long MainWindow() const { return m_main; }
    const Density& GetDensity() const { return m_density; }
    // A folder of the test's for files the user picks.
    const TQ::Testing::TempFolder& Files() const { return m_files; }

    // The design data and the regions of a window of it with one page
    // shown, read and made once per process.
    static const SkinGen::DesignData& Design();
    static const DesignCheck::DesignRegions& Regions(const std::string& rootId, const std::string& page);
    // A control's rectangle in the main window (design pixels) by its data
    // id; a parameter editor's working control is "<id>/<kind>" ("/number").
    static SkinGen::Rect ControlRect(const std::string& id, const std::string& page = "controls",
                                     const std::string& rootId = "mainControl");
    // Clicks a control of window (the main window by default) at its centre.
    void ClickControl(const std::string& id, const std::string& page = "controls", unsigned long window = 0,
                      const std::string& rootId = "mainControl", uint32_t button = 1);
    // Clicks at x, y of a window in design pixels (scaled).
    void ClickAt(unsigned long window, int32_t x, int32_t y, uint32_t button = 1);
    // Double-clicks the left button at x, y of a window in design pixels.
    void DoubleClickAt(unsigned long window, int32_t x, int32_t y);
    // Whether a click first gives its window the keyboard focus, as a window
    // manager would (the start); without, the click comes as is.
    void FocusBeforeClicks(bool focus) { m_focusBeforeClicks = focus; }
    // Opens the list of a combo box of the main window (count items) with a
    // click and clicks its row index.
    void ChooseListItem(const std::string& id, int32_t index, int32_t count);
    // Opens the menu and clicks the item (and the sub-menu's).
    void ChooseMenu(const MenuPath& path);
    // Opens the menu of a bar entry with a click (unless it shows open once
    // the program has painted all it handled) and waits until it shows;
    // fatal failure when it does not.
    void OpenMenu(const std::string& entryId);
    // The row of an item of a bar entry's menu once it is open (design
    // pixels): the row's left part, up to the text; and the fill a menu
    // row shows when it is highlighted (0xRRGGBB).
    static SkinGen::Rect MenuRowRect(const MenuPath& path);
    static uint32_t MenuHighlight();
    // Gives a window the keyboard focus (FocusOn) and presses keys / types
    // text, returning once the program handled them (Sync); each character
    // handled before the next is typed, as a typist's would be.
    void PressKeys(unsigned long window, const std::string& keys);
    void TypeText(unsigned long window, const std::string& text);
    // Gives a shown window of the program's the keyboard focus and returns
    // once it holds it and the program has handled that: keys sent next go
    // to it. False with a failure.
    bool FocusOn(unsigned long window);
    // A round trip through the program's main loop by window (the main
    // window by default; ProgramUnderTest::Sync): what the test sent so far
    // has been handled. False with a failure naming step.
    bool Sync(const std::string& step, unsigned long window = 0);
    // The same, and what the program had to paint for it is on the screen
    // (ProgramUnderTest::SyncPaint).
    bool SyncPaint(const std::string& step, unsigned long window = 0);
    // The picture of window (the main window by default) once the program
    // handled and painted what it was sent, and two more round trips
    // through its main loop and its paint change nothing outside except
    // (design pixels: the caret of a focused text box blinks there).
    TQTest::Screenshot SettledShot(const SkinGen::Rect& except = {}, unsigned long window = 0);
    // Chooses the menu item that opens a dialog of the program's own and
    // waits until the dialog is painted (on the screen, taking keys): its
    // window; 0 with a failure.
    unsigned long OpenDialog(const MenuPath& path);
    // Waits for a window titled title: its id; 0 with a failure (step named).
    unsigned long AwaitWindow(const std::string& title, int timeoutMs = 20000);
    // Waits until window is no longer shown; false with a failure.
    bool AwaitGone(unsigned long window, const std::string& step, int timeoutMs = 10000);
    // Waits for a box, answers it with key and waits until it is gone.
    void AnswerBox(const std::string& title, const std::string& key = "Return", int timeoutMs = 20000);
    // The titles of the shown windows of other classes than the editor's own
    // (the message boxes and choosers).
    std::vector<std::string> ShownBoxTitles() const;
    // Answers a file chooser titled title with a typed path and Return.
    void ChooseFile(const std::string& title, const std::string& path);

    // The main window's picture now (kept as an artefact named after step).
    TQTest::Screenshot Shot(const std::string& step);
    // Fails the step: its name, the program's standard error, a screenshot.
    std::string Failure(const std::string& step);
    // A file the program wrote under its home, by name; empty when none.
    std::string FindInHome(const std::string& fileName) const;

private:
    Density m_density;
    std::string m_name;
    TQ::Testing::TempFolder m_files;
    std::unique_ptr<TQ::Testing::VirtualControllerServer> m_server;
    TQTest::ProgramUnderTest m_program;
    unsigned long m_main = 0;
    bool m_focusBeforeClicks = true;
    TQ::Testing::ChildProcess::Environment m_environment;
};

// Waits up to timeoutMs for condition, pumping the test's main loop.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace EndToEnd
