// The application the control edit dialog's tests edit, loaded into the
// editor kit's factory: one skin "appskin" (font 10) whose top-level
// "mainPanel" (relative size 2) and "otherPanel" share the definition
// "panelA" with the children knob1 (bold), knob2 and group (itself holding
// label1); "sizePanel" (size 12) holds relChild (relative size 1.5);
// "dockedPanel" is docked on both axes; "okButton" uses the button skin
// "plain" (one look) and "meter" the only skin of the class "Studio.Meter".
// knob1 and knob2 share the button skin "fancy" (the looks Plain, Dark and
// Light), each with overrides of its own on every look (LookOverrideMark).
// Live controls are made from it in top-level windows of the kit's
// application. Test thread.
#pragma once

#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/ControlHarness.h"

#include <gtest/gtest.h>
#include <string>

namespace ControlEditorTesting {

inline std::string ChildJson(const char* name, const char* className, const char* skin, int lOrder, double x,
                             double y, const char* font = nullptr) {
    TQTest::LayoutRecordJson layout;
    layout.x.offset = x;
    layout.y.offset = y;
    layout.x.size = 40;
    layout.y.size = 20;
    layout.lOrder = lOrder;
    std::string record = std::string(R"({"name": ")") + name + R"(", "class": ")" + className +
                         R"(", "skin": ")" + skin + R"(", "layout": )" + TQTest::LayoutJson(layout);
    if (font != nullptr)
        record += std::string(R"(, "font": )") + font;
    return record + "}";
}

inline std::string DockedLayoutJson() {
    TQTest::LayoutRecordJson layout;
    layout.x.size = 100;
    layout.y.size = 50;
    layout.x.docked = layout.y.docked = true;
    return TQTest::LayoutJson(layout);
}

// Three looks: "Plain" (grey), "Dark" and "Light", each filling the control.
inline std::string LooksJson() {
    std::string colorizers = R"("colorizers": [)";
    std::string parts = R"("parts": [)";
    std::string looks = R"("looks": [)";
    const struct {
        const char* look;
        const char* part;
        const char* color;
    } rows[] = {{"Plain", "Grey", "#808080FF"}, {"Dark", "DarkFill", "#202020FF"}, {"Light", "LightFill", "#E0E0E0FF"}};
    for (const auto& row : rows) {
        const std::string comma = row.look == rows[0].look ? "" : ", ";
        colorizers += comma + R"({"name": ")" + row.part + R"(", "type": "solid", "color": ")" + row.color + R"("})";
        parts += comma + R"({"name": ")" + row.part + R"(", "width": 1, "height": 1, "resize": "stretch", )" +
                 R"("colorizer": ")" + row.part + R"("})";
        looks += comma + R"({"name": ")" + row.look + R"(", "clientPart": {"name": ")" + row.part +
                 R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}})";
    }
    return colorizers + "], " + parts + "], " + looks + "]";
}

inline std::string DescriptorJson() {
    const std::string plain = R"(, "lookList": ["Plain"])";
    return "{" + LooksJson() + R"(, "name": "Studio", "controls": [
        {"class": "Framework.Panel", "skin": "plain")" +
           plain + R"(},
        {"class": "Framework.Button", "skin": "plain")" +
           plain + R"(},
        {"class": "Framework.Button", "skin": "fancy", "lookList": ["Plain", "Dark", "Light"]},
        {"class": "Studio.Meter", "skin": "plain")" +
           plain + R"(},
        {"class": "Framework.Label", "skin": "plain")" +
           plain + R"(},
        {"class": "Framework.Panel", "skin": "panelA")" +
           plain + R"(, "subControls": [)" +
           ChildJson("knob1", "Framework.Button", "fancy", 0, 10, 10, R"({"style": 1})") + ", " +
           ChildJson("knob2", "Framework.Button", "fancy", 1, 60, 10) + ", " +
           ChildJson("group", "Framework.Panel", "groupB", 2, 10, 40) + R"(]},
        {"class": "Framework.Panel", "skin": "groupB")" +
           plain + R"(, "subControls": [)" + ChildJson("label1", "Framework.Label", "plain", 0, 0, 0) + R"(]},
        {"class": "Framework.Panel", "skin": "sizeB")" +
           plain + R"(, "subControls": [)" +
           ChildJson("relChild", "Framework.Label", "plain", 0, 0, 0,
                     R"({"size": 1.5, "sizeIsRelative": true})") +
           R"(]}],
      "skins": [{"name": "appskin", "suffixes": [], "font": {"family": "DejaVu Sans", "size": 10, "style": 0},
        "subControls": [
          {"name": "mainPanel", "class": "Framework.Panel", "skin": "panelA", "layout": )" +
           TQTest::LayoutJson(0, 0, 300, 200) + R"(, "font": {"size": 2.0, "sizeIsRelative": true}},
          {"name": "otherPanel", "class": "Framework.Panel", "skin": "panelA", "layout": )" +
           TQTest::LayoutJson(0, 0, 300, 200) + R"(},
          {"name": "sizePanel", "class": "Framework.Panel", "skin": "sizeB", "layout": )" +
           TQTest::LayoutJson(0, 0, 100, 100) + R"(, "font": {"size": 12}},
          {"name": "dockedPanel", "class": "Framework.Panel", "skin": "plain", "layout": )" +
           DockedLayoutJson() + R"(},
          {"name": "okButton", "class": "Framework.Button", "skin": "plain", "layout": )" +
           TQTest::LayoutJson(0, 0, 80, 24) + R"(},
          {"name": "meter", "class": "Studio.Meter", "skin": "plain", "layout": )" +
           TQTest::LayoutJson(0, 0, 80, 24) + R"(}]}]})";
}

inline TQ::RCPtr<TQ::LAppSkin> FixtureSkin(TQTest::EditorKit& kit) {
    return *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(0);
}

// A text layout told apart by mark (its left edge in pixels).
inline TQ::RCPtr<TQ::LLookTextDescriptor> MarkedText(int32_t mark) {
    TQ::LLookTextDescriptor::Placement placement;
    placement.leftAbsolute = mark;
    placement.rightRelative = 1.0f;
    placement.bottomRelative = 1.0f;
    return TQ::LLookTextDescriptor::Create(placement, nullptr);
}

// The mark of the text override of knob (1 or 2) on look index: 10 * knob + index.
inline int32_t LookOverrideMark(int32_t knob, uint32_t index) {
    return 10 * knob + static_cast<int32_t>(index);
}

// The mark of a text layout; -1 for none.
inline int32_t MarkOf(const TQ::RCPtr<TQ::LLookTextDescriptor>& text) {
    return text ? text->GetPlacement().leftAbsolute : -1;
}

// Gives every look of knob1 and knob2 a text override of its own (knob1's
// look 1 also a client part override, 3 pixels in), as an edit would.
inline void AddLookOverrides(TQTest::EditorKit& kit) {
    const TQ::RCPtr<TQ::LAppSkin> skin = FixtureSkin(kit);
    const TQ::RCPtr<TQ::LControlDescriptor> panel =
        *skin->GetControls().GetAt(static_cast<uint32_t>(skin->FindChildIndex(TQ::WString(L"mainPanel"))));
    for (int32_t knob : {1, 2}) {
        const std::wstring name = L"knob" + std::to_wstring(knob);
        const TQ::RCPtr<TQ::LControlDescriptor> control = panel->FindSubControl(TQ::WString(name.c_str()));
        TQ::LSkinDescriptor::LookList& looks = *control->GetSkinDescriptor()->GetLookList();
        for (uint32_t i = 0; i < looks.GetCount(); ++i) {
            const TQ::RCPtr<TQ::LLookDescriptor> entry = TQ::LLookDescriptor::Create((*looks.GetAt(i))->GetBase());
            TQ::RCPtr<TQ::LDockedPart> client;
            if (knob == 1 && i == 1) {
                TQ::LDockedPart::Geometry geometry = entry->GetBase()->GetClientPart()->GetGeometry();
                geometry.offsetLeft = geometry.offsetTop = geometry.offsetRight = geometry.offsetBottom = 3;
                client = TQ::LDockedPart::Create(entry->GetBase()->GetClientPart()->GetPart(), geometry);
            }
            entry->SetComponents(client, nullptr, MarkedText(LookOverrideMark(knob, i)));
            *looks.GetAt(i) = entry;
        }
    }
}

// Loads the fixture into kit's factory, its one skin current.
inline ::testing::AssertionResult LoadFixture(TQTest::EditorKit& kit) {
    std::string error;
    if (kit.LoadDescriptor(DescriptorJson(), &error) != S_OK)
        return ::testing::AssertionFailure() << error;
    kit.Harness().Factory().SetCurrentSkinIndex(0);
    AddLookOverrides(kit);
    return ::testing::AssertionSuccess();
}

// The model's top-level descriptor name.
inline TQ::RCPtr<TQ::LControlDescriptor> Root(TQTest::EditorKit& kit, const wchar_t* name) {
    const TQ::RCPtr<TQ::LAppSkin> skin = FixtureSkin(kit);
    const int32_t index = skin->FindChildIndex(TQ::WString(name));
    return index >= 0 ? *skin->GetControls().GetAt(static_cast<uint32_t>(index)) : nullptr;
}

// The model's descriptor of the child at names below the top-level root.
inline TQ::RCPtr<TQ::LControlDescriptor> Child(TQTest::EditorKit& kit, const wchar_t* root,
                                               std::initializer_list<const wchar_t*> names) {
    TQ::RCPtr<TQ::LControlDescriptor> reached = Root(kit, root);
    for (const wchar_t* name : names)
        reached = reached ? reached->FindSubControl(TQ::WString(name)) : nullptr;
    return reached;
}

// The path of a child of the top-level root: the skin, then the ancestors.
inline TQ::StringArray PathTo(std::initializer_list<const wchar_t*> ancestors) {
    TQ::StringArray path;
    path.Add(TQ::WString(L"appskin"));
    for (const wchar_t* name : ancestors)
        path.Add(TQ::WString(name));
    return path;
}

// The top-level control name of the fixture running in a window of its own.
inline TQ::RCPtr<TQ::LControl> OpenLive(TQTest::EditorKit& kit, const wchar_t* name) {
    const TQ::RCPtr<TQ::LControl> control =
        kit.Harness().Factory().CreateNamedControl(TQ::WString(name), nullptr, FixtureSkin(kit));
    EXPECT_TRUE(control);
    if (control) {
        EXPECT_EQ(kit.App().OpenTopLevelWindow(control, true, true, false), S_OK);
    }
    return control;
}

// The fixture loaded into a kit of its own; every control edit dialog (and
// the application editor, its edits dropped) is closed after each test.
class ControlEditorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadFixture(kit)); }
    void TearDown() override {
        TQ::LControlEditDlg::CloseAllControlEditors(true);
        if (const TQ::RCPtr<TQ::LAppEditDlg> open = TQ::LAppEditDlg::GetOpenAppEditor()) {
            if (open->IsDirty())
                kit.AnswerMessageBox(7);
            open->RequestClose();
        }
        kit.Harness().RunIdle(2);
        EXPECT_TRUE(TQ::LControlEditDlg::GetOpenDialogs().empty());
    }
    void Pump() { kit.Harness().RunIdle(3); }

    TQTest::EditorKit kit;
};

} // namespace ControlEditorTesting
