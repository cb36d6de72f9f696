// The input side of a control: what the root window calls to deliver mouse,
// key, layout and file-drop events. Implemented by LControl; user-interface
// thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LKeyParam;
class LMouseButtonParam;
class LMouseWheelParam;
class LPointWithModifiersParam;

class UITarget {
public:
    virtual ~UITarget() = default;

    virtual HRESULT OnMouseEnter(const RCPtr<LPointWithModifiersParam>& param) = 0;
    virtual HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) = 0;
    virtual HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) = 0;
    virtual HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& param) = 0;
    virtual HRESULT OnMouseLeave(const RCPtr<LPointWithModifiersParam>& param) = 0;
    // Takes the mouse capture for a press of button at (x, y).
    virtual HRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) = 0;
    // Drops the capture and the button flags; S_FALSE when there was none.
    virtual HRESULT CancelMouseCapture() = 0;
    virtual HRESULT OnKey(const RCPtr<LKeyParam>& param) = 0;
    // The record's direction tells vertical from horizontal.
    virtual HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) = 0;
    virtual HRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) = 0;
    // Called on every child of a control whose size changed, with that size.
    virtual HRESULT OnLayoutChanged(const PointT<double>& size) = 0;
    virtual bool CanReleaseFocus() = 0;
    // True when the focus was given up.
    virtual bool ReleaseFocus() = 0;
    virtual bool CanAcceptDrop(const StringArray& files) = 0;
    virtual HRESULT AcceptDrop(const StringArray& files) = 0;
};

} // namespace TQ
