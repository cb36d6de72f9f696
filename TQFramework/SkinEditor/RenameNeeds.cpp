#include "TQFramework/SkinEditor/RenameNeeds.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/SkinEditor/NextStartTrial.h"

#include <optional>
#include <string>
#include <vector>

namespace TQ {

namespace {

constexpr uint32_t kYesNoWarning = Platform::MessageBoxes::kYesNo | Platform::MessageBoxes::kIconWarning;
constexpr int32_t kAnswerYes = Platform::MessageBoxes::kAnswerYes;
const std::optional<std::string> kNotTried;

// Whether path (from the owner, names joined by '/') reaches the control at
// reached from it or passes through that control.
bool Reaches(const std::wstring& path, const std::wstring& reached) {
    return path == reached || path.starts_with(reached + L"/");
}

// "name (class C)" of a control the code of C belongs to.
std::wstring Owner(const LControlDescriptor& owner) {
    return L"\"" + owner.GetName().ToStdWString() + L"\" (class " + owner.GetClassName().ToStdWString() +
           L")";
}

// What the code of the controls around control finds by control's name:
// its ancestors' classes below them, its siblings' through their parent.
std::wstring LookupsOf(const LControlFactory& factory, const LControlDescriptor& control,
                       const LControlDescriptor* parent) {
    const std::wstring name = control.GetName().ToStdWString();
    if (parent == nullptr)
        return factory.IsLookedUpRoot(control.GetName())
                   ? L"the program opens the top-level control \"" + name + L"\" by that name"
                   : std::wstring();
    std::wstring reached = name;
    RCPtr<LControlDescriptor> held;
    for (const LControlDescriptor* owner = parent; owner != nullptr;) {
        for (const std::wstring& path : factory.GetLookedUpPaths(owner->GetClassName()))
            if (Reaches(path, reached))
                return L"the program looks for " +
                       (path == name ? L"a child named \"" + name + L"\"" : L"\"" + path + L"\"") + L" in " +
                       Owner(*owner);
        reached = owner->GetName().ToStdWString() + L"/" + reached;
        held = owner->FindParent();
        owner = held.Get();
    }
    if (const LSkinDescriptor* skin = parent->GetSkinDescriptor().Get(); skin && skin->GetSubControls())
        for (const RCPtr<LControlDescriptor>& sibling : *skin->GetSubControls())
            if (sibling && sibling.Get() != &control)
                for (const std::wstring& path : factory.GetLookedUpPaths(sibling->GetClassName()))
                    if (Reaches(path, L"../" + name))
                        return L"the program looks for \"" + name + L"\" beside " + Owner(*sibling);
    return std::wstring();
}

// The class the code of the controls around control needs it to be, when
// that is not newClass: the owner's code that finds it by its path, in words.
std::wstring ClassNeedOf(const LControlFactory& factory, const LControlDescriptor& control,
                         const LControlDescriptor* parent, const WString& newClass) {
    std::wstring reached = control.GetName().ToStdWString();
    RCPtr<LControlDescriptor> held;
    for (const LControlDescriptor* owner = parent; owner != nullptr;) {
        const WString needed = factory.GetLookedUpClass(owner->GetClassName(), reached);
        if (!needed.IsEmpty())
            return needed == newClass ? std::wstring()
                                      : WString(LControlFactory::NeedsClassReason(control.GetName(), needed))
                                                .ToStdWString() +
                                            L" in " + Owner(*owner);
        reached = owner->GetName().ToStdWString() + L"/" + reached;
        held = owner->FindParent();
        owner = held.Get();
    }
    return std::wstring();
}

// What the next start needs for the edit what, and whether to make it:
// built is what the program must be built for, verb the question's.
WString Question(const std::wstring& what, const std::wstring& needs, const std::wstring& built,
                 const std::wstring& verb) {
    return WString(what + L": " + needs + L".\n\n" +
                   L"The next start on the exported skin needs a program built " + built +
                   L"; without one it ends with a start-up error, or that part of the window does not " +
                   L"work.\n\n" + verb + L" all the same?");
}

// The question once the next start was tried: what the edit takes from the
// code, then what that start does (goes on with the part not working, or
// ends with the failure in words unless the program is built otherwise),
// and whether to make it. starts says with what the start goes on.
WString TriedQuestion(const std::wstring& what, const std::wstring& needs, const std::string& failure,
                      const std::wstring& starts, const std::wstring& built, const std::wstring& verb) {
    if (failure.empty())
        return WString(what + L": " + needs + L".\n\n" + L"The program still starts " + starts +
                       L", but that part of the window does not work; the debug output names what is " +
                       L"missing.\n\n" + verb + L" all the same?");
    return WString(what + L": " + needs + L".\n\n" + L"The next start on the exported skin ends with " +
                   L"a start-up error (" + WString(failure).ToStdWString() +
                   L") unless the program is built " + built + L".\n\n" + verb + L" all the same?");
}

} // namespace

WString RenameNeeds::OfClassRename(const WString& className, const WString& newName) {
    const LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr || newName == className || !factory->HasCreateFunction(className) ||
        factory->HasCreateFunction(newName))
        return WString();
    return Question(L"Renaming the class \"" + className.ToStdWString() + L"\" to \"" +
                        newName.ToStdWString() + L"\"",
                    WString(LControlFactory::NoCodeReason(newName)).ToStdWString() + L" (\"" +
                        className.ToStdWString() + L"\" has)",
                    L"for the new name", L"Rename");
}

WString RenameNeeds::OfControlRename(const LControlDescriptor& control, const LControlDescriptor* parent,
                                     const WString& newName, const WString& newClass, NextStartTrial* start) {
    const LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr)
        return WString();
    std::vector<std::wstring> needs;
    if (newName != control.GetName())
        if (std::wstring lookups = LookupsOf(*factory, control, parent); !lookups.empty())
            needs.push_back(lookups);
    const bool classChanges = newClass != control.GetClassName();
    if (classChanges && !factory->HasCreateFunction(newClass))
        needs.push_back(WString(LControlFactory::NoCodeReason(newClass)).ToStdWString());
    else if (classChanges)
        if (std::wstring need = ClassNeedOf(*factory, control, parent, newClass); !need.empty())
            needs.push_back(need);
    // The code of a class with code may miss what it finds below itself: a
    // class change is tried whatever the classes around it need.
    const std::optional<std::string>& tried =
        start != nullptr && (classChanges || !needs.empty()) ? start->Outcome() : kNotTried;
    if (needs.empty() && (!tried || tried->empty()))
        return WString();
    std::wstring joined;
    for (const std::wstring& need : needs)
        joined += (joined.empty() ? L"" : L"; ") + need;
    const std::wstring name = L"\"" + control.GetName().ToStdWString() + L"\"";
    const std::wstring toClass = L"\"" + newClass.ToStdWString() + L"\"";
    std::wstring what, built, verb;
    if (newName == control.GetName()) {
        what = L"Changing the class of " + name + L" from \"" + control.GetClassName().ToStdWString() +
               L"\" to " + toClass;
        built = L"for the new class";
        verb = L"Change the class";
    } else if (classChanges) {
        what = L"Renaming " + name + L" to \"" + newName.ToStdWString() + L"\" and changing its class to " +
               toClass;
        built = L"for the new name and class";
        verb = L"Change";
    } else {
        what = L"Renaming " + name + L" to \"" + newName.ToStdWString() + L"\"";
        built = L"for the new name";
        verb = L"Rename";
    }
    if (!tried)
        return Question(what, joined, built, verb);
    // Only the start knows: its failure is what the edit takes.
    if (joined.empty())
        joined = L"the next start cannot make the window with it";
    return TriedQuestion(what, joined, *tried, L"with the change", built, verb);
}

const wchar_t* RenameNeeds::CaptionOfControlRename(const LControlDescriptor& control, const WString& newName,
                                                   const WString& newClass) {
    const bool classChanges = newClass != control.GetClassName();
    if (newName == control.GetName())
        return classChanges ? kClassChangeCaption : kCaption;
    return classChanges ? kRenameAndClassChangeCaption : kCaption;
}

WString RenameNeeds::OfControlRemoval(const LControlDescriptor& control, const LControlDescriptor* parent) {
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr)
        return WString();
    const std::wstring lookups = LookupsOf(*factory, control, parent);
    if (lookups.empty())
        return WString();
    const std::wstring what = L"Removing \"" + control.GetName().ToStdWString() + L"\"";
    // Some code works without a child it looks for, some cannot be made:
    // the next start is tried, so that the question says which.
    NextStartTrial start(RCPtr<LControlDescriptor>(const_cast<LControlDescriptor*>(&control)),
                         RCPtr<LControlDescriptor>(const_cast<LControlDescriptor*>(parent)), nullptr);
    const std::optional<std::string>& failure = start.Outcome();
    if (!failure)
        return Question(what, lookups, L"without it", L"Remove");
    return TriedQuestion(what, lookups, *failure, L"without it", L"without it", L"Remove");
}

WString RenameNeeds::OfRunningClassChange(const WString& name, const WString& runningClass,
                                          const WString& newClass, NextStartTrial& start) {
    const std::optional<std::string>& failure = start.Outcome();
    std::wstring next;
    if (!failure)
        next = L"the next start tries to make it a " + newClass.ToStdWString();
    else if (failure->empty())
        next = L"the next start makes it a " + newClass.ToStdWString();
    else
        next = L"the next start on the exported skin ends with a start-up error (" +
               WString(*failure).ToStdWString() + L")";
    return WString(L"The window cannot show this edit: \"" + name.ToStdWString() + L"\" runs as a " +
                   runningClass.ToStdWString() +
                   L", and a running control cannot become one of another class.\nThe controls stay as " +
                   L"they were; the edit stays in the skin and is exported with it, and " + next + L".");
}

bool RenameNeeds::Confirm(const WString& needs, const wchar_t* caption) {
    if (needs.IsEmpty())
        return true;
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app != nullptr && app->ShowMessageBox(needs, WString(caption), kYesNoWarning) == kAnswerYes;
}

} // namespace TQ
