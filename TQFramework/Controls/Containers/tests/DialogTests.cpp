// The dialog, shown through the test application's dialog window: the
// standard buttons and their codes, closing listeners that veto, OK waiting
// for the focused control to let go, the close box, Enter and the default
// button, and a dialog without standard buttons.
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Containers {
namespace {

[[maybe_unused]] const bool kDialogGraphics = InstallGraphicsEnvironment();

using TQ::LDialog;

// A control that may refuse to let the focus go, as a text box whose text
// does not validate does.
class RefusingControl : public TQ::LControl {
public:
    using LControl::LControl;
    bool CanReleaseFocus() override { return !refuses; }
    bool refuses = true;
};

// A control that uses Enter itself, as a list or a text box that keeps it.
class EnterTakingControl : public TQ::LControl {
public:
    using LControl::LControl;
    HRESULT OnKeyDown(const TQ::RCPtr<TQ::LKeyParam>& key) override {
        if (!key || !key->GetKey().IsPressed() || key->GetKey().GetVirtualKey() != 0x0D)
            return S_FALSE;
        ++enters;
        return S_OK;
    }
    int32_t enters = 0;
};

// The standard buttons of a dialog in two rows of four, 60 x 20 each.
constexpr const char* kButtonNames[] = {"buttonOK",    "buttonClose",  "buttonCancel", "buttonAbort",
                                        "buttonRetry", "buttonIgnore", "buttonYes",    "buttonNo"};

TQ::PointT<int32_t> ButtonMiddle(size_t i) {
    return {40 + 70 * static_cast<int32_t>(i % 4), 20 + 30 * static_cast<int32_t>(i / 4)};
}

// A harness whose skin has the root controls "dialog" (every standard
// button, a refusing "field" at (10, 80) and a "taker" of Enter beside it)
// and "bare" (the field only); the dialog made is recorded closing and
// closed.
struct DialogTree {
    explicit DialogTree(const wchar_t* name = L"dialog") {
        RegisterContainerClasses(harness);
        harness.Register<RefusingControl>(L"Test.Refusing");
        harness.Register<EnterTakingControl>(L"Test.EnterTaking");
        std::string buttons;
        for (size_t i = 0; i < std::size(kButtonNames); ++i)
            buttons += SubControl(kButtonNames[i], "Framework.Button", "Arrow", ButtonMiddle(i).x - 30.0,
                                  ButtonMiddle(i).y - 10.0, 60, 20) +
                       ", ";
        const std::string field = SubControl("field", "Test.Refusing", "Field", 10, 80, 60, 20);
        const std::string taker = SubControl("taker", "Test.EnterTaking", "Taker", 80, 80, 60, 20);
        const std::string skins =
            ScrollViewSkinJson("Framework.Dialog", "Dialog", buttons + field + ", " + taker, false) +
            ScrollViewSkinJson("Framework.Dialog", "Bare", field, false) +
            PlainSkinJson("Test.Refusing", "Field", "Content") +
            PlainSkinJson("Test.EnterTaking", "Taker", "Content");
        const std::string roots = ", " + SubControl("dialog", "Framework.Dialog", "Dialog", 0, 0, 300, 120) +
                                  ", " + SubControl("bare", "Framework.Dialog", "Bare", 0, 0, 300, 120);
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(ContainerDescriptor(300, 300, "", skins, roots), &error), S_OK)
            << error;
        EXPECT_TRUE(harness.Open(L"main"));
        TQ::LControlFactory& factory = harness.Factory();
        const TQ::RCPtr<TQ::LControl> made =
            factory.CreateControl(factory.GetControlDescriptor(name, nullptr), nullptr);
        dialog = TQ::RCPtr<LDialog>(dynamic_cast<LDialog*>(made.Get()));
        EXPECT_TRUE(dialog);
        recorder = NotificationRecorder::Create();
        if (dialog) {
            recorder->RegisterNotification(dialog.Get(), L"NID_DIALOG_CLOSING");
            recorder->RegisterNotification(dialog.Get(), L"NID_DIALOG_CLOSED");
        }
    }
    ~DialogTree() {
        recorder->UnregisterAll();
        if (vetoes)
            vetoes->UnregisterAll();
    }
    // Cancels every closing while cancel is set.
    void Veto() {
        vetoes = NoticeListener::Create([this](const TQ::RCPtr<TQ::LNotification>& notification) {
            if (auto* args = dynamic_cast<TQ::LCancelArgs*>(notification->GetParam().Get()))
                args->cancel = cancel;
        });
        vetoes->RegisterNotification(dialog.Get(), L"NID_DIALOG_CLOSING");
    }
    // A left click at (x, y) of the dialog's window, then an idle period, in
    // which an accepted close ends the modal loop.
    // The dialog's host reports the pointer there and the button held, as
    // the harness's host does for the main window.
    void ClickIn(TQ::LRootWindow& window, const TQ::PointT<int32_t>& at) {
        auto* host = dynamic_cast<FakeWindowOSServices*>(window.GetWindowServices());
        ASSERT_TRUE(host);
        host->cursorPos = at;
        host->buttons = ControlHarness::kLeft;
        window.OnMouseButton(0, ControlHarness::kLeft, 0, at, 0);
        host->buttons = 0;
        window.OnMouseButton(1, ControlHarness::kLeft, 0, at, 0);
        harness.RunIdle();
    }
    size_t Count(const wchar_t* id) const { return recorder->Named(id).size(); }
    static bool IsOpen(TQ::LRootWindow& window) { return window.GetWindowServices()->IsModal(); }

    ControlHarness harness;
    TQ::RCPtr<LDialog> dialog;
    TQ::RCPtr<NotificationRecorder> recorder;
    TQ::RCPtr<NoticeListener> vetoes;
    bool cancel = true;
};

TEST(Dialog, EachStandardButtonClosesWithItsCode) {
    const struct {
        const char* name;
        int32_t result;
    } rows[] = {{"buttonOK", 1},    {"buttonClose", 1},  {"buttonCancel", 2}, {"buttonAbort", 3},
                {"buttonRetry", 4}, {"buttonIgnore", 5}, {"buttonYes", 6},    {"buttonNo", 7}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        DialogTree tree;
        ASSERT_TRUE(tree.dialog);
        ASSERT_EQ(std::string(kButtonNames[i]), rows[i].name);
        tree.harness.App().dialogScript = [&](TQ::LRootWindow& window) {
            tree.ClickIn(window, ButtonMiddle(i));
        };
        EXPECT_EQ(tree.dialog->ShowModal(), rows[i].result) << rows[i].name;
        EXPECT_EQ(tree.dialog->GetResult(), rows[i].result) << rows[i].name;
        EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSING"), 1u) << rows[i].name;
        EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSED"), 1u) << rows[i].name;
        ASSERT_EQ(tree.harness.App().dialogs.size(), 1u);
        EXPECT_EQ(tree.harness.App().dialogs[0].flags, 1u) << "shown modally";
    }
    // The table the class gives is the one above.
    const auto table = LDialog::GetStandardButtons();
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(TQ::WString(table[i].name).ToNarrowString().ToStdString(), rows[i].name);
        EXPECT_EQ(table[i].result, rows[i].result);
    }
}

TEST(Dialog, AClosingListenerThatCancelsKeepsItOpenAndNothingIsClosed) {
    DialogTree tree;
    ASSERT_TRUE(tree.dialog);
    tree.Veto();
    bool openAfterVeto = false;
    size_t closedAfterVeto = 99;
    tree.harness.App().dialogScript = [&](TQ::LRootWindow& window) {
        tree.ClickIn(window, ButtonMiddle(7)); // No
        openAfterVeto = DialogTree::IsOpen(window);
        closedAfterVeto = tree.Count(L"NID_DIALOG_CLOSED");
        tree.cancel = false;
        tree.ClickIn(window, ButtonMiddle(6)); // Yes
    };
    EXPECT_EQ(tree.dialog->ShowModal(), LDialog::kResultYes);
    EXPECT_TRUE(openAfterVeto);
    EXPECT_EQ(closedAfterVeto, 0u);
    EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSING"), 2u);
    EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSED"), 1u);
    // Closed by code while vetoed: the code is kept, the dialog stays.
    tree.cancel = true;
    EXPECT_FALSE(tree.dialog->Close(4));
    EXPECT_EQ(tree.dialog->GetResult(), 4);
}

TEST(Dialog, OKWaitsForTheFocusedControlToLetTheFocusGo) {
    DialogTree tree;
    ASSERT_TRUE(tree.dialog);
    const TQ::RCPtr<RefusingControl> field(
        dynamic_cast<RefusingControl*>(tree.dialog->FindChildByName(L"field").Get()));
    ASSERT_TRUE(field);
    bool openWhileRefused = false;
    std::wstring focusWhileRefused;
    tree.harness.App().dialogScript = [&](TQ::LRootWindow& window) {
        ASSERT_EQ(field->SetFocus(true), S_OK);
        tree.ClickIn(window, ButtonMiddle(0)); // OK
        openWhileRefused = DialogTree::IsOpen(window);
        focusWhileRefused = window.GetFocusControl() ? window.GetFocusControl()->GetName().GetString() : L"";
        field->refuses = false;
        tree.ClickIn(window, ButtonMiddle(0));
    };
    EXPECT_EQ(tree.dialog->ShowModal(), LDialog::kResultOK);
    EXPECT_TRUE(openWhileRefused);
    EXPECT_EQ(focusWhileRefused, L"field");
    EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSING"), 1u) << "the refused OK asked nobody";
}

// Enter that the focused control does not take runs the default button
// ("buttonOK"): a focused button runs itself, a control that uses Enter
// keeps it, and a dialog without the button leaves Enter alone.
TEST(Dialog, EnterRunsTheDefaultButtonUnlessTheFocusedControlTakesIt) {
    const struct {
        const char* name;
        const wchar_t* dialogName;
        const wchar_t* focused;
        int32_t result; // 2: still open after Enter, closed by the close box
    } rows[] = {
        {"a control that passes keys on", L"dialog", L"field", LDialog::kResultOK},
        {"a control that uses Enter", L"dialog", L"taker", LDialog::kResultCancel},
        {"another button", L"dialog", L"buttonRetry", LDialog::kResultRetry},
        {"no default button", L"bare", L"field", LDialog::kResultCancel},
    };
    for (const auto& row : rows) {
        DialogTree tree(row.dialogName);
        ASSERT_TRUE(tree.dialog) << row.name;
        if (auto* field = dynamic_cast<RefusingControl*>(tree.dialog->FindChildByName(L"field").Get()))
            field->refuses = false;
        tree.harness.App().dialogScript = [&](TQ::LRootWindow& window) {
            ASSERT_EQ(tree.dialog->FindChildByName(row.focused)->SetFocus(true), S_OK);
            TQ::RCPtr<TQ::LKeyParam> enter;
            TQ::LKeyParam::Create(enter, TQ::KeyCode::FromString(TQ::WString(L"VKEY_RETURN")), 1);
            window.DispatchKey(enter);
            // The window's key binding is told from the pump; the click it
            // simulates shows its pressed look a moment first.
            tree.harness.RunIdle();
            tree.harness.Advance(1000, 2);
            if (DialogTree::IsOpen(window))
                window.OnCloseRequest();
        };
        EXPECT_EQ(tree.dialog->ShowModal(), row.result) << row.name;
        const auto* taker = dynamic_cast<EnterTakingControl*>(tree.dialog->FindChildByName(L"taker").Get());
        EXPECT_EQ(taker ? taker->enters : 0, row.focused == std::wstring(L"taker") ? 1 : 0) << row.name;
    }
}

TEST(Dialog, TheCloseBoxClosesWithTwoAndCanBeVetoed) {
    DialogTree tree;
    ASSERT_TRUE(tree.dialog);
    tree.Veto();
    bool openAfterVeto = false;
    tree.harness.App().dialogScript = [&](TQ::LRootWindow& window) {
        window.OnCloseRequest();
        tree.harness.RunIdle();
        openAfterVeto = DialogTree::IsOpen(window);
        tree.cancel = false;
        window.OnCloseRequest();
    };
    EXPECT_EQ(tree.dialog->ShowModal(), LDialog::kResultCancel);
    EXPECT_TRUE(openAfterVeto);
    EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSING"), 2u);
    EXPECT_EQ(tree.Count(L"NID_DIALOG_CLOSED"), 1u);
}

TEST(Dialog, ADialogWithoutStandardButtonsClosesOnlyByCodeOrTheCloseBox) {
    for (const bool byCode : {true, false}) {
        DialogTree tree(L"bare");
        ASSERT_TRUE(tree.dialog);
        bool openAfterClicks = false;
        tree.harness.App().dialogScript = [&](TQ::LRootWindow& window) {
            for (size_t i = 0; i < std::size(kButtonNames); ++i)
                tree.ClickIn(window, ButtonMiddle(i));
            tree.ClickIn(window, {40, 90}); // the field
            openAfterClicks = DialogTree::IsOpen(window) && tree.Count(L"NID_DIALOG_CLOSING") == 0;
            if (byCode)
                tree.dialog->Close(LDialog::kResultRetry);
            else
                window.OnCloseRequest();
        };
        EXPECT_EQ(tree.dialog->ShowModal(), byCode ? LDialog::kResultRetry : LDialog::kResultCancel);
        EXPECT_TRUE(openAfterClicks) << byCode;
    }
}

} // namespace
} // namespace TQTest::Containers
