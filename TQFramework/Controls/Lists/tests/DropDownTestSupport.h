// Descriptors for the tests of the drop-down base and the combo view: the
// classes registered under their type names with a harness (with the basic
// controls and containers), the seven looks of a combo view (each of its own
// colour, showing its text), a view whose value follows a drag across it,
// and a combo view with such a view on a ground. Header-only; shared by the
// tests and the GUI tests of the drop-downs.
#pragma once

#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/Controls/Lists/ComboView.h"
#include "testing/ui/ControlHarness.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace TQTest::DropDowns {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::SubControl;

// The combo view's looks, by index.
inline uint32_t ComboViewLookRgb(uint32_t index) {
    const uint32_t red = 0x40 + index * 20;
    const uint32_t green = 0x90 - index * 10;
    const uint32_t blue = 0xC0 - index * 16;
    return (red << 16) | (green << 8) | blue;
}
// The view's look.
constexpr uint32_t kValueViewRgb = 0xD0D040;

inline std::vector<SolidLookSpec> ComboViewLooks() {
    std::vector<SolidLookSpec> looks;
    for (uint32_t i = 0; i < TQ::LComboView::kLookCount; ++i)
        looks.push_back({"ComboView" + std::to_string(i), ComboViewLookRgb(i), true});
    looks.push_back({"ValueView", kValueViewRgb});
    return looks;
}

// A view whose value is where a pressed pointer stands across it: 0 at its
// left edge, 1 at its right (the application's palettes set the value of
// their view likewise, by a click on a colour).
class ValueView : public TQ::LScrollView {
public:
    ValueView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name) : LScrollView(parent, name) {}
    HRESULT OnMouseMove(const TQ::RCPtr<TQ::LPointWithModifiersParam>& param) override {
        const HRESULT result = LScrollView::OnMouseMove(param);
        if (HasCapture() && param && GetBounds().width > 0)
            SetValue(std::clamp(param->x / GetBounds().width, 0.0, 1.0));
        return result;
    }
};

// The containers (with the basic controls), the combo view and
// "Test.ValueView".
inline void RegisterDropDownClasses(ControlHarness& harness) {
    Containers::RegisterContainerClasses(harness);
    harness.Register<TQ::LComboView>(L"Framework.ComboView");
    harness.Register<ValueView>(L"Test.ValueView");
}

// "ComboView0" ... "ComboView6" as a JSON list.
inline std::string ComboViewLookList() {
    std::string list = "[";
    for (uint32_t i = 0; i < TQ::LComboView::kLookCount; ++i)
        list += (i == 0 ? "\"ComboView" : ", \"ComboView") + std::to_string(i) + "\"";
    return list + "]";
}

// Where a combo view and its view stand: the combo view in the ground, the
// view relative to the combo view as its descriptor places it (it shows
// outside the combo view: it does not clip).
struct ComboViewPlace {
    double x = 10, y = 10, width = 60, height = 20;
    double viewX = 0, viewY = 20, viewWidth = 120, viewHeight = 80;
    bool withView = true;
    // A negative tab stop: the view and its parts cannot take the focus.
    bool viewFocusable = true;
};

// The record of a combo view "combo" of skin "Combo" (ComboViewSkinJson).
inline std::string ComboViewRecord(const ComboViewPlace& place) {
    return SubControl("combo", "Framework.ComboView", place.withView ? "Combo" : "Bare", place.x, place.y,
                      place.width, place.height);
}

// The control skins "Combo" (a combo view whose "view" is a ValueView placed
// as place says) and "Bare" (one without a view).
inline std::string ComboViewSkinJson(const ComboViewPlace& place) {
    LayoutRecordJson view;
    view.x.offset = place.viewX;
    view.x.size = place.viewWidth;
    view.y.offset = place.viewY;
    view.y.size = place.viewHeight;
    view.clip = false;
    if (!place.viewFocusable)
        view.tabStop = -1;
    const std::string viewRecord =
        R"({"name": "view", "class": "Test.ValueView", "skin": "ValueView", "layout": )" + LayoutJson(view) +
        "}";
    return R"(, {"class": "Framework.ComboView", "skin": "Combo", "lookList": )" + ComboViewLookList() +
           R"(, "subControls": [)" + viewRecord +
           R"(]}, {"class": "Framework.ComboView", "skin": "Bare", "lookList": )" + ComboViewLookList() +
           R"(}, {"class": "Test.ValueView", "skin": "ValueView", "lookList": ["ValueView"]})";
}

// An application descriptor whose skin 0 has a ground "main" of width x
// height holding a combo view placed as place says and the sub-control
// records more (each preceded by a comma), with the looks of the basic
// controls, the containers and the combo view.
inline std::string ComboViewDescriptor(int32_t width, int32_t height, const ComboViewPlace& place,
                                       const std::string& more = "") {
    std::vector<SolidLookSpec> looks = Containers::ContainerLooks();
    const std::vector<SolidLookSpec> comboLooks = ComboViewLooks();
    looks.insert(looks.end(), comboLooks.begin(), comboLooks.end());
    return "{" + BasicControls::AllLooksJson(looks) + R"(, "controls": [)" +
           BasicControls::ScrollBarSkinsJson() +
           Containers::PlainSkinJson("Test.Ground", "Ground", "Ground", ComboViewRecord(place) + more) +
           ComboViewSkinJson(place) +
           R"(], "skins": [{"name": "Standard", "subControls": [{"name": "main", "class": "Test.Ground",
               "skin": "Ground", "layout": )" +
           LayoutJson(0, 0, width, height) + "}]}]}";
}

// A combo view "combo" (with its view unless place says otherwise) on a
// ground of width x height, in a window of that size, with the sub-control
// records more beside it.
struct ComboViewFixture {
    explicit ComboViewFixture(const ComboViewPlace& place = ComboViewPlace(), int32_t width = 300,
                              int32_t height = 200, const std::string& more = "")
        : harness(WindowOf(width, height)) {
        RegisterDropDownClasses(harness);
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(ComboViewDescriptor(width, height, place, more), &error), S_OK)
            << error;
        EXPECT_TRUE(harness.Open(L"main"));
        combo = harness.FindAs<TQ::LComboView>(L"combo");
        EXPECT_TRUE(combo);
    }
    static ControlHarness::Options WindowOf(int32_t width, int32_t height) {
        ControlHarness::Options options;
        options.width = width;
        options.height = height;
        return options;
    }
    // The window position of the view's (0, 0).
    TQ::PointT<double> ViewOrigin() const { return combo->GetView()->GetWindowPosition(); }

    ControlHarness harness;
    TQ::RCPtr<TQ::LComboView> combo;
};

} // namespace TQTest::DropDowns
