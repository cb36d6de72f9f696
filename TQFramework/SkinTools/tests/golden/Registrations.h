/* Maps control class names to create functions; in LSay_cheese_ the space and quote before cheese
   become one underscore. */
static void RegisterControlClasses(const TQ::RCPtr<TQ::LControlFactory>& controlFactory)
{
	controlFactory->RegisterControlCreateFunction(L"PresetEditor.DialogAbout", &TQ::LControl::CreateFromDescriptor<LAboutDlg>);
	controlFactory->RegisterControlCreateFunction(L"Say \"cheese\"", &TQ::LControl::CreateFromDescriptor<LSay_cheese_>);
}
