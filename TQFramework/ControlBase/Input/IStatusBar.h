// What the framework application needs of the main window's status bar:
// showing a text at once (the window repaints before the call returns) or at
// the bar's next idle step, and the bar's own idle text. The status-bar
// control implements it; the application holds it. User-interface thread,
// but for PostStatusText, which only posts.
#pragma once

#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class IStatusBar : public virtual LRefCountedObject {
public:
    virtual HRESULT SetStatusTextNow(const WString& text) = 0;
    virtual HRESULT PostStatusText(const WString& text) = 0;
    // The text the bar shows when nothing else is shown.
    virtual WString GetStatusText() const = 0;
};

} // namespace TQ
