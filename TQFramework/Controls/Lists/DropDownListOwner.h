// Marks a control whose child list box is its drop-down list (the combo box,
// the combo menu): a drop-down list released outside such an owner closes
// without choosing, while a release over the owner leaves it open. The owner
// class implements it besides deriving from LControl; nothing to implement.
#pragma once

namespace TQ {

class IDropDownListOwner {
public:
    virtual ~IDropDownListOwner() = default;

protected:
    IDropDownListOwner() = default;
    IDropDownListOwner(const IDropDownListOwner&) = default;
    IDropDownListOwner& operator=(const IDropDownListOwner&) = default;
};

} // namespace TQ
