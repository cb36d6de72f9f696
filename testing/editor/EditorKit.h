// Drives the skin editor's windows without a display: a control harness
// whose factory knows every framework type name (the editor's classes
// through the skin-editor hooks, as the program's start-up has them), editor
// controls made by name from the editor skin (LAppEditDlg::GetEditorSkin,
// the real embedded one unless the test's descriptor brings its own),
// modal scripts and scripted message boxes.
//
// A modal script is queued by the dialog's control name before the code
// under test shows the dialog; the fake application's ShowDialog runs it
// once the dialog's window holds the dialog: set a text, choose an item,
// click a child by its name path, or any step of the test's own. A dialog
// still open after its script is closed with the cancel result, and the kit
// notes it (WasLeftOpen). A dialog shown without a script fails the test
// and is closed the same way. A message box takes the next scripted answer;
// one without an answer fails the test and answers cancel. An answer may
// bring what happens behind the box while it is up (a real box runs the
// event loop: a held arrow button repeats, a timer fires).
//
//   TQTest::EditorKit kit;
//   auto dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
//   kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"Night").Click(L"buttonOK");
//   EXPECT_EQ(dialog->ShowModal(), 1);
//
// One kit per test, on the test's thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TQTest {

// The steps run when one dialog is shown, in the order they were queued.
class ModalScript {
public:
    using Step = std::function<void(TQ::LControl& dialog)>;

    // The control at path (child names joined by '/') takes text as typed
    // into a text box (ChangeText, which tells its listeners) or as its text.
    ModalScript& SetText(std::wstring path, std::wstring text);
    // The list box or combo box at path selects item index.
    ModalScript& Choose(std::wstring path, int32_t index);
    // The list box or combo box at path selects the first item of exactly text.
    ModalScript& ChooseText(std::wstring path, std::wstring text);
    // A left click at the centre of the control at path, then an idle period.
    ModalScript& Click(std::wstring path);
    // Any step of the test's own (a check of the dialog's state, say).
    ModalScript& Run(Step step);

    const std::vector<Step>& GetSteps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

class EditorKit {
public:
    explicit EditorKit(const ControlHarness::Options& options = ControlHarness::Options());
    // Hooks and scripts go with the kit; a script never run fails the test.
    // The embedded editor skin, read once as the program reads it, serves
    // every kit of a test suite and is let go at the suite's end.
    ~EditorKit();
    EditorKit(const EditorKit&) = delete;
    EditorKit& operator=(const EditorKit&) = delete;

    ControlHarness& Harness() { return *m_harness; }
    FakeFrameworkApp& App() { return m_harness->App(); }

    // The harness's descriptor becomes json (an application descriptor): for
    // a test whose skins hold the editor's own ("Framework.Skinning").
    // LoadDescriptor's result.
    HRESULT LoadDescriptor(std::string_view json, std::string* error = nullptr);

    // The editor skin as the editor finds it.
    TQ::RCPtr<TQ::LAppSkin> EditorSkin() const;
    // The editor control name made from the editor skin, as every editor
    // window is made (no window yet); null when the skin has none of that
    // name or it is not a T.
    TQ::RCPtr<TQ::LControl> CreateNamed(const wchar_t* name);
    template <class T>
    TQ::RCPtr<T> Create(const wchar_t* name) {
        const TQ::RCPtr<TQ::LControl> made = CreateNamed(name);
        return TQ::RCPtr<T>(dynamic_cast<T*>(made.Get()));
    }

    // --- Modal dialogs -------------------------------------------------------------------
    // The script run when the dialog named dialogName is shown next (each
    // showing takes the next one queued under that name).
    ModalScript& WhenShown(const std::wstring& dialogName);
    // Whether the last showing of dialogName ended with the kit closing it.
    bool WasLeftOpen(const std::wstring& dialogName) const;

    // --- Message boxes -------------------------------------------------------------------
    // The answer of the next message box; whileShown (when given) runs
    // before the box answers, as events reach the windows behind it.
    void AnswerMessageBox(int32_t answer, std::function<void()> whileShown = nullptr);
    const std::vector<FakeFrameworkApp::ShownMessage>& GetMessageBoxes() const;

private:
    class ScriptedApp;
    void RunScript(TQ::LRootWindow& window);

    std::unique_ptr<ControlHarness> m_harness;
    ScriptedApp* m_app = nullptr;
    std::map<std::wstring, std::deque<ModalScript>> m_scripts;
    std::map<std::wstring, bool> m_leftOpen;
};

} // namespace TQTest
