// A root window for tests of the control base: records the rectangles it is
// asked to invalidate and the hit tests controls ask of it, and answers the
// hit test from the root control the test gives it (a plain pointer, so the
// control's reference to the window makes no cycle), making the answer the
// hover control when asked to. Header-only; the test's thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Renderer.h"

#include <cstdint>
#include <vector>

namespace TQTest {

class FakeRootWindow : public TQ::LRootWindow {
public:
    explicit FakeRootWindow(TQ::IWindowOSServices* services = nullptr) : LRootWindow(nullptr, services) {}

    static TQ::RCPtr<FakeRootWindow> Create(TQ::IWindowOSServices* services = nullptr) {
        return TQ::RCPtr<FakeRootWindow>(new FakeRootWindow(services));
    }

    HRESULT Invalidate(const TQ::RectT<int32_t>& rect) override {
        invalidated.push_back(rect);
        return S_OK;
    }

    TQ::RCPtr<TQ::LControl> FindControlAt(const TQ::PointT<int32_t>& point, TQ::PointT<double>& localPoint,
                                          bool hover) override {
        lookups.push_back({point, hover});
        localPoint = TQ::PointT<double>(0.0, 0.0);
        TQ::RCPtr<TQ::LControl> found;
        if (root != nullptr) {
            int32_t level = TQ::LControl::kLowestZLevel;
            const TQ::RectT<double>& bounds = root->GetBounds();
            found = root->FindControlAt(TQ::PointT<double>(static_cast<double>(point.x) - bounds.x,
                                                           static_cast<double>(point.y) - bounds.y),
                                        true, localPoint, level);
        }
        if (hover)
            hoverControl = found.Get();
        return found;
    }

    struct Lookup {
        TQ::PointT<int32_t> point;
        bool hover = false;
    };

    // Not counted: the root control holds the window.
    TQ::LControl* root = nullptr;
    std::vector<TQ::RectT<int32_t>> invalidated;
    std::vector<Lookup> lookups;
    TQ::LControl* hoverControl = nullptr;
};

} // namespace TQTest
