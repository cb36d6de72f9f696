// Compiled by GCC at -O2 with the project's warnings as errors (a CTest
// entry, cmake/TQGccCheck.cmake), whatever compiler builds the rest: the
// binding tables' class checks are instantiated for the control class itself,
// for a control class below it and for an interface a control may implement,
// as the program's tables instantiate them. Nothing here runs.
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/BindingTable.h"

namespace TQ {

constexpr ChildBinding kCheckedChildren[] = {
    BindChild<LControl>(L"any", "TQ::LControl", BindingNeed::Required),
    BindChild<LButton>(L"button", "TQ::LButton", BindingNeed::Optional),
    BindChild<IPopupMenu>(L"menu", "TQ::IPopupMenu", BindingNeed::Optional),
};
constexpr BindingTable kCheckedBindings("LCheckedOwner", kCheckedChildren);

bool CheckBindings(const LControl& owner) {
    bool all = true;
    for (const ChildBinding& child : kCheckedBindings.GetChildren())
        all = child.isExpectedClass(owner) && all;
    return all && kCheckedBindings.Bind<LControl>(owner, 0) && kCheckedBindings.Bind<LButton>(owner, 1);
}

} // namespace TQ
