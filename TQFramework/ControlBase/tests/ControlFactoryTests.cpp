/*
 * Runs a control factory through its whole life: registering create functions by class name,
 * making control trees from descriptors, choosing skins and languages, and loading and saving
 * skins. The control classes at the top write the hooks they pass to a global log, so a test can
 * compare the exact order in which a tree was built. Most tests build descriptors in memory with
 * Root and Child, put them into skins with Install, then make controls and compare pointers to see
 * what is shared and what is copied. The fixtures install the factory in a fake application first,
 * because children and lookups by name go through the application's current factory. The later
 * fixtures add a temporary folder, either as a source of XML skins or as a skin workspace.
 */
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/System/StringTable.h"
#include "testing/ErrorText.h"
#include "testing/FakeClock.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/SkinModelFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Testing::TempFolder;
using Testing::Wide;

// The hooks every factory-made control passes, in the order they ran,
// across the whole tree ("apply:name" ...).
std::vector<std::string> g_factoryHookLog;

// The hooks log before they forward to RecordingControl, so a parent's entry stands ahead of what
// its children log. The log is global because the controls of one tree are separate objects that
// must share one sequence.
class HookControl : public TQTest::RecordingControl {
public:
    HookControl(const RCPtr<LControl>& parent, const WString& name) : RecordingControl(parent, name) {}

    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override {
        Log("apply");
        return RecordingControl::ApplyDescriptor(descriptor);
    }
    // Two entries bracket the base call, which makes the children. Whatever is logged between
    // "children:x" and "children-done:x" belongs to the controls below x.
    HRESULT CreateSubControls(const RCPtr<LControlDescriptor>& descriptor) override {
        Log("children");
        const HRESULT result = RecordingControl::CreateSubControls(descriptor);
        Log("children-done");
        return result;
    }
    HRESULT Initialize() override {
        Log("initialize");
        return RecordingControl::Initialize();
    }
    // The created state must still be off while this hook runs. If it were set earlier, the entry
    // would read "created-too-early:name" and the comparison in the protocol test would fail.
    HRESULT OnCreated() override {
        Log(IsCreated() ? "created-too-early" : "on-created");
        return S_OK;
    }

protected:
    // An entry is the hook, a colon and the control's name, such as "apply:root". Tests compare
    // these strings exactly, so a changed spelling here breaks the expected lists.
    void Log(const char* hook) { g_factoryHookLog.push_back(std::string(hook) + ":" + Narrow(GetName())); }
    // Each wide character is cut down to one char, with no encoding step. That holds for the plain
    // ASCII names used in these tests; other characters would not survive.
    static std::string Narrow(const WString& text) {
        return std::string(text.View().begin(), text.View().end());
    }
};

// A second class, to tell which create function ran.
class OtherHookControl : public HookControl {
public:
    using HookControl::HookControl;
};

// Takes its descriptor without making looks: the test descriptor's buttons
// have gradient parts, which have no bitmap form.
class LooklessHookControl : public HookControl {
public:
    using HookControl::HookControl;
    // The base call is left out on purpose, so no look is made from the descriptor.
    // CreateSubControls is still inherited from HookControl, so children are made as usual.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>&) override {
        Log("apply");
        return S_OK;
    }
};

// Has the shape of a ControlCreateFunction: the new control goes into out, and out itself is
// returned. The template argument decides the class, so each test class needs a function of its
// own to be registered by name.
RCPtr<LControl>& CreateLooklessHookControl(RCPtr<LControl>& out, LControl* parent,
                                           const RCPtr<LControlDescriptor>& descriptor) {
    return LControl::CreateFromDescriptor<LooklessHookControl>(out, parent, descriptor);
}

RCPtr<LControl>& CreateHookControl(RCPtr<LControl>& out, LControl* parent,
                                   const RCPtr<LControlDescriptor>& descriptor) {
    return LControl::CreateFromDescriptor<HookControl>(out, parent, descriptor);
}

// Fails once it is made, as a class whose code finds no child it needs.
class FailingHookControl : public HookControl {
public:
    using HookControl::HookControl;
    // The text thrown here comes back in parentheses in the failure message that the test of
    // failed children expects, so the two must change together.
    HRESULT Initialize() override { throw std::runtime_error("Child Control Not Found"); }
};

RCPtr<LControl>& CreateOtherHookControl(RCPtr<LControl>& out, LControl* parent,
                                        const RCPtr<LControlDescriptor>& descriptor) {
    return LControl::CreateFromDescriptor<OtherHookControl>(out, parent, descriptor);
}

// Counts its calls; makes nothing.
int g_emptyCreateCalls = 0;
// Returns out exactly as it came in, so the caller ends up with whatever it passed, here a null
// control.
RCPtr<LControl>& CreateNothing(RCPtr<LControl>& out, LControl*, const RCPtr<LControlDescriptor>&) {
    ++g_emptyCreateCalls;
    return out;
}

// While a control is made, whether the record of g_sharer (made before,
// from the same descriptor) ever said visible.
LControl* g_sharer = nullptr;
// VisibilityProbe only ever sets this to true, so a test must clear it before the call it wants to
// watch.
bool g_sharerSawVisible = false;

// Looks at another control while this one is being made. A factory that showed a shared layout for
// a moment and hid it again afterwards would pass a check made after the call, but not this one.
class VisibilityProbe : public HookControl {
public:
    using HookControl::HookControl;
    // With g_sharer null the probe acts as a plain HookControl, so the earlier control can be made
    // with the same class without recording anything.
    HRESULT OnCreated() override {
        if (g_sharer != nullptr && g_sharer->GetLayout()->visible)
            g_sharerSawVisible = true;
        return HookControl::OnCreated();
    }
};

RCPtr<LControl>& CreateVisibilityProbe(RCPtr<LControl>& out, LControl* parent,
                                       const RCPtr<LControlDescriptor>& descriptor) {
    return LControl::CreateFromDescriptor<VisibilityProbe>(out, parent, descriptor);
}

// Gives each test a new factory that is already the application's current one but has no skins. A
// test adds create functions with RegisterTestClasses and skins with Install, in either order,
// since class names are looked up when a control is made.
class ControlFactoryTest : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        // The log is a global and outlives a test, so entries left by the test before would
        // otherwise lead the list compared here.
        g_factoryHookLog.clear();
        m_factory = LControlFactory::Create(L"Factory test", m_noWorkspace);
        m_app.SetControlFactory(m_factory);
    }
    void TearDown() override {
        // The application's reference must go before the fixture's. Only when both are released
        // can the factory, and the application descriptor it holds, be destroyed, which is what
        // the check below relies on.
        m_app.SetControlFactory(nullptr);
        m_factory = nullptr;
        // The application can hold the string table of a skin, taken when the factory was set, so
        // it is released as well before the base fixture shuts down.
        m_app.SetStringTable(nullptr);
        EXPECT_FALSE(LApplicationDescriptor::GetCurrent()) << "the factory's descriptor goes with it";
        SkinModelFixture::TearDown();
    }

    // Registering a known name again has no effect, so a test that wants another function for one
    // of these names must register it before calling this.
    void RegisterTestClasses() {
        for (const wchar_t* name :
             {L"Framework.Panel", L"Framework.Button", L"Framework.Label", L"Test.Panel"})
            m_factory->RegisterControlCreateFunction(name, &CreateHookControl);
    }

    // A top-level definition of class className named name with a layout.
    static RCPtr<LControlDescriptor> Root(const wchar_t* className, const wchar_t* name) {
        RCPtr<LControlDescriptor> d(new LControlDescriptor(className, name, L"", L"Test"));
        d->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", className, L"", L"", L""));
        // Each root gets a layout object of its own. Tests change its flags directly, and compare
        // its address to see whether a control shares it or has a copy.
        d->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
        return d;
    }
    static RCPtr<LControlDescriptor> Child(const RCPtr<LControlDescriptor>& parent, const wchar_t* className,
                                           const wchar_t* name) {
        // Unlike Root, this sets no layout. The parent is given to Create, and the child must then
        // also be added to the parent's list, or the parent would not make it.
        RCPtr<LControlDescriptor> d = LControlDescriptor::Create(className, name, parent.Get());
        d->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", className, L"", L"", L""));
        // A negative result means the child was refused. The check is not fatal, so the child is
        // still returned and the test goes on with the failure recorded.
        EXPECT_GE(parent->AddSubControl(d), 0);
        return d;
    }
    // An application descriptor of skins, each holding the given roots.
    void Install(const std::vector<std::vector<RCPtr<LControlDescriptor>>>& skinRoots,
                 const RCPtr<LFontDescriptor>& font = nullptr) {
        // The outer list becomes the skins and each inner list the roots of one skin, in the same
        // order. Two inner lists give Skin0 and Skin1, which Skin(0) and Skin(1) then return.
        LApplicationDescriptor::SkinList skins;
        int index = 0;
        for (const auto& roots : skinRoots) {
            LAppSkin::ControlList controls;
            for (const RCPtr<LControlDescriptor>& root : roots)
                controls.Add(root);
            // The one font is shared by the skins made here, and none of them gets a string table.
            // A test that needs a skin table builds its descriptor by hand.
            skins.Add(
                LAppSkin::Create(AppSkinName(WString::Format(L"Skin%d", index++)), font, nullptr, controls));
        }
        m_factory->SetApplicationDescriptor(LApplicationDescriptor::Create(L"Test", skins));
        // The index is separate from the descriptor, so it is set each time. After Install the
        // first skin is current, whatever a test had chosen before.
        m_factory->SetCurrentSkinIndex(0);
    }
    // The element is dereferenced without a check: a descriptor must be installed and index must
    // be below its number of skins.
    const RCPtr<LAppSkin>& Skin(uint32_t index) const {
        return *m_factory->GetApplicationDescriptor()->GetSkins().GetAt(index);
    }

    // What a call writes to the debug output.
    template <class F>
    static std::string FactoryLogOf(F call) {
        // Googletest allows one stderr capture at a time, so calls to this cannot be nested. The
        // function passed in must return normally, because an exception would skip the line that
        // ends the capture.
        testing::internal::CaptureStderr();
        call();
        return testing::internal::GetCapturedStderr();
    }

    SkinWorkspace m_noWorkspace{WString()};
    TQTest::FakeClock m_clock;
    // The application is built with the clock, so m_clock must stay declared above it. Members are
    // destroyed in reverse order, which also keeps the clock alive as long as the application.
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<LControlFactory> m_factory;
};

TEST_F(ControlFactoryTest, AFreshFactoryHasNothingLoaded) {
    EXPECT_EQ(m_factory->GetName(), WString(L"Factory test"));
    // Both the language and the skin index start at -1, which is no valid skin position; loading
    // or an explicit call replaces them.
    EXPECT_EQ(m_factory->GetLanguage(), -1);
    EXPECT_EQ(m_factory->GetCurrentSkinIndex(), -1);
    EXPECT_EQ(m_factory->GetLoadMode(), LControlFactory::kNothingLoaded);
    EXPECT_FALSE(m_factory->GetApplicationDescriptor());
    EXPECT_EQ(m_factory->GetSkinCount(), 0);
    EXPECT_FALSE(m_factory->GetCurrentSkinStringTable());
    WString family;
    float size = 0.0f;
    int32_t style = 0;
    // No descriptor at all is an error here, while a skin that exists but has no font gives
    // S_FALSE in the font test below. Callers can tell the two apart.
    EXPECT_EQ(m_factory->GetCurrentSkinFont(family, size, style), E_FAIL);
    EXPECT_TRUE(m_factory->FindImageFile(L"knob.png").IsEmpty());
    EXPECT_EQ(m_factory->ListImageNames().GetCount(), 0u);
    EXPECT_EQ(m_factory->SaveApplication(nullptr), E_FAIL) << "no workspace root: nothing is saved";
    EXPECT_EQ(LControlFactory::GetCurrent(), m_factory.Get());
    // The cast gives both sides the same pointer type. The address of an interface base can differ
    // from the address of the object, so the comparison has to be made after the conversion.
    EXPECT_EQ(ISkinItemSource::GetCurrent(), static_cast<ISkinItemSource*>(m_factory.Get()));
}

TEST_F(ControlFactoryTest, TheFirstRegistrationOfANameWins) {
    EXPECT_EQ(m_factory->RegisterControlCreateFunction(L"Framework.TextDescriptorPanel", &CreateHookControl),
              S_OK);
    // The second registration also reports S_OK, so the result does not tell a caller that its
    // function was ignored. The lookup below does.
    EXPECT_EQ(
        m_factory->RegisterControlCreateFunction(L"Framework.TextDescriptorPanel", &CreateOtherHookControl),
        S_OK);
    ControlCreateFunction found = nullptr;
    EXPECT_EQ(m_factory->GetControlCreateFunction(L"Framework.TextDescriptorPanel", found), S_OK);
    EXPECT_EQ(found, &CreateHookControl);

    RCPtr<LControl> made =
        m_factory->CreateControl(Root(L"Framework.TextDescriptorPanel", L"panel"), nullptr);
    // OtherHookControl derives from HookControl, so this cast alone would succeed for either
    // function. The second cast is what rules out the later registration.
    EXPECT_TRUE(dynamic_cast<HookControl*>(made.Get()));
    EXPECT_FALSE(dynamic_cast<OtherHookControl*>(made.Get()));
}

TEST_F(ControlFactoryTest, NamesAreCaseSensitiveAndAnUnknownOneThrows) {
    RegisterTestClasses();
    // Differs from the registered "Framework.Panel" in case alone. One call reaches the lookup
    // through CreateControl, the other calls it directly.
    const RCPtr<LControlDescriptor> d = Root(L"framework.panel", L"lower");
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { m_factory->CreateControl(d, nullptr); },
                                            [&] {
                                                ControlCreateFunction f = nullptr;
                                                m_factory->GetControlCreateFunction(L"FRAMEWORK.PANEL", f);
                                            }}) {
        // The message names GetControlCreateFunction for both calls, so CreateControl passes the
        // lookup's exception on instead of returning a null control.
        const std::string message = Testing::MessageOf<std::runtime_error>(call);
        EXPECT_TRUE(
            Testing::StartsWith(message, "Runtime Error : TQ::LControlFactory::GetControlCreateFunction"))
            << message;
    }
    EXPECT_EQ(d->GetCreateFunction(), nullptr) << "nothing cached for a failed lookup";
}

TEST_F(ControlFactoryTest, CreateControlLooksTheFunctionUpOnce) {
    RegisterTestClasses();
    const RCPtr<LControlDescriptor> d = Root(L"Framework.Panel", L"panel");
    ASSERT_TRUE(m_factory->CreateControl(d, nullptr));
    // The first creation stored the function in the descriptor itself, so the cache goes wherever
    // the descriptor goes and is not tied to one factory.
    EXPECT_EQ(d->GetCreateFunction(), &CreateHookControl);

    // A factory that does not know the class makes it all the same: the
    // function cached in the descriptor is not looked up again.
    const RCPtr<LControlFactory> stranger = LControlFactory::Create(L"Stranger", m_noWorkspace);
    // The second factory has no registrations, so a lookup by name would throw as in the test
    // before. Getting a HookControl shows that the stored function was used.
    RCPtr<LControl> again = stranger->CreateControl(d, nullptr);
    EXPECT_TRUE(dynamic_cast<HookControl*>(again.Get()));
}

TEST_F(ControlFactoryTest, AnEmptyCreateFunctionMakesTheNullControl) {
    // A name registered with a null function still counts as known: the result is a null control,
    // not the exception an unknown name gives.
    m_factory->RegisterControlCreateFunction(L"Test.Empty", nullptr);
    m_factory->RegisterControlCreateFunction(L"Test.Nothing", &CreateNothing);
    EXPECT_FALSE(m_factory->CreateControl(Root(L"Test.Empty", L"a"), nullptr));
    // The counter is global and is never reset by CreateNothing, so it is cleared right before the
    // call it measures.
    g_emptyCreateCalls = 0;
    EXPECT_FALSE(m_factory->CreateControl(Root(L"Test.Nothing", L"b"), nullptr));
    EXPECT_EQ(g_emptyCreateCalls, 1);
    // A null descriptor is accepted and gives a null control, so callers may pass on a failed
    // descriptor lookup without a test of their own.
    EXPECT_FALSE(m_factory->CreateControl(nullptr, nullptr));
}

TEST_F(ControlFactoryTest, TheHooksOfATreeRunInProtocolOrder) {
    RegisterTestClasses();
    // The tree is root with box and title, and ok inside box. Four controls with five hooks each
    // give the twenty entries expected below.
    const RCPtr<LControlDescriptor> root = Root(L"Framework.Panel", L"root");
    const RCPtr<LControlDescriptor> box = Child(root, L"Framework.Panel", L"box");
    Child(box, L"Framework.Button", L"ok");
    Child(root, L"Framework.Label", L"title");

    const RCPtr<LControl> made = m_factory->CreateControl(root, nullptr);
    ASSERT_TRUE(made);
    // Children are made, each wholly, between the parent's descriptor and
    // its initialisation; the parent hears it was created last.
    EXPECT_EQ(g_factoryHookLog,
              (std::vector<std::string>{
                  "apply:root",       "children:root",      "apply:box",           "children:box",
                  "apply:ok",         "children:ok",        "children-done:ok",    "initialize:ok",
                  "on-created:ok",    "children-done:box",  "initialize:box",      "on-created:box",
                  "apply:title",      "children:title",     "children-done:title", "initialize:title",
                  "on-created:title", "children-done:root", "initialize:root",     "on-created:root"}));
    // The log shows "on-created:root" and not "created-too-early:root", so the created state was
    // off during the hook and is on now: it changes after OnCreated, not before.
    EXPECT_TRUE(made->IsCreated());
    const RCPtr<LControl>& boxControl = made->FindChildByName(L"box");
    ASSERT_TRUE(boxControl);
    EXPECT_EQ(boxControl->GetParent().Get(), made.Get());
    EXPECT_TRUE(boxControl->FindChildByName(L"ok"));
}

TEST_F(ControlFactoryTest, ControlsWithoutAFactoryCannotMakeChildren) {
    RegisterTestClasses();
    const RCPtr<LControlDescriptor> root = Root(L"Framework.Panel", L"root");
    Child(root, L"Framework.Button", L"ok");
    const RCPtr<LControlFactory> kept = m_factory;
    // The factory is called directly below, but a control makes its children through the
    // application's current factory. With none set, the child of root cannot be made.
    m_app.SetControlFactory(nullptr);
    // The type matters: a missing factory is a logic_error, while an unknown class name is a
    // runtime_error.
    EXPECT_THROW(kept->CreateControl(root, nullptr), std::logic_error);
}

TEST_F(ControlFactoryTest, ANamedControlIsCreatedVisibleAndTheDescriptorKeepsItsFlag) {
    RegisterTestClasses();
    const RCPtr<LControlDescriptor> hidden = Root(L"Framework.Panel", L"about");
    // The hidden flag comes from the skin. Opening a control by name must override it for that
    // control without writing to the descriptor, which would otherwise be saved with the wrong
    // value.
    hidden->GetLayout()->visible = false;
    Install({{hidden}});
    const RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create();

    const RCPtr<LControl> made = m_factory->CreateNamedControl(L"about", window, nullptr);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetLayout()->visible);
    EXPECT_FALSE(hidden->GetLayout()->visible) << "a later save still stores the skin's flag";
    EXPECT_EQ(made->GetRootWindow().Get(), window.Get());
    EXPECT_FALSE(made->GetParent());
    // Unties the control from the window before the two local references are released.
    made->SetRootWindow(nullptr);

    EXPECT_FALSE(m_factory->CreateNamedControl(L"About", window, nullptr)) << "names are exact";
    // A name that no root has gives a null control and no exception, unlike a class name that is
    // not registered.
    EXPECT_FALSE(m_factory->CreateNamedControl(L"nobody", window, nullptr));
}

// The control opened by name shows, but the skin's record stays as it is
// for the controls made from the descriptor before: none of them sees it
// showing, not even while the named control is made.
TEST_F(ControlFactoryTest, ANamedControlIsMadeFromAPrivateCopyOfAHiddenLayout) {
    m_factory->RegisterControlCreateFunction(L"Test.Probe", &CreateVisibilityProbe);
    const RCPtr<LControlDescriptor> hidden = Root(L"Test.Probe", L"about");
    hidden->GetLayout()->visible = false;
    Install({{hidden}});
    // CreateControl uses the descriptor's own layout object, as the pointer check below confirms.
    // A change to that layout would therefore show at once in this earlier control.
    const RCPtr<LControl> sharer = m_factory->CreateControl(hidden, nullptr);
    ASSERT_TRUE(sharer);
    ASSERT_EQ(sharer->GetLayout().Get(), hidden->GetLayout().Get());

    // A raw pointer that does not keep the control alive. It is valid here because sharer is held
    // for the whole test.
    g_sharer = sharer.Get();
    g_sharerSawVisible = false;
    const RCPtr<LControl> made = m_factory->CreateNamedControl(L"about", nullptr, nullptr);
    // Cleared before the next ASSERT. A failing ASSERT returns from the test, and the global would
    // then point at a control that is gone.
    g_sharer = nullptr;
    ASSERT_TRUE(made);
    EXPECT_FALSE(g_sharerSawVisible);
    EXPECT_TRUE(made->GetLayout()->visible);
    EXPECT_FALSE(sharer->GetLayout()->visible);
    // Neither side was switched to a new layout: the older control and the descriptor still share
    // the same object, and only the named control has its own.
    EXPECT_EQ(sharer->GetLayout().Get(), hidden->GetLayout().Get());
    EXPECT_FALSE(hidden->GetLayout()->visible);
    // Made with the descriptor's identity: the skin editor finds its entry.
    ASSERT_TRUE(made->GetDescriptor());
    // The descriptor may be a copy, but the identifier must be the very same object, so pointers
    // are compared and not names.
    EXPECT_EQ(made->GetDescriptor()->GetIdentifier().Get(), hidden->GetIdentifier().Get());
}

TEST_F(ControlFactoryTest, ARootWindowInstallsTheRootControlOfAName) {
    RegisterTestClasses();
    Install({{Root(L"Framework.Panel", L"main")}});
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, nullptr));
    EXPECT_EQ(window->CreateRootControl(L"main"), S_OK);
    // The extra reference keeps the control alive after the window lets it go, so the last check
    // can still ask it for its window.
    const RCPtr<LControl> made = window->GetRootControl();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), WString(L"main"));
    EXPECT_EQ(made->GetRootWindow().Get(), window.Get());
    EXPECT_TRUE(made->IsCreated());

    // The lookup fails before the window gives up its present tree, so a wrong name costs the
    // caller nothing.
    EXPECT_EQ(window->CreateRootControl(L"nobody"), E_FAIL);
    EXPECT_EQ(window->GetRootControl().Get(), made.Get()) << "an unknown name keeps the tree";
    // Succeeds but leaves the window without a root control. The old control is also cut off from
    // the window, although the test still holds it.
    EXPECT_EQ(window->CreateRootControl(L""), S_OK);
    EXPECT_FALSE(window->GetRootControl());
    EXPECT_FALSE(made->GetRootWindow()) << "closed";
}

TEST_F(ControlFactoryTest, ANamedControlThatThrowsLeavesTheFlagAsItWas) {
    // The class has no create function, so the descriptor is found by name but the lookup of its
    // class throws while the control is being made.
    const RCPtr<LControlDescriptor> hidden = Root(L"Test.Unregistered", L"about");
    hidden->GetLayout()->visible = false;
    Install({{hidden}});
    EXPECT_THROW(m_factory->CreateNamedControl(L"about", nullptr, nullptr), std::runtime_error);
    // The flag must be right after an exception too, not just after a normal return.
    EXPECT_FALSE(hidden->GetLayout()->visible);
}

// A child that fails as it is made, where its parent's code needs it to be
// of another class, is explained by that need: its class is what the user
// changed. One of the class needed fails for its own reason.
TEST_F(ControlFactoryTest, AFailedChildOfAnotherClassThanItsParentNeedsIsExplainedByTheNeed) {
    RegisterTestClasses();
    // Both names get the same failing class, so the rows differ in class name alone. Any
    // difference in the message comes from the need registered below.
    for (const wchar_t* name : {L"Test.Kid", L"Test.Other"})
        m_factory->RegisterControlCreateFunction(name, &LControl::CreateFromDescriptor<FailingHookControl>);
    // The arguments are the parent's class, the child's name and the class the parent needs for
    // it. Here a Test.Panel needs its child kid to be a Test.Kid.
    m_factory->RegisterLookedUpClass(L"Test.Panel", L"kid", L"Test.Kid");
    const struct {
        const wchar_t* kidClass;
        const char* failure;
    } rows[] = {
        {L"Test.Other", "control root/kid: the program needs kid to be a Test.Kid"},
        {L"Test.Kid", "control root/kid: it could not be made (Child Control Not Found)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(WString(row.kidClass).ToStdString());
        const RCPtr<LControlDescriptor> root = Root(L"Test.Panel", L"root");
        Child(root, row.kidClass, L"kid");
        // Both rows throw the same kind of exception. The explanation for the user is kept by the
        // factory and read afterwards with GetCreateFailure.
        EXPECT_THROW(m_factory->CreateControl(root, nullptr), std::runtime_error);
        // The path "root/kid" is built from control names, not classes. For Test.Other the thrown
        // text is left out, since the wrong class is the better explanation; for Test.Kid it
        // appears in parentheses.
        EXPECT_EQ(m_factory->GetCreateFailure(), row.failure);
    }
}

TEST_F(ControlFactoryTest, DescriptorsAreFoundInTheGivenSkinOrTheCurrentOne) {
    const RCPtr<LControlDescriptor> first = Root(L"Framework.Panel", L"main");
    const RCPtr<LControlDescriptor> twin = Root(L"Framework.Panel", L"main");
    const RCPtr<LControlDescriptor> second = Root(L"Framework.Panel", L"main");
    // Three roots share one name: two in skin 0 and one in skin 1. Only comparing pointers can
    // tell which of them a lookup returned.
    Install({{first, twin}, {second}});

    EXPECT_EQ(m_factory->GetControlDescriptor(L"main", nullptr).Get(), first.Get()) << "the first of a name";
    EXPECT_EQ(m_factory->GetControlDescriptor(L"main", Skin(1)).Get(), second.Get());
    m_factory->SetCurrentSkinIndex(1);
    // With a null skin the answer follows the current index, so the same call as above now returns
    // another descriptor.
    EXPECT_EQ(m_factory->GetControlDescriptor(L"main", nullptr).Get(), second.Get());
    EXPECT_EQ(m_factory->GetControlDescriptor(L"main", Skin(0)).Get(), first.Get());
    EXPECT_FALSE(m_factory->GetControlDescriptor(L"Main", nullptr));

    // Two skins make 0 and 1 the valid positions. The value 2 is just past the end, -1 is the
    // state of a fresh factory, and 100 is far outside.
    for (const int32_t outside : {2, -1, 100}) {
        // The setter does not pull a bad index back into range. The getters have to cope with it,
        // and they return null.
        m_factory->SetCurrentSkinIndex(outside);
        EXPECT_FALSE(m_factory->GetControlDescriptor(L"main", Skin(0))) << outside << ": even with a skin";
        EXPECT_FALSE(m_factory->GetCurrentSkinStringTable());
    }
}

TEST_F(ControlFactoryTest, TheCurrentSkinFontFillsWhatItSets) {
    // The first fields describe the font put into the skin; result and the fields ending in Out
    // are what the call must return and leave in its arguments.
    struct Case {
        const char* what;
        const wchar_t* family;
        float size;
        int32_t style;
        HRESULT result;
        const wchar_t* familyOut;
        float sizeOut;
        int32_t styleOut;
    };
    // A size of 0.5 counts as not set, so the output keeps -2, while 1.0 is written. Style 0 is a
    // real value, as the last row shows; "not set" has its own constant.
    const Case cases[] = {
        {"family only", L"Arial", 0.5f, LFontDescriptor::kNotSet, S_OK, L"Arial", -2.0f, -2},
        {"nothing set", L"", 0.0f, LFontDescriptor::kNotSet, S_FALSE, L"untouched", -2.0f, -2},
        {"size and style", L"", 1.0f, 3, S_OK, L"untouched", 1.0f, 3},
        {"everything", L"DejaVu Sans", 12.5f, 0, S_OK, L"DejaVu Sans", 12.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
        font->family = c.family;
        font->size = c.size;
        font->style = c.style;
        // The outer braces hold one skin and the inner pair its empty list of roots, so there is a
        // skin to ask but no controls in it.
        Install({{}}, font);
        // These starting values occur in no expected written value, so an argument the call left
        // alone can be told from one it filled in.
        WString family(L"untouched");
        float size = -2.0f;
        int32_t style = -2;
        EXPECT_EQ(m_factory->GetCurrentSkinFont(family, size, style), c.result);
        EXPECT_EQ(family, WString(c.familyOut));
        EXPECT_EQ(size, c.sizeOut);
        EXPECT_EQ(style, c.styleOut);
    }
    // Here the skin has no font object at all, not one with empty fields. Both cases give S_FALSE.
    Install({{}}, nullptr);
    WString family;
    float size = 0.0f;
    int32_t style = 0;
    EXPECT_EQ(m_factory->GetCurrentSkinFont(family, size, style), S_FALSE) << "a skin without a font";
}

// Tables with one entry per language list: the entry has texts in those.
StringTableMap FactoryTables(const std::vector<std::vector<uint32_t>>& entries) {
    StringTableMap tables;
    StringTableEntryMap map;
    int id = 0;
    for (const auto& languages : entries) {
        StringTableEntry entry;
        // Texts are keyed by language id. What the text says plays no part in choosing a language;
        // only whether an id is present counts.
        for (const uint32_t language : languages)
            entry.texts[language] = L"text";
        // The counter gives each entry its own key, ID0, ID1 and so on. With a shared key the
        // entries would overwrite each other and a missing language would go unseen.
        map[WString::Format(L"ID%d", id++)] = entry;
    }
    tables[OwnerNameKey(L"", L"App")] = RCPtr<LStringTable>(new LStringTable(map));
    // An owner without a table is part of the input in each case, so the choice must pass over
    // null tables instead of reading them.
    tables[OwnerNameKey(L"Panel", L"none")] = nullptr;
    return tables;
}

TEST_F(ControlFactoryTest, TheLanguageIsOneEveryEntryHas) {
    // A language is usable only if no entry lacks it, because one missing text would leave a gap
    // on screen. The requested id is tried first, then broader ones, then English (9).
    struct Case {
        std::vector<std::vector<uint32_t>> entries;
        int32_t requested;
        int32_t chosen;
    };
    // Take 1031: its low ten bits give the primary language, 1031 - 1024 = 7. If each entry has 7,
    // that is chosen. With entries {7, 9} and {9} the second lacks 7, so 9 is chosen; with {12}
    // alone, 9 is still the last resort although no entry has it.
    const Case cases[] = {
        {{{31748, 9}, {31748, 9}}, 3076, 31748}, // Chinese (Hong Kong) falls back to traditional
        {{{31748, 9}}, 1028, 31748},             // Chinese (Taiwan)
        {{{31748, 9}}, 5124, 31748},             // Chinese (Macao)
        {{{7, 9}, {7}}, 1031, 7},                // German (Germany): its primary language
        {{{7, 9}, {9}}, 1031, 9},                // one entry lacks German
        {{{12}}, 1031, 9},                       // nothing matches
        {{{1031, 7}}, 1031, 1031},               // the requested id itself
        {{}, 1031, 1031},                        // an empty table has every language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(LControlFactory::ChooseLanguage(FactoryTables(c.entries), c.requested), c.chosen);
    }
    // With nothing to check against, the requested id comes back unchanged, just as it does for an
    // empty table.
    EXPECT_EQ(LControlFactory::ChooseLanguage(StringTableMap(), 3076), 3076) << "no tables";
}

TEST_F(ControlFactoryTest, TemplatesAreClonedWithTheirNewLayout) {
    const RCPtr<LControlDescriptor> point = Root(L"Framework.Button", L"point");
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->zOrder = 4;
    // The class comes from the template, the name from the last argument. The call is static and
    // needs no factory or installed skin.
    const RCPtr<LControlDescriptor> made =
        LControlFactory::CreateDescriptorFromTemplate(point, layout, L"Point7");
    ASSERT_TRUE(made);
    EXPECT_NE(made.Get(), point.Get());
    EXPECT_EQ(made->GetName(), WString(L"Point7"));
    EXPECT_EQ(made->GetClassName(), WString(L"Framework.Button"));
    // The layout passed in is adopted, not copied, so a later change to it by the caller also
    // changes the new descriptor.
    EXPECT_EQ(made->GetLayout().Get(), layout.Get());

    const RCPtr<LControlDescriptor> plain =
        LControlFactory::CreateDescriptorFromTemplate(point, nullptr, L"Point8");
    // Template and new descriptor then point to one layout object, so moving one would move the
    // other. Pass a layout of its own to a descriptor that will be edited.
    EXPECT_EQ(plain->GetLayout().Get(), point->GetLayout().Get()) << "a null layout keeps the template's";
}

TEST_F(ControlFactoryTest, SetLayoutSharesANewLayoutOnly) {
    const RCPtr<LControlDescriptor> d = Root(L"Framework.Panel", L"d");
    const RCPtr<LLayoutDescriptor> own = d->GetLayout();
    EXPECT_EQ(d->SetLayout(nullptr), E_INVALIDARG);
    EXPECT_EQ(d->GetLayout().Get(), own.Get());
    // The copy is another object with the same contents. The setter compares contents, reports
    // S_FALSE for no change and keeps its old object, so others sharing that object stay
    // connected.
    EXPECT_EQ(d->SetLayout(own->Copy()), S_FALSE) << "equal field by field";
    EXPECT_EQ(d->GetLayout().Get(), own.Get());
    RCPtr<LLayoutDescriptor> other = own->Copy();
    // One differing field is enough for the layout to count as new. The descriptor then takes the
    // given object itself, which the pointer check confirms.
    other->tabStop = 5;
    EXPECT_EQ(d->SetLayout(other), S_OK);
    EXPECT_EQ(d->GetLayout().Get(), other.Get());
}

TEST_F(ControlFactoryTest, ApplyingAndStringTablesFollowTheCurrentSkin) {
    RegisterTestClasses();
    StringTableEntryMap entries;
    entries[L"LABEL"].texts[kLanguageEnglish] = L"Main window";
    const RCPtr<LControlDescriptor> main = Root(L"Framework.Panel", L"main");
    main->SetStringTable(RCPtr<LStringTable>(new LStringTable(entries)));
    const RCPtr<LControlDescriptor> title = Child(main, L"Framework.Label", L"title");
    // Built from the same entries as the table of main but as a separate object, so pointer checks
    // can tell which of the two was returned.
    title->SetStringTable(RCPtr<LStringTable>(new LStringTable(entries)));
    // Has the name of the first skin's root but no string table and no children, so it is easy to
    // tell which descriptor a control ended up with.
    const RCPtr<LControlDescriptor> otherMain = Root(L"Framework.Panel", L"main");
    Install({{main}, {otherMain}});

    const RCPtr<LControl> made = m_factory->CreateNamedControl(L"main", nullptr, nullptr);
    ASSERT_TRUE(made);
    // With a control given, the name is looked for among that control's children, and the answer
    // is the table the child itself uses.
    const RCPtr<LStringTable> childTable = m_factory->GetChildStringTable(made.Get(), L"title");
    ASSERT_TRUE(childTable);
    EXPECT_EQ(childTable.Get(), made->FindChildByName(L"title")->GetStringTable().Get());
    EXPECT_FALSE(m_factory->GetChildStringTable(made.Get(), L"nobody"));
    const RCPtr<LStringTable> windowTable = m_factory->GetChildStringTable(nullptr, L"main");
    ASSERT_TRUE(windowTable) << "without a control: the root descriptor's table";
    WString text;
    EXPECT_TRUE(windowTable->GetString(L"LABEL", text));
    EXPECT_EQ(text, WString(L"Main window"));

    m_factory->SetCurrentSkinIndex(1);
    // The control was made from the first skin. Its name is looked up again in the skin that is
    // current now, so it takes over the descriptor of the second skin.
    EXPECT_EQ(m_factory->ApplyControlDescriptor(made), S_OK);
    EXPECT_EQ(made->GetDescriptor().Get(), otherMain.Get());
    EXPECT_EQ(m_factory->ApplyControlDescriptor(nullptr), E_FAIL);
    const RCPtr<TQTest::RecordingControl> stray = TQTest::MakeRecordingControl(nullptr, L"stray");
    // No installed skin has a root called stray, so there is nothing to apply and the call fails,
    // as it does for a null control.
    EXPECT_EQ(m_factory->ApplyControlDescriptor(stray), E_FAIL);
}

TEST_F(ControlFactoryTest, ReplacingTheDescriptorMakesItCurrent) {
    Install({{}});
    const RCPtr<LApplicationDescriptor> app = m_factory->GetApplicationDescriptor();
    EXPECT_EQ(LApplicationDescriptor::GetCurrent().Get(), app.Get());
    m_factory->SetCurrentSkinIndex(0);
    // Setting the descriptor that is already in place must succeed and keep the chosen skin, so
    // the object cannot be released before it is taken again.
    EXPECT_EQ(m_factory->SetApplicationDescriptor(app), S_OK);
    EXPECT_EQ(m_factory->GetCurrentSkinIndex(), 0);
    // The load mode tells which storage was read. A descriptor handed over in memory came from
    // none, so the mode does not move.
    EXPECT_EQ(m_factory->GetLoadMode(), LControlFactory::kNothingLoaded) << "the load mode stays";
}

TEST_F(ControlFactoryTest, TheApplicationTakesTheCurrentSkinsStringTable) {
    StringTableEntryMap entries;
    entries[L"GHK"].texts[kLanguageEnglish] = L"";
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"Skin"), nullptr, RCPtr<LStringTable>(new LStringTable(entries)),
                               LAppSkin::ControlList()));
    m_factory->SetApplicationDescriptor(LApplicationDescriptor::Create(L"Test", skins));
    m_factory->SetCurrentSkinIndex(0);
    // The application picks up the string table when a factory is set. The fixture did that before
    // there was a skin, so the factory is taken out and set again.
    m_app.SetControlFactory(nullptr);
    m_app.SetControlFactory(m_factory);
    EXPECT_EQ(m_app.GetStringTable().Get(), m_factory->GetCurrentSkinStringTable().Get());
    // The comparison above would also hold for two null tables, so this makes sure there is a
    // table at all.
    EXPECT_TRUE(m_app.GetStringTable());
}

// --- Loading -------------------------------------------------------------------

TEST_F(ControlFactoryTest, TheProgramsDescriptorLoadsFromJsonAndMakesControlsByName) {
    // Must come before RegisterTestClasses, which registers the same name: the first registration
    // wins, and the plain HookControl would try to make looks for these buttons.
    m_factory->RegisterControlCreateFunction(L"Framework.Button", &CreateLooklessHookControl);
    RegisterTestClasses();
    ASSERT_EQ(m_factory->LoadSkins(L"::", 1031), S_OK);
    EXPECT_EQ(m_factory->GetLoadMode(), LControlFactory::kLoadedFromJson);
    // LoadSkins selects the first skin itself, so the getters for the current skin work right
    // after it.
    EXPECT_EQ(m_factory->GetCurrentSkinIndex(), 0);
    EXPECT_EQ(LApplicationDescriptor::GetCurrent().Get(), m_factory->GetApplicationDescriptor().Get());
    // "APP_TITLE" has no German text, so German falls back to English.
    EXPECT_EQ(m_factory->GetLanguage(), 9);
    ASSERT_GE(m_factory->GetSkinCount(), 1);
    ASSERT_TRUE(m_factory->GetCurrentSkinStringTable());
    WString title;
    EXPECT_TRUE(m_factory->GetCurrentSkinStringTable()->GetString(L"APP_TITLE", title));
    EXPECT_EQ(title, WString(L"Reader test"));
    WString family;
    float size = 0.0f;
    int32_t style = -1;
    EXPECT_EQ(m_factory->GetCurrentSkinFont(family, size, style), S_OK);
    EXPECT_EQ(family, WString(L"Arial"));
    EXPECT_EQ(size, 18.0f);

    const RCPtr<LControl> toolbar = m_factory->CreateNamedControl(L"toolbar", nullptr, nullptr);
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(dynamic_cast<HookControl*>(toolbar.Get()));
    EXPECT_TRUE(toolbar->IsCreated());
    // Each child is found by name below the toolbar and must be complete, so a child that was
    // created but never finished would be caught here.
    for (const wchar_t* child : {L"alpha", L"zeta", L"caption"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(child)));
        const RCPtr<LControl>& made = toolbar->FindChildByName(child);
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->IsCreated());
    }
    EXPECT_TRUE(m_factory->CreateNamedControl(L"status", nullptr, nullptr));
}

TEST_F(ControlFactoryTest, TheXmlResourcesLoadWithTheirStringTables) {
    m_factory->RegisterControlCreateFunction(L"Knob", &CreateHookControl);
    // Calls the XML loader directly, without the attempt at JSON that LoadSkins makes first.
    ASSERT_EQ(m_factory->LoadXmlSkins(L"::", 1031), S_OK);
    EXPECT_EQ(m_factory->GetLanguage(), 9) << "the framework's texts have no German";
    ASSERT_EQ(m_factory->GetSkinCount(), 1);
    // The test picks the skin itself here before it asks for anything that depends on the current
    // one.
    m_factory->SetCurrentSkinIndex(0);
    EXPECT_EQ(Skin(0)->GetSkinName().GetFullName(), WString(L"Default"));
    EXPECT_EQ(m_factory->GetApplicationDescriptor()->GetName(), WString(L"Factory test"));
    const RCPtr<LStringTable> table = m_factory->GetCurrentSkinStringTable();
    ASSERT_TRUE(table) << "the table under the application's key";
    EXPECT_EQ(table->GetLanguage(), 9u);
    StringTableEntry entry;
    EXPECT_TRUE(table->GetEntry(L"IDS_TITLE", entry));
    // The table's language is 9, yet the entry still carries its German text under 7. Choosing a
    // language selects what is shown and does not drop the other texts.
    EXPECT_EQ(entry.texts[7], WString(L"Corda Eins"));
    WString family;
    float size = 0.0f;
    int32_t style = 0;
    EXPECT_EQ(m_factory->GetCurrentSkinFont(family, size, style), S_OK);
    EXPECT_EQ(family, WString(L"DejaVu Sans"));

    const RCPtr<LControl> volume = m_factory->CreateNamedControl(L"Volume", nullptr, nullptr);
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->IsCreated());
}

// A skin folder: the XML sources the factory falls back on.
class ControlFactoryFolderTest : public ControlFactoryTest {
protected:
    // Makes the folders on the way first, so a test can name a file several levels deep. An
    // existing file of that name is replaced, which one test below uses.
    void Write(const std::string& relative, const std::string& text) {
        const std::string path = m_folder / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Testing::WriteText(path, text);
    }
    void WriteXmlSources() {
        // A table's ID is an owner and a name split by a bar. "|Folder App" has no owner and
        // becomes the skin's own table, while "Panel|button" goes to the control named button of
        // class Panel.
        Write("StringTables.xml", R"(<?xml version="1.0"?>
<StringTables><Application Name="Folder App"/>
  <StringTable ID="|Folder App"><String ID="IDS_NAME"><Locale LCID="9">Folder</Locale></String></StringTable>
  <StringTable ID="Panel|button"><String ID="LABEL"><Locale LCID="9">Press</Locale></String></StringTable>
</StringTables>)");
        Write("FrameworkStrings.xml", R"(<?xml version="1.0"?><StringTables/>)");
        // The root is hidden in the skin. The test that loads it checks that the named control
        // shows while the loaded descriptor keeps the stored flag.
        Write("Skins.xml", R"(<?xml version="1.0"?>
<Skins><Skin Name="Folder" FontName="DejaVu Sans" FontSize="9">
  <SubControl Class="Panel" Name="main" LayoutOrder="0" IsVisible="false">
    <Skin Name="Plain"/>
    <SubControl Class="Panel" Name="button" LayoutOrder="0"><Skin Name="Plain"/></SubControl>
  </SubControl>
</Skin></Skins>)");
    }
    WString Folder() const { return Wide(m_folder.Path()); }

    TempFolder m_folder;
};

TEST_F(ControlFactoryFolderTest, ABrokenJsonDescriptorFallsBackToXmlAndSaysSo) {
    // The file exists but ends in the middle of an object, so the JSON attempt fails on reading
    // and not on a missing file.
    Write("Application.dsc", "{ \"version\": 1, broken");
    WriteXmlSources();
    // Starts as a failure, so S_OK can only have come from the call inside the lambda.
    HRESULT result = E_FAIL;
    const std::string log = FactoryLogOf([&] { result = m_factory->LoadSkins(Folder(), 9); });
    ASSERT_EQ(result, S_OK) << log;
    EXPECT_EQ(m_factory->GetLoadMode(), LControlFactory::kLoadedFromXml);
    EXPECT_NE(log.find("No JSON application descriptor loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("reading the XML skins"), std::string::npos) << log;

    const RCPtr<LControlDescriptor>& main = m_factory->GetControlDescriptor(L"main", nullptr);
    ASSERT_TRUE(main);
    const RCPtr<LControlDescriptor> button = main->FindSubControl(L"button");
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->GetStringTable()) << "the table of (Panel, button)";
    WString label;
    EXPECT_TRUE(button->GetStringTable()->GetString(L"LABEL", label));
    EXPECT_EQ(label, WString(L"Press"));
    ASSERT_TRUE(m_factory->GetCurrentSkinStringTable());
    // This text is stored under the application's name in StringTables.xml, so finding it shows
    // that the loader joined that table to the skin, which is defined in another file.
    EXPECT_TRUE(m_factory->GetCurrentSkinStringTable()->GetString(L"IDS_NAME", label));
    EXPECT_TRUE(m_factory->FindImageFile(L"knob.png").View().ends_with(L"knob.png"));

    // Registered after loading and still in time: loading keeps class names as text, and they are
    // turned into functions when a control is made.
    m_factory->RegisterControlCreateFunction(L"Panel", &CreateHookControl);
    const RCPtr<LControl> made = m_factory->CreateNamedControl(L"main", nullptr, nullptr);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetLayout()->visible);
    EXPECT_FALSE(main->GetLayout()->visible);
    ASSERT_TRUE(made->FindChildByName(L"button"));
    EXPECT_EQ(made->FindChildByName(L"button")->GetStringTableText(L"LABEL"), WString(L"Press"));
}

TEST_F(ControlFactoryFolderTest, WhenBothStoragesFailNothingIsLoaded) {
    // The folder holds this file alone, and it breaks off inside a tag. There is no JSON
    // descriptor, so both ways of loading fail.
    Write("Skins.xml", "<Skins><Skin");
    HRESULT result = S_OK;
    const std::string log = FactoryLogOf([&] { result = m_factory->LoadSkins(Folder(), 9); });
    // Failure codes of type HRESULT are negative, so this accepts any failure without fixing which
    // one.
    EXPECT_LT(result, 0);
    EXPECT_EQ(m_factory->GetLoadMode(), LControlFactory::kNothingLoaded);
    EXPECT_FALSE(m_factory->GetApplicationDescriptor());
    // A failed LoadSkins leaves the index at 0, not at the -1 of a fresh factory. The index alone
    // therefore does not show whether a skin exists.
    EXPECT_EQ(m_factory->GetCurrentSkinIndex(), 0);
    EXPECT_NE(log.find("XML skins not loaded"), std::string::npos) << log;

    // A broken skins document after good string tables keeps the descriptor
    // loaded before.
    Install({{}});
    const RCPtr<LApplicationDescriptor> before = m_factory->GetApplicationDescriptor();
    WriteXmlSources();
    // Must follow WriteXmlSources, which writes a good Skins.xml that this one replaces. The
    // string tables stay readable, so the failure comes late, after part of the work has
    // succeeded.
    Write("Skins.xml", "<Skins><Skin Name=\"x\"><SubControl></Skins>");
    FactoryLogOf([&] { result = m_factory->LoadXmlSkins(Folder(), 9); });
    EXPECT_LT(result, 0);
    // The same object must still be installed: a new descriptor may take its place only once the
    // whole load has succeeded.
    EXPECT_EQ(m_factory->GetApplicationDescriptor().Get(), before.Get());
}

// With a skin workspace, named items not in memory are read through the
// factory.
class ControlFactoryWorkspaceTest : public testing::Test {
protected:
    void SetUp() override {
        // Taken before the factory exists, so that TearDown can compare against a state without
        // anything this test loads.
        m_registries = JsonSkinTest::RegistrySizes();
        m_workspace = std::make_unique<SkinWorkspace>(Wide(m_root.Path()));
        m_factory = LControlFactory::Create(L"Workspace test", *m_workspace);
        m_app.SetControlFactory(m_factory);
    }
    void TearDown() override {
        m_app.SetControlFactory(nullptr);
        m_factory = nullptr;
        // Items loaded by name must leave the registries once the factory and the test's own
        // references are gone. The count is therefore taken after both releases above.
        EXPECT_EQ(JsonSkinTest::RegistrySizes(), m_registries);
    }
    void Write(const std::string& relative, const std::string& text) {
        const std::string path = m_root / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Testing::WriteText(path, text);
    }

    // Declared first and so destroyed last: the workspace, the application and the factory are
    // gone before the folder they point to is removed.
    TempFolder m_root;
    std::unique_ptr<SkinWorkspace> m_workspace;
    TQTest::FakeClock m_clock;
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<LControlFactory> m_factory;
    std::vector<uint32_t> m_registries;
};

TEST_F(ControlFactoryWorkspaceTest, PartsListsAndLooksNotInMemoryLoadThroughTheFactory) {
    // The three files build on each other by name: the look names this part and the frame list,
    // and the list names the part again. Loading the look therefore has to resolve both links.
    Write("SharedComponents/Parts/Factory_Face.vpt", R"({"width": 4, "height": 3, "resize": "tile",
        "colorizer": {"type": "solid", "color": "#FF0000FF"}})");
    Write("SharedComponents/NonClientLists/Factory_Frame.ncl",
          R"({"parts": [{"name": "Factory_Face", "offsetLeft": 3, "width": 0}]})");
    Write("SharedComponents/Looks/Factory_Button.lkd",
          R"({"clientPart": {"name": "Factory_Face", "offsetLeft": 1, "offsetTop": 2, "offsetRight": -3,
              "offsetBottom": -4}, "nonClientList": "Factory_Frame"})");
    EXPECT_EQ(m_factory->GetWorkspaceRoot(), Wide(m_root.Path()));
    // The names listed are the file names without their extensions, and each kind of item has its
    // own folder and extension.
    EXPECT_EQ(Testing::Texts(m_factory->ListLookNames()), std::vector<std::wstring>{L"Factory_Button"});
    EXPECT_EQ(Testing::Texts(m_factory->ListPartNames()), std::vector<std::wstring>{L"Factory_Face"});
    EXPECT_EQ(Testing::Texts(m_factory->ListNonClientListNames()),
              std::vector<std::wstring>{L"Factory_Frame"});
    {
        // The skin model's lookups find them by name through the application.
        const RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::FindByName(L"Factory_Face", true);
        ASSERT_TRUE(part);
        const RCPtr<LNonClientList> list = LNonClientList::Find(L"Factory_Frame", true);
        ASSERT_TRUE(list);
        const RCPtr<LLookDescriptorBase> look = LLookDescriptorBase::Find(L"Factory_Button", true);
        ASSERT_TRUE(look);
        // The look must point to the same list and part that were found by name just before. A
        // second object for one name would mean that edits to one did not reach the other.
        EXPECT_EQ(look->GetNonClientList().Get(), list.Get());
        EXPECT_EQ(look->GetClientPart()->GetPart().Get(), part.Get());
        // An item that is neither in memory nor in the workspace gives null and no exception.
        EXPECT_FALSE(LLookDescriptorBase::Find(L"Factory_Missing", true));
    }
}

TEST_F(ControlFactoryWorkspaceTest, SavingWritesTheDescriptorIntoTheWorkspace) {
    // The workspace has no descriptor: the program's XML skins are read.
    testing::internal::CaptureStderr();
    const HRESULT loaded = m_factory->LoadSkins(L"::", 9);
    // Ends the capture and drops the text. It has to come before the ASSERT, which could leave the
    // test while stderr was still redirected.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(loaded, S_OK);
    EXPECT_EQ(m_factory->GetLoadMode(), LControlFactory::kLoadedFromXml);
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"Saved"), nullptr, nullptr, LAppSkin::ControlList()));
    // Saves a descriptor built here, not the one just loaded, so saving does not depend on what is
    // installed. Without a workspace root the first test gets E_FAIL from the same call.
    EXPECT_GE(m_factory->SaveApplication(LApplicationDescriptor::Create(L"Saved", skins)), 0);
    EXPECT_TRUE(std::filesystem::exists(m_root / "AppSkins/Application.dsc"));
}

} // namespace
} // namespace TQ
