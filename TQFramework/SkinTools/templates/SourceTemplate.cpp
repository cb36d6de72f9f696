// $ClassName$: see $ClassNameNoL$.h.
#include "$ClassNameNoL$.h"

#include "AppControls_pch.h"
#include "TQFramework/System/DebugOutput.h"

HRESULT $ClassName$::Initialize()
{
	const HRESULT result = WithHandlerMap::Initialize();
	// A failed base initialisation returns at once, before the handler map is made or any of the
	// generated child code runs.
	if (FAILED(result))
		return result;
	MakeHandlerMap();
	{
$ChildrenDefinitions$
$ChildrenNotifiations$
	}
	return result;
}

$ChildrenNotificationMethods$
