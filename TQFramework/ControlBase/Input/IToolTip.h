// What the control base needs of a tool-tip control: showing it near the
// mouse within the window (its text is the control's text) and hiding it,
// which also takes it out of its parent. The tool-tip control implements it.
// User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class IToolTip {
public:
    virtual HRESULT Show() = 0;
    virtual HRESULT Hide() = 0;

protected:
    ~IToolTip() = default;
};

} // namespace TQ
