// The real editor run in the test process on the test's X display (Xvfb in
// CI), driven as its user would: the program's own entry (TQ::RunEditor)
// with its embedded skin, real GTK host windows and its renderer (the
// GDI-style one over Cairo), in a temporary home with no skin workspace and
// the MIDI loopback instead of ALSA. A test hands Run its steps; they run
// from the program's main loop once the main window shows, and the program
// is asked to exit after them. Inside the steps a test finds the program's
// top-level windows by the name of their root control, controls in them by
// a path of child names, clicks and types at their centres (XTest), chooses
// list rows, combo box items and menu entries by clicks, moves and closes
// windows as a window manager would, keeps a screenshot per window, and
// shows any root control of a skin modally over the main window, acting on
// it while its modal loop runs. Waiting for a
// condition is testing/gui's PumpUntil. Test thread (the program's
// user-interface thread), with GTK running on a display (TQ_DISPLAY_OR_SKIP).
#pragma once

#include "Panel/Main/EditorEntry.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "testing/TempFolder.h"
#include "testing/gui/GuiTest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class RegistryStore;
}

namespace TQ {
class LAppSkin;
class LComboBox;
class LControl;
class LListBox;
class LListBoxItem;
class LMultiColumnListBox;
class OSWindow;
} // namespace TQ

namespace TQTest {

class EditorDriver {
public:
    // What ShowModally answers when the steps left the dialog open: the
    // driver then ended its modal loop itself.
    static constexpr int32_t kLeftOpen = -1000;
    // The steps given the dialog and its window while its modal loop runs.
    using DialogSteps = std::function<void(TQ::LControl& dialog, TQ::OSWindow& window)>;

    EditorDriver();
    ~EditorDriver();
    EditorDriver(const EditorDriver&) = delete;
    EditorDriver& operator=(const EditorDriver&) = delete;

    // The environment the program runs with (the driver's home, no skin
    // workspace): a test may set more before Run, such as
    // CORDA_SKIN_WORKSPACE (read once per process, at the program's first start).
    TQ::Testing::ScopedEnvironment& Environment() { return m_environment; }
    // What RunEditor is given: a test may set its own application maker or
    // services before Run. beforeMainLoop is the driver's.
    TQ::EditorServices& Services() { return m_services; }

    // Runs the program with arguments (those after the program's name);
    // steps runs once from its main loop as soon as the main window shows
    // its main control, then the exit is asked for. The program's exit code.
    // A program that never reached its main loop fails the test.
    int Run(const std::function<void()>& steps, const std::vector<std::string>& arguments = {});

    // The running program's application object and main window (null
    // outside Run).
    LApplication* Application() const { return m_application; }
    TQ::OSWindow* MainWindow() const;

    // --- Windows ---------------------------------------------------------------------
    // The program's top-level windows now (the main window first), shown or not.
    std::vector<TQ::OSWindow*> Windows() const;
    // The window whose root control is named rootName (the last made when
    // several are), or null.
    TQ::OSWindow* FindWindow(const std::wstring& rootName) const;
    // FindWindow once that window is shown and on the screen (a window manager
    // maps it once it has placed it), pumping up to timeoutMs; null after.
    TQ::OSWindow* WaitForWindow(const std::wstring& rootName, int32_t timeoutMs = 10000) const;
    // The name of window's root control (empty without one).
    static std::wstring RootName(TQ::OSWindow& window);
    // Moves window so that its client area's top left corner is at the
    // screen point (x, y), as a window manager does when the user drags it
    // (Xvfb runs none), and waits until the window knows; false when it
    // did not get there.
    static bool MoveWindowTo(TQ::OSWindow& window, int32_t x, int32_t y);
    // Whether the X server gives window's top-level window the keyboard
    // focus now (the server's, not what the program believes).
    static bool HasKeyboardFocus(TQ::OSWindow& window);
    // Whether upper is stacked above lower on the screen (their frames when
    // a window manager runs): where they overlap, upper is seen and clicked.
    static bool IsStackedAbove(TQ::OSWindow& upper, TQ::OSWindow& lower);
    // Raises window above the others and gives it the keyboard focus, as the
    // user's click into it does under a window manager (Xvfb runs none);
    // true once the X server stacks it above every other shown window of the
    // program and the program takes it for active.
    bool BringToFront(TQ::OSWindow& window, int32_t timeoutMs = 5000) const;
    // Asks window to close as its close box does (WM_DELETE_WINDOW) and runs
    // what that brought.
    static void RequestClose(TQ::OSWindow& window);

    // Runs step once, from whatever loop runs then (a modal one too), as soon
    // as the window whose root control is named rootName shows at its size:
    // for a window a click is about to open modally. Gives up (a test
    // failure) after timeoutMs; a modal window that does not show, or that
    // is still open timeoutMs after step, fails the test and its loop ends
    // with kLeftOpen.
    void WhenWindowShows(const std::wstring& rootName, std::function<void(TQ::OSWindow& window)> step,
                         int32_t timeoutMs = 20000) const;
    // Answers the next system message box the program shows with answer (1
    // OK, 2 Cancel, 6 Yes, 7 No), as a click on its button would, once it
    // shows; its text goes to text when given (which must outlive the box).
    // Gives up (a test failure) after timeoutMs.
    static void AnswerNextMessageBox(int32_t answer, std::string* text = nullptr, int32_t timeoutMs = 20000);
    // Whether a system message box is on the screen now.
    static bool IsMessageBoxShown();
    // Presses keys (PressKeys' names, "Return") on the keyboard once the next
    // system message box shows and has the keyboard focus, as its user
    // answers it; its text goes to text when given (which must outlive the
    // box). A box whose text does not start with textStart is left to
    // others. Gives up (a test failure) after timeoutMs.
    static void PressKeysInNextMessageBox(const std::string& keys, std::string* text = nullptr,
                                          int32_t timeoutMs = 20000, const std::string& textStart = {});
    // Answers every system message box that shows while the token answered
    // lives with answer, its text appended to texts when given (which must
    // outlive the token): for a box that may or may not come. A box is
    // answered once it has the keyboard focus, as its user answers it: one
    // answered before would leave the focus to no window when it closes. A
    // box that has not got the focus focusTimeoutMs after it showed fails
    // the test, saying so and what it said, and is answered all the same.
    [[nodiscard]] static std::shared_ptr<void>
    AnswerMessageBoxesWhile(int32_t answer, std::vector<std::string>* texts = nullptr,
                            int32_t focusTimeoutMs = 20000);

    // --- Controls --------------------------------------------------------------------
    // The control at path in window: child names joined with '/' from the
    // root control ("" is the root itself); null when a step is missing.
    static TQ::RCPtr<TQ::LControl> FindControl(TQ::OSWindow& window, const std::wstring& path);
    // The screen point of the middle of control, which must be in a window.
    static bool ScreenCentre(const TQ::LControl& control, int32_t& x, int32_t& y);
    // Clicks the middle of the control at path (XTest), once no other window
    // covers it, and runs what that brought once the program has taken the
    // click; false (with the reason as a test failure) when it is missing,
    // not showing or stays covered, or the click does not reach the program.
    static bool ClickControl(TQ::OSWindow& window, const std::wstring& path, uint32_t button = 1);
    // Clicks the control at path, then types text as ClickControl does.
    static bool TypeInto(TQ::OSWindow& window, const std::wstring& path, const std::string& text);
    // Types text (printable ASCII) on the keyboard, key by key with the
    // shift key where the US layout needs it; a character without a key
    // fails the test.
    static void TypeText(const std::string& text);

    // Clicks the middle of control (XTest), which has no path of names (a
    // list row, a menu entry), with button, as ClickControl does; false when
    // it is in no window.
    static bool ClickAt(const TQ::LControl& control, uint32_t button = 1);

    // --- Lists and menus -------------------------------------------------------------
    // The row control showing item index of list now, or null (a row
    // scrolled out of view has none).
    static TQ::RCPtr<TQ::LListBoxItem> RowOf(TQ::LListBox& list, uint32_t index);
    // Clicks the row of list whose cell in column reads text; true once the
    // row is selected.
    static bool ClickRow(TQ::LMultiColumnListBox& list, uint32_t column, const TQ::WString& text);
    // Opens combo's list by a click on the box and clicks its item index;
    // true once the list closed with that item selected.
    static bool ChooseComboItem(TQ::LComboBox& combo, uint32_t index);
    // Right-clicks control at (x, y) of its own area (its middle when x is
    // negative), waits for the context menu that opens and clicks the entry
    // that sends command; false (with the reason as a test failure) when no
    // menu or no such entry showed.
    static bool ChooseContextMenuEntry(const TQ::LControl& control, const wchar_t* command, int32_t x = -1,
                                       int32_t y = -1);
    // Clicks the menu bar entry at path in window (a TQ::LComboMenu, such as
    // "mainMenu/File"), then the entry of its menu that sends command; false
    // (with the reason as a test failure) when either is missing.
    static bool ChooseMenuEntry(TQ::OSWindow& window, const std::wstring& path, const wchar_t* command);
    // Hands the entry of control's context menu that sends command to the
    // menu's target as the pop-up menu hands a choice over, without showing
    // the menu; false when the menu has no such entry.
    static bool SendContextMenuChoice(TQ::LControl& control, const wchar_t* command);

    // --- Screenshots -----------------------------------------------------------------
    // Once the screen shows what the window's renderer draws (pumping up to
    // timeoutMs; the window is raised above the others meanwhile and goes
    // back to its place in the stacking order after), the window's client
    // area kept as the artefact <name>.png;
    // the last picture is kept even when that never happened, and false is
    // answered then. out, when given, receives the picture.
    static bool KeepScreenshot(TQ::OSWindow& window, const std::string& name, Screenshot* out = nullptr,
                               int32_t timeoutMs = 10000);
    // One screenshot of every shown top-level window, each kept as
    // <prefix>-<root control's name>; the number of windows all of whose
    // pictures settled.
    size_t KeepScreenshots(const std::string& prefix) const;

    // --- Dialogs ---------------------------------------------------------------------
    // Makes the root control named name of skin (null: the program's
    // current skin) through the program's control factory, hands it to
    // prepare (when given: what its opener sets before showing it) and shows
    // it modally over the main window, as the program shows its dialogs (a
    // framework dialog through its ShowModal, any other control through the
    // application's ShowDialog). Once its window shows at its size, steps
    // runs from the dialog's modal loop; when the steps leave the dialog
    // open, the driver ends the loop with kLeftOpen. The code the modal loop
    // ended with; E_FAIL when there is no program or no such control.
    int32_t ShowModally(const std::wstring& name, const TQ::RCPtr<TQ::LAppSkin>& skin,
                        const DialogSteps& steps,
                        const std::function<void(TQ::LControl& dialog)>& prepare = nullptr);
    // The steps run once the program itself shows a dialog whose root
    // control is named rootName modally (a click of the test's opens it),
    // from that dialog's modal loop, as ShowModally runs them; a dialog the
    // steps leave open is ended with kLeftOpen. Queued before the step that
    // opens the dialog; a dialog that does not show within timeoutMs fails
    // the test.
    void WhenShown(const std::wstring& rootName, const DialogSteps& steps, int32_t timeoutMs = 30000);

private:
    TQ::Testing::TempFolder m_home{"tq-editor"};
    TQ::Testing::ScopedEnvironment m_environment;
    std::shared_ptr<Platform::RegistryStore> m_store;
    TQ::EditorServices m_services;
    LApplication* m_application = nullptr;
};

} // namespace TQTest
