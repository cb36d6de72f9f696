#include "TQFramework/SkinEditor/RenameNeeds.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace TQ {

namespace {

constexpr uint32_t kYesNoWarning = Platform::MessageBoxes::kYesNo | Platform::MessageBoxes::kIconWarning;
constexpr int32_t kAnswerYes = Platform::MessageBoxes::kAnswerYes;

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

// What the next start meets once control (an entry of parent's list) is
// taken out of parent's sub-controls: the top-level control holding them made as the start makes
// it, from copies of the descriptors on the way down (each with a list of
// its own, so that the skin stays as it is): the failure in words, empty
// when it is made; nothing when parent leads to no top-level control.
std::optional<std::string> StartWithout(LControlFactory& factory, const LControlDescriptor& control,
                                        const LControlDescriptor& parent) {
    std::vector<RCPtr<LControlDescriptor>> chain{
        RCPtr<LControlDescriptor>(const_cast<LControlDescriptor*>(&parent))};
    while (!chain.back()->GetOwnerClass().IsEmpty()) {
        RCPtr<LControlDescriptor> up = chain.back()->FindParent();
        if (!up || chain.size() > 64)
            return std::nullopt;
        chain.push_back(std::move(up));
    }
    RCPtr<LControlDescriptor> below;
    const LControlDescriptor* belowModel = &control;
    for (const RCPtr<LControlDescriptor>& at : chain) {
        const LSkinDescriptor* skin = at->GetSkinDescriptor().Get();
        if (skin == nullptr || !skin->GetSubControls())
            return std::nullopt;
        const RCPtr<LControlDescriptor> copy = at->Clone(WString());
        const RCPtr<LSkinDescriptor::SubControlList> list = LSkinDescriptor::SubControlList::Create();
        for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
            if (child.Get() != belowModel)
                list->Add(child);
            else if (below)
                list->Add(below);
        copy->GetSkinDescriptor()->SetSubControlList(list);
        below = copy;
        // An editor's working copy stands for the entry of its name in its
        // owner's list.
        const RCPtr<LControlDescriptor> standing = LControlDescriptor::FindInOwner(*at);
        belowModel = standing ? standing.Get() : at.Get();
    }
    std::string failure;
    try {
        if (const RCPtr<LControl> made = factory.CreateControl(below, nullptr))
            made->ReleaseReferences();
    } catch (const std::exception& error) {
        failure = factory.GetCreateFailure().empty() ? std::string(error.what()) : factory.GetCreateFailure();
    }
    factory.SetCreateFailure(std::string());
    return failure;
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
                                     const WString& newName, const WString& newClass) {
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
    if (needs.empty())
        return WString();
    std::wstring joined;
    for (const std::wstring& need : needs)
        joined += (joined.empty() ? L"" : L"; ") + need;
    const std::wstring name = L"\"" + control.GetName().ToStdWString() + L"\"";
    const std::wstring toClass = L"\"" + newClass.ToStdWString() + L"\"";
    if (newName == control.GetName())
        return Question(L"Changing the class of " + name + L" from \"" +
                            control.GetClassName().ToStdWString() + L"\" to " + toClass,
                        joined, L"for the new class", L"Change the class");
    const std::wstring renaming = L"Renaming " + name + L" to \"" + newName.ToStdWString() + L"\"";
    if (classChanges)
        return Question(renaming + L" and changing its class to " + toClass, joined,
                        L"for the new name and class", L"Change");
    return Question(renaming, joined, L"for the new name", L"Rename");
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
    const std::optional<std::string> failure =
        parent != nullptr ? StartWithout(*factory, control, *parent) : std::nullopt;
    if (!failure)
        return Question(what, lookups, L"without it", L"Remove");
    if (failure->empty())
        return WString(what + L": " + lookups + L".\n\n" +
                       L"The program still starts without it, but that part of the window does not work; " +
                       L"the debug output names what is missing.\n\nRemove all the same?");
    return WString(what + L": " + lookups + L".\n\n" + L"The next start on the exported skin ends with " +
                   L"a start-up error (" + WString(*failure).ToStdWString() +
                   L") unless the program is built without it.\n\nRemove all the same?");
}

bool RenameNeeds::Confirm(const WString& needs, const wchar_t* caption) {
    if (needs.IsEmpty())
        return true;
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app != nullptr && app->ShowMessageBox(needs, WString(caption), kYesNoWarning) == kAnswerYes;
}

} // namespace TQ
