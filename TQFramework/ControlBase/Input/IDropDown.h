// What the root window needs of a control that drops something down (a
// list, a palette, a combo's menu) while that part is open and holds the
// keyboard focus: closing it for a press that lands outside the control.
// The drop-down control implements it. User-interface thread only.
#pragma once

namespace TQ {

class IDropDown {
public:
    // A left or right press landed outside this control and what it dropped
    // down: an open drop-down closes. True when it closed, so the press goes
    // no further (a press meant to dismiss the list must not also change
    // what lies under it).
    virtual bool CloseForPressOutside() = 0;
    // Whether what the control dropped down shows now: while it does, the
    // wheel turned anywhere else goes nowhere.
    virtual bool IsDropDownOpen() = 0;

protected:
    ~IDropDown() = default;
};

} // namespace TQ
