// $ClassName$ ($BaseName$): a generated class of the test's fixture, with
// its children's members public and two hooks, so the test can look at them.
// Its source comes from the shipped source template.
#ifndef $CLASSNAMENOLTOUPPER$_H
#define $CLASSNAMENOLTOUPPER$_H

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "$BaseNameNoL$.h"

using TQ::LControl;
using TQ::LPanel;

class $ClassName$ : public TQ::WithHandlerMap<$ClassName$, $BaseName$> {
public:
    using WithHandlerMap::WithHandlerMap;

    HRESULT Initialize() override;
    // Counts what reaches the class, then dispatches it.
    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                             const TQ::RCPtr<TQ::LNotification>& notification) override {
        ++received;
        WithHandlerMap::ReceiveNotification(sender, notification);
    }
    // The handler routed for (source, text) at this class's level.
    bool FindRoute(const TQ::LNotificationDistributor* source, const wchar_t* text, ClassHandler& handler) const {
        return HasHandlerMap() && GetClassHandlerMap()->Find(source, TQ::InternNotificationID(text), handler);
    }

    int received = 0;

$ChildrenNotificationDeclarations$
$ChildrenDeclarations$};

#endif // $CLASSNAMENOLTOUPPER$_H
