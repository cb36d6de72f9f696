// The application the generated-code test is made from, shared by the tool
// that generates its code at build time and the test that runs that code: a
// panel "Fixture.Panel" with the children "okButton" (of the application's
// plain control "Fixture.Thing") and "name list" (a framework list box), and
// beside each a sibling whose name reduces to the same identifier:
// "OkButton" (a Fixture.Thing) and "name_list" (a list box). Test thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"

#include <utility>

namespace TQTest {

inline constexpr wchar_t kFixturePanelType[] = L"Fixture.Panel";
inline constexpr wchar_t kFixtureThingType[] = L"Fixture.Thing";
inline constexpr wchar_t kFixtureListType[] = L"Framework.ListBox";

// The classes the framework is taken to provide (start-up's list).
inline constexpr const wchar_t* kFixtureFrameworkClasses[] = {L"LControl",    L"LPanel",      L"LDialog",
                                                              L"LScrollView", L"LTabControl", L"LListBox"};

inline TQ::RCPtr<TQ::LControlDescriptor> MakeFixturePanel() {
    using namespace TQ;
    RCPtr<LControlDescriptor> panel(
        new LControlDescriptor(kFixturePanelType, L"fixturePanel", L"", L"Fixture"));
    panel->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", kFixturePanelType, L"", L"", L""));
    panel->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
    for (const auto& [type, name] :
         {std::pair{kFixtureThingType, L"okButton"}, std::pair{kFixtureListType, L"name list"},
          std::pair{kFixtureThingType, L"OkButton"}, std::pair{kFixtureListType, L"name_list"}}) {
        RCPtr<LControlDescriptor> child = LControlDescriptor::Create(type, name, panel.Get());
        child->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", type, L"", L"", L""));
        panel->AddSubControl(child);
    }
    return panel;
}

inline TQ::RCPtr<TQ::LApplicationDescriptor>
MakeFixtureApplication(const TQ::RCPtr<TQ::LControlDescriptor>& panel) {
    using namespace TQ;
    LAppSkin::ControlList controls;
    controls.Add(panel);
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"Default"), nullptr, nullptr, controls));
    return LApplicationDescriptor::Create(L"Fixture", skins);
}

} // namespace TQTest
