// $ClassName$ ($BaseName$): a generated class of the test's fixture, with
// its children's members public so the test can look at them.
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
                             const TQ::RCPtr<TQ::LNotification>& notification) override;
    // The handler routed for (source, text) at this class's level.
    bool FindRoute(const TQ::LNotificationDistributor* source, const wchar_t* text, ClassHandler& handler) const;

    int received = 0;
    bool initialized = false;

$ChildrenNotificationDeclarations$
$ChildrenDeclarations$};

#endif // $CLASSNAMENOLTOUPPER$_H
