#include "TQFramework/Controls/FrameworkControlTypes.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"
#include "TQFramework/Controls/Decor/ToolTip.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MenuListBoxItem.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"

namespace TQ {

namespace {

template <class T>
constexpr ControlCreateFunction kCreate = &LControl::CreateFromDescriptor<T>;

// Rows are added with the control classes they name, in registration order.
// These are the types the program's descriptor uses.
constexpr FrameworkControlType kFrameworkControlTypes[] = {
    {L"Framework.Button", L"LButton", kCreate<LButton>},
    {L"Framework.ListBox", L"LListBox", kCreate<LListBox>},
    {L"Framework.ListBoxItem", L"LListBoxItem", kCreate<LListBoxItem>},
    {L"Framework.ScrollBar", L"LScrollbar", kCreate<LScrollbar>},
    {L"Framework.ScrollChannel", L"LPanel", kCreate<LPanel>},
    {L"Framework.ComboBox", L"LComboBox", kCreate<LComboBox>},
    {L"Framework.Label", L"LLabel", kCreate<LLabel>},
    {L"Framework.TextBox", L"LTextBox", kCreate<LTextBox>},
    {L"Framework.NumericUpDown", L"LNumericUpDown", kCreate<LNumericUpDown>},
    {L"Framework.ToolTip", L"LToolTip", kCreate<LToolTip>},
    {L"Framework.PopupMenu", L"LPopupMenu", kCreate<LPopupMenu>},
    {L"Framework.MenuItem", L"LMenuListBoxItem", kCreate<LMenuListBoxItem>},
    {L"Framework.ComboMenu", L"LComboMenu", kCreate<LComboMenu>},
    {L"Framework.MainMenu", L"LMainMenu", kCreate<LMainMenu>},
    {L"Framework.RadioButtonPanel", L"LRadioButtonPanel", kCreate<LRadioButtonPanel>},
};

} // namespace

std::span<const FrameworkControlType> GetFrameworkControlTypes() {
    return kFrameworkControlTypes;
}

HRESULT RegisterControlTypes(std::span<const FrameworkControlType> types, LControlFactory& factory,
                             StringArray& classNames) {
    const SkinEditorHooks& editor = GetSkinEditorHooks();
    for (const FrameworkControlType& type : types) {
        const WString className(type.className);
        const ControlCreateFunction create = type.create ? type.create : editor.FindCreator(className);
        if (!create)
            continue;
        const HRESULT result = factory.RegisterControlCreateFunction(WString(type.typeName), create);
        if (FAILED(result))
            return result;
        classNames.Add(className);
    }
    return S_OK;
}

HRESULT RegisterFrameworkControlTypes(LControlFactory& factory, StringArray& classNames) {
    return RegisterControlTypes(GetFrameworkControlTypes(), factory, classNames);
}

void InstallFrameworkControlTypes() {
    LFrameworkApp::SetControlTypeRegistration(&RegisterFrameworkControlTypes);
}

} // namespace TQ
