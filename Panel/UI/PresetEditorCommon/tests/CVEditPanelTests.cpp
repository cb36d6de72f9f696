// The control-voltage panel: it is bound only at its module's place (19
// from the root's first id), its seven editors are required, each missing
// one named by its own line, the bend range goes out as 1 to 12, and a
// failure of the panel's own start is its answer.
#include "Panel/UI/PresetEditorCommon/CVEditPanel.h"
#include "Panel/UI/PresetEditorCommon/tests/ControlsPageTestSupport.h"
#include "testing/ErrorText.h"

#include <gtest/gtest.h>

namespace ControlsPageTesting {
namespace {

using TQ::LCVEditPanel;
using TQ::Testing::MessageOf;
using TQ::Testing::StartsWith;

// A control-voltage panel whose panel start fails.
class FailingStartCVPanel : public LCVEditPanel {
public:
    using LCVEditPanel::LCVEditPanel;

protected:
    HRESULT InitializePanel() override { return E_FAIL; }
};

class CVEditPanelTest : public ControlsPageTest {};

TEST_F(CVEditPanelTest, BindsOnlyAtItsModulesPlace) {
    OpenAndShow();
    const RCPtr<LCVEditPanel> panel = At<LCVEditPanel>(L"controlVoltage");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetFirstParamID(), 19);
    for (const int32_t first : {18, 20, 26, 0}) {
        const std::string message =
            MessageOf<std::logic_error>([&] { panel->SetFirstParamID(harness.DeviceView(), first, 0); });
        EXPECT_TRUE(
            StartsWith(message, "Logic Error : Invalid FirstParamID : TQ::LControlVoltage::SetFirstParamID"))
            << first << ": " << message;
    }
    EXPECT_EQ(MessageOf<std::exception>([&] { panel->SetFirstParamID(harness.DeviceView(), 19, 0); }),
              "(nothing thrown)");
    // Bound again at 19, the panel shows and edits its ids.
    SetModel(24, {7});
    harness.Pump();
    EXPECT_EQ(ListIndex(L"controlVoltage/clockInDivision"), 7);
}

TEST_F(CVEditPanelTest, EachMissingEditorThrowsWithALineOfItsOwn) {
    const struct {
        const char* editor;
        int line;
    } cases[] = {
        {"trigSource", 37},
        {"bendRange", 41},
        {"clockOutDivision", 43},
    };
    for (const auto& row : cases) {
        std::vector<Node> panels = PagePanels();
        Remove(panels, std::string("controlVoltage/") + row.editor);
        ASSERT_EQ(harness.LoadDescriptor(Descriptor(PageTree(panels))), S_OK) << row.editor;
        const std::string message = MessageOf<std::runtime_error>([&] { harness.Open(L"mainControl"); });
        EXPECT_TRUE(StartsWith(
            message, "Runtime Error : Null Pointer : Child Control Not Found : TQ::LCVEditPanel::Initialize"))
            << row.editor << ": " << message;
        const std::string line = " : Line " + std::to_string(row.line);
        EXPECT_TRUE(message.size() >= line.size() && message.ends_with(line))
            << row.editor << ": " << message;
    }
}

TEST_F(CVEditPanelTest, TheBendRangeGoesOutAsOneToTwelve) {
    OpenAndShow();
    const RCPtr<LCVEditPanel> panel = At<LCVEditPanel>(L"controlVoltage");
    const RCPtr<LVariantBufferSetterParameterPanel> bendRange = panel->GetEditor(4);
    ASSERT_TRUE(bendRange);
    EXPECT_EQ(bendRange->GetName().ToStdString(), "bendRange");
    EXPECT_EQ(bendRange->GetValueOffset(), 1.0);
    // The model's default, 1, is the first item.
    EXPECT_EQ(ListIndex(L"controlVoltage/bendRange"), 0);
    bendRange->GetComboBox()->SetSelectedIndex(11);
    const std::vector<TQTest::RecordingEngine::Write> edits = harness.Engine().GetEdits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].bytes, Bytes{12});
    EXPECT_EQ(edits[0].result, 0);
}

TEST_F(CVEditPanelTest, AFailedPanelStartIsItsAnswer) {
    harness.Register<FailingStartCVPanel>(L"Test.FailingStartCVPanel");
    std::vector<Node> panels = PagePanels();
    FindNode(panels, "controlVoltage")->typeName = "Test.FailingStartCVPanel";
    OpenAndShow(panels);
    const RCPtr<LCVEditPanel> panel = At<LCVEditPanel>(L"controlVoltage");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Initialize(), E_FAIL);
    // Its start stopped there: no editor kept, the bend range not configured.
    EXPECT_FALSE(panel->GetEditor(0));
    EXPECT_EQ(Editor(L"controlVoltage/bendRange")->GetValueOffset(), 0.0);
}

} // namespace
} // namespace ControlsPageTesting
