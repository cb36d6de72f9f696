// LFooPanel : LPanel (FOOPANEL, Panel)
class LFooPanel {
	// The handler is named after the child: "okButton" gives OnOkButtonNotification.
	HRESULT OnOkButtonNotification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender, const TQ::RCPtr<TQ::LNotification>& notification);
	HRESULT OnName_listNotification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender, const TQ::RCPtr<TQ::LNotification>& notification);
	TQ::RCPtr<TQ::LControl>				mOkButtonRCPtr;
	// The space in "name list" becomes an underscore in the identifier.
	TQ::RCPtr<TQ::LControl>				mName_listRCPtr;
};
