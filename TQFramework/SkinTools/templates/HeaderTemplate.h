// $ClassName$: a control class of the application. Generated once by the skin
// editor as a skeleton to fill in: one member per child control, found when
// the control is initialised, and one handler per child.
#ifndef $CLASSNAMENOLTOUPPER$_H
#define $CLASSNAMENOLTOUPPER$_H

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "$BaseNameNoL$.h"

// The framework classes a generated class may derive from.
using TQ::LControl;
using TQ::LDialog;
using TQ::LPanel;
using TQ::LScrollView;
using TQ::LTabControl;

class $ClassName$ : public TQ::WithHandlerMap<$ClassName$, $BaseName$> {
public:
    using WithHandlerMap::WithHandlerMap;

    // Finds the child controls and registers their handlers.
    HRESULT Initialize() override;

protected:
$ChildrenNotificationDeclarations$
private:
$ChildrenDeclarations$};

#endif // $CLASSNAMENOLTOUPPER$_H
