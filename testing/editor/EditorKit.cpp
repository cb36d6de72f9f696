/*
 * Drives modal dialogs and message boxes in editor tests from scripts queued beforehand, on a
 * control harness with a fake application. The constructor hands the application a handler that
 * calls RunScript for a shown dialog window. RunScript takes the next script queued under the name
 * of the window's root control, runs its steps in order, and cancels the dialog if it is still
 * modal afterwards. Scripts and message box answers have to be queued before the code under test
 * shows the dialog or box. A missing control, script or answer is recorded as a non-fatal failure
 * and the run goes on.
 */
#include "testing/editor/EditorKit.h"

#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/LooksAsLoaded.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>
#include <utility>

namespace TQTest {

namespace {

// A descriptor of one empty skin: the factory then has a current skin, which
// creating controls by name needs, and nothing of the editor's.
constexpr std::string_view kHostDescriptor = R"({"skins": [{"name": "Host", "subControls": []}]})";

std::string Narrow(std::wstring_view text) {
    return TQ::WString(std::wstring(text)).ToStdString();
}

// Looks the control up when the step runs, not when it is queued, so a step can reach controls
// that earlier steps brought up. Null means the failure is already recorded: callers only have to
// stop, not report again.
TQ::RCPtr<TQ::LControl> StepTarget(TQ::LControl& dialog, const std::wstring& path) {
    const TQ::RCPtr<TQ::LControl> control = TQ::FindControlAtPath(dialog, path);
    if (!control)
        ADD_FAILURE() << "dialog \"" << dialog.GetName().ToStdString() << "\" has no control \""
                      << Narrow(path) << "\"";
    return control;
}

} // namespace

// --- Modal scripts ---------------------------------------------------------------------------

ModalScript& ModalScript::SetText(std::wstring path, std::wstring text) {
    // The lambda owns its strings, since it runs long after this call has returned.
    m_steps.push_back([path = std::move(path), text = std::move(text)](TQ::LControl& dialog) {
        const TQ::RCPtr<TQ::LControl> control = StepTarget(dialog, path);
        if (!control)
            return;
        if (auto* box = dynamic_cast<TQ::LTextBox*>(control.Get()))
            box->ChangeText(TQ::WString(text), true);
        else
            control->SetText(TQ::WString(text));
    });
    return *this;
}

ModalScript& ModalScript::Choose(std::wstring path, int32_t index) {
    m_steps.push_back([path = std::move(path), index](TQ::LControl& dialog) {
        const TQ::RCPtr<TQ::LControl> control = StepTarget(dialog, path);
        // A null control fails both casts and the last test as well, so a path not found is
        // reported once, by StepTarget.
        if (auto* combo = dynamic_cast<TQ::LComboBox*>(control.Get()))
            combo->SetSelectedIndex(index);
        else if (auto* list = dynamic_cast<TQ::LListBox*>(control.Get()))
            list->SetSelection(index, index, true);
        else if (control)
            ADD_FAILURE() << "\"" << Narrow(path) << "\" is neither a list box nor a combo box";
    });
    return *this;
}

ModalScript& ModalScript::ChooseText(std::wstring path, std::wstring text) {
    m_steps.push_back([path = std::move(path), text = std::move(text)](TQ::LControl& dialog) {
        const TQ::RCPtr<TQ::LControl> control = StepTarget(dialog, path);
        auto* combo = dynamic_cast<TQ::LComboBox*>(control.Get());
        auto* list = combo ? combo->GetListBox().Get() : dynamic_cast<TQ::LListBox*>(control.Get());
        // -1 stands for no match and for a control that is no list at all; both end in the branch
        // below.
        const int32_t index = list ? list->FindItemByText(TQ::WString(text), true) : -1;
        if (index < 0) {
            if (control)
                ADD_FAILURE() << "\"" << Narrow(path) << "\" offers no item \"" << Narrow(text) << "\"";
            return;
        }
        // The index was found in the combo box's inner list, but the selection is made on the
        // combo box itself.
        if (combo)
            combo->SetSelectedIndex(index);
        else
            list->SetSelection(index, index, true);
    });
    return *this;
}

// Clicks by sending a press and a release to the window at the control's centre, so the event
// takes the window's own mouse handling. It needs the fake application and fake window services.
ModalScript& ModalScript::Click(std::wstring path) {
    m_steps.push_back([path = std::move(path)](TQ::LControl& dialog) {
        const TQ::RCPtr<TQ::LControl> control = StepTarget(dialog, path);
        if (!control)
            return;
        auto* app = dynamic_cast<FakeFrameworkApp*>(TQ::LFrameworkApp::GetCurrent());
        const TQ::RCPtr<TQ::LRootWindow> window = control->GetRootWindow();
        auto* host = window ? dynamic_cast<FakeWindowOSServices*>(window->GetWindowServices()) : nullptr;
        if (!app || !host) {
            ADD_FAILURE() << "\"" << Narrow(path) << "\" is not in a window of the kit's application";
            return;
        }
        const TQ::PointT<double> origin = control->GetWindowPosition();
        const TQ::RectT<double>& bounds = control->GetBounds();
        // The centre is cut to whole pixels: origin (10, 20) with a size of 75 by 23 gives 47.5
        // and 31.5, so (47, 31).
        const TQ::PointT<int32_t> at(static_cast<int32_t>(origin.x + bounds.width / 2),
                                     static_cast<int32_t>(origin.y + bounds.height / 2));
        // The fake's cursor and button state is set ahead of each event, so that code asking the
        // window services while handling it sees what the event says.
        host->cursorPos = at;
        host->buttons = ControlHarness::kLeft;
        window->OnMouseButton(0, ControlHarness::kLeft, 0, at, 0);
        host->buttons = 0;
        window->OnMouseButton(1, ControlHarness::kLeft, 0, at, 0);
        app->RunIdlePeriod();
    });
    return *this;
}

ModalScript& ModalScript::Run(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
}

// --- The kit ---------------------------------------------------------------------------------

// Message boxes answer from the kit's script.
class EditorKit::ScriptedApp : public FakeFrameworkApp {
public:
    using FakeFrameworkApp::FakeFrameworkApp;

    // Without a queued answer the test fails, but the box is still answered with cancel, so the
    // calling code carries on.
    int32_t ShowMessageBox(const TQ::WString& text, const TQ::WString& caption, uint32_t flags) override {
        std::function<void()> whileShown;
        if (answers.empty()) {
            ADD_FAILURE() << "a message box without a scripted answer: \"" << text.ToStdString() << "\"";
            SetMessageBoxAnswer(TQ::LDialog::kResultCancel);
        } else {
            SetMessageBoxAnswer(answers.front().first);
            // The entry is emptied and removed before the callback runs, so a second box raised
            // from the callback takes the next answer.
            whileShown = std::move(answers.front().second);
            answers.pop_front();
        }
        // The box is recorded as shown before what happens behind it.
        const int32_t answer = FakeFrameworkApp::ShowMessageBox(text, caption, flags);
        if (whileShown)
            whileShown();
        // Fixed before the callback ran: a nested box that sets another answer does not change
        // this one.
        return answer;
    }

    std::deque<std::pair<int32_t, std::function<void()>>> answers;
};

namespace {

// The hooks as the test found them, put back when the kit goes.
TQ::SkinEditorHooks& SavedHooks() {
    // There is one slot for the process, so kits must live one after another; an overlapping kit
    // would save the hooks the first one installed.
    static TQ::SkinEditorHooks saved;
    return saved;
}

// The embedded editor skin is read once for the tests of a suite, as the
// program reads it once for all its windows (reading it is most of what
// making an editor window costs), and let go when the suite ends: no suite
// sees what another made of it, and nothing of it is left at exit.
class EditorSkinPerSuite : public ::testing::EmptyTestEventListener {
public:
    static void Install() {
        // The static's initialiser runs once, so many kits add a single listener, which GoogleTest
        // then owns and deletes.
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new EditorSkinPerSuite);
            return true;
        }();
        (void)installed;
    }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

} // namespace

EditorKit::EditorKit(const ControlHarness::Options& options) {
    ControlHarness::Options withScripts = options;
    // Replaces any makeApp the caller set, in the copy of the options only. m_app is a plain
    // pointer; the returned unique_ptr carries the ownership.
    withScripts.makeApp = [this](FakeClock& clock) {
        auto app = std::make_unique<ScriptedApp>(clock);
        m_app = app.get();
        return std::unique_ptr<FakeFrameworkApp>(std::move(app));
    };
    m_harness = std::make_unique<ControlHarness>(withScripts);
    EditorSkinPerSuite::Install();
    // Has to precede InstallSkinEditor, or the destructor would put the editor's hooks back
    // instead of the test's.
    SavedHooks() = TQ::GetSkinEditorHooks();
    TQ::InstallSkinEditor();
    TQ::StringArray classNames;
    EXPECT_EQ(TQ::RegisterFrameworkControlTypes(m_harness->Factory(), classNames), S_OK);
    EXPECT_EQ(m_harness->LoadDescriptor(kHostDescriptor), S_OK);
    m_app->dialogScript = [this](TQ::LRootWindow& window) { RunScript(window); };
}

EditorKit::~EditorKit() {
    for (const auto& [name, scripts] : m_scripts)
        EXPECT_TRUE(scripts.empty()) << scripts.size() << " script(s) of \"" << Narrow(name)
                                     << "\" never ran: the dialog was not shown";
    // The handler captures this kit, so it is cleared before teardown begins.
    m_app->dialogScript = nullptr;
    // Goes before the hooks are restored, so the harness is torn down with the installed ones
    // still in place.
    m_harness.reset();
    // The looks the kit's loads recorded go with the kit, as its skins do.
    TQ::LooksAsLoaded::Forget();
    TQ::GetSkinEditorHooks() = SavedHooks();
}

HRESULT EditorKit::LoadDescriptor(std::string_view json, std::string* error) {
    return m_harness->LoadDescriptor(json, error);
}

TQ::RCPtr<TQ::LAppSkin> EditorKit::EditorSkin() const {
    return TQ::LAppEditDlg::GetEditorSkin();
}

TQ::RCPtr<TQ::LControl> EditorKit::CreateNamed(const wchar_t* name) {
    const TQ::RCPtr<TQ::LAppSkin> skin = EditorSkin();
    if (!skin)
        return nullptr;
    return m_harness->Factory().CreateNamedControl(TQ::WString(name), nullptr, skin);
}

// Each call queues one more script: two calls with the same name serve the first and second
// showing. Finish chaining steps on the returned reference before the dialog shows, as RunScript
// removes the script then.
ModalScript& EditorKit::WhenShown(const std::wstring& dialogName) {
    return m_scripts[dialogName].emplace_back();
}

// Tells of the latest showing only, and is false for a dialog never shown.
bool EditorKit::WasLeftOpen(const std::wstring& dialogName) const {
    const auto found = m_leftOpen.find(dialogName);
    return found != m_leftOpen.end() && found->second;
}

void EditorKit::AnswerMessageBox(int32_t answer, std::function<void()> whileShown) {
    m_app->answers.emplace_back(answer, std::move(whileShown));
}

const std::vector<FakeFrameworkApp::ShownMessage>& EditorKit::GetMessageBoxes() const {
    return m_app->GetMessageBoxes();
}

void EditorKit::RunScript(TQ::LRootWindow& window) {
    const TQ::RCPtr<TQ::LControl> dialog = window.GetRootControl();
    if (!dialog)
        return;
    const std::wstring name = dialog->GetName().ToStdWString();
    auto& queued = m_scripts[name];
    if (queued.empty()) {
        ADD_FAILURE() << "the dialog \"" << Narrow(name) << "\" was shown without a script";
    } else {
        // Taken off the queue before any step runs, so a step that shows a dialog of the same name
        // gets the next script, not this one again.
        const ModalScript script = std::move(queued.front());
        queued.pop_front();
        for (const ModalScript::Step& step : script.GetSteps())
            step(*dialog);
    }
    // Read after the steps and before the cancel below: a script that only sets text leaves true
    // here, one whose click closed the dialog leaves false.
    const bool open = window.GetWindowServices() && window.GetWindowServices()->IsModal();
    m_leftOpen[name] = open;
    if (open) {
        if (auto* modal = dynamic_cast<TQ::LDialog*>(dialog.Get()))
            modal->Close(TQ::LDialog::kResultCancel);
    }
}

} // namespace TQTest
