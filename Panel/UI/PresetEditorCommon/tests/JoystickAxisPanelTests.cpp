// The joystick axis panel: the controller fields and their labels show as
// the chosen type uses them, following the type list's selection changes
// (from the model as from the user), hidden from the start; the axis is
// named from its index through the label's string table; values reach
// hidden fields; a missing type list is an error of its own.
#include "Panel/UI/PresetEditorCommon/JoystickAxisPanel.h"
#include "Panel/UI/PresetEditorCommon/tests/ControlsPageTestSupport.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "testing/ErrorText.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>

namespace ControlsPageTesting {
namespace {

using TQ::Testing::MessageOf;
using TQ::Testing::StartsWith;

// Each axis takes consecutive ids starting at its type: X has its type at 33 and its two
// controllers at 34 and 35, and Y starts at 36, which puts its second controller at 38.
constexpr int32_t kXTypeID = 33;
constexpr int32_t kYTypeID = 36;

class JoystickAxisPanelTest : public ControlsPageTest {
protected:
    // Which of "cc1", "labelCC1", "cc2", "labelCC2" show.
    std::vector<bool> Visible(const std::wstring& axis) const {
        // The order of the names fixes the order of the flags, so {true, true, false, false} means
        // that the first controller and its label show and the second pair is hidden. The flag
        // read is the control's own, so a hidden parent would go unnoticed.
        std::vector<bool> visible;
        for (const wchar_t* name : {L"cc1", L"labelCC1", L"cc2", L"labelCC2"})
            visible.push_back(At<TQ::LControl>(axis + L"/" + name)->GetLayout()->visible);
        return visible;
    }
    void ShowType(int32_t id, uint8_t type) {
        // The write alone leaves the panel as it was; the change report reaches it in Pump, so
        // both steps are needed before Visible is read.
        SetModel(id, {type});
        harness.Pump();
    }
};

TEST_F(JoystickAxisPanelTest, TheControllerFieldsFollowTheType) {
    OpenPage();
    const std::vector<bool> none = {false, false, false, false};
    // Checked ahead of the explicit Pump below, so a panel that hid its fields only on a later
    // report would fail here.
    EXPECT_EQ(Visible(L"joystick/xAxis"), none) << "after Initialize";
    EXPECT_EQ(Visible(L"joystick/yAxis"), none) << "after Initialize";
    harness.Pump();

    // The rows depend on their order, as each starts from the state the last one left. Type 3
    // expects all four flags true only because type 2 came just before it, and the closing 1 shows
    // that the list still follows after a refusal.
    const struct {
        uint8_t type;
        std::vector<bool> visible;
    } steps[] = {
        {1, {true, true, false, false}},
        {2, {true, true, true, true}},
        {0, {false, false, false, false}},
        {2, {true, true, true, true}},
        // No item of that index: the list refuses it, nothing changes.
        {3, {true, true, true, true}},
        {1, {true, true, false, false}},
    };
    for (const auto& step : steps) {
        ShowType(kXTypeID, step.type);
        EXPECT_EQ(Visible(L"joystick/xAxis"), step.visible) << "type " << int{step.type};
        EXPECT_EQ(Visible(L"joystick/yAxis"), none) << "the other axis, type " << int{step.type};
    }
    // The user's choice too, and it goes out.
    harness.Engine().ClearWrites();
    // No Pump follows, so the fields must change within the selection call itself. The writes were
    // cleared just before, which leaves this choice as the single edit: id 36 with the one byte 2.
    Editor(L"joystick/yAxis/type")->GetComboBox()->SetSelectedIndex(2);
    EXPECT_EQ(Visible(L"joystick/yAxis"), (std::vector<bool>{true, true, true, true}));
    const std::vector<TQTest::RecordingEngine::Write> edits = harness.Engine().GetEdits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].id, kYTypeID);
    EXPECT_EQ(edits[0].bytes, Bytes{2});
}

TEST_F(JoystickAxisPanelTest, TheSameTypeTwiceIsOneSelectionChange) {
    OpenAndShow();
    const RCPtr<LJoystickAxisPanel> axis = At<LJoystickAxisPanel>(L"joystick/xAxis");
    const RCPtr<TQ::LComboBox> list = axis->GetTypeComboBoxRCPtr();
    ASSERT_TRUE(list);
    const RCPtr<TQTest::NotificationRecorder> recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(list.Get(), LJoystickAxisPanel::kSelectionChange);
    // Calling the panel directly passes the engine by, so both equal values are sure to reach it.
    // The first moves the selection to 1 and notifies; the second must also return 0 but leave the
    // count at one.
    for (int32_t time = 0; time < 2; ++time)
        EXPECT_EQ(axis->SetParamValueLocal(TQ::ParamDescriptor(kXTypeID), Value({1}), true), 0);
    EXPECT_EQ(recorder->Named(LJoystickAxisPanel::kSelectionChange).size(), 1u);
    recorder->UnregisterAll();
    EXPECT_EQ(Visible(L"joystick/xAxis"), (std::vector<bool>{true, true, false, false}));
}

TEST_F(JoystickAxisPanelTest, TheAxisIsNamedFromItsIndex) {
    std::vector<Node> panels = PagePanels();
    // The Y axis's label lacks its own key.
    Node* label = FindNode(panels, "joystick/yAxis/label");
    ASSERT_TRUE(label);
    // The table has to be replaced before the page opens, since the controls are built from these
    // nodes. It offers a LABEL but no key for Y, and the expected text is empty: a missing axis
    // key does not fall back to LABEL.
    label->more = StringTable({{"LABEL", "X-AXIS"}, {"LABEL_X_AXIS", "X-AXIS"}});
    OpenPage(panels);
    EXPECT_EQ(At<TQ::LControl>(L"joystick/xAxis/label")->GetText().ToStdString(), "X-AXIS");
    EXPECT_EQ(At<TQ::LControl>(L"joystick/yAxis/label")->GetText().ToStdString(), "");

    const RCPtr<LJoystickAxisPanel> y = At<LJoystickAxisPanel>(L"joystick/yAxis");
    const RCPtr<LJoystickAxisPanel> x = At<LJoystickAxisPanel>(L"joystick/xAxis");
    // The first id stays 33 in all three calls and only the index changes, so the name must come
    // from the index: 1 gives Y-AXIS, while 2, which names no axis, gives the label's LABEL text.
    x->SetFirstParamID(harness.DeviceView(), 33, 1);
    EXPECT_EQ(At<TQ::LControl>(L"joystick/xAxis/label")->GetText().ToStdString(), "Y-AXIS");
    x->SetFirstParamID(harness.DeviceView(), 33, 2);
    EXPECT_EQ(At<TQ::LControl>(L"joystick/xAxis/label")->GetText().ToStdString(), "X-AXIS") << "its LABEL";
    x->SetFirstParamID(harness.DeviceView(), 33, 0);
    EXPECT_EQ(y->GetInstanceIndex(), 1);
}

TEST_F(JoystickAxisPanelTest, ValuesReachHiddenFields) {
    OpenAndShow();
    ASSERT_EQ(Visible(L"joystick/xAxis"), (std::vector<bool>{false, false, false, false}));
    // Neither type id is in the list, so the fields take their values and stay hidden.
    SetModelList({{34, {74}}, {35, {75}}, {38, {99}}});
    harness.Pump();
    EXPECT_EQ(FieldValue(L"joystick/xAxis/cc1"), 74);
    EXPECT_EQ(FieldValue(L"joystick/xAxis/cc2"), 75);
    EXPECT_EQ(FieldValue(L"joystick/yAxis/cc2"), 99);
    EXPECT_EQ(Visible(L"joystick/xAxis"), (std::vector<bool>{false, false, false, false}));
    // Values coming from the model must not be sent back as edits.
    EXPECT_TRUE(harness.Engine().GetEdits().empty());
}

TEST_F(JoystickAxisPanelTest, WithoutItsTypeListTheAxisDoesNotStart) {
    const struct {
        const char* what;
        const char* removed;
        const char* prefix;
        const char* line;
    } cases[] = {
        {"no type editor", "joystick/xAxis/type",
         "Runtime Error : Null Pointer : Cannot find child type : LJoystickAxisPanel::GetTypeComboBoxRCPtr",
         " : Line 81"},
        {"a type editor without its list", "joystick/xAxis/type/comboBox",
         "Failed Result : TQRESULT = 80070057 : LJoystickAxisPanel::Initialize", " : Line 31"},
    };
    for (const auto& row : cases) {
        // Remove changes the vector, so each row needs a fresh set of panels to lack just one
        // control.
        std::vector<Node> panels = PagePanels();
        Remove(panels, row.removed);
        // Loading accepts the incomplete tree; the error is raised only when the control is
        // opened.
        ASSERT_EQ(harness.LoadDescriptor(Descriptor(PageTree(panels))), S_OK) << row.what;
        const std::string message = MessageOf<std::exception>([&] { harness.Open(L"mainControl"); });
        // Only the two ends of the message are compared; what stands between them is left open.
        EXPECT_TRUE(StartsWith(message, row.prefix)) << row.what << ": " << message;
        EXPECT_TRUE(message.ends_with(row.line)) << row.what << ": " << message;
    }
}

} // namespace
} // namespace ControlsPageTesting
