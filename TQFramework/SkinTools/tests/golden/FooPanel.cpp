/*
 * Binds two named children to member pointers, registers a value-change handler for each and
 * defines those handlers, which return 0. The lookups come first because registration takes its
 * source from the bound pointers.
 */
#include "FooPanel.h" // $BaseName$
		// A child that is missing or not an LControl leaves the pointer null; that is logged and
		// the next lookup still runs.
		if (!(mOkButtonRCPtr = TQ::RCPtr<TQ::LControl>(dynamic_cast<TQ::LControl*>(FindChildByName(L"okButton").Get())))) TQ::DebugLog(L"Child Control Not Found: okButton");
		if (!(mName_listRCPtr = TQ::RCPtr<TQ::LControl>(dynamic_cast<TQ::LControl*>(FindChildByName(L"name list").Get())))) TQ::DebugLog(L"Child Control Not Found: name list");
--
		RegisterHandler(&LFooPanel::OnOkButtonNotification, mOkButtonRCPtr.Get(), L"NID_VALUE_CHANGE"); 
		RegisterHandler(&LFooPanel::OnName_listNotification, mName_listRCPtr.Get(), L"NID_VALUE_CHANGE"); 
--
HRESULT LFooPanel::OnOkButtonNotification([[maybe_unused]] const TQ::RCPtr<TQ::LNotificationDistributor>& sender, [[maybe_unused]] const TQ::RCPtr<TQ::LNotification>& notification)
{
	return 0;
}


HRESULT LFooPanel::OnName_listNotification([[maybe_unused]] const TQ::RCPtr<TQ::LNotificationDistributor>& sender, [[maybe_unused]] const TQ::RCPtr<TQ::LNotification>& notification)
{
	return 0;
}


