// The fixture of the look, part and non-client list editors' tests: two
// images, "tall.png" (26 x 142) and "square.png" (64 x 64), either as the
// files of a skin workspace (with an Application.dsc whose looks use them)
// or as the program's own resources, and the editor panels made from the
// real editor skin in a window of the editor kit, on the fake clock.
// Test thread only.
#pragma once

#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"
#include "testing/NotificationRecorder.h"
#include "testing/TempFolder.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/TestImages.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

namespace LookEditorTestItems {

inline constexpr int32_t kTallWidth = 26;
inline constexpr int32_t kTallHeight = 142;
inline constexpr int32_t kSquareSide = 64;
inline constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";

// An application descriptor whose one control's looks use both images
// through two parts of those names.
inline std::string DescriptorJson(const std::string& tallPart, const std::string& squarePart) {
    return R"({"colorizers": [], "parts": [
        {"name": ")" +
           tallPart +
           R"(", "width": 26, "height": 142, "resize": "stretch", "imageFile": "tall.png",
         "imageLocX": 0, "imageLocY": 0},
        {"name": ")" +
           squarePart +
           R"(", "width": 64, "height": 64, "resize": "tile", "imageFile": "square.png",
         "imageLocX": 0, "imageLocY": 0}],
      "looks": [
        {"name": "FixtureTall", "clientPart": {"name": ")" +
           tallPart + R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}},
        {"name": "FixtureSquare", "clientPart": {"name": ")" +
           squarePart + R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}}],
      "controls": [{"class": "Framework.Panel", "skin": "Fixture", "lookList": ["FixtureTall", "FixtureSquare"]}],
      "skins": [{"name": "Host", "subControls": [{"name": "fixture", "class": "Framework.Panel",
                 "skin": "Fixture", "layout": )" +
           TQTest::LayoutJson(0, 0, 10, 10) + "}]}]}";
}

inline bool WriteFixtureImage(const std::string& path, int32_t width, int32_t height) {
    return TQTest::WriteTestPng(path, width, height,
                                [](int32_t x, int32_t y) { return TQTest::PatternPixel(x, y); });
}

// The two images as files below root/Images.
inline void WriteFixtureImages(const std::string& root) {
    std::filesystem::create_directories(root + "/Images");
    ASSERT_TRUE(WriteFixtureImage(root + "/Images/tall.png", kTallWidth, kTallHeight));
    ASSERT_TRUE(WriteFixtureImage(root + "/Images/square.png", kSquareSide, kSquareSide));
}

// The two images as the program's resources "::tall.png" and "::square.png"
// while the object lives.
class EmbeddedImages {
public:
    EmbeddedImages() {
        TQ::Testing::TempFolder folder("look-editor-images");
        WriteFixtureImages(folder.Path());
        m_tall = TQ::Testing::ReadText(folder.Path() + "/Images/tall.png");
        m_square = TQ::Testing::ReadText(folder.Path() + "/Images/square.png");
        m_entries[0] = {"GDIPLUS", "TALL_PNG", m_tall.data(), static_cast<uint32_t>(m_tall.size())};
        m_entries[1] = {"GDIPLUS", "SQUARE_PNG", m_square.data(), static_cast<uint32_t>(m_square.size())};
        m_registration = std::make_unique<TQ::ResourceRegistration>(m_entries, std::size(m_entries));
    }

private:
    std::string m_tall;
    std::string m_square;
    TQ::ResourceEntry m_entries[2] = {};
    std::unique_ptr<TQ::ResourceRegistration> m_registration;
};

// A skin workspace holding the two images and a descriptor that uses them.
class FixtureWorkspace {
public:
    FixtureWorkspace(const std::string& tallPart, const std::string& squarePart) {
        WriteFixtureImages(m_folder.Path());
        TQ::Testing::WriteText(m_folder / "Application.dsc", DescriptorJson(tallPart, squarePart));
    }
    std::wstring Root() const { return TQ::WString(m_folder.Path().c_str()).ToStdWString(); }
    std::string ImagePath(const std::string& name) const { return m_folder.Path() + "/Images/" + name; }

private:
    TQ::Testing::TempFolder m_folder{"look-editor-workspace"};
};

// Kit options whose factory works in root (empty: no workspace).
inline TQTest::ControlHarness::Options KitOptions(const std::wstring& root) {
    TQTest::ControlHarness::Options options;
    options.width = 900;
    options.height = 900;
    options.workspaceRoot = root;
    return options;
}

// A stretched colour part of size.
inline TQ::RCPtr<TQ::LVisualPartDescriptor> ColourPart(uint32_t argb, int32_t width, int32_t height) {
    const TQ::RCPtr<TQ::LColorizer> colorizer = TQ::LColorizer::FindOrCreate(
        TQ::RGBAColor().FromARGB(argb), TQ::LColorizer::Solid, TQ::RGBAColor(), 0, 0, 0, 0);
    return TQ::LVisualPartDescriptor::FindOrCreate(colorizer, TQ::PointT<int32_t>(width, height),
                                                   TQ::ResizeType::Stretch, 1.0f, TQ::ImageFileRef());
}

inline TQ::RCPtr<TQ::LDockedPart> DockedAt(const TQ::RCPtr<TQ::LVisualPartDescriptor>& part, int32_t edges,
                                           int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TQ::LDockedPart::Geometry geometry;
    geometry.edges = edges;
    geometry.offsetLeft = left;
    geometry.offsetTop = top;
    geometry.offsetRight = right;
    geometry.offsetBottom = bottom;
    return TQ::LDockedPart::Create(part, geometry);
}

inline TQ::RCPtrArray<TQ::LDockedPart, 1, 0>
PartList(std::initializer_list<TQ::RCPtr<TQ::LDockedPart>> parts) {
    TQ::RCPtrArray<TQ::LDockedPart, 1, 0> array;
    for (const TQ::RCPtr<TQ::LDockedPart>& part : parts)
        array.Add(part);
    return array;
}

// Chooses the rename entry of combo's context menu, as its pop-up menu
// hands the choice to the menu's target.
inline void ChooseRename(const TQ::RCPtr<TQ::LComboBox>& combo) {
    ASSERT_TRUE(combo->GetContextMenu());
    ASSERT_TRUE(combo->GetNotificationTarget());
    TQ::RCPtr<TQ::LMenuActivationParam> param;
    TQ::LMenuActivationParam::Create(param, combo->GetContextMenu(), 0);
    combo->GetNotificationTarget()->ReceiveNotification(
        nullptr,
        TQ::LNotification::Create(L"NID_RENAME_COMPONENT", TQ::RCPtr<TQ::LRefCountedObject>(param.Get())));
}

// An editor panel of class T made by name in the kit's window, its
// "NID_VALUE_CHANGE" counted.
template <class T>
struct PanelInWindow {
    PanelInWindow(TQTest::EditorKit& kit, const wchar_t* name) : kit(kit) {
        const TQ::RCPtr<TQ::LControl> made = kit.CreateNamed(name);
        EXPECT_TRUE(made) << "no editor window of that name";
        if (!made)
            return;
        kit.Harness().Window().SetRootControl(made);
        panel = TQ::RCPtr<T>(dynamic_cast<T*>(made.Get()));
        EXPECT_TRUE(panel);
        if (panel)
            notices->RegisterNotification(panel.Get(), kValueChange);
        Settle();
    }
    // Long enough for any section to run its whole motion.
    void Settle() {
        for (int i = 0; i < 10; ++i)
            kit.Harness().Advance(100);
    }
    template <class C>
    TQ::RCPtr<C> Child(const wchar_t* path) const {
        const TQ::RCPtr<TQ::LControl> found = TQ::FindControlAtPath(*panel, path);
        EXPECT_TRUE(found) << TQ::WString(path).ToStdString();
        return TQ::RCPtr<C>(dynamic_cast<C*>(found.Get()));
    }
    double Height(const wchar_t* path) const {
        const TQ::RCPtr<TQ::LControl> section = TQ::FindControlAtPath(*panel, path);
        return section ? section->GetBounds().height : -1.0;
    }

    TQTest::EditorKit& kit;
    TQ::RCPtr<T> panel;
    TQ::RCPtr<TQTest::NotificationRecorder> notices = TQTest::NotificationRecorder::Create();
};

} // namespace LookEditorTestItems
