// $ClassName$ of the test's fixture.
#include "$ClassNameNoL$.h"

#include "AppControls_pch.h"
#include "TQFramework/System/DebugOutput.h"

HRESULT $ClassName$::Initialize()
{
	// The base is initialized first; its failure code goes back before the handler map or the
	// children are touched, and initialized keeps its old value.
	const HRESULT result = WithHandlerMap::Initialize();
	if (FAILED(result))
		return result;
	MakeHandlerMap();
	{
$ChildrenDefinitions$
$ChildrenNotifiations$
	}
	initialized = true;
	return result;
}

void $ClassName$::ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                      const TQ::RCPtr<TQ::LNotification>& notification)
{
	// Counted before the base looks at the notification, so deliveries without a matching handler
	// count too.
	++received;
	WithHandlerMap::ReceiveNotification(sender, notification);
}

bool $ClassName$::FindRoute(const TQ::LNotificationDistributor* source, const wchar_t* text, ClassHandler& handler) const
{
	// The map is tested first, so before Initialize has made one the answer is false and handler
	// is left unchanged.
	return HasHandlerMap() && GetClassHandlerMap()->Find(source, TQ::InternNotificationID(text), handler);
}

$ChildrenNotificationMethods$
